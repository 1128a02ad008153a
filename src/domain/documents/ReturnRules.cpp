/*
 * Posting rules of returns: they move stock as trade documents and, at audit, check the document
 * they return against (DBillCode) for partner, audit state and quantity left to return. The checks
 * take their rows from reads queued in the first batch under the return.* names, or query and lock
 * on the spot when those are absent. Purchase returns also keep, per stock row, its cost before
 * and after the audit in AuditCost: postOther() writes it at audit, prepare() reads it into
 * doc.extra at cancel, and stockEffects() restores it. A document's cancel is refused while
 * audited returns name it, found by scanning every kind whose rule is a ReturnRule.
 */
#include "domain/documents/ReturnRules.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/OrderRules.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"

#include <QSqlQuery>

namespace {

// The doc.extra key under which attach() stores and attached() finds the cost memo.
const QString MemoKey = QStringLiteral("_AuditCost");

// Quantities per goods of the lines read by `q` (SpCode, SpQty).
QMap<QString, Money> sumByGoods(QSqlQuery *q)
{
    // Repeated goods codes add up: rows (A,2), (A,3), (B,1) give A 5 and B 1.
    QMap<QString, Money> sums;
    while (q->next())
        sums[q->value(0).toString().trimmed()] += Money::fromVariant(q->value(1));
    q->finish();
    return sums;
}

} // namespace

// ---- linked returns ---------------------------------------------------------

namespace {

const QString OriginalRead = QStringLiteral("return.original");
const QString OriginalLinesRead = QStringLiteral("return.originalLines");
const QString EarlierRead = QStringLiteral("return.earlier");

QMap<QString, Money> sumByGoods(const QList<QVariantList> &rows)
{
    QMap<QString, Money> sums;
    for (const QVariantList &row : rows)
        sums[row.value(0).toString().trimmed()] += Money::fromVariant(row.value(1));
    return sums;
}

// One read name per return kind, so each kind's rows stay apart in ctx.read.
QString returnedText(const QString &name) { return QStringLiteral("return.returned.") + name; }

} // namespace

void ReturnRule::queueReads(PostingContext &ctx, StatementBatch &batch, const DocumentKind &kind, const QString &code,
                            PostingDirection direction) const
{
    // The trade reads (order link, returns, order progress) are queued first.
    TradeStockRule::queueReads(ctx, batch, kind, code, direction);
    const DocumentKind *originalKind = DocumentKinds::find(m_originalKind);
    // Only the audit checks the original, and only when its kind is registered.
    if (direction != PostingDirection::Audit || !originalKind)
        return;
    // As auditRefusal reads them: the original locked first.
    const QString original = QStringLiteral("(SELECT TRIM(DBillCode) FROM %1 WHERE BillCode = ?)").arg(kind.code);
    ctx.queued.insert(OriginalRead,
                      batch.add(QStringLiteral("SELECT UnitCode, IsSH FROM %1 WHERE BillCode = %2%3")
                                    .arg(originalKind->code, original, ctx.sql.dialect().forUpdate()),
                                {code}));
    ctx.queued.insert(OriginalLinesRead,
                      batch.add(QStringLiteral("SELECT SpCode, SpQty FROM %1 WHERE BillCode = %2").arg(originalKind->linesTable, original),
                                {code}));
    // The earlier audited returns of the same original, without this one; `code` is bound twice,
    // in the subquery and for the exclusion.
    ctx.queued.insert(EarlierRead,
                      batch.add(QStringLiteral("SELECT b.SpCode, b.SpQty FROM %1 a JOIN %2 b ON b.BillCode = a.BillCode"
                                               " WHERE a.DBillCode = %3 AND a.IsSH = 1 AND a.BillCode <> ?")
                                    .arg(kind.code, kind.linesTable, original),
                                {code, code}));
}

Result<QString> ReturnRule::auditRefusal(PostingContext &ctx, const Document &doc) const
{
    const QString original = doc.dBillCode.trimmed();
    const DocumentKind *originalKind = DocumentKinds::find(m_originalKind);
    // No named original, unknown original kind or no kind: nothing to check.
    if (original.isEmpty() || !originalKind || !doc.kind)
        return QString();
    // The original locked: two returns of it audited at once are counted
    // one after the other.
    QList<QVariantList> head;
    if (const auto *ahead = ctx.readAhead(OriginalRead)) {
        head = *ahead;
    } else {
        auto h = ctx.sql.exec(QStringLiteral("SELECT UnitCode, IsSH FROM %1 WHERE BillCode = ?%2")
                                  .arg(originalKind->code, ctx.sql.dialect().forUpdate()),
                              {original});
        if (!h)
            return h.status();
        QSqlQuery *q = h.value();
        if (q->next())
            head.append({q->value(0), q->value(1)});
        q->finish();
    }
    // The number names no document of the original kind, so the return is free and unchecked.
    if (head.isEmpty())
        return QString(); // not a number of the original kind: a free reference
    const QString unit = head.first().value(0).toString().trimmed();
    const bool audited = head.first().value(1).toInt() != 0;
    // The return must be made out to the original's own partner.
    if (unit != doc.unitCode.trimmed())
        return QStringLiteral("订货单号 %1 是另一往来单位（%2）的%3，不能按它退货。")
            .arg(original, unit, originalKind->title);
    if (!audited)
        return QStringLiteral("%1 %2 尚未审核，不能按它退货。").arg(originalKind->title, original);

    QMap<QString, Money> delivered;
    if (const auto *ahead = ctx.readAhead(OriginalLinesRead)) {
        delivered = sumByGoods(*ahead);
    } else {
        auto moved = ctx.sql.exec(QStringLiteral("SELECT SpCode, SpQty FROM %1 WHERE BillCode = ?").arg(originalKind->linesTable),
                                  {original});
        if (!moved)
            return moved.status();
        delivered = sumByGoods(moved.value());
    }
    // This return is already marked audited; the others audited before it.
    QMap<QString, Money> returned;
    if (const auto *ahead = ctx.readAhead(EarlierRead)) {
        returned = sumByGoods(*ahead);
    } else {
        auto earlier = ctx.sql.exec(QStringLiteral("SELECT b.SpCode, b.SpQty FROM %1 a JOIN %2 b ON b.BillCode = a.BillCode"
                                                   " WHERE a.DBillCode = ? AND a.IsSH = 1 AND a.BillCode <> ?")
                                        .arg(doc.kind->code, doc.kind->linesTable),
                                    {original, doc.billCode.trimmed()});
        if (!earlier)
            return earlier.status();
        returned = sumByGoods(earlier.value());
    }
    QMap<QString, Money> now;
    QStringList order;
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods())
            continue;
        const QString code = line.spCode.trimmed();
        // `order` keeps goods in first-line order, so the first excess in line order is reported.
        if (!now.contains(code))
            order.append(code);
        now[code] += line.qty();
    }
    for (const QString &code : order) {
        const Money limit = delivered.value(code);
        const Money before = returned.value(code);
        // Example: 10 delivered, 6 returned before, 5 now gives 11 and is refused; 4 now gives 10
        // and passes. Goods absent from the original have a limit of zero.
        if (before + now.value(code) > limit)
            return QStringLiteral("商品【%1】的退货数量 %2 超出%3 %4 的数量 %5（已退 %6），不能审核。")
                .arg(code, now.value(code).toString(-1), originalKind->title, original, limit.toString(-1),
                     before.toString(-1));
    }
    return QString();
}

// ---- purchase returns -------------------------------------------------------

PurchaseReturnRule::PurchaseReturnRule()
    : ReturnRule(Side::Out, CostRule::MovingAverage, CostFallback::KeepCurrent, QStringLiteral("CKJH"))
{
}

QList<StockEffect> PurchaseReturnRule::stockEffects(const Document &doc, PostingDirection direction) const
{
    // One movement per stock row, so that the row's cost before and after
    // the whole return is what is remembered and restored.
    QList<StockEffect> merged;
    QMap<CostMemo::Key, qsizetype> at;
    // Lines of the same goods in one warehouse merge, summing quantity and amount.
    for (const StockEffect &e : TradeStockRule::stockEffects(doc, direction)) {
        const CostMemo::Key key{e.warehouse, e.spCode};
        if (const auto it = at.constFind(key); it != at.cend()) {
            StockEffect &m = merged[*it];
            m.quantity += e.quantity;
            m.amount += e.amount;
            m.spName = e.spName; // the last line's texts, as the ledger keeps them
            m.spKg = e.spKg;
            m.spDw = e.spDw;
            m.spColor = e.spColor;
            continue;
        }
        at.insert(key, merged.size());
        merged.append(e);
        // Only the first effect of each stock row is marked, and merging keeps that single effect.
        merged.last().remembersCost = true;
    }
    // At cancel each merged row gets the memo's costs as (CostAfter, CostBefore); a row with no
    // memo is not restored.
    if (direction == PostingDirection::Cancel) {
        const CostMemo::Costs costs = CostMemo::attached(doc);
        for (StockEffect &e : merged)
            if (const auto it = costs.constFind({e.warehouse, e.spCode}); it != costs.cend())
                e.restore = std::make_pair(it->second, it->first);
    }
    return merged;
}

Status PurchaseReturnRule::prepare(PostingContext &ctx, Document &doc, PostingDirection direction) const
{
    // Only the cancel needs the memo written at audit.
    if (direction != PostingDirection::Cancel || !doc.kind)
        return Status::success();
    auto r = ctx.sql.exec(QStringLiteral("SELECT StockID, SpCode, CostBefore, CostAfter FROM AuditCost"
                                         " WHERE TableName = ? AND BillCode = ?"),
                          {doc.kind->code, doc.billCode.trimmed()});
    if (!r)
        return r.status();
    CostMemo::Costs costs;
    QSqlQuery *q = r.value();
    while (q->next())
        costs.insert({q->value(0).toInt(), q->value(1).toString()},
                     {Money::fromVariant(q->value(2)), Money::fromVariant(q->value(3))});
    q->finish();
    // Kept in doc.extra because stockEffects() gets the document only as const.
    CostMemo::attach(doc, costs);
    return Status::success();
}

Status PurchaseReturnRule::postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const
{
    const QString table = doc.kind ? doc.kind->code : QString();
    const QString code = doc.billCode.trimmed();
    // Sent together (with the posting's other writes when it gathers them).
    StatementBatch own(ctx.sql);
    // The private batch is filled only when the posting gives no shared write batch.
    StatementBatch &batch = ctx.writes ? *ctx.writes : own;
    // Old memo rows go first, so a cancel clears them and a new audit writes only its own.
    batch.add(QStringLiteral("DELETE FROM AuditCost WHERE TableName = ? AND BillCode = ?"), {table, code});
    // At audit, one row per stock row moved, from ctx.moved filled by the stock step just before,
    // keeping its cost before and after.
    if (direction == PostingDirection::Audit)
        for (auto it = ctx.moved.cbegin(); it != ctx.moved.cend(); ++it)
            batch.add(QStringLiteral("INSERT INTO AuditCost (TableName, BillCode, StockID, SpCode, CostBefore,"
                                     " CostAfter) VALUES (?, ?, ?, ?, ?, ?)"),
                      {table, code, it.key().first, it.key().second, it.value().first.cost.toVariant(),
                       it.value().second.cost.toVariant()});
    if (Status s = own.run(); !s)
        return s;
    // Order progress is booked after the memo writes are queued.
    return TradeStockRule::postOther(ctx, doc, direction);
}

namespace ReturnRules {

const PostingRule &purchaseReturn()
{
    static const PurchaseReturnRule rule;
    return rule;
}

const PostingRule &salesReturn()
{
    // Sales returns put goods back in, price as cost when empty, against sales deliveries (SXCH).
    static const ReturnRule rule(TradeStockRule::Side::In, CostRule::PriceWhenEmpty, CostFallback::KeepCurrent,
                                 QStringLiteral("SXCH"));
    return rule;
}

namespace {

// The return kinds whose documents name originals of `kind`.
QList<const DocumentKind *> returnKindsOf(const DocumentKind &kind)
{
    QList<const DocumentKind *> kinds;
    for (const DocumentKind &k : DocumentKinds::all()) {
        // The cast is null for rules that are not returns, which are skipped; kind codes compare
        // case-insensitively.
        const auto *rule = dynamic_cast<const ReturnRule *>(k.posting);
        if (rule && rule->originalKind().compare(kind.code, Qt::CaseInsensitive) == 0)
            kinds.append(&k);
    }
    return kinds;
}

QString returnedVerdict(const Document &original, const QStringList &returns)
{
    // No audited return names the document, so there is no refusal.
    if (returns.isEmpty())
        return QString();
    return OrderRules::referencedMessage(*original.kind, original.billCode.trimmed(), returns, QStringLiteral("去审"));
}

} // namespace

Result<QString> returnedRefusal(SqlCache &sql, const Document &original)
{
    if (!original.kind)
        return QString();
    const QString code = original.billCode.trimmed();
    QStringList returns;
    for (const DocumentKind *k : returnKindsOf(*original.kind)) {
        // Per return kind, at most NamedDocuments audited returns of the same partner, in number
        // order.
        auto r = sql.exec(QStringLiteral("SELECT BillCode FROM %1 WHERE DBillCode = ? AND UnitCode = ? AND IsSH = 1"
                                         " ORDER BY BillCode%2")
                              .arg(k->code, sql.dialect().limit(OrderRules::NamedDocuments)),
                          {code, original.unitCode.trimmed()});
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        while (q->next())
            returns.append(q->value(0).toString().trimmed());
        q->finish();
    }
    return returnedVerdict(original, returns);
}

void queueReturnedReads(PostingContext &ctx, StatementBatch &batch, const Dialect &dialect, const DocumentKind &kind,
                        const QString &code)
{
    // Same query queued, with the partner read from the stored document named by `code`.
    for (const DocumentKind *k : returnKindsOf(kind))
        ctx.queued.insert(returnedText(k->code),
                          batch.add(QStringLiteral("SELECT BillCode FROM %1 WHERE DBillCode = ? AND UnitCode ="
                                                   " (SELECT TRIM(UnitCode) FROM %2 WHERE BillCode = ?) AND IsSH = 1"
                                                   " ORDER BY BillCode%3")
                                        .arg(k->code, kind.code, dialect.limit(OrderRules::NamedDocuments)),
                                    {code, code}));
}

Result<QString> returnedRefusal(PostingContext &ctx, const Document &original)
{
    if (!original.kind)
        return QString();
    QStringList returns;
    for (const DocumentKind *k : returnKindsOf(*original.kind)) {
        const auto *ahead = ctx.readAhead(returnedText(k->code));
        // One missing read sends the whole check to the direct queries.
        if (!ahead)
            return returnedRefusal(ctx.sql, original);
        for (const QVariantList &row : *ahead)
            returns.append(row.value(0).toString().trimmed());
    }
    return returnedVerdict(original, returns);
}

} // namespace ReturnRules

namespace CostMemo {

void attach(Document &doc, const Costs &costs)
{
    QVariantList rows;
    // Each entry is flattened to four values: warehouse, goods code, cost before, cost after.
    for (auto it = costs.cbegin(); it != costs.cend(); ++it)
        rows.append(QVariant(QVariantList{it.key().first, it.key().second, it.value().first.toVariant(),
                                          it.value().second.toVariant()}));
    doc.extra.insert(MemoKey, rows);
}

Costs attached(const Document &doc)
{
    Costs costs;
    for (const QVariant &row : doc.extra.value(MemoKey).toList()) {
        const QVariantList v = row.toList();
        // Rows without exactly four values are dropped.
        if (v.size() == 4)
            costs.insert({v.at(0).toInt(), v.at(1).toString()}, {Money::fromVariant(v.at(2)), Money::fromVariant(v.at(3))});
    }
    return costs;
}

} // namespace CostMemo
