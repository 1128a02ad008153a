// Order progress recomputed from the audited receipts and deliveries made
// from each order, booked as their audit books it (OrderProgress), compared
// with what the order rows hold.
#include "domain/integrity/CheckerState.h"

#include "domain/documents/PostingRules.h"

namespace Integrity::detail {

// Loads every line and header of one order kind. For every document kind whose order link names
// this table, it adds the SpQty of lines on audited documents that carry a DBillCode to a matching
// order line and to its header. It then compares the results with SpDHQty, BillDHQty and DHState.
// Quantities for orders that no longer exist are dropped.
Status Checker::orderProgress(const DocumentKind &orderKind)
{
    // stored holds SpDHQty as saved; booked is rebuilt from the audited documents.
    struct Line
    {
        qint64 id;
        QString billCode, spCode;
        Money stored, booked;
    };
    QList<Line> lines;
    // The indexes are appended while reading rows sorted by ID, so the fallback match below picks
    // the earliest line that has the goods.
    QHash<QString, QList<int>> linesOf; // order -> indexes in ID order
    // Maps each line ID to its index in lines, for documents that name their order line.
    QHash<qint64, int> byId;
    {
        auto r = query(QStringLiteral("SELECT ID, BillCode, SpCode, SpDHQty FROM %1 ORDER BY ID").arg(orderKind.linesTable));
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next()) {
            const int i = int(lines.size());
            lines.append({q.value(0).toLongLong(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                          Money::fromVariant(q.value(3)), Money()});
            linesOf[lines.last().billCode].append(i);
            byId.insert(lines.last().id, i);
        }
    }
    struct Header
    {
        Money billQty, stored, booked;
        QString state;
    };
    QHash<QString, Header> headers;
    {
        auto r = query(QStringLiteral("SELECT BillCode, BillQty, BillDHQty, DHState FROM %1").arg(orderKind.code));
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next())
            headers.insert(q.value(0).toString().trimmed(),
                           {Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)), Money(),
                            q.value(3).toString().trimmed()});
    }
    for (const DocumentKind &k : DocumentKinds::all()) {
        // Table names are compared without regard to case.
        if (k.orderLink.orderTable.compare(orderKind.code, Qt::CaseInsensitive) != 0)
            continue;
        // Without DLineID the query selects NULL, and every line falls back to matching by goods.
        const bool linked = k.hasLineColumn(QStringLiteral("DLineID"));
        auto r = query(QStringLiteral("SELECT a.DBillCode, b.SpCode, b.SpQty, %1 FROM %2 a JOIN %3 b ON b.BillCode = a.BillCode"
                                      " WHERE a.IsSH = 1 AND a.DBillCode IS NOT NULL AND a.DBillCode <> ''")
                           .arg(linked ? QStringLiteral("b.DLineID") : QStringLiteral("NULL"), k.code, k.linesTable));
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next()) {
            const QString order = q.value(0).toString().trimmed();
            auto h = headers.find(order);
            if (h == headers.end())
                continue; // the order is gone: nothing was booked
            const QString goods = q.value(1).toString().trimmed();
            const Money qty = Money::fromVariant(q.value(2));
            int target = -1;
            bool idOk = false;
            const qint64 id = q.value(3).toLongLong(&idOk);
            // The null check keeps a NULL DLineID from selecting a line through whatever value its
            // conversion gives.
            if (idOk && !q.value(3).isNull()) {
                const int i = byId.value(id, -1);
                if (i >= 0 && lines.at(i).billCode == order && lines.at(i).spCode == goods)
                    target = i;
            }
            for (int i : linesOf.value(order))
                if (target < 0 && lines.at(i).spCode == goods)
                    target = i;
            // Goods that match no line of the order are booked nowhere, not even on the header, so
            // header totals count only matched quantities.
            if (target < 0)
                continue;
            lines[target].booked += qty;
            h->booked += qty;
        }
    }
    // Lines whose order header is missing are not reported.
    for (const Line &l : lines)
        if (headers.contains(l.billCode) && l.stored != l.booked)
            find(QStringLiteral("订单到货"), orderKind.linesTable, l.billCode,
                 QStringLiteral("%1 的 SpDHQty = %2，按已审核单据应为 %3")
                     .arg(l.spCode, l.stored.toString(-1), l.booked.toString(-1)));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it->stored != it->booked)
            find(QStringLiteral("订单到货"), orderKind.code, it.key(),
                 QStringLiteral("BillDHQty = %1，按已审核单据应为 %2").arg(it->stored.toString(-1), it->booked.toString(-1)));
        // The expected state is derived from the order quantity and the rebuilt quantity, not from
        // the stored BillDHQty.
        const QString state = OrderProgress::deliveryState(it->billQty, it->booked);
        if (it->state != state)
            find(QStringLiteral("订单到货"), orderKind.code, it.key(),
                 QStringLiteral("DHState = %1，应为 %2").arg(it->state, state));
    }
    return Status::success();
}

} // namespace Integrity::detail
