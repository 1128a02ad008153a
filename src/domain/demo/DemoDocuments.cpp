// The demo set's documents: planned day by day, written in batches, audited through the document service.
#include "domain/demo/GeneratorState.h"

#include "core/pinyin/IMCode.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/SqlCache.h"
#include "domain/demo/DemoData.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/StockChecks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace Demo::detail {

// Plans one document for the given day and returns it unwritten. Planning also updates m_stock,
// the per-day sequences and m_pendingReceipt, so calls must come in index order, one per document
// slot. A held receipt or delivery is returned first. After that a return or a warehouse document
// may be tried, and otherwise a purchase receipt or sales delivery is built, which may become an
// order whose follow-up is held for the next call.
PlannedDoc Generator::plan(qint64 index, const QDate &day)
{
    // A receipt made from the order planned just before it.
    if (m_pendingReceipt) {
        // The held receipt or delivery carries its order's day. It moves to this day and its entry
        // time shifts by the same number of days: an order planned three days earlier gives an
        // entry time three days later at the same clock time.
        PlannedDoc r = std::move(*m_pendingReceipt);
        m_pendingReceipt.reset();
        const qint64 later = r.doc.dDate.daysTo(day); // received on this document's day
        r.doc.dDate = day;
        r.doc.inputDate = r.doc.inputDate.addDays(later);
        r.doc.lastDate = r.doc.inputDate;
        // Its bill code was cleared when it was held, so it takes a fresh number from this day's
        // sequence here.
        number(r, day);
        return r;
    }
    // No returns or warehouse documents before stock has built up: with 5000 documents the first
    // 50 skip them, and with 800 the floor of 20 applies.
    const qint64 warmUpDocs = std::max<qint64>(20, m_opt.documents / 100);
    // Now and then goods go back: to a supplier (from stock on hand) or
    // from a customer.
    if (index >= warmUpDocs && chance(30)) {
        PlannedDoc r = planReturn(day, chance(400));
        // An empty return means no goods were on hand in the chosen warehouse, so planning falls
        // through to an ordinary document.
        if (!r.doc.lines.isEmpty())
            return r;
    }
    // Now and then a warehouse document: goods taken in or out, counted, moved.
    if (index >= warmUpDocs && chance(100)) {
        PlannedDoc w = planStock(day);
        if (!w.doc.lines.isEmpty())
            return w;
    }
    PlannedDoc p;
    Document &doc = p.doc;
    const qint64 warmUp = std::max<qint64>(20, m_opt.documents / 100);
    // The same warm-up count forces the first documents to be purchases, so later sales find stock
    // on hand.
    const bool purchase = index < warmUp || chance(200);
    doc.kind = purchase ? &DocumentKinds::purchaseReceipt() : &DocumentKinds::salesDelivery();
    doc.dDate = day;
    const int r = pick(100);
    // r below 60 picks the first warehouse, 60 to 84 the second and the rest the third. The index
    // is capped at the last warehouse when fewer than three exist.
    const int wh = r < 60 ? 0 : r < 85 ? 1 : 2;
    doc.ckId = m_warehouses.at(std::min<int>(wh, int(m_warehouses.size()) - 1));
    doc.operMan = Operator;
    // Entry time is 8:30 plus a random number of seconds below 34200, which is nine and a half
    // hours.
    const QDateTime entered(day, QTime(8, 30).addSecs(pick(9 * 3600 + 1800)));
    doc.inputDate = entered;
    doc.lastDate = entered;

    // Big customers buy more often: a square law over the list.
    const Partner *partner;
    int supplierIndex = -1;
    if (purchase) {
        supplierIndex = pick(int(m_suppliers.size()));
        partner = &m_suppliers.at(supplierIndex);
        doc.person = oneOf(m_buyers);
    } else {
        // Squaring u crowds the index toward the front of the customer list. With 100 customers, u
        // = 0.5 gives index 25, so every u below 0.5 lands in the first quarter; the min keeps the
        // index inside the list.
        const double u = m_rng.generateDouble();
        partner = &m_customers.at(std::min<int>(int(u * u * m_customers.size()), int(m_customers.size()) - 1));
        doc.person = oneOf(m_sellers);
    }
    doc.unitCode = partner->code;
    doc.theUnit = partner->name;
    doc.unitAddr = partner->addr;
    doc.unitPhone = partner->phone;
    doc.unitMan = partner->man;
    static const QStringList notes = {QString(), QString(), QString(), QString(), QStringLiteral("月结"),
                                      QStringLiteral("送货上门"), QStringLiteral("客户自提"), QStringLiteral("加急")};
    doc.notes = {oneOf(notes)};
    // Listing the transfer term twice makes it come up more often than the other terms.
    doc.moneyType = oneOf(QList<QString>{QStringLiteral("现金"), QStringLiteral("转账"), QStringLiteral("转账"),
                                         QStringLiteral("支票")});
    if (chance(200))
        doc.fpCode = QStringLiteral("NO.") + digits(8);

    const int lineCount = purchase ? between(3, 10) : between(1, 8);
    QSet<int> used;
    // Purchases draw goods from the supplier's top class, and an empty pool falls back to any
    // goods. Sales never read the pool, so a supplierIndex of -1 is never used.
    const QList<int> &pool = purchase ? m_goodsByTop.at(m_supplierTop.at(supplierIndex)) : QList<int>();
    for (int l = 0; l < lineCount; ++l) {
        int g = -1;
        if (purchase) {
            // Restock what runs short: the emptiest of three candidates.
            qint64 best = 0;
            // Three draws, keeping the unused candidate with the least on hand in this warehouse;
            // goods already on the document are passed over.
            for (int t = 0; t < 3; ++t) {
                const int c = pool.isEmpty() ? pick(int(m_goods.size())) : pool.at(pick(int(pool.size())));
                // Stock is keyed by warehouse times 100000 plus goods index, e.g. warehouse 2 and
                // goods 37 give 200037. Keys stay apart while there are fewer than 100000 goods.
                const qint64 onHand = m_stock.value(qint64(wh) * 100000 + c);
                if (!used.contains(c) && (g < 0 || onHand < best)) {
                    g = c;
                    best = onHand;
                }
            }
        } else {
            // Up to eight draws for goods that are not yet on the document and that this warehouse
            // holds. If none is found the line is skipped, so a sale can end with fewer lines than
            // planned, or none.
            for (int t = 0; t < 8 && g < 0; ++t) {
                const int c = pick(int(m_goods.size()));
                if (!used.contains(c) && m_stock.value(qint64(wh) * 100000 + c) > 0)
                    g = c;
            }
        }
        if (g < 0 || used.contains(g))
            continue;
        used.insert(g);
        const Goods &goods = m_goods.at(g);
        const bool dear = goods.cost > Money::fromInt(100);
        // A reference into m_stock, so the quantity set below updates the running stock in place.
        qint64 &onHand = m_stock[qint64(wh) * 100000 + g];
        qint64 qty;
        DocumentLine line;
        if (purchase) {
            // Cheap goods come in multiples of five from 10 to 100; dear goods come in 2 to 20.
            qty = dear ? between(2, 20) : between(2, 20) * 5;
            // The cost, in steps of 100 raw units, is scaled by 95 to 105 percent and truncated,
            // e.g. 1234 × 103 / 100 = 1271, then turned back into raw units.
            const qint64 fen = goods.cost.raw() / 100;
            line.spPrice = Money::fromRaw((fen * between(95, 105) / 100) * 100);
            line.jk = chance(900) ? Money::fromInt(1) : Money::fromString(u"0.98");
            onHand += qty;
        } else {
            // The quantity is capped by the stock on hand, so a sale never takes the running stock
            // below zero.
            qty = std::min<qint64>(onHand, dear ? between(1, 3) : between(1, 24));
            line.spPrice = goods.outPrice;
            line.jk = partner->discount;
            onHand -= qty;
        }
        // Line numbers count only the lines actually appended, so skipped draws leave no gaps.
        line.sh = int(doc.lines.size()) + 1;
        line.spCode = goods.code;
        line.spName = goods.name;
        line.spKg = goods.spec;
        line.spDw = goods.unit;
        line.spColor = goods.color;
        line.spQty = Money::fromInt(qty);
        if (!purchase && chance(100))
            line.spNote = QStringLiteral("赠品另送");
        DocumentMath::computeLine(line, m_dm.settings());
        doc.lines.append(line);
    }
    // When no line was made, the document becomes a purchase of ten units of one random goods at
    // cost from a random supplier. It keeps this warehouse, note and payment term.
    if (doc.lines.isEmpty()) {
        // Nothing on hand to sell: a small purchase of the first goods instead.
        const int g = pick(int(m_goods.size()));
        const Goods &goods = m_goods.at(g);
        doc.kind = &DocumentKinds::purchaseReceipt();
        doc.person = oneOf(m_buyers);
        const Partner &s = m_suppliers.at(pick(int(m_suppliers.size())));
        doc.unitCode = s.code;
        doc.theUnit = s.name;
        doc.unitAddr = s.addr;
        doc.unitPhone = s.phone;
        doc.unitMan = s.man;
        DocumentLine line;
        line.sh = 1;
        line.spCode = goods.code;
        line.spName = goods.name;
        line.spKg = goods.spec;
        line.spDw = goods.unit;
        line.spColor = goods.color;
        line.spQty = Money::fromInt(10);
        line.spPrice = goods.cost;
        line.jk = Money::fromInt(1);
        DocumentMath::computeLine(line, m_dm.settings());
        doc.lines.append(line);
        m_stock[qint64(wh) * 100000 + g] += 10;
    }
    // Totals are computed after any fallback so that they match the final lines.
    DocumentMath::computeTotals(doc);
    // Odd fen and jiao left off now and then ("抹零").
    if (doc.kind == &DocumentKinds::salesDelivery() && chance(80))
        doc.notGetMoney = Money::fromRaw(doc.billMoney.raw() % Money::Scale);

    number(p, day);
    // Now and then goods are ordered first and received or delivered from
    // the order (not on today's date: a receipt names its order by number).
    // Some sales orders are delivered only in part or not yet at all, so
    // every state of an order shows.
    const bool bought = doc.kind == &DocumentKinds::purchaseReceipt();
    // Only dated documents get an order, because an order and its follow-up are linked by bill
    // codes that today's documents do not have yet. index + 1 < documents leaves a later slot for
    // the held follow-up.
    if (!p.today && index + 1 < m_opt.documents && chance(150)) {
        // The order is a copy of the planned document with the order kind, no invoice and no
        // rounded-off amount, numbered from the same day's sequence.
        PlannedDoc order = p;
        order.doc.kind = DocumentKinds::find(bought ? QStringLiteral("CKJHD") : QStringLiteral("SXCHD"));
        order.doc.fpCode.clear();
        order.doc.notGetMoney = Money();
        // Orders are never cancelled and audited again.
        order.audit = true; // the receipt or delivery made from it is audited after it
        order.cancelAndAgain = false;
        const QString stem = order.doc.kind->prefix + day.toString(QStringLiteral("yyyyMMdd"));
        order.doc.billCode = stem + QStringLiteral("-%1").arg(++m_sequence[stem], 5, 10, QLatin1Char('0'));
        // Purchase orders are always received in full; sales orders pick one of three outcomes.
        const int share = bought ? 0 : pick(3); // 0: all of it, 1: part of it, 2: nothing yet
        // With nothing delivered yet, the planned delivery is dropped and only the order is
        // returned.
        if (share == 2)
            return order;
        // The follow-up names its order and gives up its own code; number() gives it a new one on
        // the day it is emitted.
        p.doc.dBillCode = order.doc.billCode;
        p.doc.billCode.clear();
        // A partial delivery changes the totals, so the rounded-off amount taken from the full
        // bill is cleared. When deliverPart refuses, the delivery goes out in full.
        if (share == 1 && deliverPart(p.doc))
            p.doc.notGetMoney = Money();
        // The follow-up is held for the next call, which returns it first. The order is returned
        // now, so it is written and audited before its follow-up.
        m_pendingReceipt = std::move(p);
        return order;
    }
    return p;
}

// Cuts a document down to a partial delivery and recomputes its totals. Returns false and leaves
// the document unchanged when its only line has fewer than two units.
bool Generator::deliverPart(Document &doc)
{
    // The last line stays on the order, or half of a single line's quantity.
    if (doc.lines.size() > 1) {
        doc.lines.removeLast();
    } else {
        // Whole units of the line's quantity; a single line of 7 is halved to 3 by integer
        // division.
        const qint64 qty = doc.lines.constFirst().qty().raw() / Money::Scale;
        if (qty < 2)
            return false;
        doc.lines.first().spQty = Money::fromInt(qty / 2);
        DocumentMath::computeLine(doc.lines.first(), m_dm.settings());
    }
    DocumentMath::computeTotals(doc);
    return true;
}

// Marks whether the document falls on today and decides its audit and cancel-and-audit-again
// flags. Dated documents also get the next bill code from the sequence for their kind and day,
// e.g. the seventh of a day ends in -00007.
void Generator::number(PlannedDoc &p, const QDate &day)
{
    Document &doc = p.doc;
    p.today = day == QDate::currentDate();
    // Days from the document's day to the end date; only documents from the last week can be left
    // unaudited.
    const qint64 daysOld = day.daysTo(m_opt.endDate);
    p.audit = !(daysOld < 7 && chance(350));
    // Only audited documents can be cancelled and audited again.
    p.cancelAndAgain = p.audit && chance(2);
    // Today's documents get no code here; they are saved through the document service later.
    if (!p.today) {
        const QString stem = doc.kind->prefix + day.toString(QStringLiteral("yyyyMMdd"));
        const int seq = ++m_sequence[stem];
        doc.billCode = stem + QStringLiteral("-%1").arg(seq, 5, 10, QLatin1Char('0'));
    }
}

// Plans a single-line return. With purchase true, goods go back to a supplier and leave the
// warehouse; otherwise a customer returns them and they come back in. The document has no lines
// when eight draws find no goods on hand in the chosen warehouse.
PlannedDoc Generator::planReturn(const QDate &day, bool purchase)
{
    PlannedDoc p;
    Document &doc = p.doc;
    doc.kind = DocumentKinds::find(purchase ? QStringLiteral("CKTH") : QStringLiteral("SXTH"));
    doc.dDate = day;
    // One of the first three warehouses, or one of fewer when fewer exist.
    const int wh = pick(int(std::min<qsizetype>(3, m_warehouses.size())));
    doc.ckId = m_warehouses.at(wh);
    doc.operMan = Operator;
    const QDateTime entered(day, QTime(9, 0).addSecs(pick(8 * 3600)));
    doc.inputDate = entered;
    doc.lastDate = entered;
    const Partner &partner = purchase ? oneOf(m_suppliers) : oneOf(m_customers);
    doc.person = purchase ? oneOf(m_buyers) : oneOf(m_sellers);
    doc.unitCode = partner.code;
    doc.theUnit = partner.name;
    doc.unitAddr = partner.addr;
    doc.unitPhone = partner.phone;
    doc.unitMan = partner.man;
    static const QStringList notes = {QStringLiteral("质量问题"), QStringLiteral("规格不符"), QStringLiteral("多发退回"),
                                      QString()};
    doc.notes = {oneOf(notes)};
    doc.moneyType = QStringLiteral("现金");
    for (int t = 0; t < 8 && doc.lines.isEmpty(); ++t) {
        const int g = pick(int(m_goods.size()));
        qint64 &onHand = m_stock[qint64(wh) * 100000 + g];
        if (onHand <= 0)
            continue; // returned goods are goods the warehouse has dealt in
        const Goods &goods = m_goods.at(g);
        // One to three units, never more than the stock on hand.
        const qint64 qty = std::min<qint64>(onHand, between(1, 3));
        DocumentLine line;
        line.sh = 1;
        line.spCode = goods.code;
        line.spName = goods.name;
        line.spKg = goods.spec;
        line.spDw = goods.unit;
        line.spColor = goods.color;
        line.spQty = Money::fromInt(qty);
        line.spPrice = purchase ? goods.cost : goods.outPrice;
        // Supplier returns use the cost at no discount; customer returns use the selling price at
        // the customer's discount.
        line.jk = purchase ? Money::fromInt(1) : partner.discount;
        DocumentMath::computeLine(line, m_dm.settings());
        doc.lines.append(line);
        onHand += purchase ? -qty : qty;
    }
    DocumentMath::computeTotals(doc);
    number(p, day);
    return p;
}

// Writes the headers of one kind's documents as multi-row INSERTs in chunks sized by
// rowsInNextInsert. Headers go in with the audit and print flags at zero, and auditing follows
// through the service. Stock documents are handed to insertStockDocs instead.
Status Generator::insertHeaders(const DocumentKind &kind, const QList<const Document *> &docs)
{
    // The full column list; its three empty slots stand for columns whose names depend on the kind
    // and are filled in below. Its order must match the row built further down.
    static const QStringList columns = {
        QStringLiteral("BillCode"), QStringLiteral("dDate"), QString(), QString(), QStringLiteral("IsSH"),
        QStringLiteral("IsPrint"), QStringLiteral("OperMan"), QStringLiteral("InputDate"), QStringLiteral("LastDate"),
        QStringLiteral("UnitCode"), QStringLiteral("TheUnit"), QStringLiteral("UnitAddr"), QStringLiteral("UnitPhone"),
        QStringLiteral("UnitMan"), QStringLiteral("CKid"), QStringLiteral("BillQty"), QStringLiteral("BillMoney"),
        QStringLiteral("NotGetMoney"), QStringLiteral("GetedMoney"), QStringLiteral("IsOver"),
        QStringLiteral("DBillCode"), QString(), QStringLiteral("IsFp"), QStringLiteral("FpCode"),
        QStringLiteral("ODate"), QStringLiteral("DHState"), QStringLiteral("BillDHQty")};
    QStringList all = columns;
    all[2] = kind.personColumn;
    all[3] = kind.remarkColumn();
    all[21] = kind.moneyTypeColumn();
    // The columns this kind has (orders: no invoice, their payment terms,
    // delivery date and progress).
    if (StockChecks::handles(kind)) // their lines are written with them
        return insertStockDocs(kind, docs);
    // taken holds the positions of the columns this kind's table has, so each row keeps only those
    // values, in the same order as names.
    QList<int> taken;
    QStringList names;
    for (int i = 0; i < all.size(); ++i)
        if (!all.at(i).isEmpty() && kind.hasColumn(all.at(i))) {
            taken.append(i);
            names.append(all.at(i));
        }
    // Orders carry their payment in GetedMoney; other kinds get zero there.
    const bool order = kind.hasColumn(QStringLiteral("DHState"));
    const Dialect dialect = m_dm.dialect();
    for (qsizetype from = 0, n = 0; from < docs.size(); from += n) {
        n = rowsInNextInsert(docs.size() - from, HeaderChunk);
        QVariantList v;
        v.reserve(n * names.size());
        for (int i = 0; i < n; ++i) {
            const Document &d = *docs.at(from + i);
            QVariantList row;
            // One value per entry of the column list, 27 in all and in the same order, so changing
            // either list means changing both.
            row << d.billCode << dialect.dateValue(d.dDate) << d.person << d.remark() << 0 << 0 << d.operMan
                << dialect.dateTimeValue(d.inputDate) << dialect.dateTimeValue(d.lastDate) << d.unitCode << d.theUnit
                << d.unitAddr << d.unitPhone << d.unitMan << d.ckId << d.billQty.toVariant() << d.billMoney.toVariant()
                << d.notGetMoney.toVariant() << (order ? d.getPay() : Money()).toVariant() << 0 << d.dBillCode
                << d.moneyType << (d.isFp() ? 1 : 0) << d.fpCode << dialect.dateValue(d.dDate)
                << QStringLiteral("未到货") << Money().toVariant();
            for (int c : taken)
                v << row.at(c);
        }
        // One statement per chunk, with n rows of placeholders and the values laid out row after
        // row.
        if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(kind.code, names.join(QStringLiteral(", ")),
                                     Sql::rowsOfPlaceholders(int(n), QStringList(names.size(), QString()))),
                            v);
            !s)
            return s;
    }
    return Status::success();
}

// Writes the lines of one kind's documents to the kind's lines table in chunked multi-row INSERTs,
// keyed by the header's bill code. Stock kinds return at once because insertStockDocs already
// wrote their lines.
Status Generator::insertLines(const DocumentKind &kind, const QList<const Document *> &docs)
{
    QStringList names = {
        QStringLiteral("BillCode"), QStringLiteral("SH"), QStringLiteral("SpCode"), QStringLiteral("SpName"),
        QStringLiteral("SpKg"), QStringLiteral("SpDw"), QStringLiteral("SpColor"), QStringLiteral("SpQty"),
        QStringLiteral("SpPrice"), QStringLiteral("JK"), QStringLiteral("JKPrice"), QStringLiteral("SpMoney"),
        QStringLiteral("SpNote")};
    if (StockChecks::handles(kind)) // written with their headers
        return Status::success();
    const bool order = kind.hasLineColumn(QStringLiteral("SpDHQty")); // nothing delivered yet
    if (order)
        names.append(QStringLiteral("SpDHQty"));
    // Lines of all documents go into one flat list so that chunks can span documents; the pointers
    // stay valid while docs is unchanged.
    QList<QPair<const Document *, const DocumentLine *>> lines;
    for (const Document *d : docs)
        for (const DocumentLine &l : d->lines)
            lines.append({d, &l});
    for (qsizetype from = 0, n = 0; from < lines.size(); from += n) {
        n = rowsInNextInsert(lines.size() - from, LineChunk);
        QVariantList v;
        v.reserve(n * names.size());
        for (int i = 0; i < n; ++i) {
            const Document &d = *lines.at(from + i).first;
            const DocumentLine &l = *lines.at(from + i).second;
            v << d.billCode << l.sh << l.spCode << l.spName << l.spKg << l.spDw << l.spColor << l.qty().toVariant()
              << l.price().toVariant() << l.discount().toVariant() << l.discountedPrice().toVariant()
              << l.amount().toVariant() << l.spNote;
            // Order lines start with nothing delivered.
            if (order)
                v << Money().toVariant();
        }
        if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(kind.linesTable, names.join(QStringLiteral(", ")),
                                     Sql::rowsOfPlaceholders(int(n), QStringList(names.size(), QString()))),
                            v);
            !s)
            return s;
        // Counts written lines; today's documents are counted in auditBatch instead.
        m_sum.lines += n;
    }
    return Status::success();
}

// Writes a planned batch. Dated documents are inserted directly, grouped by kind, inside one
// transaction; then auditBatch runs over the whole batch in plan order.
Status Generator::writeBatch(QList<PlannedDoc> &batch)
{
    // By kind, in the order the kinds were first met.
    QList<QPair<const DocumentKind *, QList<const Document *>>> byKind;
    for (const PlannedDoc &p : batch) {
        // Today's documents skip the direct insert, and auditBatch saves them through the document
        // service.
        if (p.today)
            continue;
        auto it = std::find_if(byKind.begin(), byKind.end(), [&](const auto &k) { return k.first == p.doc.kind; });
        if (it == byKind.end())
            byKind.append({p.doc.kind, {&p.doc}});
        else
            it->second.append(&p.doc);
    }
    if (!byKind.isEmpty()) {
        // All kinds in the batch share this transaction, and any error returns before the commit.
        Transaction tx(m_dm.ADOCon(), m_dm.dialect());
        if (!tx.isActive())
            return Status::failure(tx.error());
        for (const auto &[kind, docs] : byKind) {
            if (Status s = insertHeaders(*kind, docs); !s)
                return s;
            if (Status s = insertLines(*kind, docs); !s)
                return s;
        }
        if (Status s = tx.commit(); !s)
            return s;
    }
    // Runs after the commit, so the audit finds the inserted headers and lines. It also runs when
    // every document is for today.
    return auditBatch(batch);
}

// Walks the batch in plan order, so an order is audited before the follow-up held behind it. It
// stops at the first failure, and earlier documents of the batch stay saved and audited.
Status Generator::auditBatch(QList<PlannedDoc> &batch)
{
    for (PlannedDoc &p : batch) {
        const DocumentKind &kind = *p.doc.kind;
        if (p.today) {
            // Today's documents go through the entry form's own save.
            if (p.audit) {
                // When flagged, today's documents are saved and audited in one service call.
                const SaveAuditResult r = m_service.saveNewAndAudit(p.doc, Operator);
                if (!r.save.ok())
                    return Status::failure(r.save.message);
                if (!r.audit.ok())
                    return Status::failure(r.audit.message);
            } else if (DocResult r = m_service.saveNew(p.doc); !r.ok()) {
                return Status::failure(r.message);
            }
            // These lines bypass insertLines, so they are counted here.
            m_sum.lines += p.doc.lines.size();
        } else if (p.audit) {
            if (DocResult r = m_service.audit(kind, p.doc.billCode, Operator); !r.ok())
                return Status::failure(QStringLiteral("%1: %2").arg(p.doc.billCode, r.message));
        }
        if (p.audit && p.cancelAndAgain) {
            if (DocResult r = m_service.cancel(kind, p.doc.billCode, Operator); !r.ok())
                return Status::failure(QStringLiteral("%1: %2").arg(p.doc.billCode, r.message));
            if (DocResult r = m_service.audit(kind, p.doc.billCode, Operator); !r.ok())
                return Status::failure(QStringLiteral("%1: %2").arg(p.doc.billCode, r.message));
            ++m_sum.cancelled;
        }
        if (p.audit)
            ++m_sum.audited;
        ++m_sum.documents;
        ++m_done;
        // After each document, progress reports the count done against the planned total.
        if (m_progress)
            m_progress(m_done, m_opt.documents);
    }
    return Status::success();
}

// Plans m_opt.documents documents over the 730 days ending at endDate. It writes them every Batch
// plans and writes a last partial batch at the end.
Status Generator::documents()
{
    const QDate first = m_opt.endDate.addDays(-729);
    QList<PlannedDoc> batch;
    batch.reserve(Batch);
    for (qint64 i = 0; i < m_opt.documents; ++i) {
        // Integer division spreads documents evenly over the days. With 1460 documents two share
        // each day, and the last one, i = 1459, lands on offset 729, the end date; with fewer than
        // 730 documents some days get none.
        const QDate day = first.addDays(i * 730 / m_opt.documents);
        batch.append(plan(i, day));
        if (batch.size() >= Batch) {
            if (Status s = writeBatch(batch); !s)
                return s;
            batch.clear();
        }
    }
    if (!batch.isEmpty())
        return writeBatch(batch);
    return Status::success();
}

} // namespace Demo::detail
