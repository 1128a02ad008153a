#pragma once

#include "data/schema/SchemaDef.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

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

    QString columnType(const ColumnDef &column) const;
    QStringList createTable(const TableDef &table) const; // CREATE TABLE + CREATE INDEX
    QString createIndex(const TableDef &table, const IndexDef &index, int number) const;

    // Values as bound parameters. Dates are kept as "yyyy-MM-dd hh:mm:ss" text
    // on SQLite (sortable, and comparable with date-only bounds) and as
    // timestamps on PostgreSQL.
    QVariant dateTimeValue(const QDateTime &value) const;
    QVariant dateValue(const QDate &value) const;
    static QDateTime dateTimeFromDb(const QVariant &value);

    // " LIMIT n" works on both; kept here so callers never guess.
    QString limit(int rows) const { return QStringLiteral(" LIMIT %1").arg(rows); }
    // Row locks for read-modify-write inside a transaction (SQLite locks the
    // whole file at BEGIN IMMEDIATE instead).
    QString forUpdate() const { return isPostgres() ? QStringLiteral(" FOR UPDATE") : QString(); }

private:
    Engine m_engine;
};
