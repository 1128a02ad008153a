/*
 * Reads operation-log rows for the log page and for one object's history. rows builds a SELECT
 * from a Filter through whereClause, which appends placeholders and values in step. It orders by
 * newest ID first and adds the dialect's limit when one is set. read then maps each result row to
 * a Row by column position.
 */
#include "domain/oplog/OperLogQuery.h"

#include "data/sql/Statements.h"

#include <QSqlQuery>

namespace OperLogQuery {

namespace {

const QString Columns =
    QStringLiteral("ID, LogTime, OperCode, OperName, Workstation, Action, ObjKind, ObjKey, Detail");

// Columns are read by index, so this order must stay that of Columns.
Result<QList<Row>> read(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    auto q = Sql::rows(db, sql, values);
    if (!q)
        return q.status();
    QList<Row> out;
    QSqlQuery &r = q.value();
    while (r.next()) {
        Row row;
        row.id = r.value(0).toLongLong();
        const auto [date, time] = Dialect::dateTimePartsFromDb(r.value(1));
        row.time = QDateTime(date, time);
        row.operCode = r.value(2).toString();
        row.operName = r.value(3).toString();
        row.workstation = r.value(4).toString();
        row.action = r.value(5).toString();
        row.objKind = r.value(6).toString();
        row.objKey = r.value(7).toString();
        row.detail = r.value(8).toString();
        out.append(row);
    }
    return out;
}

} // namespace

QString whereClause(const Filter &f, const Dialect &dialect, QVariantList *values)
{
    QStringList terms;
    if (f.since.isValid()) {
        terms.append(QStringLiteral("LogTime >= ?"));
        values->append(dialect.dateValue(f.since));
    }
    if (f.until.isValid()) {
        terms.append(QStringLiteral("LogTime < ?"));
        // until is inclusive: the bound is the start of the next day, compared with <, so a row at
        // 23:59 on the until day is included.
        values->append(dialect.dateValue(f.until.addDays(1)));
    }
    const std::pair<const char *, const QString *> exact[] = {
        {"OperName", &f.operName}, {"Action", &f.action}, {"ObjKind", &f.objKind}, {"ObjKey", &f.objKey}};
    for (const auto &[column, value] : exact) {
        // Blank filters are left out; the rest must match exactly after trimming, with no
        // wildcards.
        if (value->trimmed().isEmpty())
            continue;
        terms.append(QString::fromLatin1(column) + QStringLiteral(" = ?"));
        values->append(value->trimmed());
    }
    // With no terms the string is empty, and the SELECT has no WHERE.
    return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

Result<QList<Row>> history(const QSqlDatabase &db, const Dialect &dialect, const QString &kind, const QString &key)
{
    // Only kind and key are set; the dates stay invalid, so no time bound applies.
    Filter f;
    f.objKind = kind;
    f.objKey = key;
    return rows(db, dialect, f);
}

Result<QList<Row>> rows(const QSqlDatabase &db, const Dialect &dialect, const Filter &filter)
{
    QVariantList values;
    QString sql = QStringLiteral("SELECT %1 FROM OperLog%2 ORDER BY ID DESC")
                      .arg(Columns, whereClause(filter, dialect, &values));
    // The limit comes after ORDER BY, so it keeps the newest rows.
    if (filter.limit > 0)
        sql += dialect.limit(filter.limit);
    return read(db, sql, values);
}

} // namespace OperLogQuery
