/*
 * Supplies the do-nothing defaults of every PostingRule hook, the trade rule that turns a
 * receipt's or delivery's lines into stock movements, and the order progress those documents book
 * on the order they were made from. At audit, TradeStockRule::queueReads() queues the order check
 * and the order's locked header and lines into the first batch under the trade.* names;
 * auditRefusal() and postOther() then take those rows from ctx.read. When a read was not queued or
 * no write batch is given, each falls back to its own queries inside the same transaction. Booking
 * matches each document line to an order line by DLineID, then by goods code, and rewrites the
 * touched lines and the header's total and state.
 */
#include "domain/documents/PostingRules.h"

#include "data/schema/SchemaDef.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "domain/documents/OrderRules.h"
#include "domain/documents/ReturnRules.h"

#include <QHash>

void PostingRule::queueReads(PostingContext &, StatementBatch &, const DocumentKind &, const QString &,
                             PostingDirection) const
{
}

QList<StockEffect> PostingRule::stockEffects(const Document &, PostingDirection) const
{
    return {};
}

Status PostingRule::postOther(PostingContext &, const Document &, PostingDirection) const
{
    return Status::success();
}

Result<QString> PostingRule::cancelRefusal(PostingContext &, const Document &) const
{
    return QString();
}

Result<QString> PostingRule::auditRefusal(PostingContext &, const Document &) const
{
    return QString();
}

Status PostingRule::prepare(PostingContext &, Document &, PostingDirection) const
{
    return Status::success();
}

QList<StockEffect> TradeStockRule::stockEffects(const Document &doc, PostingDirection direction) const
{
    // True when stock goes in: an In side audited or an Out side cancelled. A purchase receipt
    // (In) gives positive quantities at audit and negative ones at its cancel; a sales delivery
    // (Out) gives the reverse.
    const bool in = (m_side == Side::In) == (direction == PostingDirection::Audit);
    QList<StockEffect> effects;
    effects.reserve(doc.lines.size());
    for (const DocumentLine &line : doc.lines) {
        // Lines without goods move no stock and give no effect, so effects can be fewer than
        // lines.
        if (!line.hasGoods())
            continue;
        StockEffect e;
        e.warehouse = doc.ckId;
        e.spCode = line.spCode;
        e.spName = line.spName;
        e.spKg = line.spKg;
        e.spDw = line.spDw;
        e.spColor = line.spColor;
        e.quantity = in ? line.qty() : -line.qty();
        e.amount = in ? line.amount() : -line.amount();
        // The price is never signed; only quantity and amount follow the direction.
        e.price = line.discountedPrice();
        e.cost = m_cost;
        // A cancel always keeps the current cost when none can be derived, whatever fallback the
        // audit uses.
        e.fallback = direction == PostingDirection::Audit ? m_auditFallback : CostFallback::KeepCurrent;
        effects.append(e);
    }
    return effects;
}

namespace {
// The names under which reads sit in ctx.queued and ctx.read; queueReads() and the steps reading
// them must use the same name.
const QString OrderLinkRead = QStringLiteral("trade.orderLink");
const QString OrderHeaderRead = QStringLiteral("trade.orderHeader");
const QString OrderLinesRead = QStringLiteral("trade.orderLines");
}

Status TradeStockRule::postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const
{
    // Nothing to book when the kind links to no order table or the document names no order.
    if (!doc.kind || !doc.kind->orderLink.isSet() || doc.dBillCode.trimmed().isEmpty())
        return Status::success();
    const int sign = direction == PostingDirection::Audit ? 1 : -1;
    const auto *header = ctx.readAhead(OrderHeaderRead);
    const auto *lines = ctx.readAhead(OrderLinesRead);
    // The batched path needs both reads and a shared write batch; otherwise book() reads and locks
    // the order itself and runs its own writes.
    if (header && lines && ctx.writes)
        return OrderProgress::book(doc.kind->orderLink.orderTable, doc, sign, *header, *lines, *ctx.writes);
    return OrderProgress::book(ctx.sql, doc.kind->orderLink.orderTable, doc, sign);
}

void TradeStockRule::queueReads(PostingContext &ctx, StatementBatch &batch, const DocumentKind &kind,
                                const QString &code, PostingDirection direction) const
{
    // An audit reads the order link for auditRefusal(); a cancel reads the audited returns naming
    // this document for cancelRefusal().
    if (direction == PostingDirection::Audit) {
        if (const int i = OrderRules::queueLinkRead(batch, ctx.sql.dialect(), kind, code); i >= 0)
            ctx.queued.insert(OrderLinkRead, i);
    } else {
        ReturnRules::queueReturnedReads(ctx, batch, ctx.sql.dialect(), kind, code);
    }
    // The order's progress (postOther): its header, then its lines, locked.
    const OrderProgress::Queued order = OrderProgress::queueReads(batch, ctx.sql.dialect(), kind, code);
    // A header index of -1 means the kind books against no known order table, so neither name is
    // queued and postOther() falls back or returns early.
    if (order.header >= 0) {
        ctx.queued.insert(OrderHeaderRead, order.header);
        ctx.queued.insert(OrderLinesRead, order.lines);
    }
}

Result<QString> TradeStockRule::auditRefusal(PostingContext &ctx, const Document &doc) const
{
    // Null when the link read was not queued for this posting; the check then runs its own locked
    // query.
    if (const auto *ahead = ctx.readAhead(OrderLinkRead))
        return OrderRules::linkRefusalFrom(doc, *ahead, true);
    return OrderRules::linkRefusal(ctx.sql, doc, true);
}

Result<QString> TradeStockRule::cancelRefusal(PostingContext &ctx, const Document &doc) const
{
    return ReturnRules::returnedRefusal(ctx, doc);
}

namespace PostingRules {

const PostingRule &salesDelivery()
{
    // Built once on first call and kept for the program's life, so DocumentKind can hold a plain
    // pointer to it.
    static const TradeStockRule rule(TradeStockRule::Side::Out, CostRule::Unchanged, CostFallback::KeepCurrent);
    return rule;
}

const PostingRule &purchaseReceipt()
{
    static const TradeStockRule rule(TradeStockRule::Side::In, CostRule::MovingAverage, CostFallback::Price);
    return rule;
}

} // namespace PostingRules

namespace OrderProgress {

QString deliveryState(Money billQty, Money billDHQty)
{
    // Example with BillQty 10: delivered 4 gives the partial state, 0 or -2 the undelivered one,
    // 10 or 12 the complete one.
    if (billQty > billDHQty && billDHQty > Money())
        return QStringLiteral("部份到货");
    if (billDHQty < billQty)
        return QStringLiteral("未到货");
    return QStringLiteral("全部到货");
}

namespace {

bool knownOrderTable(const QString &orderTable)
{
    // The order table must be in the schema and its _2 lines table must have SpDHQty; the name is
    // put straight into the SQL text.
    return Schema::findTable(orderTable) && Schema::isColumn(orderTable + QStringLiteral("_2"), QStringLiteral("SpDHQty"));
}

// The header first, as the audit's check of the order locked it: every
// posting against one order locks its rows in the same order.
QString headerSql(const QString &orderTable, const QString &code, const Dialect &d)
{
    // `code` is either a placeholder or a subquery text; the dialect's lock suffix locks the
    // header row.
    return QStringLiteral("SELECT BillQty, BillDHQty FROM %1 WHERE BillCode = %2%3").arg(orderTable, code, d.forUpdate());
}

QString linesSql(const QString &orderTable, const QString &code, const Dialect &d)
{
    // Lines are locked and matched in ID order, so equal goods codes resolve the same way on every
    // posting.
    return QStringLiteral("SELECT ID, SpCode, SpDHQty FROM %1_2 WHERE BillCode = %2 ORDER BY ID%3").arg(orderTable, code, d.forUpdate());
}

// The updates of the order booking `doc`'s lines with `sign`, from the
// order's header and lines as read (header empty: the order was deleted,
// older data: nothing to book).
void queueBooking(const QString &orderTable, const Document &doc, int sign, const QList<QVariantList> &header,
                  const QList<QVariantList> &lines, StatementBatch &writes)
{
    // No header row: the order is gone and nothing is written, not even the header update.
    if (header.isEmpty())
        return;
    const Money billQty = Money::fromVariant(header.first().value(0));
    const Money billDHQty = Money::fromVariant(header.first().value(1));
    // Only lines marked changed are written back.
    struct OrderLine { qint64 id; QString spCode; Money delivered; bool changed = false; };
    QList<OrderLine> orderLines;
    for (const QVariantList &row : lines)
        orderLines.append({row.value(0).toLongLong(), row.value(1).toString().trimmed(), Money::fromVariant(row.value(2))});
    Money total;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        bool idOk = false;
        // idOk stays false when the line carries no numeric DLineID, so the next loop's match by
        // goods code decides.
        const qint64 copiedFrom = extraValue(line.extra, QStringLiteral("DLineID")).toLongLong(&idOk);
        OrderLine *target = nullptr;
        for (OrderLine &o : orderLines)
            if (idOk && o.id == copiedFrom && o.spCode == line.spCode.trimmed())
                target = &o;
        // Fallback for hand-typed or older lines: the first order line with the same trimmed goods
        // code.
        for (OrderLine &o : orderLines)
            if (!target && o.spCode == line.spCode.trimmed())
                target = &o;
        if (target) {
            // Example: an order line at 3 delivered with a document line of 2 becomes 5 at audit
            // and 1 at cancel.
            target->delivered += sign > 0 ? line.qty() : -line.qty();
            target->changed = true;
            // Only quantities that found an order line count; the sign is applied to the whole sum
            // below.
            total += line.qty();
        }
    }
    for (const OrderLine &o : orderLines)
        if (o.changed)
            writes.add(QStringLiteral("UPDATE %1_2 SET SpDHQty = ? WHERE ID = ?").arg(orderTable),
                       {o.delivered.toVariant(), o.id});
    // Example: BillDHQty 5 with 3 booked gives 8 at audit and 2 at cancel; the state is recomputed
    // from that value.
    const Money delivered = billDHQty + (sign > 0 ? total : -total);
    // The header is rewritten even when no line matched, with the unchanged total and its
    // recomputed state.
    writes.add(QStringLiteral("UPDATE %1 SET BillDHQty = ?, DHState = ? WHERE BillCode = ?").arg(orderTable),
               {delivered.toVariant(), deliveryState(billQty, delivered), doc.dBillCode.trimmed()});
}

// Copies `columns` values of every row, then finish() releases the query for reuse by the cache.
QList<QVariantList> rowsOf(QSqlQuery *q, int columns)
{
    QList<QVariantList> rows;
    while (q->next()) {
        QVariantList row;
        for (int c = 0; c < columns; ++c)
            row.append(q->value(c));
        rows.append(row);
    }
    q->finish();
    return rows;
}

} // namespace

Status book(SqlCache &sql, const QString &orderTable, const Document &doc, int sign)
{
    if (!knownOrderTable(orderTable))
        return Status::failure(QStringLiteral("unknown order table %1").arg(orderTable));
    const QVariantList code = {doc.dBillCode.trimmed()};
    // The header is read and locked before the lines, the same order as the queued path and the
    // audit's link check.
    auto h = sql.exec(headerSql(orderTable, QStringLiteral("?"), sql.dialect()), code);
    if (!h)
        return h.status();
    const QList<QVariantList> header = rowsOf(h.value(), 2);
    // A deleted order books nothing and its lines are not read.
    if (header.isEmpty())
        return Status::success();
    auto l = sql.exec(linesSql(orderTable, QStringLiteral("?"), sql.dialect()), code);
    if (!l)
        return l.status();
    const QList<QVariantList> lines = rowsOf(l.value(), 3);
    // A private batch, run at once, because this path has no shared write batch.
    StatementBatch writes(sql);
    queueBooking(orderTable, doc, sign, header, lines, writes);
    return writes.run();
}

Queued queueReads(StatementBatch &batch, const Dialect &dialect, const DocumentKind &kind, const QString &code)
{
    Queued q;
    const QString orderTable = kind.orderLink.orderTable;
    // Both indices stay -1 when the kind links to no known order table.
    if (!kind.orderLink.isSet() || !knownOrderTable(orderTable))
        return q;
    // The order is named through the stored document's DBillCode, so these reads can join the
    // first batch before the document itself is read.
    const QString named = QStringLiteral("(SELECT TRIM(DBillCode) FROM %1 WHERE BillCode = ?)").arg(kind.code);
    q.header = batch.add(headerSql(orderTable, named, dialect), {code});
    q.lines = batch.add(linesSql(orderTable, named, dialect), {code});
    return q;
}

Status book(const QString &orderTable, const Document &doc, int sign, const QList<QVariantList> &header,
            const QList<QVariantList> &lines, StatementBatch &writes)
{
    if (!knownOrderTable(orderTable))
        return Status::failure(QStringLiteral("unknown order table %1").arg(orderTable));
    // Only queues the updates; the caller runs `writes` with the rest of the posting.
    queueBooking(orderTable, doc, sign, header, lines, writes);
    return Status::success();
}

} // namespace OrderProgress
