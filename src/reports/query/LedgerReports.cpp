// Receivable and payable ledgers, statements and the balance table.
#include "reports/query/QueryCatalogue.h"

namespace Query {

QList<Report> ledgerReports()
{
    return {};
}

} // namespace Query
