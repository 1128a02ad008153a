// The demo set's warehouse documents: other receipts and issues, stock
// takes and transfers between the warehouses, written as the entry form
// saves them and audited with the rest.
#include "domain/demo/GeneratorState.h"

#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentRows.h"
#include "domain/documents/StockEntry.h"

namespace Demo::detail {

// Plans one random warehouse document for `day` and updates m_stock as it goes, so later plans see
// the moved quantities. A transfer with only one warehouse comes back with no lines and no number.
PlannedDoc Generator::planStock(const QDate &day)
{
    PlannedDoc p;
    Document &doc = p.doc;
    static const char *const codes[] = {"SPRK", "SPCK", "KCPD", "CKDB"};
    doc.kind = DocumentKinds::find(QLatin1String(codes[pick(4)]));
    const QString code = doc.kind->code;
    doc.dDate = day;
    // Only the first three warehouses are used.
    const int warehouses = int(std::min<qsizetype>(3, m_warehouses.size()));
    const int wh = pick(warehouses);
    // `to` is wh moved by an offset of 1..warehouses-1: with three warehouses and wh = 2, offsets
    // 1 or 2 give 0 or 1. With one warehouse it equals wh.
    const int to = warehouses > 1 ? (wh + 1 + pick(warehouses - 1)) % warehouses : wh;
    if (code == u"CKDB" && to == wh)
        return p; // one warehouse only: nothing to move
    doc.ckId = m_warehouses.at(wh);
    doc.operMan = Operator;
    // Entry time falls between 08:00 and just before 17:00 of the day.
    const QDateTime entered(day, QTime(8, 0).addSecs(pick(9 * 3600)));
    doc.inputDate = entered;
    doc.lastDate = entered;
    doc.person = oneOf(m_buyers);
    static const QStringList receiptTypes = {QStringLiteral("赠品入库")};
    static const QStringList issueTypes = {QStringLiteral("领用出库"), QStringLiteral("报损出库")};
    if (code == u"SPRK" || code == u"SPCK") {
        doc.extra.insert(QStringLiteral("InOutType"), oneOf(code == u"SPRK" ? receiptTypes : issueTypes));
        doc.notes = {QString(), QString()};
    } else if (code == u"KCPD") {
        doc.notes = {QStringLiteral("月末盘点"), QString()};
    } else {
        doc.extra.insert(QStringLiteral("OutCK"), m_warehouses.at(wh));
        doc.extra.insert(QStringLiteral("InCK"), m_warehouses.at(to));
        doc.notes = {QStringLiteral("补货调拨")};
        // A transfer keeps its warehouses in OutCK and InCK rather than ckId. An empty OutCKName
        // is put in when completeHeader fails.
        doc.ckId = -1;
        if (!StockEntry::completeHeader(m_dm, doc))
            doc.extra.insert(QStringLiteral("OutCKName"), QString());
    }
    const int lineCount = between(1, 4);
    QSet<int> used;
    for (int l = 0; l < lineCount; ++l) {
        int g = -1;
        // Up to eight draws look for goods not yet on this document. Non-receipts also need stock
        // on hand, so a line may be skipped and a document may end with fewer lines, or none.
        for (int t = 0; t < 8 && g < 0; ++t) {
            const int c = pick(int(m_goods.size()));
            // The m_stock key is warehouse index * 100000 + goods index, e.g. warehouse 1 and
            // goods 42 give 100042.
            const qint64 key = qint64(wh) * 100000 + c;
            // Receipts take any goods; the others what the warehouse holds.
            if (!used.contains(c) && (code == u"SPRK" || m_stock.value(key) > 0))
                g = c;
        }
        if (g < 0)
            continue;
        used.insert(g);
        const Goods &goods = m_goods.at(g);
        // QHash::operator[] inserts a zero entry for goods never stocked, so a receipt can add to
        // it.
        qint64 &onHand = m_stock[qint64(wh) * 100000 + g];
        DocumentLine line;
        line.sh = int(doc.lines.size()) + 1;
        line.spCode = goods.code;
        line.spName = goods.name;
        line.spKg = goods.spec;
        line.spDw = goods.unit;
        line.spColor = goods.color;
        if (code == u"KCPD") {
            // counted is on-hand −2..+1, floored at 0, and the line holds the difference: on-hand
            // 5, draw −2 gives counted 3, quantity −2, stock 3.
            const qint64 counted = std::max<qint64>(0, onHand + between(-2, 1));
            line.extra.insert(QStringLiteral("SpPDQty"), Money::fromInt(counted).toVariant());
            line.extra.insert(QStringLiteral("SpSysQty"), Money::fromInt(onHand).toVariant());
            line.spQty = Money::fromInt(counted - onHand);
            onHand = counted;
        } else {
            // Receipts take 1..20. Issues and transfers never exceed stock: on-hand 3, draw 5
            // gives 3.
            const qint64 qty = code == u"SPRK" ? between(1, 20) : std::min<qint64>(onHand, between(1, 5));
            line.spQty = Money::fromInt(qty);
            line.spPrice = goods.cost;
            line.spMoney = m_dm.settings().moneyFormat().round(*line.spQty * goods.cost);
            onHand += code == u"SPRK" ? qty : -qty;
            // The same quantity is added under the destination warehouse's key.
            if (code == u"CKDB")
                m_stock[qint64(to) * 100000 + g] += qty;
        }
        doc.lines.append(line);
    }
    DocumentMath::computeTotals(doc);
    // number() gets the finished document, including its totals.
    number(p, day);
    return p;
}

// Writes each stock document as a header INSERT followed by one single-row INSERT per line, and
// returns the first failing statement's status.
Status Generator::insertStockDocs(const DocumentKind &kind, const QList<const Document *> &docs)
{
    const Dialect dialect = m_dm.dialect();
    for (const Document *d : docs) {
        QStringList columns = {QStringLiteral("BillCode")};
        QVariantList values = {d->billCode};
        for (const auto &[column, value] : DocumentRows::headerValues(*d, dialect, true, d->operMan)) {
            columns.append(column);
            // InputDate and LastDate both take the planned entry time in the dialect's form.
            const bool entered = column == u"InputDate" || column == u"LastDate";
            values.append(entered ? dialect.dateTimeValue(d->inputDate) : value);
        }
        if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(kind.code, columns.join(QStringLiteral(", ")),
                                     Sql::rowsOfPlaceholders(1, QStringList(columns.size(), QString()))),
                            values);
            !s)
            return s;
        // Line columns are worked out once per document; each line's values follow them in the
        // same order.
        const QStringList lineColumns = DocumentRows::lineColumns(kind, *d);
        for (const DocumentLine &line : d->lines) {
            QVariantList v;
            for (const QString &c : lineColumns)
                v.append(DocumentRows::lineValue(line, DocumentRows::lineColumnId(c), c, d->billCode, line.sh));
            if (Status s = exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                    .arg(kind.linesTable, lineColumns.join(QStringLiteral(", ")),
                                         Sql::rowsOfPlaceholders(1, QStringList(lineColumns.size(), QString()))),
                                v);
                !s)
                return s;
            ++m_sum.lines;
        }
    }
    return Status::success();
}

} // namespace Demo::detail
