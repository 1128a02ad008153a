// Calculated money fields, footer totals and grid layouts.
#include "data/Tdm.h"

#include "data/lookups/SchemaNames.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>


namespace {


QString quoted(const QString &identifier)
{
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

Result<QList<Money>> runSums(QSqlQuery &q, int count)
{
    if (!q.exec() || !q.next())
        return Result<QList<Money>>::failure(q.lastError().text());
    QList<Money> sums;
    for (int i = 0; i < count; ++i)
        sums.append(Dialect::moneyFromScaledSum(q.value(i)));
    return sums;
}

} // namespace

Tdm::PayFields Tdm::CaleField(Money billMoney, Money notGetMoney, Money getedMoney)
{
    const Money getPay = billMoney - notGetMoney;
    return {getPay, getPay - getedMoney};
}

Tdm::PayFields Tdm::CaleField(const QSqlRecord &record)
{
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
    probe.prepare(QStringLiteral("SELECT * FROM (%1) qh_rows WHERE 1=0").arg(sql));
    for (const QVariant &v : binds)
        probe.addBindValue(v);
    if (!probe.exec())
        return Result<QList<Money>>::failure(probe.lastError().text());
    const QSqlRecord fields = probe.record();
    QStringList sums;
    for (const QString &wanted : columns) {
        QString found;
        for (int i = 0; i < fields.count() && found.isEmpty(); ++i)
            if (fields.fieldName(i).compare(wanted.trimmed(), Qt::CaseInsensitive) == 0)
                found = fields.fieldName(i);
        if (found.isEmpty())
            return Result<QList<Money>>::failure(QStringLiteral("合计列不在查询结果中：%1").arg(wanted));
        sums.append(dialect().scaledSum(quoted(found)));
    }
    QSqlQuery q = query();
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM (%2) qh_rows").arg(sums.join(QStringLiteral(", ")), sql));
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return runSums(q, int(columns.size()));
}

Result<QList<Money>> Tdm::DBGridEhSum(const QString &table, const QStringList &columns) const
{
    const Result<QString> name = SchemaNames::table(table);
    if (!name)
        return name.status();
    if (columns.isEmpty())
        return QList<Money>();
    QStringList sums;
    for (const QString &c : columns) {
        const Result<SchemaNames::Column> col = SchemaNames::column(*name, c);
        if (!col)
            return col.status();
        sums.append(dialect().scaledSum(col->column));
    }
    QSqlQuery q = query();
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM %2").arg(sums.join(QStringLiteral(", ")), *name));
    return runSums(q, int(columns.size()));
}

Status Tdm::SaveDBGridCol(const QString &formName, const QList<GridColumnLayout> &columns) const
{
    const QString path = GridLayout::filePath(m_state.AppPath, formName);
    if (path.isEmpty())
        return Status::failure(QStringLiteral("表格布局名称无效：%1").arg(formName));
    return GridLayout::save(path, columns);
}

QList<GridColumnLayout> Tdm::GetDBGridCol(const QString &formName, const QStringList &fields) const
{
    return GridLayout::arrange(fields, GridLayout::load(GridLayout::filePath(m_state.AppPath, formName)));
}
