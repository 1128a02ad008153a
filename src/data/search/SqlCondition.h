#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A boolean SQL expression with positional "?" placeholders and the values
// bound to them, in order. Values typed by users only ever travel in
// `binds`; `sql` holds column names the program itself declared.
struct SqlCondition
{
    QString sql;
    QList<QVariant> binds;

    bool isEmpty() const { return sql.trimmed().isEmpty(); }

    // "(a) AND (b)"; an empty side is left out.
    SqlCondition andWith(const SqlCondition &other) const
    {
        if (other.isEmpty())
            return *this;
        if (isEmpty())
            return other;
        SqlCondition c;
        c.sql = QStringLiteral("(") + sql + QStringLiteral(") AND (") + other.sql + QStringLiteral(")");
        c.binds = binds + other.binds;
        return c;
    }

    // " WHERE ..." or nothing.
    QString whereClause() const { return isEmpty() ? QString() : QStringLiteral(" WHERE ") + sql; }

    static SqlCondition text(QString sql, QList<QVariant> binds = {})
    {
        return SqlCondition{std::move(sql), std::move(binds)};
    }
};
