/*
 * Fills in what the warehouse entry forms derive. A transfer header gets its warehouse names from
 * ZlCKInfo, a stock-take row gets its book stock and difference from StockInfo, and a plain row
 * gets its amount.
 */
#include "domain/documents/StockEntry.h"

#include "data/Tdm.h"

#include <QSqlError>
#include <QSqlQuery>

namespace StockEntry {

Status completeHeader(Tdm &dm, Document &doc)
{
    for (const auto &[idColumn, nameColumn] : {std::pair{"OutCK", "OutCKName"}, std::pair{"InCK", "InCKName"}}) {
        const QVariant id = extraValue(doc.extra, QLatin1String(idColumn));
        if (id.isNull())
            continue;
        QSqlQuery q = dm.query();
        q.prepare(QStringLiteral("SELECT CKName FROM ZlCKInfo WHERE ID = ?"));
        q.addBindValue(id.toInt());
        if (!q.exec())
            return Status::failure(q.lastError().text());
        // When no warehouse matches, the name is stored empty. A failed query returns at once,
        // possibly after OutCKName was already set.
        doc.extra.insert(QLatin1String(nameColumn), q.next() ? q.value(0).toString().trimmed() : QString());
    }
    return Status::success();
}

Status enterCount(Tdm &dm, EntryRow &row, int warehouse, Money count)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT SpCount FROM StockInfo WHERE StockID = ? AND SpCode = ?"));
    q.addBindValue(warehouse);
    q.addBindValue(row.spCode.trimmed());
    if (!q.exec())
        return Status::failure(q.lastError().text());
    if (!q.next())
        return Status::failure(QStringLiteral("该仓库下没有此商品存在。"));
    // Example: counting 7 against 10 on book puts -3 in the quantity column.
    const Money onBook = Money::fromVariant(q.value(0));
    row.extra.insert(QStringLiteral("SpPDQty"), count.toVariant());
    row.extra.insert(QStringLiteral("SpSysQty"), onBook.toVariant());
    // The exact difference: rounding it to the quantity format would book
    // a different stock than was counted.
    row.qty = count - onBook;
    // A count row carries no money, only the quantity difference.
    row.price = Money();
    row.jk = Money::fromInt(1);
    row.jkPrice = Money();
    row.amount = Money();
    return Status::success();
}

} // namespace StockEntry

namespace StockEntry {

void computeRow(EntryRow &row, const Settings &settings)
{
    // Rows missing goods, quantity or price are left untouched.
    if (!row.hasGoods() || !row.qty || !row.price)
        return;
    row.jk = Money::fromInt(1);
    row.jkPrice = row.price;
    row.badJkPrice.clear();
    row.amount = settings.moneyFormat().round(*row.qty * *row.price);
}

} // namespace StockEntry
