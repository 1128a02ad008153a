#pragma once

#include "core/Status.h"
#include "reports/query/ChartDef.h"
#include "reports/query/QueryDef.h"

class Tdm;

namespace Query {

// The points of the report's chart for `params`: the rows the grid shows,
// their chart column summed per category by the database. Empty when the
// report has no chart.
Result<QList<ChartPoint>> chartPoints(Tdm &dm, const Report &report, const Params &params);

} // namespace Query
