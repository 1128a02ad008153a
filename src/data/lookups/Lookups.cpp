// Warehouse, class, cost price, stock and existence lookups of the data module.
#include "data/Tdm.h"

#include "core/CommonText.h"
#include "data/lookups/SchemaNames.h"
#include "data/sql/Statements.h"


// Returns the trimmed name, or an empty string when no warehouse has the id; only a query error
// counts as a failure.
Result<QString> Tdm::GetCKName(int id) const
{
    const Result<Sql::Row> row = Sql::firstRow(ADOCon(), QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID=?"), {id});
    if (!row)
        return row.status();
    return row->found ? row->value(QStringLiteral("CKName")).toString().trimmed() : QString();
}

// Same lookup as GetCKName, but the id and name are formatted together through IdAndName.
Result<QString> Tdm::GetCKInfo(int id) const
{
    const Result<Sql::Row> row = Sql::firstRow(ADOCon(), QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE ID=?"), {id});
    if (!row)
        return row.status();
    if (!row->found)
        return QString();
    return CommonText::IdAndName(row->value(QStringLiteral("ID")).toString(),
                                 row->value(QStringLiteral("CKName")).toString().trimmed());
}

// The DefaultCK setting is a warehouse name. When several warehouses share that name, the lowest
// ID wins. A blank setting returns empty without running a query.
Result<QString> Tdm::GetDefaultCK() const
{
    const QString name = m_settings.DefaultCK.trimmed();
    if (name.isEmpty())
        return QString();
    const Result<Sql::Row> row =
        Sql::firstRow(ADOCon(), QStringLiteral("SELECT ID, CKName FROM ZlCKInfo WHERE CKName=? ORDER BY ID"), {name});
    if (!row)
        return row.status();
    if (!row->found)
        return QString();
    return CommonText::IdAndName(row->value(QStringLiteral("ID")).toString(),
                                 row->value(QStringLiteral("CKName")).toString().trimmed());
}

// MainID is resolved through SchemaNames, and the resolved table must also have a ClassName column
// before its name goes into the SQL. The id in the result is the one passed in.
Result<QString> Tdm::GetZlClassCodeAndName(const QString &classTable, int id) const
{
    const Result<SchemaNames::Column> key = SchemaNames::column(classTable, QStringLiteral("MainID"));
    if (!key || !Schema::isColumn(key->table, QStringLiteral("ClassName")))
        return Result<QString>::failure(QStringLiteral("不是分类表：%1").arg(classTable));
    const Result<Sql::Row> row =
        Sql::firstRow(ADOCon(), QStringLiteral("SELECT ClassName FROM %1 WHERE MainID=?").arg(key->table), {id});
    if (!row)
        return row.status();
    if (!row->found)
        return QString();
    return CommonText::IdAndName(QString::number(id), row->value(0).toString().trimmed());
}

// Looks up the stock cost of one item in one warehouse. The code is trimmed before binding, and a
// missing stock row gives a default Money rather than a failure.
Result<Money> Tdm::GetCosPrice(const QString &spCode, int ckId) const
{
    const Result<Sql::Row> row = Sql::firstRow(
        ADOCon(), QStringLiteral("SELECT SpMoney FROM StockInfo WHERE StockID=? AND SpCode=?"), {ckId, spCode.trimmed()});
    if (!row)
        return row.status();
    return row->found ? Money::fromVariant(row->value(0)) : Money();
}

Result<bool> Tdm::HaveValue(const QString &table, const QString &column, const QVariant &value) const
{
    const Result<SchemaNames::Column> col = SchemaNames::column(table, column);
    if (!col)
        return col.status();
    // Only string values are trimmed before binding; values of other types are bound as given.
    const QVariant bound = value.typeId() == QMetaType::QString ? QVariant(value.toString().trimmed()) : value;
    const Result<Sql::Row> row = Sql::firstRow(
        ADOCon(), QStringLiteral("SELECT %1 FROM %2 WHERE %1=?").arg(col->column, col->table) + dialect().limit(1), {bound});
    if (!row)
        return row.status();
    return row->found;
}
