/*
 * Builds the SQL condition of a document list from a DocumentSearchState, and the date ranges its
 * year and month pickers stand for. condition joins a whole-day date range, a column search
 * through TSearchObj limited to the kind's search columns, and the audit state. yearRange and
 * monthRange turn picker texts back into a first and last day.
 */
#include "domain/documents/DocumentSearch.h"

#include "data/search/TSearchObj.h"
#include "domain/documents/DocumentKind.h"

DocumentSearchState DocumentSearchState::thisMonth(const QDate &today)
{
    DocumentSearchState s;
    s.FBeginDate = QDate(today.year(), today.month(), 1);
    // The end is one day before the next month's first, so a 30-day month ends on the 30th and
    // February on the 28th or 29th.
    s.FEndDate = s.FBeginDate.addMonths(1).addDays(-1);
    return s;
}

namespace DocumentSearch {

QList<TFieldObj> fields(const DocumentKind &kind)
{
    QList<TFieldObj> out;
    for (const SearchColumn &c : kind.searchColumns)
        out.append({c.column, c.caption});
    return out;
}

Result<SqlCondition> condition(const DocumentKind &kind, const DocumentSearchState &state, const Dialect &dialect)
{
    SqlCondition where;
    // There is no date limit unless both dates are valid. The upper bound is the day after
    // FEndDate, taken exclusively, so an entry made on the last day at any time of day is still
    // found.
    if (state.FBeginDate.isValid() && state.FEndDate.isValid())
        where = SqlCondition::text(QStringLiteral("dDate >= ? AND dDate < ?"),
                                   {dialect.dateValue(state.FBeginDate), dialect.dateValue(state.FEndDate.addDays(1))});
    const QString column = state.FFieldName.trimmed();
    const QString value = state.FFieldValue.trimmed();
    if (!column.isEmpty() && !value.isEmpty()) {
        const TSearchObj search(fields(kind), kind.code);
        // FLike false asks for an exact match. A column outside fields(kind) comes back as an
        // error, which is returned as it is.
        const Result<SqlCondition> c = search.SearchCondition(column, value, !state.FLike, dialect);
        if (!c)
            return c;
        where = where.andWith(c.value());
    }
    // bsComfir keeps only audited documents and bsCancel only unaudited ones; every other state
    // adds no condition.
    switch (state.FBs) {
    case TBillState::bsComfir: where = where.andWith(SqlCondition::text(QStringLiteral("IsSH = 1"))); break;
    case TBillState::bsCancel: where = where.andWith(SqlCondition::text(QStringLiteral("IsSH = 0"))); break;
    default: break;
    }
    return where;
}

QStringList yearItems()
{
    return {QStringLiteral("上一年"), QStringLiteral("下一年"), QStringLiteral("前年"), QStringLiteral("去年"),
            QStringLiteral("今年")};
}

QString monthItem(int month)
{
    return QString::number(month) + QStringLiteral("月份");
}

QStringList monthItems()
{
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items.append(monthItem(m));
    items << QStringLiteral("全年") << QStringLiteral("上半年") << QStringLiteral("下半年");
    return items;
}

bool yearRange(const QString &item, const QDate &reference, const QDate &today, QDate *begin, QDate *end)
{
    int year = 0;
    // "今年", "去年" and "前年" count back from today; "上一年" and "下一年" step from the reference date, so
    // they can be pressed repeatedly. Any other text returns false and leaves begin and end
    // unchanged.
    if (item == u"今年")
        year = today.year();
    else if (item == u"去年")
        year = today.year() - 1;
    else if (item == u"前年")
        year = today.year() - 2;
    else if (item == u"上一年")
        year = reference.year() - 1;
    else if (item == u"下一年")
        year = reference.year() + 1;
    else
        return false;
    *begin = QDate(year, 1, 1);
    *end = QDate(year, 12, 31);
    return true;
}

bool monthRange(const QString &item, const QDate &reference, QDate *begin, QDate *end)
{
    const int year = reference.year();
    if (item == u"全年") {
        *begin = QDate(year, 1, 1);
        *end = QDate(year, 12, 31);
        return true;
    }
    if (item == u"上半年") {
        *begin = QDate(year, 1, 1);
        *end = QDate(year, 6, 30);
        return true;
    }
    if (item == u"下半年") {
        *begin = QDate(year, 7, 1);
        *end = QDate(year, 12, 31);
        return true;
    }
    // Only the exact texts "1月份" … "12月份" match.
    for (int m = 1; m <= 12; ++m) {
        if (item == monthItem(m)) {
            *begin = QDate(year, m, 1);
            *end = begin->addMonths(1).addDays(-1);
            return true;
        }
    }
    return false;
}

} // namespace DocumentSearch
