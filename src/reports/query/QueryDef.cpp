/*
 * Turns a report description and the user's Params into a bound SQL condition and the list source
 * of the chosen shape. filterCondition goes through the report's filters in order and ANDs one
 * bound condition for each filter that has a value, then adds the optional search. A warehouse,
 * bank or class key that is not a number, or an audit text it does not know, stops it with a
 * failure that names the filter. source checks that the report has shapes, builds the condition
 * and passes it to the shape's builder. The Tdm overload first lets the report's measure step
 * adjust a copy of the params.
 */
#include "reports/query/QueryDef.h"

#include "data/Tdm.h"

namespace Query {

namespace {

const QString &filterName(Filter f)
{
    // A filter that is not in this table gets the empty static text. A FilterDef of that kind with
    // no caption then names nothing in its error.
    static const QHash<Filter, QString> names = {
        {Filter::Partner, QStringLiteral("往来单位")}, {Filter::Employee, QStringLiteral("经手人")},
        {Filter::SpCode, QStringLiteral("商品编码")},   {Filter::SpName, QStringLiteral("商品名称")},
        {Filter::SpKg, QStringLiteral("规格型号")},     {Filter::SpColor, QStringLiteral("颜色")},
        {Filter::GoodsClass, QStringLiteral("商品类别")}, {Filter::Warehouse, QStringLiteral("仓库")},
        {Filter::OrderState, QStringLiteral("到货状态")}, {Filter::Fee, QStringLiteral("费用项目")},
        {Filter::Settlement, QStringLiteral("结算状态")},
        {Filter::Bank, QStringLiteral("银行帐户")},
        {Filter::AuditState, QStringLiteral("审核状态")},
    };
    static const QString none;
    auto it = names.constFind(f);
    return it == names.constEnd() ? none : *it;
}

Result<int> wholeNumber(const QString &text, const QString &caption)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return Result<int>::failure(QStringLiteral("%1的值无效：%2").arg(caption, text));
    return value;
}

} // namespace

QString keyOf(const QString &idAndName)
{
    const QString t = idAndName.trimmed();
    const qsizetype close = t.indexOf(u')');
    // The text is cut at the first ")": "3)主仓" gives "3", and "7)工行)6222" gives "7". A text with
    // no ")" is returned whole after trimming.
    return (close < 0 ? t : t.left(close)).trimmed();
}

SqlCondition dateRange(const QString &column, const Params &params, const Dialect &dialect)
{
    // If either date is missing, the result is an empty condition, which puts no date limit on the
    // rows.
    if (!params.begin.isValid() || !params.end.isValid())
        return {};
    // A half-open range: every time of the last day is included on both
    // engines, whatever the column keeps besides the date.
    return SqlCondition::text(column + QStringLiteral(" >= ? AND ") + column + QStringLiteral(" < ?"),
                              {dialect.dateValue(params.begin), dialect.dateValue(params.end.addDays(1))});
}

SqlCondition auditCondition(const QString &column, Audit audit)
{
    switch (audit) {
    case Audit::Audited: return SqlCondition::text(column + QStringLiteral(" = 1"));
    case Audit::Unaudited: return SqlCondition::text(column + QStringLiteral(" = 0"));
    case Audit::All: break;
    }
    return {};
}

Result<SqlCondition> filterCondition(const Report &report, const Params &params)
{
    SqlCondition where;
    for (const FilterDef &f : report.filters) {
        // value() returns an empty text for a filter that is not in the hash, so an unticked
        // filter and a blank one are both skipped.
        const QString value = params.values.value(f.filter).trimmed();
        if (value.isEmpty())
            continue;
        // This caption is used only in error texts. It is the FilterDef's own caption, made
        // simple, or else the standard name.
        const QString caption = f.caption.isEmpty() ? filterName(f.filter) : f.caption.simplified();
        switch (f.filter) {
        case Filter::Partner:
            where = where.andWith(SqlCondition::text(f.column + QStringLiteral(" = ?"), {keyOf(value)}));
            break;
        case Filter::Warehouse:
        case Filter::Bank: {
            // Only the leading id is bound as a number. A key such as "x)主仓" fails here and
            // returns at once, and the conditions built so far are discarded.
            const Result<int> id = wholeNumber(keyOf(value), caption);
            if (!id)
                return id.status();
            where = where.andWith(SqlCondition::text(f.column + QStringLiteral(" = ?"), {*id}));
            break;
        }
        case Filter::GoodsClass: {
            // Known class ids take precedence over the typed value. The typed key is read only
            // when the list is empty.
            QList<int> ids = params.classIds;
            if (ids.isEmpty()) {
                const Result<int> id = wholeNumber(keyOf(value), caption);
                if (!id)
                    return id.status();
                ids.append(*id);
            }
            QStringList marks;
            QList<QVariant> binds;
            // There is one placeholder per id: ids {4, 9} give "column IN (?,?)" with 4 and 9
            // bound.
            for (int id : ids) {
                marks.append(QStringLiteral("?"));
                binds.append(id);
            }
            where = where.andWith(
                SqlCondition::text(f.column + QStringLiteral(" IN (") + marks.join(u',') + u')', binds));
            break;
        }
        case Filter::Settlement:
            // Settled or not is a property of each document, not of the
            // rows shown: the report's statement applies it per document.
            break;
        case Filter::AuditState: {
            // The state as a number both engines compare with their audit
            // column, whatever it is called in the list.
            if (value != QStringLiteral("已审核") && value != QStringLiteral("未审核"))
                return Result<SqlCondition>::failure(QStringLiteral("%1的值无效：%2").arg(caption, value));
            where = where.andWith(
                SqlCondition::text(f.column + QStringLiteral(" = ?"), {value == QStringLiteral("已审核") ? 1 : 0}));
            break;
        }
        // The other filters compare the column with the trimmed text as it stands, for example an
        // employee's name.
        default:
            where = where.andWith(SqlCondition::text(f.column + QStringLiteral(" = ?"), {value}));
            break;
        }
    }
    // A search needs a field: a key typed without one is ignored.
    const QString key = params.searchKey.trimmed();
    if (!key.isEmpty() && !params.searchField.trimmed().isEmpty()) {
        // The first search field whose caption matches is used. A field caption that matches none
        // adds no condition. A key of "红" that need not be exact is bound as "%红%".
        for (const SearchField &s : report.searchFields) {
            if (s.caption != params.searchField.trimmed())
                continue;
            where = where.andWith(params.searchExact
                                      ? SqlCondition::text(s.column + QStringLiteral(" = ?"), {key})
                                      : SqlCondition::text(s.column + QStringLiteral(" LIKE ?"),
                                                           {QStringLiteral("%") + key + QStringLiteral("%")}));
            break;
        }
    }
    return where;
}

Result<ListSource> source(const Report &report, const Params &params, const Dialect &dialect)
{
    // Report::shape would read index -1 of an empty list, so this check has to come first.
    if (report.shapes.isEmpty())
        return Result<ListSource>::failure(QStringLiteral("报表没有定义：%1").arg(report.name));
    const Result<SqlCondition> filter = filterCondition(report, params);
    if (!filter)
        return filter.status();
    // Report::shape clamps the index: a shape of 5 on a report with two shapes uses the second.
    return report.shape(params.shape).source(*filter, params, dialect);
}

Result<ListSource> source(const Report &report, const Params &params, Tdm &dm)
{
    // measure writes only to this copy, so the caller's params stay as the user set them.
    Params measured = params;
    if (report.measure)
        report.measure(dm, measured);
    return source(report, measured, dm.dialect());
}

} // namespace Query
