/*
 * Turns the compact column lists into TableDef values and answers case-insensitive lookups of
 * tables and columns. table() parses each "Name Type" pair into a ColumnDef. findTable() indexes
 * the two lists from accountSetTables() and accountListTables() by upper-cased name, storing
 * pointers to their elements. isColumn() chains findTable() and TableDef::column().
 */
#include "data/schema/SchemaDef.h"

#include <QHash>

// A linear scan that returns the first column whose name matches in any case, as a pointer into
// `columns`.
const ColumnDef *TableDef::column(const QString &wanted) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

namespace Schema {

TableDef table(const QString &name, const QString &columns)
{
    TableDef t;
    t.name = name;
    // SkipEmptyParts lets a trailing ';' pass: "SpID ID; SpName T50;" gives exactly two columns.
    const QStringList parts = columns.split(u';', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QStringList words = part.simplified().split(u' ');
        Q_ASSERT(words.size() == 2);
        ColumnDef c;
        c.name = words.at(0);
        const QString type = words.at(1);
        if (type == QLatin1String("ID")) {
            c.type = ColumnType::Identity;
        } else if (type.startsWith(u'T')) {
            c.type = ColumnType::Text;
            // "T50" gives length 50 and a bare "T" gives 255; digits that fail to parse give 0.
            c.length = type.size() > 1 ? type.mid(1).toInt() : 255;
        } else if (type == QLatin1String("A")) {
            c.type = ColumnType::AnsiText;
            c.length = 255;
        } else if (type == QLatin1String("I")) {
            c.type = ColumnType::Integer;
        } else if (type == QLatin1String("M")) {
            c.type = ColumnType::Money;
        } else if (type == QLatin1String("F")) {
            c.type = ColumnType::Float;
        } else if (type == QLatin1String("B")) {
            c.type = ColumnType::Bit;
        } else if (type == QLatin1String("D")) {
            c.type = ColumnType::DateTime;
        } else {
            // An unknown type letter stops the program at once, so a mistyped description fails on
            // first use.
            qFatal("unknown column type %s", qPrintable(type));
        }
        t.columns.append(c);
    }
    return t;
}

const TableDef *findTable(const QString &name)
{
    // Built once, on the first call. If a name were in both lists, the account-list entry inserted
    // later would replace the other.
    static const QHash<QString, const TableDef *> byName = [] {
        QHash<QString, const TableDef *> h;
        for (const TableDef &t : accountSetTables())
            h.insert(t.name.toUpper(), &t);
        for (const TableDef &t : accountListTables())
            h.insert(t.name.toUpper(), &t);
        return h;
    }();
    // Trimmed and upper-cased like the keys, so " zlspinfo " finds ZlSpInfo.
    return byName.value(name.trimmed().toUpper(), nullptr);
}

bool isColumn(const QString &tableName, const QString &column)
{
    const TableDef *t = findTable(tableName);
    return t && t->hasColumn(column.trimmed());
}

} // namespace Schema
