// The document count reports: one kind totalled by partner, employee or goods.
#include "reports/query/QueryCatalogue.h"

namespace Query {

QList<Report> countReports()
{
    return {};
}

} // namespace Query
