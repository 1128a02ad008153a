/*
 * Holds the rules that tie orders to the documents booked against them: OrderRule's refusal to
 * cancel an audit, the lookups of documents naming an order in DBillCode, and the checks on the
 * order a document names. bookingKinds scans DocumentKinds::all() for kinds whose orderLink points
 * at the order kind, and referencing queries each of their tables in turn through the shared
 * SqlCache. linkRefusal reads the named order directly. queueLinkRead adds the same read to a
 * StatementBatch, and linkRefusalFrom judges the rows it returns. Both paths end in linkVerdict,
 * so they reach the same verdict. unusedDiscount subtracts the discounts other documents already
 * took from the order's own.
 */
#include "domain/documents/OrderRules.h"

#include "data/Tdm.h"
#include "domain/documents/DocumentKind.h"
#include "data/sql/SqlCache.h"

#include "data/sql/StatementBatch.h"
#include "data/sql/Statements.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using OrderRules::NamedDocuments;

// The kinds whose documents book against orders of `orderKind`.
QList<const DocumentKind *> bookingKinds(const DocumentKind &orderKind)
{
    // Kinds match on a case-insensitive comparison of their orderLink table with the order kind's
    // code; the pointers refer to entries of DocumentKinds::all().
    QList<const DocumentKind *> kinds;
    for (const DocumentKind &k : DocumentKinds::all())
        if (k.orderLink.orderTable.compare(orderKind.code, Qt::CaseInsensitive) == 0)
            kinds.append(&k);
    return kinds;
}

} // namespace

Result<QString> OrderRule::cancelRefusal(PostingContext &ctx, const Document &doc) const
{
    // A document without a kind is not refused.
    if (!doc.kind)
        return QString();
    // Any delivered quantity above zero refuses at once, before the referencing documents are
    // read.
    if (Money::fromVariant(extraValue(doc.extra, QStringLiteral("BillDHQty"))) > Money())
        return doc.kind->messages.settlementExists; // "该订货单据已经入库生效，不能去审。"
    // Otherwise the refusal names any documents still referencing the order, with 去审 as the verb;
    // an empty text means the cancel may go ahead.
    return OrderRules::changeRefusal(ctx.sql, *doc.kind, doc.billCode, QStringLiteral("去审"));
}

namespace OrderRules {

const PostingRule &order()
{
    // A function-local static: one shared OrderRule, built on first use.
    static const OrderRule rule;
    return rule;
}

bool isOrder(const DocumentKind &kind)
{
    // An order kind is recognised by its lines having SpDHQty.
    return kind.hasLineColumn(QStringLiteral("SpDHQty"));
}

Result<QStringList> referencing(SqlCache &sql, const DocumentKind &orderKind, const QString &orderCode)
{
    QStringList found;
    for (const DocumentKind *k : bookingKinds(orderKind)) {
        // Each booking table gets its own query limited in SQL to NamedDocuments rows, so found
        // can hold up to NamedDocuments numbers per kind.
        auto r = sql.exec(QStringLiteral("SELECT BillCode FROM %1 WHERE DBillCode = ? ORDER BY BillCode%2")
                              .arg(k->code, sql.dialect().limit(NamedDocuments)),
                          {orderCode.trimmed()});
        // The first failing query stops the scan and its status is returned; numbers found so far
        // are dropped.
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        while (q->next())
            found.append(q->value(0).toString().trimmed());
        // finish() ends the active result before the next kind's query runs.
        q->finish();
    }
    return found;
}

QString referencedMessage(const DocumentKind &orderKind, const QString &orderCode, const QStringList &documents,
                          const QString &verb)
{
    // At most NamedDocuments numbers are named, joined with 、, even when several kinds together
    // found more.
    return QStringLiteral("%1 %2 已被单据 %3 引用，不能%4。")
        .arg(orderKind.title, orderCode.trimmed(), documents.mid(0, NamedDocuments).join(QStringLiteral("、")), verb);
}

Result<QString> changeRefusal(SqlCache &sql, const DocumentKind &orderKind, const QString &orderCode,
                              const QString &verb)
{
    auto docs = referencing(sql, orderKind, orderCode);
    if (!docs)
        return docs.status();
    // No referencing documents gives an empty text, meaning no refusal.
    if (docs.value().isEmpty())
        return QString();
    return referencedMessage(orderKind, orderCode, docs.value(), verb);
}

namespace {

// The verdict on the order named by `doc`, read as `exists`, `unit`, `audited`.
QString linkVerdict(const Document &doc, const DocumentKind &orderKind, bool exists, const QString &unit,
                    bool audited, bool audit)
{
    const QString orderCode = doc.dBillCode.trimmed();
    if (audit) // an order gone since (older data) is skipped by the booking
        return exists && !audited ? QStringLiteral("%1 %2 尚未审核，不能审核按它开出的单据。").arg(orderKind.title, orderCode)
                                  : QString();
    // When not auditing, a missing order refuses first, then a partner mismatch; the order's
    // UnitCode must equal the document's trimmed unitCode exactly.
    if (!exists)
        return QStringLiteral("%1 %2 不存在。").arg(orderKind.title, orderCode);
    if (unit != doc.unitCode.trimmed())
        return QStringLiteral("%1 %2 是另一往来单位（%3）的订单。").arg(orderKind.title, orderCode, unit);
    return QString();
}

const DocumentKind *linkedOrderKind(const Document &doc)
{
    // Null when the document has no kind, its kind links to no order, or the order number is
    // blank; find can also give null for an unknown table.
    if (!doc.kind || !doc.kind->orderLink.isSet() || doc.dBillCode.trimmed().isEmpty())
        return nullptr;
    return DocumentKinds::find(doc.kind->orderLink.orderTable);
}

} // namespace

Result<QString> linkRefusal(SqlCache &sql, const Document &doc, bool audit)
{
    const DocumentKind *orderKind = linkedOrderKind(doc);
    if (!orderKind)
        return QString();
    // The dialect's forUpdate() text ends the statement; the number is bound after trimming.
    auto r = sql.exec(QStringLiteral("SELECT UnitCode, IsSH FROM %1 WHERE BillCode = ?%2")
                          .arg(orderKind->code, sql.dialect().forUpdate()),
                      {doc.dBillCode.trimmed()});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    // Only the first row is read; an IsSH other than 0 counts as audited.
    const bool exists = q->next();
    const QString unit = exists ? q->value(0).toString().trimmed() : QString();
    const bool audited = exists && q->value(1).toInt() != 0;
    q->finish();
    return linkVerdict(doc, *orderKind, exists, unit, audited, audit);
}

int queueLinkRead(StatementBatch &batch, const Dialect &dialect, const DocumentKind &kind, const QString &code)
{
    // Returns -1 when the kind links to no known order, so the caller can tell no read was queued;
    // otherwise batch.add's result.
    const DocumentKind *orderKind = kind.orderLink.isSet() ? DocumentKinds::find(kind.orderLink.orderTable) : nullptr;
    if (!orderKind)
        return -1;
    // The subquery takes the trimmed DBillCode stored with document `code`, so the order is found
    // from the saved row rather than from values in memory.
    return batch.add(QStringLiteral("SELECT UnitCode, IsSH FROM %1 WHERE BillCode = (SELECT TRIM(DBillCode) FROM %2"
                                    " WHERE BillCode = ?)%3")
                         .arg(orderKind->code, kind.code, dialect.forUpdate()),
                     {code});
}

QString linkRefusalFrom(const Document &doc, const QList<QVariantList> &rows, bool audit)
{
    const DocumentKind *orderKind = linkedOrderKind(doc);
    if (!orderKind)
        return QString();
    // An empty row list stands for a missing order, just as a failed next() does in linkRefusal.
    const bool exists = !rows.isEmpty();
    const QString unit = exists ? rows.first().value(0).toString().trimmed() : QString();
    const bool audited = exists && rows.first().value(1).toInt() != 0;
    return linkVerdict(doc, *orderKind, exists, unit, audited, audit);
}

Result<Money> unusedDiscount(Tdm &dm, const DocumentKind &documentKind, const QString &orderCode,
                             const QString &exceptBillCode)
{
    const DocumentKind *orderKind = DocumentKinds::find(documentKind.orderLink.orderTable);
    // A kind linked to no known order has no discount left, so the result is zero.
    if (!orderKind)
        return Money();
    auto order = Sql::firstRow(dm.ADOCon(), QStringLiteral("SELECT NotGetMoney FROM %1 WHERE BillCode = ?").arg(orderKind->code),
                               {orderCode.trimmed()});
    if (!order)
        return order.status();
    // A missing order also gives zero.
    if (!order->found)
        return Money();
    Money left = Money::fromVariant(order->value(0));
    // Never NULL: "<> NULL" would match nothing.
    auto taken = Sql::rows(dm.ADOCon(),
                           QStringLiteral("SELECT NotGetMoney FROM %1 WHERE DBillCode = ? AND BillCode <> ?").arg(documentKind.code),
                           {orderCode.trimmed(), exceptBillCode.isNull() ? QStringLiteral("") : exceptBillCode.trimmed()});
    if (!taken)
        return taken.status();
    while (taken.value().next())
        left -= Money::fromVariant(taken.value().value(0));
    // Order discount 50 with 20 and 40 already taken leaves -10, so the result is 0; the result
    // never goes below zero.
    return left > Money() ? left : Money();
}

} // namespace OrderRules
