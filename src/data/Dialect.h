#pragma once

#include "core/Money.h"
#include "data/schema/SchemaDef.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// What SQLite (stand-alone edition) and PostgreSQL (network edition) write
// differently. Everything else is written once, in SQL both understand.
class Dialect
{
public:
    enum class Engine { SQLite, PostgreSQL };

    explicit Dialect(Engine engine = Engine::SQLite) : m_engine(engine) {}

    Engine engine() const { return m_engine; }
    bool isSQLite() const { return m_engine == Engine::SQLite; }
    bool isPostgres() const { return m_engine == Engine::PostgreSQL; }
    QString driverName() const;

    // Whether a failed statement broke a unique key (a primary key or a
    // unique index), by the engines' native codes: PostgreSQL's SQLSTATE
    // 23505, SQLite's extended codes 2067/1555 (or its primary code 19 with
    // the unique text, for builds that report only that). Nothing else is.
    static bool isUniqueViolation(const QString &nativeCode, const QString &databaseText);
    // Whether a failure may be cured by running the whole transaction again:
    // a deadlock (40P01) or serialization failure (40001) on PostgreSQL, a
    // busy (5) or locked (6) database on SQLite.
    static bool isRetryable(const QString &nativeCode);

    QString columnType(const ColumnDef &column) const;

    // The exact sum of an amount, price or quantity expression over many
    // rows: each value rounded to whole ten-thousandths first (SQLite keeps
    // them as REAL), summed as integers. Read it with moneyFromScaledSum().
    QString scaledSum(const QString &expr) const;
    static Money moneyFromScaledSum(const QVariant &value);
    // A number as whole ten-thousandths (Money's raw value), as an integer.
    QString scaledInteger(const QString &expr) const;
    // Such a number as text with `decimals` places (0 to 4), rounded half to
    // even as Money shows amounts ("12.50"); NULL stays NULL. `scaled` is
    // written several times: give a column of scaledInteger() values.
    QString fixedPointText(const QString &scaled, int decimals) const;
    QStringList createTable(const TableDef &table) const; // CREATE TABLE + CREATE INDEX
    QString createIndex(const TableDef &table, const IndexDef &index, int number) const;
    // `index` with the table's key appended (see the definition for when).
    IndexDef withKey(const TableDef &table, const IndexDef &index) const;

    // Values as bound parameters. Dates are kept as "yyyy-MM-dd hh:mm:ss" text
    // on SQLite (sortable, and comparable with date-only bounds) and as
    // timestamps on PostgreSQL.
    QVariant dateTimeValue(const QDateTime &value) const;
    QVariant dateValue(const QDate &value) const;
    static QDateTime dateTimeFromDb(const QVariant &value);
    // The same value as a wall-clock date and time without a time zone: no
    // zone lookup per value (what exports of many rows need). Invalid when
    // the value is null or not a date.
    static std::pair<QDate, QTime> dateTimePartsFromDb(const QVariant &value);

    // " LIMIT n" works on both; kept here so callers never guess.
    QString limit(int rows) const { return QStringLiteral(" LIMIT %1").arg(rows); }
    // Row locks for read-modify-write inside a transaction (SQLite locks the
    // whole file at BEGIN IMMEDIATE instead).
    QString forUpdate() const { return isPostgres() ? QStringLiteral(" FOR UPDATE") : QString(); }

private:
    Engine m_engine;
};
