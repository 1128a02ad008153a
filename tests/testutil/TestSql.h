#pragma once

// Plain statements for test fixtures and checks: seed rows, read one value.
// They go through the program's own statement helper, values always bound.

#include "data/Tdm.h"
#include "data/sql/Statements.h"

#include <QVariant>

namespace TestSql {

// Runs `sql` with `values` bound in order; a failure is logged with its text.
inline bool exec(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    const Status s = Sql::run(dm.ADOCon(), sql, values);
    if (!s)
        qWarning("%s: %s", qPrintable(sql), qPrintable(s.error()));
    return s.ok();
}

// The first column of the first row, or an invalid QVariant.
inline QVariant scalar(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    const Result<Sql::Row> row = Sql::firstRow(dm.ADOCon(), sql, values);
    return row && row->found ? row->value(0) : QVariant();
}

// scalar() as a number; -1 when the statement fails or finds no row.
inline int count(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    const QVariant v = scalar(dm, sql, values);
    return v.isValid() ? v.toInt() : -1;
}

} // namespace TestSql
