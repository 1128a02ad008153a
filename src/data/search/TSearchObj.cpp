/*
 * Builds the WHERE condition for a list page's search. The field must be declared and pass the
 * identifier and schema checks. The key then becomes a date range, a plain comparison on a
 * non-text column, or a text comparison whose letter-case handling comes from Schema::searchCase.
 * The column text always comes from the declared field, and the key only ever travels as a bound
 * value.
 */
#include "data/search/TSearchObj.h"

#include "core/CommonText.h"
#include "data/schema/SchemaDef.h"
#include "data/search/SearchCase.h"

#include <QRegularExpression>

TSearchObj::TSearchObj(QList<TFieldObj> fields, QString table) : m_fields(std::move(fields)), m_table(std::move(table)) {}

const TFieldObj *TSearchObj::field(const QString &enName) const
{
    const QString wanted = enName.trimmed();
    // The trimmed name is matched without regard to case, and the first declared field wins.
    for (const TFieldObj &f : m_fields)
        if (f.FEnName.compare(wanted, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

bool TSearchObj::columnAllowed(const QString &enName) const
{
    // This allows one optional qualifier: "a.BillCode" passes, but "a.b.c" or anything with spaces
    // or quotes fails.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!identifier.match(enName).hasMatch())
        return false;
    // Without a table, the identifier pattern is the only check.
    if (m_table.isEmpty())
        return true;
    // The qualifier is dropped before the lookup: "a.BillCode" is checked as "BillCode".
    const QString bare = enName.contains(u'.') ? enName.section(u'.', 1) : enName;
    return Schema::isColumn(m_table, bare);
}

QString TSearchObj::escapeLike(const QString &key)
{
    QString out;
    out.reserve(key.size() + 4);
    for (QChar c : key) {
        // For example, "50%_off" becomes "50\%\_off".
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
        // A half-open range: the key "2011-01-01" binds 2011-01-01 and 2011-01-02 through
        // dialect.dateValue.
        const QDate day = QDate::fromString(k, QLatin1String(CommonText::DateFormat));
        // The whole day, also for values stored with a time of day.
        return SqlCondition::text(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"),
                                  {dialect.dateValue(day), dialect.dateValue(day.addDays(1))});
    }
    const QString bare = column.contains(u'.') ? column.section(u'.', 1) : column;
    const QVariant pattern = QStringLiteral("%") + escapeLike(k) + QStringLiteral("%");
    // A known non-text column, such as a number, takes no UPPER(). Its exact match binds the key
    // as typed, and otherwise it is matched with LIKE.
    if (!m_table.isEmpty() && !Schema::isTextColumn(m_table, bare)) {
        if (exact)
            return SqlCondition::text(column + QStringLiteral(" = ?"), {k});
        return SqlCondition::text(column + QStringLiteral(" LIKE ? ESCAPE '\\'"), {pattern});
    }
    // Texts are found whatever letter case is typed (codes, pinyin codes,
    // barcodes), both sides upper-cased by the database so that they are
    // folded alike; an exact match keeps to the index the column has
    // (names stay as typed there).
    const SearchCase fold = !m_table.isEmpty() ? Schema::searchCase(m_table, bare)
                            : exact            ? SearchCase::AsTyped
                                               : SearchCase::AnyCase;
    // Exact matches by fold: AsTyped gives "col = ?", Upper gives "col = UPPER(?)", AnyCase gives
    // "UPPER(col) = UPPER(?)". With no table, an exact search is AsTyped and a partial one
    // AnyCase.
    if (exact) {
        const QString searched = fold == SearchCase::AnyCase ? Schema::upperOf(column) : column;
        const QString value = fold == SearchCase::AsTyped ? QStringLiteral("?") : QStringLiteral("UPPER(?)");
        return SqlCondition::text(searched + QStringLiteral(" = ") + value, {k});
    }
    // Only Upper columns, already stored in upper case, skip UPPER() on the column, so a partial
    // search on names also ignores case.
    const QString searched = fold == SearchCase::Upper ? column : Schema::upperOf(column);
    return SqlCondition::text(searched + QStringLiteral(" LIKE UPPER(?) ESCAPE '\\'"), {pattern});
}
