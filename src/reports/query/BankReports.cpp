// Bank account movements.
#include "reports/query/QueryCatalogue.h"

namespace Query {

QList<Report> bankReports()
{
    return {};
}

} // namespace Query
