/*
 * Maintains StockInfo rows: typed or derived average costs, deletion of rows no document uses, and
 * recomputation of quantities, or of quantities and costs, from the audited documents. Every
 * public write except replayIn opens its own Transaction and commits only when every step
 * succeeded; any failure returns before the commit. replayIn works inside the caller's transaction
 * instead. Both recomputations read what the documents give, read the stored rows through
 * storedRows, and write only the rows that differ.
 */
#include "domain/stock/StockMaintenance.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/integrity/IntegrityCheck.h"
#include "domain/stock/StockMovements.h"

#include <QHash>
#include <QPair>
#include <QSqlQuery>

namespace StockMaintenance {

namespace {

using Key = QPair<int, QString>;

// The Transaction constructor starts the transaction; one that is not active becomes a failure
// carrying its error.
Status begin(Transaction &tx)
{
    return tx.isActive() ? Status::success() : Status::failure(tx.error());
}

// A stock row as stored; a quantity or cost stored as NULL reads as 0 and
// is marked, so that the row is written again.
struct StoredRow
{
    // As stored, with SpCode untrimmed, so that the UPDATE statements match the row exactly;
    // lookups trim it themselves.
    RowKey key;
    StockState state;
    bool hasNull = false;
};

// Every stock row, for the recomputations to compare with what the
// documents give.
Result<QList<StoredRow>> storedRows(Tdm &dm)
{
    const Result<QSqlQuery> r = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT StockID, SpCode, SpCount, SpMoney FROM StockInfo"));
    if (!r)
        return r.status();
    QSqlQuery q = std::move(r.value());
    QList<StoredRow> rows;
    // hasNull is set when either the quantity or the cost column is NULL.
    while (q.next())
        rows.append({{q.value(0).toInt(), q.value(1).toString()},
                      {Money::fromVariant(q.value(2)), Money::fromVariant(q.value(3))},
                      q.value(2).isNull() || q.value(3).isNull()});
    return rows;
}

Status writeCost(Tdm &dm, const RowKey &row, Money cost)
{
    return Sql::run(dm.ADOCon(), QStringLiteral("UPDATE StockInfo SET SpMoney=? WHERE StockID=? AND SpCode=?"),
                    {cost.toVariant(), row.warehouse, row.spCode});
}

// The documents whose lines tie goods to a warehouse: every kind that moves
// stock (both sides of a transfer) and the orders.
QStringList usingStatements()
{
    QStringList out;
    // CKDB appears twice in kinds(), once with InCK and once with OutCK, so both sides of a
    // transfer get a statement.
    for (const StockMovements::Kind &k : StockMovements::kinds())
        out.append(QStringLiteral("SELECT 1 FROM %1 a INNER JOIN %2 b ON a.BillCode=b.BillCode"
                                  " WHERE a.%3=? AND b.SpCode=?")
                       .arg(k.header, k.lines, k.warehouseColumn));
    // The order tables follow the pattern header plus "_2" for their lines, and always use CKid as
    // the warehouse column.
    for (const char *order : {"CKJHD", "SXCHD"})
        out.append(QStringLiteral("SELECT 1 FROM %1 a INNER JOIN %1_2 b ON a.BillCode=b.BillCode"
                                  " WHERE a.CKid=? AND b.SpCode=?")
                       .arg(QLatin1String(order)));
    return out;
}

} // namespace

Result<Money> parseCost(const QString &typed)
{
    // The text is trimmed before parsing; a zero cost passes, and only a negative one is refused
    // after the range check.
    const std::optional<Money> cost = Money::parse(typed.trimmed());
    if (!cost || !cost->inRange())
        return Result<Money>::failure(QStringLiteral("请输入合法数字。"));
    if (cost->isNegative())
        return Result<Money>::failure(QStringLiteral("成本价不能为负数。"));
    return *cost;
}

Status setCost(Tdm &dm, const RowKey &row, const QString &typedCost)
{
    const Result<Money> cost = parseCost(typedCost);
    if (!cost)
        return cost.status();
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (Status s = begin(tx); !s)
        return s;
    if (Status s = writeCost(dm, row, *cost); !s)
        return s;
    return tx.commit();
}

Status setCostToPurchasePrice(Tdm &dm, const QList<RowKey> &rows)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (Status s = begin(tx); !s)
        return s;
    // The EXISTS keeps a row whose goods are missing from ZlSpInfo as it is; without it the scalar
    // subquery would yield NULL and the cost would be set to NULL.
    for (const RowKey &row : rows) {
        // Only the row's own warehouse: other warehouses keep their costs.
        const Status s = Sql::run(dm.ADOCon(),
                                  QStringLiteral("UPDATE StockInfo SET SpMoney=(SELECT g.SpPrice FROM ZlSpInfo g"
                                                 " WHERE g.SpCode=StockInfo.SpCode)"
                                                 " WHERE StockID=? AND SpCode=?"
                                                 " AND EXISTS (SELECT 1 FROM ZlSpInfo g WHERE g.SpCode=StockInfo.SpCode)"),
                                  {row.warehouse, row.spCode});
        if (!s)
            return s;
    }
    return tx.commit();
}

Result<std::optional<Money>> lastPurchasePrice(Tdm &dm, const RowKey &row)
{
    // Only audited receipts into this warehouse; the newest by InputDate wins, with ties broken by
    // BillCode and then by line SH, all descending.
    const Result<Sql::Row> r = Sql::firstRow(
        dm.ADOCon(),
        QStringLiteral("SELECT b.JKPrice FROM CKJH a INNER JOIN CKJH_2 b ON a.BillCode=b.BillCode"
                       " WHERE a.IsSH=1 AND a.CKid=? AND b.SpCode=?"
                       " ORDER BY a.InputDate DESC, a.BillCode DESC, b.SH DESC")
            + dm.dialect().limit(1),
        {row.warehouse, row.spCode});
    if (!r)
        return r.status();
    // No such receipt is not an error: the result is an empty optional.
    if (!r->found)
        return std::optional<Money>();
    return std::optional<Money>(Money::fromVariant(r->value(0)));
}

Result<int> setCostToLastPurchase(Tdm &dm, const QList<RowKey> &rows)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (Status s = begin(tx); !s)
        return s;
    int changed = 0;
    for (const RowKey &row : rows) {
        const Result<std::optional<Money>> price = lastPurchasePrice(dm, row);
        if (!price)
            return price.status();
        // Rows without a receipt are neither written nor counted: for 3 rows where one has none,
        // the result is 2.
        if (!price->has_value())
            continue;
        if (Status s = writeCost(dm, row, **price); !s)
            return s;
        ++changed;
    }
    if (Status s = tx.commit(); !s)
        return s;
    return changed;
}

Result<QString> deleteBlocker(Tdm &dm, const RowKey &row)
{
    const Result<Sql::Row> stock = Sql::firstRow(
        dm.ADOCon(), QStringLiteral("SELECT SpCount FROM StockInfo WHERE StockID=? AND SpCode=?"),
        {row.warehouse, row.spCode});
    if (!stock)
        return stock.status();
    // A row that is not stored does not block on quantity; the document checks still run.
    if (stock->found && !Money::fromVariant(stock->value(0)).isZero())
        return QStringLiteral("库存数量不为0，不能删除此库存记录。");
    // The first statement that finds a line stops the search, and its message is returned.
    for (const QString &sql : usingStatements()) {
        const Result<Sql::Row> r = Sql::firstRow(dm.ADOCon(), sql + dm.dialect().limit(1), {row.warehouse, row.spCode});
        if (!r)
            return r.status();
        if (r->found)
            return QStringLiteral("已有单据在引用了此件商品，不能删除。");
    }
    return QString();
}

Status deleteRow(Tdm &dm, const RowKey &row)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (Status s = begin(tx); !s)
        return s;
    // The check runs inside the same transaction as the delete, so the row is checked and deleted
    // in one step.
    const Result<QString> blocker = deleteBlocker(dm, row);
    if (!blocker)
        return blocker.status();
    if (!blocker->isEmpty())
        return Status::failure(*blocker);
    if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("DELETE FROM StockInfo WHERE StockID=? AND SpCode=?"),
                            {row.warehouse, row.spCode});
        !s)
        return s;
    return tx.commit();
}

Result<RecomputeOutcome> recompute(Tdm &dm)
{
    const Dialect dialect = dm.dialect();
    Transaction tx(dm.ADOCon(), dialect);
    if (Status s = begin(tx); !s)
        return s;
    // Audits on other workstations wait until the new figures are written,
    // so none is counted and then overwritten. (SQLite's BEGIN IMMEDIATE
    // already keeps every other writer out.)
    if (dialect.isPostgres())
        if (Status s = Sql::runFixed(dm.ADOCon(), QStringLiteral("LOCK TABLE StockInfo IN EXCLUSIVE MODE")); !s)
            return s;

    // Out-kinds carry negative quantities, so the sum per warehouse and goods is the net on hand;
    // the dialect sums in scaled form and moneyFromScaledSum converts the result back.
    const SqlCondition moves = StockMovements::movementUnion(SqlCondition::text(QStringLiteral("a.IsSH=1")), true);
    QHash<Key, Money> net;
    {
        Result<QSqlQuery> r = Sql::rows(
            dm.ADOCon(),
            QStringLiteral("SELECT m.CKID, m.SpCode, %1 FROM (%2) m GROUP BY m.CKID, m.SpCode")
                .arg(dialect.scaledSum(QStringLiteral("m.Qty")), moves.sql),
            moves.binds);
        if (!r)
            return r.status();
        QSqlQuery q = std::move(r.value());
        while (q.next())
            net.insert({q.value(0).toInt(), q.value(1).toString().trimmed()}, Dialect::moneyFromScaledSum(q.value(2)));
    }

    const Result<QList<StoredRow>> stored = storedRows(dm);
    if (!stored)
        return stored.status();
    RecomputeOutcome outcome;
    outcome.rows = int(stored->size());
    QList<QPair<RowKey, QPair<Money, std::optional<Money>>>> updates;
    for (const StoredRow &row : *stored) {
        const auto found = net.constFind({row.key.warehouse, row.key.spCode.trimmed()});
        // For example, a net of 5 against a stored 3 writes 5 and leaves the cost untouched
        // (nullopt); a stored 5 is left alone. hasNull plays no part here.
        if (found != net.constEnd()) {
            if (*found != row.state.count)
                updates.append({row.key, {*found, std::nullopt}});
        } else if (!row.state.count.isZero() || !row.state.cost.isZero()) {
            // Nothing audited ever moved this row: nothing is on hand
            // and nothing was bought at any cost.
            updates.append({row.key, {Money(), Money()}});
        }
    }
    for (const auto &[row, values] : updates) {
        // With a cost present, both columns are written; otherwise only the count.
        const Status s = values.second
            ? Sql::run(dm.ADOCon(), QStringLiteral("UPDATE StockInfo SET SpCount=?, SpMoney=? WHERE StockID=? AND SpCode=?"),
                       {values.first.toVariant(), values.second->toVariant(), row.warehouse, row.spCode})
            : Sql::run(dm.ADOCon(), QStringLiteral("UPDATE StockInfo SET SpCount=? WHERE StockID=? AND SpCode=?"),
                       {values.first.toVariant(), row.warehouse, row.spCode});
        if (!s)
            return s;
    }
    outcome.changed = int(updates.size());
    if (Status s = tx.commit(); !s)
        return s;
    return outcome;
}

Result<RecomputeOutcome> replayIn(Tdm &dm, const std::optional<QSet<QString>> &goods)
{
    // No Transaction is opened here: the lock and every write belong to the caller's transaction,
    // and the caller commits it.
    if (dm.dialect().isPostgres())
        if (Status s = Sql::runFixed(dm.ADOCon(), QStringLiteral("LOCK TABLE StockInfo IN EXCLUSIVE MODE")); !s)
            return s;
    Result<QMap<Integrity::StockKey, StockState>> replayed = Integrity::replayedStock(dm.ADOCon(), dm.dialect());
    if (!replayed)
        return replayed.status();
    QMap<Integrity::StockKey, StockState> expected = std::move(replayed.value());

    const Result<QList<StoredRow>> stored = storedRows(dm);
    if (!stored)
        return stored.status();
    RecomputeOutcome outcome;
    outcome.rows = int(stored->size());
    QList<QPair<RowKey, StockState>> updates;
    for (const StoredRow &row : *stored) {
        // take() removes the key even for rows skipped by `goods`, so the keys left in `expected`
        // afterwards are exactly those with no stored row; a missing key yields a
        // default-constructed StockState.
        const StockState want = expected.take({row.key.warehouse, row.key.spCode.trimmed()});
        if (goods && !goods->contains(row.key.spCode.trimmed()))
            continue;
        // hasNull forces a write even when the values compare equal, so NULL columns get real
        // values.
        if (row.state != want || row.hasNull)
            updates.append({row.key, want});
    }
    for (const auto &[row, state] : updates)
        if (Status s = Sql::run(dm.ADOCon(),
                                QStringLiteral("UPDATE StockInfo SET SpCount=?, SpMoney=? WHERE StockID=? AND SpCode=?"),
                                {state.count.toVariant(), state.cost.toVariant(), row.warehouse, row.spCode});
            !s)
            return s;
    outcome.changed = int(updates.size());
    // Each remaining key has no StockInfo row; it is inserted unless both figures are zero or its
    // goods are outside `goods`, with the names copied from ZlSpInfo.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if ((it->count.isZero() && it->cost.isZero()) || (goods && !goods->contains(it.key().second)))
            continue;
        if (Status s = Sql::run(dm.ADOCon(),
                                QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount,"
                                               " SpMoney) SELECT ?, SpCode, SpName, SpKg, SpDw, SpColor, ?, ? FROM ZlSpInfo"
                                               " WHERE SpCode = ?"),
                                {it.key().first, it->count.toVariant(), it->cost.toVariant(), it.key().second});
            !s)
            return s;
        ++outcome.changed;
    }
    return outcome;
}

} // namespace StockMaintenance
