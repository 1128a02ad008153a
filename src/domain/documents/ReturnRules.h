#pragma once

#include "domain/documents/PostingRules.h"

#include <QMap>
#include <QPair>

class Dialect;

// Returns: goods sent back to the supplier (CKTH, out of stock, the returned
// amount taken out of the average cost) or taken back from the customer
// (SXTH, into stock, the cost left alone).
//
// A return whose DBillCode names a receipt (CKTH) or delivery (SXTH) of the
// same partner is linked to it: its audit is refused when the original is
// not audited, or when the audited returns of the original would take back
// more of a goods than the original moved. Any other DBillCode (an order
// number, free text) is only a reference and moves nothing.
class ReturnRule : public TradeStockRule
{
public:
    ReturnRule(Side side, CostRule cost, CostFallback auditFallback, QString originalKind)
        : TradeStockRule(side, cost, auditFallback), m_originalKind(std::move(originalKind)) {}

    Result<QString> auditRefusal(PostingContext &ctx, const Document &doc) const override;
    // The audit's reads of the original (locked), its lines and the returns
    // of it audited before, read with the document.
    void queueReads(PostingContext &ctx, StatementBatch &batch, const DocumentKind &kind, const QString &code,
                    PostingDirection direction) const override;

    const QString &originalKind() const { return m_originalKind; }

private:
    QString m_originalKind; // "CKJH" / "SXCH"
};

// The purchase return's cost is remembered per stock row at audit (in
// AuditCost) and put back by the cancel while nothing else changed it since:
// the formula alone cannot reverse a return that emptied the row or was
// kept from a negative cost. Lines of the same goods move as one.
class PurchaseReturnRule : public ReturnRule
{
public:
    PurchaseReturnRule();

    QList<StockEffect> stockEffects(const Document &doc, PostingDirection direction) const override;
    Status prepare(PostingContext &ctx, Document &doc, PostingDirection direction) const override;
    Status postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const override;
};

namespace ReturnRules {

const PostingRule &purchaseReturn(); // − quantity, returned amount out of the average
const PostingRule &salesReturn();    // + quantity, cost unchanged (an empty row takes the price)

// The refusal of un-auditing `original` (a receipt or delivery) while
// audited returns of its partner name it, or empty: their stock movement
// was checked against the original's. Runs after the cancel marked the
// original, whose row a return's audit locks first (auditRefusal), so a
// return audited meanwhile is either seen here or finds the original
// unaudited.
Result<QString> returnedRefusal(SqlCache &sql, const Document &original);
// The same reads queued into a batch that reads the stored original `code`
// of `kind` (its partner named through its number), one per return kind,
// under names in ctx.queued; returnedRefusal() then judges their rows.
void queueReturnedReads(PostingContext &ctx, StatementBatch &batch, const Dialect &dialect, const DocumentKind &kind,
                        const QString &code);
Result<QString> returnedRefusal(PostingContext &ctx, const Document &original);

} // namespace ReturnRules

// The costs an audit left and found, per (warehouse, goods), carried to the
// cancel in doc.extra; the integrity check's replay attaches what it
// remembered the same way.
namespace CostMemo {

using Key = QPair<int, QString>;
using Costs = QMap<Key, QPair<Money, Money>>; // key -> (cost before the audit, cost after it)

void attach(Document &doc, const Costs &costs);
Costs attached(const Document &doc);

} // namespace CostMemo
