// The document detail reports: one row per document line.
#include "reports/query/QueryCatalogue.h"

namespace Query {

QList<Report> detailReports()
{
    return {};
}

} // namespace Query
