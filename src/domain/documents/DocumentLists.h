#pragma once

#include "data/models/ListColumn.h"
#include "data/models/ListQuery.h"

struct DocumentKind;

// What a document kind's list page shows: the header grid over the kind's
// table and the lines grid of the current document. Declared once here so
// that the page, the exports and the benchmarks list the same thing.
namespace DocumentLists {

ListColumns headerColumns(const DocumentKind &kind);
ListSource headerSource(const DocumentKind &kind);
// The header list's order until a title is clicked: by business date, then
// number (the order documents were entered in). The date index serves it,
// so a month out of a million documents opens at once.
int defaultSortColumn(const DocumentKind &kind);

ListColumns lineColumns();
// The lines grid of a kind: orders add the delivered quantity ("到货数量").
ListColumns lineColumns(const DocumentKind &kind);
ListSource lineSource(const DocumentKind &kind);
// The lines of one document (none for an empty number).
SqlCondition linesOf(const QString &billCode);

} // namespace DocumentLists
