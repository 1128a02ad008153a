/*
 * Wraps QSqlQuery so every statement is prepared, bound by position and executed, with a failure
 * returned as a Status carrying the database's text. The helpers build on one another: run() is
 * prepare() then exec(), and rows(), firstRow() and value() run a forward-only query and read from
 * it. The last two functions build placeholder lists for many-row statements and split a row count
 * into fixed chunk sizes.
 */
#include "data/sql/Statements.h"

#include <QSqlError>

namespace Sql {

QString errorText(const QSqlError &error)
{
    return error.text();
}

QSqlQuery query(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    return q;
}

Status prepare(QSqlQuery &q, const QString &sql)
{
    if (!q.prepare(sql))
        return Status::failure(errorText(q.lastError()));
    return Status::success();
}

Status exec(QSqlQuery &q, const QVariantList &values)
{
    // Values are bound by position, the i-th value to the i-th "?"; the caller must supply one per
    // placeholder.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        return Status::failure(errorText(q.lastError()));
    return Status::success();
}

Status run(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (Status s = prepare(q, sql); !s)
        return s;
    return exec(q, values);
}

Status run(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = query(db);
    return run(q, sql, values);
}

Status runFixed(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        return Status::failure(errorText(q.lastError()));
    return Status::success();
}

Status runFixed(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    return runFixed(q, sql);
}

Result<QSqlQuery> rows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = query(db);
    // The query is returned already executed, positioned before its first row.
    if (Status s = run(q, sql, values); !s)
        return s;
    return q;
}

Result<Row> firstRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Result<QSqlQuery> q = rows(db, sql, values);
    if (!q)
        return q.status();
    Row row;
    // Only the first row is read; the record keeps its values by column name and index.
    if (q.value().next()) {
        row.found = true;
        row.record = q.value().record();
    }
    return row;
}

Result<QVariant> value(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Result<QSqlQuery> q = rows(db, sql, values);
    if (!q)
        return q.status();
    // No row gives a null QVariant, so a missing row and a null value look the same.
    return q.value().next() ? q.value().value(0) : QVariant();
}

Result<int> rowsAffected(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db);
    if (Status s = run(q, sql, values); !s)
        return s;
    // numRowsAffected() reports the rows an INSERT, UPDATE or DELETE changed.
    return q.numRowsAffected();
}

QString rowsOfPlaceholders(int rows, const QStringList &casts)
{
    QString row = QStringLiteral("(");
    for (int c = 0; c < casts.size(); ++c) {
        if (c > 0)
            row += QStringLiteral(", ");
        // Example: rowsOfPlaceholders(2, {"", "INTEGER"}) gives "(?, CAST(? AS INTEGER)), (?,
        // CAST(? AS INTEGER))".
        row += casts.at(c).isEmpty() ? QStringLiteral("?") : QStringLiteral("CAST(? AS %1)").arg(casts.at(c));
    }
    row += u')';
    QString out;
    // Reserves each row's text plus the ", " separator.
    out.reserve((row.size() + 2) * rows);
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out += QStringLiteral(", ");
        out += row;
    }
    return out;
}

QList<int> rowChunks(qsizetype rows)
{
    QList<int> sizes;
    // Greedy, largest size first: 300 rows give 128, 128, 32, 8, then four chunks of 1; 0 rows
    // give an empty list.
    for (int size : RowChunkSizes)
        for (; rows >= size; rows -= size)
            sizes.append(size);
    return sizes;
}

} // namespace Sql
