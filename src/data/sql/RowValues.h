#pragma once

#include "core/Money.h"

#include <QSqlQuery>
#include <QVariant>

// Reading the current row of a query by column name: a trimmed text (CHAR
// columns come back padded on some engines), or an amount.
namespace RowValues {

inline QString text(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString().trimmed();
}

inline Money money(const QSqlQuery &q, const char *column)
{
    return Money::fromVariant(q.value(QLatin1String(column)));
}

} // namespace RowValues
