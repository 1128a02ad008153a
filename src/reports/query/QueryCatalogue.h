#pragma once

#include "reports/query/QueryDef.h"

// The report groups, one file each; QueryCatalogue.cpp lists them in
// Query::all(). A new group: a file with its function, a line here and one
// in all().
namespace Query {

QList<Report> stockReports(); // StockReports.cpp

// The expression of a stock row's list key (warehouse and goods in one
// text), over the StockInfo alias given ("b.").
QString stockRowKey(const QString &alias);

} // namespace Query
