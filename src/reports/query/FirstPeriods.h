#pragma once

#include "reports/query/QueryDef.h"
#include "reports/query/SalesSql.h"

#include <QDate>

#include <optional>

class Tdm;

// Where a report ordered by period reaches its first windows: the periods
// up to the one holding the range's first documents. Grouping those alone
// gives the report's first rows without grouping the whole range.
namespace FirstPeriods {

// The day after the last of the period (day, month or year) that holds the
// `documents`-th document of `table` in the range of `p`, when that period
// ends before the range does; an invalid date otherwise (a short range).
QDate end(Tdm &dm, const QString &table, const Query::Params &p, SalesSql::Period period, int documents = 1024);

// The range of `p` cut at its headEnd (that day left out), when the look at
// the data chose one inside the range.
std::optional<Query::Params> headRange(const Query::Params &p);

} // namespace FirstPeriods
