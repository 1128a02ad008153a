// Warehouse, class, cost price, stock and existence lookups of the data module.
#include "data/Tdm.h"

#include "core/CommonText.h"
#include "data/lookups/SchemaNames.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Runs a prepared single-row lookup; nullopt-like empty variant when no row.
struct Row
{
    bool found = false;
    QSqlRecord record;
};

Result<Row> fetchOne(QSqlQuery &q)
{
    q.setForwardOnly(true);
    if (!q.exec())
        return Result<Row>::failure(q.lastError().text());
    Row row;
    if (q.next()) {
        row.found = true;
        row.record = q.record();
    }
    return row;
}

} // namespace

Result<QString> Tdm::GetCKName(int id) const
{
    QSqlQuery q = query();
    q.prepare(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID=:iID"));
    q.bindValue(QStringLiteral(":iID"), id);
    const Result<Row> row = fetchOne(q);
    if (!row)
        return row.status();
    return row->found ? row->record.value(QStringLiteral("CKName")).toString().trimmed() : QString();
}

Result<QString> Tdm::GetCKInfo(int id) const
{
    QSqlQuery q = query();
    q.prepare(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID=:iID"));
    q.bindValue(QStringLiteral(":iID"), id);
    const Result<Row> row = fetchOne(q);
    if (!row)
        return row.status();
    if (!row->found)
        return QString();
    return CommonText::IdAndName(row->record.value(QStringLiteral("ID")).toString(),
                                 row->record.value(QStringLiteral("CKName")).toString().trimmed());
}

Result<QString> Tdm::GetDefaultCK() const
{
    const QString name = m_settings.DefaultCK.trimmed();
    if (name.isEmpty())
        return QString();
    QSqlQuery q = query();
    q.prepare(QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE CKName=:sName ORDER BY ID"));
    q.bindValue(QStringLiteral(":sName"), name);
    const Result<Row> row = fetchOne(q);
    if (!row)
        return row.status();
    if (!row->found)
        return QString();
    return CommonText::IdAndName(row->record.value(QStringLiteral("ID")).toString(),
                                 row->record.value(QStringLiteral("CKName")).toString().trimmed());
}

Result<QString> Tdm::GetZlClassCodeAndName(const QString &classTable, int id) const
{
    const Result<SchemaNames::Column> key = SchemaNames::column(classTable, QStringLiteral("MainID"));
    if (!key || !Schema::isColumn(key->table, QStringLiteral("ClassName")))
        return Result<QString>::failure(QStringLiteral("不是分类表：%1").arg(classTable));
    QSqlQuery q = query();
    q.prepare(QStringLiteral("SELECT ClassName FROM %1 WHERE MainID=:iID").arg(key->table));
    q.bindValue(QStringLiteral(":iID"), id);
    const Result<Row> row = fetchOne(q);
    if (!row)
        return row.status();
    if (!row->found)
        return QString();
    return CommonText::IdAndName(QString::number(id), row->record.value(0).toString().trimmed());
}

Result<Money> Tdm::GetCosPrice(const QString &spCode, int ckId) const
{
    QSqlQuery q = query();
    q.prepare(QStringLiteral("SELECT SpMoney FROM StockInfo WHERE StockID=:iID AND SpCode=:sCode"));
    q.bindValue(QStringLiteral(":iID"), ckId);
    q.bindValue(QStringLiteral(":sCode"), spCode.trimmed());
    const Result<Row> row = fetchOne(q);
    if (!row)
        return row.status();
    return row->found ? Money::fromVariant(row->record.value(0)) : Money();
}

Result<bool> Tdm::CheckStock(const QString &spCode, int ckId, Money quantity) const
{
    QSqlQuery q = query();
    // CAST keeps the comparison numeric on SQLite, where the bound amount is
    // text and an expression has no column affinity to convert it.
    q.prepare(QStringLiteral("SELECT SpCount FROM StockInfo WHERE SpCode=:sCode AND StockID=:iID"
                             " AND COALESCE(SpCount,0)<CAST(:sQty AS NUMERIC)")
              + dialect().limit(1));
    q.bindValue(QStringLiteral(":sCode"), spCode.trimmed());
    q.bindValue(QStringLiteral(":iID"), ckId);
    q.bindValue(QStringLiteral(":sQty"), quantity.toVariant());
    const Result<Row> row = fetchOne(q);
    if (!row)
        return row.status();
    return row->found;
}

Result<bool> Tdm::HaveValue(const QString &table, const QString &column, const QString &value) const
{
    const Result<SchemaNames::Column> col = SchemaNames::column(table, column);
    if (!col)
        return col.status();
    QSqlQuery q = query();
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %1=:sValue").arg(col->column, col->table) + dialect().limit(1));
    q.bindValue(QStringLiteral(":sValue"), value.trimmed());
    const Result<Row> row = fetchOne(q);
    if (!row)
        return row.status();
    return row->found;
}
