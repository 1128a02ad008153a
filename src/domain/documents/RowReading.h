#pragma once

#include "core/Money.h"
#include "core/Status.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

// Small helpers of the document lookups: run a statement with positional
// values, read a trimmed text or an amount from the current row.
namespace RowReading {

inline Status run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return Status::failure(q.lastError().text());
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    if (!q.exec())
        return Status::failure(q.lastError().text());
    return Status::success();
}

inline QString text(const QSqlQuery &q, const char *column)
{
    return q.value(QLatin1String(column)).toString().trimmed();
}

inline Money money(const QSqlQuery &q, const char *column)
{
    return Money::fromVariant(q.value(QLatin1String(column)));
}

} // namespace RowReading
