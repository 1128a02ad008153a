#pragma once

#include "reports/query/QueryDef.h"

namespace Query {

// The profit reports by goods, by customer and by employee (SalesProfit.cpp).
QList<Report> profitReports();

} // namespace Query
