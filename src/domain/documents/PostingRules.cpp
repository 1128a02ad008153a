#include "domain/documents/PostingRules.h"

#include "data/schema/SchemaDef.h"
#include "data/sql/SqlCache.h"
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
    const bool in = (m_side == Side::In) == (direction == PostingDirection::Audit);
    QList<StockEffect> effects;
    effects.reserve(doc.lines.size());
    for (const DocumentLine &line : doc.lines) {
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
        e.price = line.discountedPrice();
        e.cost = m_cost;
        e.fallback = direction == PostingDirection::Audit ? m_auditFallback : CostFallback::KeepCurrent;
        effects.append(e);
    }
    return effects;
}

Status TradeStockRule::postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const
{
    if (!doc.kind || !doc.kind->orderLink.isSet() || doc.dBillCode.trimmed().isEmpty())
        return Status::success();
    return OrderProgress::book(ctx.sql, doc.kind->orderLink.orderTable, doc,
                               direction == PostingDirection::Audit ? 1 : -1);
}

namespace {
const QString OrderLinkRead = QStringLiteral("trade.orderLink");
}

void TradeStockRule::queueReads(PostingContext &ctx, StatementBatch &batch, const DocumentKind &kind,
                                const QString &code, PostingDirection direction) const
{
    if (direction == PostingDirection::Audit) {
        if (const int i = OrderRules::queueLinkRead(batch, ctx.sql.dialect(), kind, code); i >= 0)
            ctx.queued.insert(OrderLinkRead, i);
    } else {
        ReturnRules::queueReturnedReads(ctx, batch, ctx.sql.dialect(), kind, code);
    }
}

Result<QString> TradeStockRule::auditRefusal(PostingContext &ctx, const Document &doc) const
{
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
    if (billQty > billDHQty && billDHQty > Money())
        return QStringLiteral("部份到货");
    if (billDHQty < billQty)
        return QStringLiteral("未到货");
    return QStringLiteral("全部到货");
}

Status book(SqlCache &sql, const QString &orderTable, const Document &doc, int sign)
{
    const QString linesTable = orderTable + QStringLiteral("_2");
    if (!Schema::findTable(orderTable) || !Schema::isColumn(linesTable, QStringLiteral("SpDHQty")))
        return Status::failure(QStringLiteral("unknown order table %1").arg(orderTable));
    const QString orderCode = doc.dBillCode.trimmed();
    const QString lock = sql.dialect().forUpdate();

    // The header first, as the audit's check of the order locked it: every
    // posting against one order locks its rows in the same order.
    Money billQty, billDHQty;
    {
        auto r = sql.exec(QStringLiteral("SELECT BillQty, BillDHQty FROM %1 WHERE BillCode = ?%2").arg(orderTable, lock),
                          {orderCode});
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        const bool found = q->next();
        if (found) {
            billQty = Money::fromVariant(q->value(0));
            billDHQty = Money::fromVariant(q->value(1));
        }
        q->finish();
        if (!found) // the order was deleted (older data): nothing to book
            return Status::success();
    }

    struct OrderLine { qint64 id; QString spCode; Money delivered; bool changed = false; };
    QList<OrderLine> orderLines;
    {
        auto r = sql.exec(QStringLiteral("SELECT ID, SpCode, SpDHQty FROM %1 WHERE BillCode = ? ORDER BY ID%2")
                              .arg(linesTable, lock),
                          {orderCode});
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        while (q->next())
            orderLines.append({q->value(0).toLongLong(), q->value(1).toString().trimmed(), Money::fromVariant(q->value(2))});
        q->finish();
    }
    Money total;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        bool idOk = false;
        const qint64 copiedFrom = extraValue(line.extra, QStringLiteral("DLineID")).toLongLong(&idOk);
        OrderLine *target = nullptr;
        for (OrderLine &o : orderLines)
            if (idOk && o.id == copiedFrom && o.spCode == line.spCode.trimmed())
                target = &o;
        for (OrderLine &o : orderLines)
            if (!target && o.spCode == line.spCode.trimmed())
                target = &o;
        if (target) {
            target->delivered += sign > 0 ? line.qty() : -line.qty();
            target->changed = true;
            total += line.qty();
        }
    }
    for (const OrderLine &o : orderLines) {
        if (!o.changed)
            continue;
        auto r = sql.exec(QStringLiteral("UPDATE %1 SET SpDHQty = ? WHERE ID = ?").arg(linesTable),
                          {o.delivered.toVariant(), o.id});
        if (!r)
            return r.status();
        r.value()->finish();
    }

    const Money delivered = billDHQty + (sign > 0 ? total : -total);
    auto u = sql.exec(QStringLiteral("UPDATE %1 SET BillDHQty = ?, DHState = ? WHERE BillCode = ?").arg(orderTable),
                      {delivered.toVariant(), deliveryState(billQty, delivered), orderCode});
    if (!u)
        return u.status();
    u.value()->finish();
    return Status::success();
}

} // namespace OrderProgress
