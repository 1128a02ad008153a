// Sales by day, month and year, the customer ranking and the profit reports.
#include "reports/query/QueryCatalogue.h"

namespace Query {

QList<Report> salesReports()
{
    return {};
}

} // namespace Query
