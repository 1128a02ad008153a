#pragma once

#include "reports/query/QueryDef.h"

// The report groups, one file each; QueryCatalogue.cpp lists them in
// Query::all(). A new group: a file with its function, a line here and one
// in all().
namespace Query {

QList<Report> stockReports();  // StockReports.cpp
QList<Report> countReports();  // CountReports.cpp: document counts
QList<Report> detailReports(); // DetailReports.cpp: document lines
QList<Report> salesReports();  // SalesReports.cpp: sales by period, ranking, profit
QList<Report> ledgerReports(); // LedgerReports.cpp: receivables and payables
QList<Report> bankReports();   // BankReports.cpp: bank account movements
QList<Report> operLogReports(); // OperLogReports.cpp: the operation log

// The expression of a stock row's list key (warehouse and goods in one
// text), over the StockInfo alias given ("b.").
QString stockRowKey(const QString &alias);

} // namespace Query
