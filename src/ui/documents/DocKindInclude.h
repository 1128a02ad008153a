#pragma once

// The document layer's headers, for the pages and forms of documents.
//
// The kind descriptor (DocumentKind.h) and the list model's column
// declaration (data/models/ListColumn.h) both name a struct ListColumn. A
// page needs both, so the descriptor's is seen under another name here.
// Include this header before any other header of the document layer.
#define ListColumn DocumentKindListColumn
#include "domain/documents/DocumentKind.h"
#include "domain/documents/Document.h"
#include "domain/documents/DocumentSearch.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryLines.h"
#include "domain/documents/EntryLookups.h"
#undef ListColumn
