#include "data/search/TSearchObj.h"

#include "core/CommonText.h"
#include "data/schema/SchemaDef.h"
#include "data/search/SearchCase.h"

#include <QRegularExpression>

TSearchObj::TSearchObj(QList<TFieldObj> fields, QString table) : m_fields(std::move(fields)), m_table(std::move(table)) {}

const TFieldObj *TSearchObj::field(const QString &enName) const
{
    const QString wanted = enName.trimmed();
    for (const TFieldObj &f : m_fields)
        if (f.FEnName.compare(wanted, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

bool TSearchObj::columnAllowed(const QString &enName) const
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!identifier.match(enName).hasMatch())
        return false;
    if (m_table.isEmpty())
        return true;
    const QString bare = enName.contains(u'.') ? enName.section(u'.', 1) : enName;
    return Schema::isColumn(m_table, bare);
}

QString TSearchObj::escapeLike(const QString &key)
{
    QString out;
    out.reserve(key.size() + 4);
    for (QChar c : key) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

Result<SqlCondition> TSearchObj::SearchCondition(const QString &fieldName, const QString &key, bool exact,
                                                 const Dialect &dialect) const
{
    const TFieldObj *f = field(fieldName);
    if (!f || !columnAllowed(f->FEnName))
        return Result<SqlCondition>::failure(QStringLiteral("查询字段无效：") + fieldName.trimmed());
    const QString k = key.trimmed();
    if (k.isEmpty())
        return SqlCondition{};
    const QString column = f->FEnName;
    if (f->isDateField()) {
        if (!CommonText::IsDateText(k))
            return Result<SqlCondition>::failure(badDateMessage());
        const QDate day = QDate::fromString(k, QLatin1String(CommonText::DateFormat));
        // The whole day, also for values stored with a time of day.
        return SqlCondition::text(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"),
                                  {dialect.dateValue(day), dialect.dateValue(day.addDays(1))});
    }
    // Codes, pinyin codes and barcodes are found whatever letter case is
    // typed; both sides are upper-cased by the database, so that they are
    // folded alike. An exact match keeps to an index the column has.
    const QString bare = column.contains(u'.') ? column.section(u'.', 1) : column;
    const bool text = m_table.isEmpty() || Schema::isTextColumn(m_table, bare);
    const SearchCase fold = m_table.isEmpty() ? SearchCase::AnyCase : Schema::searchCase(m_table, bare);
    const QString upperColumn = Schema::upperOf(column);
    if (exact) {
        if (!text)
            return SqlCondition::text(column + QStringLiteral(" = ?"), {k});
        switch (m_table.isEmpty() ? SearchCase::AsTyped : fold) {
        case SearchCase::AsTyped: return SqlCondition::text(column + QStringLiteral(" = ?"), {k});
        case SearchCase::Upper: return SqlCondition::text(column + QStringLiteral(" = UPPER(?)"), {k});
        case SearchCase::AnyCase: return SqlCondition::text(upperColumn + QStringLiteral(" = UPPER(?)"), {k});
        }
    }
    const QVariant pattern = QStringLiteral("%") + escapeLike(k) + QStringLiteral("%");
    if (!text)
        return SqlCondition::text(column + QStringLiteral(" LIKE ? ESCAPE '\\'"), {pattern});
    const QString searched = fold == SearchCase::Upper ? column : upperColumn;
    return SqlCondition::text(searched + QStringLiteral(" LIKE UPPER(?) ESCAPE '\\'"), {pattern});
}
