#pragma once

#include "domain/documents/PostingRule.h"

class Dialect;

// Trade documents that move goods through one warehouse (CKid): receipts,
// deliveries and returns. What differs between them is data.
class TradeStockRule : public PostingRule
{
public:
    enum class Side { In, Out };

    TradeStockRule(Side side, CostRule cost, CostFallback auditFallback)
        : m_side(side), m_cost(cost), m_auditFallback(auditFallback) {}

    // The order the document was made from (audit), the returns made from
    // it (cancel), read with the document.
    void queueReads(PostingContext &ctx, StatementBatch &batch, const DocumentKind &kind, const QString &code,
                    PostingDirection direction) const override;

    QList<StockEffect> stockEffects(const Document &doc, PostingDirection direction) const override;
    // Order progress when the document names an order (DBillCode) and its
    // kind books against orders.
    Status postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const override;
    // A document made from an order that is not audited (any more) waits.
    Result<QString> auditRefusal(PostingContext &ctx, const Document &doc) const override;
    // A receipt or delivery named by audited returns keeps its audit.
    Result<QString> cancelRefusal(PostingContext &ctx, const Document &doc) const override;

private:
    Side m_side;
    CostRule m_cost;
    CostFallback m_auditFallback;
};

namespace PostingRules {

const PostingRule &salesDelivery();   // − quantity, cost unchanged, sales order progress
const PostingRule &purchaseReceipt(); // + quantity, moving average, purchase order progress

} // namespace PostingRules

// Order progress: every delivered or received quantity is booked on the
// order line it was copied from (the line's DLineID), or, for a line typed
// by hand or older data, on the first order line of the same goods
// (SpDHQty); the total on the order header (BillDHQty) with its delivery
// state (DHState) recomputed. Goods not on the order book nothing.
namespace OrderProgress {

// sign +1 for an audit, -1 for its cancel.
Status book(SqlCache &sql, const QString &orderTable, const Document &doc, int sign);

// The same with the order's header and lines already read and locked by
// the caller (queueReads(), naming the stored document `code` of `kind`),
// and the updates queued into `writes`.
struct Queued
{
    int header = -1;
    int lines = -1;
};
Queued queueReads(StatementBatch &batch, const Dialect &dialect, const DocumentKind &kind, const QString &code);
Status book(const QString &orderTable, const Document &doc, int sign, const QList<QVariantList> &header,
            const QList<QVariantList> &lines, StatementBatch &writes);

// "部份到货" when BillQty > BillDHQty > 0, "未到货" when BillDHQty < BillQty,
// otherwise "全部到货".
QString deliveryState(Money billQty, Money billDHQty);

} // namespace OrderProgress
