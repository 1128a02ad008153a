/*
 * Defines the posting rules of the warehouse documents: each turns a stored document into
 * StockEffect lists for audit or cancel, which StockLedger then posts. Stock takes and transfers
 * also prepare the document first, locking the affected StockInfo rows in ledger order and
 * rewriting line quantities or prices from the stock on book. A transfer's audit stores its
 * receiving rows' costs in AuditCost through postOther, which reads ctx.moved. Its cancel reads
 * those costs back in prepare, so stockEffects can restore them exactly.
 */
#include "domain/documents/StockRules.h"

#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/ReturnRules.h"
#include "domain/documents/StockLedger.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

const QString SameWarehouse = QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。");

// The code is trimmed so its key matches those built by lockKeys and the prepare steps; the goods
// texts are copied untrimmed.
StockEffect effectOf(const DocumentLine &line, int warehouse)
{
    StockEffect e;
    e.warehouse = warehouse;
    e.spCode = line.spCode.trimmed();
    e.spName = line.spName;
    e.spKg = line.spKg;
    e.spDw = line.spDw;
    e.spColor = line.spColor;
    return e;
}

// The rows of `keys`, locked in (warehouse, goods) order, as the ledger
// locks them afterwards.
Result<QMap<StockLedger::Key, StockState>> lockKeys(SqlCache &sql, QList<StockLedger::Key> keys)
{
    // Keys are sorted and deduplicated because lockRows takes them in lock order, and one goods
    // may sit on several lines.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return StockLedger::lockRows(sql, keys, true);
}

// A write of the rule: queued with the posting's other writes when the
// service gathers them, else run at once.
Status write(PostingContext &ctx, const QString &text, const QVariantList &values)
{
    // Queued writes report success now; a failure only shows when the caller runs the batch.
    if (ctx.writes) {
        ctx.writes->add(text, values);
        return Status::success();
    }
    auto r = ctx.sql.exec(text, values);
    if (!r)
        return r.status();
    // finish releases the cached query's result before its next use.
    r.value()->finish();
    return Status::success();
}

} // namespace

// ---- other receipts and issues ----------------------------------------------

QList<StockEffect> OtherStockRule::stockEffects(const Document &doc, PostingDirection direction) const
{
    // in is true for a receipt's audit and an issue's cancel, and false otherwise.
    const bool in = m_in == (direction == PostingDirection::Audit);
    QList<StockEffect> effects;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        StockEffect e = effectOf(line, doc.ckId);
        e.quantity = in ? line.qty() : -line.qty();
        e.amount = in ? line.amount() : -line.amount();
        e.price = line.price(); // these lines have no discount
        // Receipts average their cost in both directions, so a cancel with the negative amount
        // takes the receipt back out of the average. Issues leave the cost alone.
        e.cost = m_in ? CostRule::MovingAverage : CostRule::Unchanged;
        // Example: cancelling a receipt of 4 at 8 on a row of 5 at 1 would give (5-32)/1 = -27, so
        // the row keeps cost 1.
        e.fallback = direction == PostingDirection::Audit ? CostFallback::Price : CostFallback::KeepCurrent;
        effects.append(e);
    }
    return effects;
}

// ---- stock takes ------------------------------------------------------------

Result<QString> StockTakeRule::auditRefusal(PostingContext &, const Document &doc) const
{
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        const std::optional<Money> count = StockRules::countOf(line);
        // A count that cannot be read and a negative count are refused alike, naming the line.
        if (!count || count->isNegative())
            return QStringLiteral("第%1行商品【%2】的实际库存必须是不小于 0 的数字。").arg(line.sh).arg(line.spCode.trimmed());
    }
    return QString();
}

Status StockTakeRule::prepare(PostingContext &ctx, Document &doc, PostingDirection direction) const
{
    // Only an audit recomputes the differences; a cancel reverses the quantities the audit stored
    // on the lines.
    if (direction != PostingDirection::Audit || !doc.kind)
        return Status::success();
    QList<StockLedger::Key> keys;
    for (const DocumentLine &line : doc.lines)
        if (line.hasGoods())
            keys.append({doc.ckId, line.spCode.trimmed()});
    auto rows = lockKeys(ctx.sql, keys);
    if (!rows)
        return rows.status();
    // A goods counted on two lines: the later count is what stays.
    QMap<StockLedger::Key, Money> book;
    // Goods without a stock row are absent here, so their book stock is the default Money().
    for (auto it = rows.value().cbegin(); it != rows.value().cend(); ++it)
        book.insert(it.key(), it.value().count);
    for (DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        const StockLedger::Key key{doc.ckId, line.spCode.trimmed()};
        const Money onBook = book.value(key);
        const Money count = StockRules::countOf(line).value_or(Money());
        line.spQty = count - onBook;
        line.extra.insert(QStringLiteral("SpSysQty"), onBook.toVariant());
        // The next line of the same goods is measured against this count, not the book. For
        // example, book 10 with counts 7 then 9 gives -3 then +2, leaving 9.
        book.insert(key, count);
        // SpSysQty and SpQty are written back per line, so a later cancel moves exactly this
        // difference.
        if (Status s = write(ctx,
                         QStringLiteral("UPDATE %1 SET SpSysQty = ?, SpQty = ? WHERE BillCode = ? AND SH = ?")
                             .arg(doc.kind->linesTable),
                         {onBook.toVariant(), line.spQty->toVariant(), doc.billCode.trimmed(), line.sh});
            !s)
            return s;
    }
    return Status::success();
}

QList<StockEffect> StockTakeRule::stockEffects(const Document &doc, PostingDirection direction) const
{
    QList<StockEffect> effects;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        StockEffect e = effectOf(line, doc.ckId);
        // A cancel moves the stored difference back, and the cost is never touched.
        e.quantity = direction == PostingDirection::Audit ? line.qty() : -line.qty();
        e.cost = CostRule::Unchanged;
        effects.append(e);
    }
    return effects;
}

// ---- transfers --------------------------------------------------------------

Result<QString> TransferRule::auditRefusal(PostingContext &, const Document &doc) const
{
    const int out = StockRules::warehouseOf(doc, QStringLiteral("OutCK"));
    const int in = StockRules::warehouseOf(doc, QStringLiteral("InCK"));
    // Both warehouses must be set and must differ, as StockChecks also requires on save.
    if (out < 0 || in < 0)
        return QStringLiteral("请选择调出的仓库和调入的仓库。");
    if (out == in)
        return SameWarehouse;
    return QString();
}

Status TransferRule::prepare(PostingContext &ctx, Document &doc, PostingDirection direction) const
{
    if (!doc.kind)
        return Status::success();
    const QString code = doc.billCode.trimmed();
    // On cancel, prepare only loads this transfer's remembered (before, after) costs per receiving
    // row and attaches them for stockEffects.
    if (direction == PostingDirection::Cancel) {
        auto r = ctx.sql.exec(QStringLiteral("SELECT StockID, SpCode, CostBefore, CostAfter FROM AuditCost"
                                             " WHERE TableName = ? AND BillCode = ?"),
                              {doc.kind->code, code});
        if (!r)
            return r.status();
        CostMemo::Costs costs;
        QSqlQuery *q = r.value();
        while (q->next())
            costs.insert({q->value(0).toInt(), q->value(1).toString()},
                         {Money::fromVariant(q->value(2)), Money::fromVariant(q->value(3))});
        q->finish();
        CostMemo::attach(doc, costs);
        return Status::success();
    }
    const int out = StockRules::warehouseOf(doc, QStringLiteral("OutCK"));
    const int in = StockRules::warehouseOf(doc, QStringLiteral("InCK"));
    QList<StockLedger::Key> keys;
    for (const DocumentLine &line : doc.lines)
        if (line.hasGoods())
            keys << StockLedger::Key{out, line.spCode.trimmed()} << StockLedger::Key{in, line.spCode.trimmed()};
    // Both sides of every goods are locked now, in the same order the ledger uses later.
    auto rows = lockKeys(ctx.sql, keys);
    if (!rows)
        return rows.status();
    Money total;
    for (DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        // Issuing never changes the sender's cost: one cost for all lines.
        const Money cost = rows.value().value({out, line.spCode.trimmed()}).cost;
        // A goods with no stock row at the sender takes the default StockState cost.
        line.spPrice = cost;
        // The line price becomes the sender's current cost and the amount becomes quantity times
        // that cost; the sum of these amounts becomes the header's BillMoney.
        line.spMoney = line.qty() * cost;
        total += *line.spMoney;
        if (Status s = write(ctx,
                         QStringLiteral("UPDATE %1 SET SpPrice = ?, SpMoney = ? WHERE BillCode = ? AND SH = ?")
                             .arg(doc.kind->linesTable),
                         {cost.toVariant(), line.spMoney->toVariant(), code, line.sh});
            !s)
            return s;
    }
    doc.billMoney = total;
    // The header table is named by the kind's code, while lines go to linesTable.
    return write(ctx, QStringLiteral("UPDATE %1 SET BillMoney = ? WHERE BillCode = ?").arg(doc.kind->code),
                 {total.toVariant(), code});
}

QList<StockEffect> TransferRule::stockEffects(const Document &doc, PostingDirection direction) const
{
    const bool audit = direction == PostingDirection::Audit;
    const int out = StockRules::warehouseOf(doc, QStringLiteral("OutCK"));
    const int in = StockRules::warehouseOf(doc, QStringLiteral("InCK"));
    QList<StockEffect> effects;
    // The receiving side as one movement per goods, so that the cost it
    // had before the whole transfer is what is remembered and restored.
    QList<StockEffect> received;
    // at maps a goods code to the index of its merged receive effect in received.
    QMap<QString, qsizetype> at;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        StockEffect sent = effectOf(line, out);
        sent.quantity = audit ? -line.qty() : line.qty();
        sent.amount = audit ? -line.amount() : line.amount();
        sent.price = line.price();
        sent.cost = CostRule::Unchanged;
        effects.append(sent);

        StockEffect got = effectOf(line, in);
        got.quantity = audit ? line.qty() : -line.qty();
        got.amount = audit ? line.amount() : -line.amount();
        got.price = line.price();
        got.cost = CostRule::MovingAverage;
        got.fallback = audit ? CostFallback::Price : CostFallback::KeepCurrent;
        got.remembersCost = true;
        // A goods on several lines becomes one receive effect. For example, lines of 3 and 5 merge
        // into one movement of 8, with summed amounts and the last line's texts.
        if (const auto it = at.constFind(got.spCode); it != at.cend()) {
            StockEffect &m = received[*it];
            m.quantity += got.quantity;
            m.amount += got.amount;
            m.spName = got.spName;
            m.spKg = got.spKg;
            m.spDw = got.spDw;
            m.spColor = got.spColor;
            continue;
        }
        at.insert(got.spCode, received.size());
        received.append(got);
    }
    // On cancel, a row still at the cost the audit left (CostAfter) gets back CostBefore; the
    // stored pair is swapped into (restoreIf, restoreTo).
    if (!audit) {
        const CostMemo::Costs costs = CostMemo::attached(doc);
        for (StockEffect &e : received)
            if (const auto it = costs.constFind({e.warehouse, e.spCode}); it != costs.cend())
                e.restore = std::make_pair(it->second, it->first);
    }
    // All send effects come before the receive effects, and the ledger applies them in this order.
    return effects + received;
}

Status TransferRule::postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const
{
    const QString table = doc.kind ? doc.kind->code : QString();
    const QString code = doc.billCode.trimmed();
    // Any earlier memo of this transfer is deleted in both directions, so a cancel leaves none and
    // a re-audit writes fresh ones.
    if (Status s = write(ctx, QStringLiteral("DELETE FROM AuditCost WHERE TableName = ? AND BillCode = ?"),
                         {table, code});
        !s)
        return s;
    if (direction != PostingDirection::Audit)
        return Status::success();
    const int in = StockRules::warehouseOf(doc, QStringLiteral("InCK"));
    // ctx.moved must already hold the ledger's before and after states; only rows of the receiving
    // warehouse are remembered.
    for (auto it = ctx.moved.cbegin(); it != ctx.moved.cend(); ++it) {
        if (it.key().first != in)
            continue;
        if (Status s = write(ctx,
                         QStringLiteral("INSERT INTO AuditCost (TableName, BillCode, StockID, SpCode, CostBefore,"
                                        " CostAfter) VALUES (?, ?, ?, ?, ?, ?)"),
                         {table, code, it.key().first, it.key().second, it.value().first.cost.toVariant(),
                          it.value().second.cost.toVariant()});
            !s)
            return s;
    }
    return Status::success();
}

namespace StockRules {

const PostingRule &otherReceipt()
{
    // Each rule is a function-local static, built once on first call and returned by reference for
    // the rest of the run.
    static const OtherStockRule rule(true);
    return rule;
}

const PostingRule &otherIssue()
{
    static const OtherStockRule rule(false);
    return rule;
}

const PostingRule &stockTake()
{
    static const StockTakeRule rule;
    return rule;
}

const PostingRule &transfer()
{
    static const TransferRule rule;
    return rule;
}

int warehouseOf(const Document &doc, const QString &column)
{
    const QVariant v = extraValue(doc.extra, column);
    bool ok = false;
    const int id = v.toInt(&ok);
    // Example: a null id or the text abc gives -1, while 3 gives 3.
    return v.isNull() || !ok ? -1 : id;
}

std::optional<Money> countOf(const DocumentLine &line)
{
    const QVariant v = extraValue(line.extra, QStringLiteral("SpPDQty"));
    if (v.isNull())
        return std::nullopt;
    // Text goes through Money::parse, so text that is not a number gives no count instead of being
    // read as one.
    if (v.typeId() == QMetaType::QString)
        return Money::parse(v.toString());
    return Money::fromVariant(v);
}

int issueWarehouse(const Document &doc)
{
    // Kinds that list an OutCK warehouse column issue from it; all others issue from ckId.
    if (doc.kind && doc.kind->warehouseColumns.contains(QStringLiteral("OutCK")))
        return warehouseOf(doc, QStringLiteral("OutCK"));
    return doc.ckId;
}

} // namespace StockRules
