#pragma once

#include "core/Status.h"
#include "data/schema/SchemaDef.h"

#include <QString>

// Table and column names that operations take as arguments, checked against
// the schema description and returned in their schema spelling, so that only
// names of the schema ever reach SQL text.
namespace SchemaNames {

struct Column
{
    QString table;
    QString column;
};

inline Result<QString> table(const QString &name)
{
    const TableDef *t = Schema::findTable(name.trimmed());
    if (!t)
        return Result<QString>::failure(QStringLiteral("未知的表：%1").arg(name));
    return t->name;
}

inline Result<Column> column(const QString &table, const QString &column)
{
    const TableDef *t = Schema::findTable(table.trimmed());
    const ColumnDef *c = t ? t->column(column.trimmed()) : nullptr;
    if (!c)
        return Result<Column>::failure(QStringLiteral("未知的表或列：%1.%2").arg(table, column));
    return Column{t->name, c->name};
}

} // namespace SchemaNames
