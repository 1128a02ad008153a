/*
 * Finds how many characters a text column may hold, using the schema description, and checks a
 * row's text values against those limits. Characters are counted the way the database counts them,
 * so a surrogate pair counts as one. firstTooLong walks the column/value pairs in order and stops
 * at the first text that does not fit.
 */
#include "data/schema/TextLimits.h"

#include "data/schema/SchemaDef.h"

namespace Schema {

int textLimit(const QString &tableName, const QString &column)
{
    const TableDef *t = findTable(tableName);
    const ColumnDef *c = t ? t->column(column.trimmed()) : nullptr;
    if (!c || (c->type != ColumnType::Text && c->type != ColumnType::AnsiText))
        return 0;
    // A text column declared without a positive length is held to 255 characters.
    return c->length > 0 ? c->length : 255;
}

int characterCount(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // For example, "a😀" has size 3 but counts as 2.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

bool textFits(const QString &table, const QString &column, const QString &text)
{
    const int limit = textLimit(table, column);
    // Most texts are far shorter than their column: no need to count.
    return limit <= 0 || text.size() <= limit || characterCount(text) <= limit;
}

std::optional<TooLongText> firstTooLong(const QString &table, const QList<QPair<QString, QVariant>> &values)
{
    for (const auto &[column, value] : values) {
        // Values that are not strings, such as numbers or nulls, are never checked, even against a
        // text column.
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString();
        if (!textFits(table, column, text))
            return TooLongText{column, textLimit(table, column), characterCount(text)};
    }
    return std::nullopt;
}

} // namespace Schema
