#pragma once

// The document layer's headers, for the pages and forms of documents.
#include "domain/documents/DocumentKind.h"
#include "domain/documents/Document.h"
#include "domain/documents/DocumentSearch.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryDraft.h"
#include "domain/documents/EntryLines.h"
#include "domain/documents/EntryLookups.h"
