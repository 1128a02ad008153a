// Calculated money fields, footer totals and grid layouts.
#include "data/Tdm.h"

#include "data/lookups/SchemaNames.h"
#include "data/models/ListQuery.h"
#include "data/sql/Statements.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>


namespace {


// Doubles any embedded double quote and wraps the whole name in double quotes, so Net"Amt becomes
// "Net""Amt".
QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The footer of a list over `source` summing each expression as an amount:
// the very statement a list page's footer runs (ListQuery::totals).
Result<QList<Money>> footerSums(const Tdm &dm, const ListSource &source, const QStringList &exprs)
{
    // Each expression becomes a summed money column captioned by itself. The totals row puts
    // COUNT(*) first, which is why the values are read from i + 1.
    ListColumns columns;
    for (const QString &e : exprs) {
        ListColumn c = col(e, e, ColumnKind::Money);
        c.sum = true;
        columns.append(c);
    }
    const SqlStatement st = ListQuery(source, columns, dm.dialect()).totals();
    QSqlQuery q = dm.query();
    if (Status s = st.exec(q); !s)
        return s;
    // A totals query that returns no row is reported with the query's last error text.
    if (!q.next())
        return Result<QList<Money>>::failure(q.lastError().text());
    QList<Money> sums;
    for (int i = 0; i < exprs.size(); ++i)
        sums.append(Dialect::moneyFromScaledSum(q.value(i + 1))); // after COUNT(*)
    return sums;
}

} // namespace

// The first field is the bill less its uncollected part, and the second is what remains after
// GetedMoney. For example, 100, 20 and 50 give 80 and 30.
Tdm::PayFields Tdm::CaleField(Money billMoney, Money notGetMoney, Money getedMoney)
{
    const Money getPay = billMoney - notGetMoney;
    return {getPay, getPay - getedMoney};
}

Tdm::PayFields Tdm::CaleField(const QSqlRecord &record)
{
    // A missing field counts as a default Money rather than an error, so a record lacking any of
    // the three columns still computes.
    auto money = [&record](const char *name) {
        const int i = record.indexOf(QLatin1String(name));
        return i < 0 ? Money() : Money::fromVariant(record.value(i));
    };
    return CaleField(money("BillMoney"), money("NotGetMoney"), money("GetedMoney"));
}

Result<QList<Money>> Tdm::DBGridEhSum(const QString &sql, const QVariantList &binds, const QStringList &columns) const
{
    if (columns.isEmpty())
        return QList<Money>();
    // The statement's own field names are the only names used in the sums.
    QSqlQuery probe = query();
    probe.setForwardOnly(true);
    // Wrapping the caller's SQL in a subquery with WHERE 1=0 runs it with its binds but fetches no
    // rows, only its field list.
    if (Status s = Sql::run(probe, QStringLiteral("SELECT * FROM (%1) qh_rows WHERE 1=0").arg(sql), binds); !s)
        return s;
    const QSqlRecord fields = probe.record();
    QStringList exprs;
    // Each wanted name is trimmed and matched, without regard to case, against the real result
    // fields, then replaced by the real name and quoted. One unmatched name fails the whole call,
    // so the sums use only names the statement produced.
    for (const QString &wanted : columns) {
        QString found;
        for (int i = 0; i < fields.count() && found.isEmpty(); ++i)
            if (fields.fieldName(i).compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
                found = fields.fieldName(i);
        if (found.isEmpty())
            return Result<QList<Money>>::failure(QStringLiteral("合计列不在查询结果中：%1").arg(wanted));
        exprs.append(quoted(found));
    }
    ListSource source;
    // Uses the same alias as the probe; the caller's binds travel with the FROM clause.
    source.from = QStringLiteral("(%1) qh_rows").arg(sql);
    source.fromBinds = binds;
    return footerSums(*this, source, exprs);
}

Result<QList<Money>> Tdm::DBGridEhSum(const QString &table, const QStringList &columns) const
{
    // The table and each column are resolved through SchemaNames, and only the resolved names
    // reach the SQL. The table is checked even when no columns are asked for.
    const Result<QString> name = SchemaNames::table(table);
    if (!name)
        return name.status();
    if (columns.isEmpty())
        return QList<Money>();
    QStringList exprs;
    for (const QString &c : columns) {
        const Result<SchemaNames::Column> col = SchemaNames::column(*name, c);
        if (!col)
            return col.status();
        exprs.append(col->column);
    }
    ListSource source;
    source.from = *name;
    return footerSums(*this, source, exprs);
}

Status Tdm::SaveDBGridCol(const QString &formName, const QList<GridColumnLayout> &columns) const
{
    // An invalid form name gives an empty path, which is reported here instead of being written.
    const QString path = GridLayout::filePath(m_state.AppPath, formName);
    if (path.isEmpty())
        return Status::failure(QStringLiteral("表格布局名称无效：%1").arg(formName));
    return GridLayout::save(path, columns);
}

QList<GridColumnLayout> Tdm::GetDBGridCol(const QString &formName, const QStringList &fields) const
{
    // An invalid name, a missing file or an unreadable section makes load return nullopt. arrange
    // then shows every field at DefaultWidth and visible.
    return GridLayout::arrange(fields, GridLayout::load(GridLayout::filePath(m_state.AppPath, formName)));
}
