#pragma once

#include "core/Status.h"
#include "printing/ReportDataSource.h"
#include "reports/query/QueryDef.h"

class Tdm;

// Runs a report without a page: every row at once, for printing and for
// the command-line tool.
namespace Query {

struct Rows
{
    ListColumns columns;        // the shape's columns, hidden ones included
    QList<QVariantList> values; // database values, one list per row
};

Result<Rows> run(Tdm &dm, const Report &report, const Params &params);

// The rows as a template reads them: each column named by its caption,
// values shown as the list shows them (formats of the settings).
Result<std::shared_ptr<rpt::MemoryDataSource>> dataSource(Tdm &dm, const Report &report, const Params &params,
                                                          const QString &name);

} // namespace Query
