#pragma once

#include "domain/documents/PostingRule.h"

// The warehouse documents: other receipts (SPRK) and issues (SPCK), stock
// takes (KCPD) and transfers between warehouses (CKDB). None touches money.

// Goods into (receipt, moving average at the line's unit price) or out of
// (issue, cost unchanged) the document's warehouse.
class OtherStockRule : public PostingRule
{
public:
    explicit OtherStockRule(bool in) : m_in(in) {}
    QList<StockEffect> stockEffects(const Document &doc, PostingDirection direction) const override;

private:
    bool m_in;
};

// A stock take books, per line, the counted quantity (SpPDQty) minus the
// book stock found at its audit, with that stock's row locked: whatever was
// audited since the sheet was written, the book stock afterwards is the
// count. The book stock (SpSysQty) and the exact difference (SpQty) are
// written onto the line, so the cancel takes out exactly what was booked.
class StockTakeRule : public PostingRule
{
public:
    Status prepare(PostingContext &ctx, Document &doc, PostingDirection direction) const override;
    QList<StockEffect> stockEffects(const Document &doc, PostingDirection direction) const override;
    Result<QString> auditRefusal(PostingContext &ctx, const Document &doc) const override;
};

// A transfer takes the goods out of OutCK at its average cost and books
// them into InCK at that same cost: the line's price and amount are set at
// the audit to the sending warehouse's cost (no value is made or lost by
// moving goods). The receiving rows' costs are remembered (AuditCost), so
// the cancel puts them back exactly while nothing else moved them.
class TransferRule : public PostingRule
{
public:
    Status prepare(PostingContext &ctx, Document &doc, PostingDirection direction) const override;
    QList<StockEffect> stockEffects(const Document &doc, PostingDirection direction) const override;
    Status postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const override;
    Result<QString> auditRefusal(PostingContext &ctx, const Document &doc) const override;
};

namespace StockRules {

const PostingRule &otherReceipt(); // SPRK
const PostingRule &otherIssue();   // SPCK
const PostingRule &stockTake();    // KCPD
const PostingRule &transfer();     // CKDB

// A warehouse id kept in the header's extra columns (OutCK, InCK); -1 when none.
int warehouseOf(const Document &doc, const QString &column);
// The counted quantity of a stock-take line (SpPDQty), nullopt when blank.
std::optional<Money> countOf(const DocumentLine &line);
// The warehouse whose stock a document takes goods from (the NoOutStock
// question): OutCK for transfers, otherwise CKid.
int issueWarehouse(const Document &doc);

} // namespace StockRules
