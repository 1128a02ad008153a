#pragma once

#include "domain/documents/PostingRule.h"

class Dialect;
class StatementBatch;
class Tdm;

// Purchase orders (CKJHD) and sales orders (SXCHD): their audit only marks
// them; receipts and deliveries made from them book their progress
// (OrderProgress in PostingRules.h). What keeps that progress true:
//  - an order named by any receipt or delivery (audited or not) is neither
//    modified, deleted nor un-audited; the refusal names the documents, so
//    a deleted order's number can never be reused under them;
//  - a receipt or delivery names an order of its own partner, and is not
//    audited while that order is not.
class OrderRule : public PostingRule
{
public:
    Result<QString> cancelRefusal(PostingContext &ctx, const Document &doc) const override;
};

namespace OrderRules {

// How many documents a refusal names at most.
constexpr int NamedDocuments = 3;

const PostingRule &order();

// Whether the kind is an order kind (its lines keep a delivered quantity).
bool isOrder(const DocumentKind &kind);

// The receipts or deliveries naming order `orderCode` (a few, in number order).
Result<QStringList> referencing(SqlCache &sql, const DocumentKind &orderKind, const QString &orderCode);

// "采购订货单 JD.… 已被单据 JH.…、… 引用，不能修改。" for the verb "修改"
// (any referenced document: a receipt named by its returns too).
QString referencedMessage(const DocumentKind &orderKind, const QString &orderCode, const QStringList &documents,
                          const QString &verb);

// The refusal of an order change (verb "修改", "删除", "去审") while
// documents name it, or empty.
Result<QString> changeRefusal(SqlCache &sql, const DocumentKind &orderKind, const QString &orderCode,
                              const QString &verb);

// The checks of a receipt or delivery that names an order (DBillCode), at
// save (the order exists and is the partner's) and at audit (the order, when
// it still exists, is audited). The order row is locked meanwhile.
Result<QString> linkRefusal(SqlCache &sql, const Document &doc, bool audit);
// The same read of the order queued into a batch that reads the stored
// document `code` of `kind` (its DBillCode named through its number); -1
// when the kind books against no orders. linkRefusalFrom() judges its rows.
int queueLinkRead(StatementBatch &batch, const Dialect &dialect, const DocumentKind &kind, const QString &code);
QString linkRefusalFrom(const Document &doc, const QList<QVariantList> &rows, bool audit);

// The part of an order's whole-document discount (NotGetMoney) not yet
// taken by the receipts or deliveries made from it (`exceptBillCode`
// excluded: the document being edited), never below 0.
Result<Money> unusedDiscount(Tdm &dm, const DocumentKind &documentKind, const QString &orderCode,
                             const QString &exceptBillCode);

} // namespace OrderRules
