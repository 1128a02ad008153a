// Documents and stock rows against the master data they name: goods,
// partners and warehouses that exist. Codes are compared trimmed, in memory
// (one pass over each master table and one grouped pass over each document
// table), so old rows stored with blanks are not reported.
#include "domain/integrity/CheckerState.h"

#include <QSet>

#include <algorithm>

namespace Integrity::detail {

namespace {

// One distinct unknown value, the number of rows that hold it, and the smallest document code that
// names it.
struct Use
{
    QString value;
    qint64 rows = 0;
    QString example; // a document that names it
};

} // namespace

// Reads the whole key column once into a set of trimmed values, so repeated keys collapse into one
// entry.
Result<QSet<QString>> Checker::masterKeys(const QString &table, const QString &column)
{
    auto r = query(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
    if (!r)
        return r.status();
    QSet<QString> keys;
    while (r.value().next())
        keys.insert(r.value().value(0).toString().trimmed());
    return keys;
}

// Reports each value of table.column that is not empty after trimming and is not in known. It
// returns success without checking when the table or the column is absent. Grouping is on the raw
// stored value, so "A01" and "A01 " form two groups.
Status Checker::unknownUses(const QString &table, const QString &column, const QString &example,
                            const QSet<QString> &known, const QString &category, const QString &what)
{
    if (!tableExists(table) || !Schema::isColumn(table, column))
        return Status::success();
    // Without an example column the query selects NULL, which gives an empty example and no
    // example clause in the text.
    const QString exampleColumn = example.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("MIN(%1)").arg(example);
    auto r = query(QStringLiteral("SELECT %1, COUNT(*), %2 FROM %3 WHERE %1 IS NOT NULL GROUP BY %1")
                       .arg(column, exampleColumn, table));
    if (!r)
        return r.status();
    QList<Use> unknown;
    while (r.value().next()) {
        const QString value = r.value().value(0).toString().trimmed();
        if (value.isEmpty() || known.contains(value))
            continue;
        unknown.append({value, r.value().value(1).toLongLong(), r.value().value(2).toString().trimmed()});
    }
    // The findings are sorted by value, so they come out in the same order on every run.
    std::sort(unknown.begin(), unknown.end(), [](const Use &a, const Use &b) { return a.value < b.value; });
    for (const Use &u : unknown) {
        QString text = QStringLiteral("%1 行的%2 %3 不存在").arg(u.rows).arg(what, u.value);
        if (!u.example.isEmpty())
            text += QStringLiteral("（如单据 %1）").arg(u.example);
        find(category, table, u.value, text);
    }
    return Status::success();
}

// The three master key sets are loaded once and reused for every kind. For each kind it checks
// goods on the lines, the partner on headers that have one, and every warehouse column. The
// StockInfo rows are checked last, without an example column. Warehouse IDs are compared as text.
Status Checker::references()
{
    auto goods = masterKeys(QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"));
    if (!goods)
        return goods.status();
    auto partners = masterKeys(QStringLiteral("ZlCustom"), QStringLiteral("CusCode"));
    if (!partners)
        return partners.status();
    auto warehouses = masterKeys(QStringLiteral("ZlCKInfo"), QStringLiteral("ID"));
    if (!warehouses)
        return warehouses.status();
    const QString goodsCategory = QStringLiteral("商品不存在");
    const QString partnerCategory = QStringLiteral("往来单位不存在");
    const QString warehouseCategory = QStringLiteral("仓库不存在");
    for (const DocumentKind &k : DocumentKinds::all()) {
        const QString number = QStringLiteral("BillCode");
        if (Status s = unknownUses(k.linesTable, QStringLiteral("SpCode"), number, goods.value(), goodsCategory,
                                   QStringLiteral("商品"));
            !s)
            return s;
        if (k.hasPartner())
            if (Status s = unknownUses(k.code, QStringLiteral("UnitCode"), number, partners.value(), partnerCategory,
                                       QStringLiteral("往来单位"));
                !s)
                return s;
        for (const QString &column : k.warehouseColumns)
            if (Status s = unknownUses(k.code, column, number, warehouses.value(), warehouseCategory,
                                       QStringLiteral("仓库"));
                !s)
                return s;
    }
    if (Status s = unknownUses(QStringLiteral("StockInfo"), QStringLiteral("SpCode"), QString(), goods.value(),
                               goodsCategory, QStringLiteral("库存商品"));
        !s)
        return s;
    return unknownUses(QStringLiteral("StockInfo"), QStringLiteral("StockID"), QString(), warehouses.value(),
                       warehouseCategory, QStringLiteral("库存仓库"));
}

} // namespace Integrity::detail
