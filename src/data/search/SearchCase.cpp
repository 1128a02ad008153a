/*
 * Decides from the schema description how a search on a column treats letter case, and whether a
 * column is text at all. searchCase checks the column's type and name first, then the table's
 * indexes. An index led by UPPER(column) makes the column AnyCase. An index or primary key led by
 * the plain column makes it AsTyped.
 */
#include "data/search/SearchCase.h"

#include "data/schema/SchemaDef.h"

namespace Schema {

QString upperOf(const QString &column)
{
    // The column text is inserted as given, so "a.Name" becomes "UPPER(a.Name)".
    return QStringLiteral("UPPER(%1)").arg(column);
}

SearchCase searchCase(const QString &tableName, const QString &column)
{
    const TableDef *t = findTable(tableName);
    const ColumnDef *c = t ? t->column(column.trimmed()) : nullptr;
    // A column unknown to the schema is compared as typed.
    if (!c)
        return SearchCase::AsTyped;
    // Pinyin codes are written by IMCode(); document numbers by the
    // numbering (prefix, date, sequence).
    if (c->type == ColumnType::AnsiText || c->name == QLatin1String("BillCode") || c->name == QLatin1String("DBillCode"))
        return SearchCase::Upper;
    // Only the first primary-key column counts, just as only each index's first column is checked
    // below.
    bool plainIndex = t->primaryKey.value(0).compare(c->name, Qt::CaseInsensitive) == 0;
    for (const IndexDef &i : t->indexes) {
        const QString first = i.columns.value(0);
        // An UPPER index returns at once, even if a plain index on the same column was seen
        // earlier.
        if (first.compare(upperOf(c->name), Qt::CaseInsensitive) == 0)
            return SearchCase::AnyCase;
        if (first.compare(c->name, Qt::CaseInsensitive) == 0)
            plainIndex = true;
    }
    return plainIndex ? SearchCase::AsTyped : SearchCase::AnyCase;
}

bool isTextColumn(const QString &tableName, const QString &column)
{
    const TableDef *t = findTable(tableName);
    const ColumnDef *c = t ? t->column(column.trimmed()) : nullptr;
    return c && (c->type == ColumnType::Text || c->type == ColumnType::AnsiText);
}

} // namespace Schema
