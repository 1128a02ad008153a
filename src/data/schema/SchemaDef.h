#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The account-set schema described once, in code, for both engines. The DDL
// of each engine is derived from it by the Dialect; nothing else spells out
// a CREATE TABLE.
enum class ColumnType {
    Text,     // Unicode text of `length` characters
    AnsiText, // search codes (IMCode), at most 255 characters
    Integer,  // 32-bit signed
    Identity, // integer assigned by the database on insert (the table's key)
    Money,    // exact four decimals
    Float,    // quantities kept as floating columns by the original layout
    Bit,      // 0 / 1
    DateTime,
};

struct ColumnDef
{
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0;
};

struct IndexDef
{
    QStringList columns;
    bool unique = false;
    // Also used for LIKE 'prefix%' searches (PostgreSQL needs text_pattern_ops).
    bool prefixSearch = false;
    // A partial index: only the rows meeting this condition (text that
    // queries repeat exactly, so both engines match it to the index).
    QString where;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;

    const ColumnDef *column(const QString &name) const;
    bool hasColumn(const QString &name) const { return column(name) != nullptr; }
};

namespace Schema {

// Every table of an account set: master data, system tables, documents,
// stock and ledgers.
const QList<TableDef> &accountSetTables();
// The account-set list (MultiDB.db in the stand-alone edition).
const QList<TableDef> &accountListTables();

// Case-insensitive lookups; nullptr when unknown. Operations that take a
// table or column name as an argument check it here before using it in SQL.
const TableDef *findTable(const QString &name);
bool isColumn(const QString &table, const QString &column);

// Builds a table from a compact column list "Name Type; Name Type; ...",
// types: T<n> text(n), T text(255), A ansi text, I integer, ID identity,
// M money, F float, B bit, D date-time.
TableDef table(const QString &name, const QString &columns);

} // namespace Schema
