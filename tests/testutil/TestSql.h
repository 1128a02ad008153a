#pragma once

// Plain statements for test fixtures and checks: seed rows, read one value.
// Values always travel bound.

#include "data/Tdm.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace TestSql {

// Runs `sql` with `values` bound in order; a failure is logged with its text.
inline bool exec(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    if (!q.prepare(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// The first column of the first row, or an invalid QVariant.
inline QVariant scalar(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

// scalar() as a number; -1 when the statement fails or finds no row.
inline int count(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace TestSql
