// Documents that refer to other documents, on both engines: the partner's
// open orders and the lines still to deliver (deliveries and receipts made
// from an order), and the documents still open for settlement (receipts
// and payments).
#include "DocumentFixture.h"

#include "domain/documents/EntryLines.h"
#include "domain/documents/OpenBalance.h"
#include "domain/documents/OrderLookups.h"

#include <QSqlQuery>
#include <QTest>

#include <map>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestSql::exec;
using TestDatabases::engineRows;

// Each slot with a matching `_data` slot runs once per row that engineRows() adds, and reads that
// row's `engine`; linesFromOrder has no data slot and works on in-memory lines only.
class TestDocLinks : public QObject
{
    Q_OBJECT

private slots:
    void openBalance_data() { engineRows(); }
    void openBalance();
    void openOrdersAndLines_data() { engineRows(); }
    void openOrdersAndLines();
    void linesFromOrder();
};

namespace {

// A header row of a trade document (or ZlInitMoney when `initType` > 0).
bool header(Tdm &dm, const QString &table, const QString &code, const QString &unit, bool audited, const char *bill,
            const char *discount, const char *settled, const QString &date, int initType = 0)
{
    // The dialect converts the parsed time into the value each engine's date column accepts. A
    // date string that does not match the format yields an invalid QDateTime.
    const Dialect d = dm.dialect();
    const QDateTime when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Opening balances go to ZlInitMoney with BillType = `initType`; `discount` is not used on
    // this path. The cases in openBalance expect type 1 rows on the "OUT" side and type 2 rows on
    // the "IN" side.
    if (initType > 0)
        return exec(dm, QStringLiteral("INSERT INTO ZlInitMoney (BillCode, BillType, dDate, UnitCode, TheUnit, InMan,"
                                       " BillMoney, GetedMoney, InNote, IsSH) VALUES (?, ?, ?, ?, '期初单位', '期初人', ?, ?, '期初', ?)"),
                    {code, initType, d.dateTimeValue(when), unit, Money::fromString(QString::fromLatin1(bill)).toVariant(),
                     Money::fromString(QString::fromLatin1(settled)).toVariant(), audited ? 1 : 0});
    // The SX tables take SXMan, CKJH takes JhMan, and every other table (CKTH here) takes ThMan.
    // The remark column is then derived from it, e.g. ThMan becomes ThNote.
    const QString person = table.startsWith(QLatin1String("SX")) ? QStringLiteral("SXMan")
                           : table == u"CKJH"                    ? QStringLiteral("JhMan")
                                                                 : QStringLiteral("ThMan");
    // The person column differs between tables: the chooser must read each one's.
    const QString note = QString(person).replace(QStringLiteral("Man"), QStringLiteral("Note"));
    // Amounts bound as doubles, as a REAL column holds them on SQLite.
    return exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, %2, %3, BillMoney, NotGetMoney,"
                                   " GetedMoney, IsSH) VALUES (?, ?, ?, '单位', '经手', '备注', ?, ?, ?, ?)")
                        .arg(table, person, note),
                {code, d.dateTimeValue(when), unit, QString::fromLatin1(bill).toDouble(),
                 QString::fromLatin1(discount).toDouble(), QString::fromLatin1(settled).toDouble(), audited ? 1 : 0});
}

// Turns the result into a canonical "code=open" string joined by spaces. The std::map sorts by
// bill code, so the comparison does not depend on the order the query returns. A repeated code
// keeps its last entry, and an empty list gives an empty string.
QString listed(const QList<OpenBalance::OpenDocument> &docs)
{
    std::map<QString, QString> byCode;
    for (const OpenBalance::OpenDocument &d : docs)
        byCode[d.billCode] = d.noPay.toString(-1);
    QStringList out;
    for (const auto &[code, open] : byCode)
        out.append(code + u'=' + open);
    return out.join(u' ');
}

} // namespace

void TestDocLinks::openBalance()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const QString k1 = QStringLiteral("K00001");
    bool ok = true;
    // The open amount is BillMoney - NotGetMoney - GetedMoney: 100 - 10 - 30 = 60. For the return
    // ST.1 the same formula is negated: -(25 - 5 - 0) = -20.
    ok &= header(dm, "SXCH", "SX.1", k1, true, "100", "10", "30", "2026-03-05 10:00:00");   // open 60
    ok &= header(dm, "SXCH", "SX.2", k1, true, "0.3", "0.1", "0.2", "2026-03-06 10:00:00"); // settled (0.3-0.1 is not 0.2 in REAL)
    ok &= header(dm, "SXCH", "SX.3", k1, false, "50", "0", "0", "2026-03-07 10:00:00");     // not audited
    ok &= header(dm, "SXCH", "SX.4", k1, true, "20", "20", "0", "2026-03-08 10:00:00");     // discount = amount
    // The rows for K00002 and K'01 must not show up under K00001. K'01 is used only by the quote
    // case below.
    ok &= header(dm, "SXCH", "SX.5", QStringLiteral("K00002"), true, "40", "0", "0", "2026-03-09 10:00:00");
    ok &= header(dm, "SXCH", "SX.6", QStringLiteral("K'01"), true, "10", "0", "0", "2026-03-09 10:00:00");
    ok &= header(dm, "SXTH", "ST.1", k1, true, "25", "5", "0", "2026-03-31 15:30:00");      // open -20
    ok &= header(dm, "ZlInitMoney", "YS.1", k1, true, "500", "0", "100", "2026-01-01 00:00:00", 1); // open 400
    ok &= header(dm, "ZlInitMoney", "YS.2", k1, true, "80", "0", "80", "2026-01-01 00:00:00", 1);   // settled
    ok &= header(dm, "ZlInitMoney", "YF.1", k1, true, "70", "0", "0", "2026-01-01 00:00:00", 2);
    ok &= header(dm, "CKJH", "JH.1", k1, true, "80", "0", "0", "2026-02-01 00:00:00");
    // This is a purchase return, so it is negated like ST.1: -(8 - 0 - 2) = -6. It appears only on
    // the "IN" side.
    ok &= header(dm, "CKTH", "TH.1", k1, true, "8", "0", "2", "2026-02-02 00:00:00");       // open -6
    QVERIFY(ok);

    // One check of OpenBalance::list: the request is type, partner and an optional date range. The
    // expected value is in listed() form, and an empty string means no open documents.
    struct Case
    {
        const char *name;
        OpenBalance::Request request;
        QString expected;
    };
    // ST.1 is dated 2026-03-31 15:30. The second case still expects it, so the end date must cover
    // the whole day and not stop at midnight.
    const QDate march1(2026, 3, 1), march31(2026, 3, 31);
    const QList<Case> cases = {
        {"sales side: partly settled, return negated, opening receivable",
         {QStringLiteral("OUT"), k1, {}, {}},
         QStringLiteral("ST.1=-20 SX.1=60 YS.1=400")},
        {"dated within March, the whole last day included",
         {QStringLiteral("OUT"), k1, march1, march31},
         QStringLiteral("ST.1=-20 SX.1=60")},
        {"a range before the documents", {QStringLiteral("OUT"), k1, QDate(2025, 1, 1), QDate(2025, 12, 31)}, {}},
        {"purchase side", {QStringLiteral("IN"), k1, {}, {}}, QStringLiteral("JH.1=80 TH.1=-6 YF.1=70")},
        {"unknown type lists nothing", {QStringLiteral("XX"), k1, {}, {}}, {}},
        {"partner code with a quote is matched literally", {QStringLiteral("OUT"), QStringLiteral("K'01"), {}, {}},
         QStringLiteral("SX.6=10")},
        {"code that would widen a spliced condition", {QStringLiteral("OUT"), QStringLiteral("x' OR '1'='1"), {}, {}}, {}},
    };
    // On a mismatch the message shows the actual listing, so the failing case can be read directly
    // from the output.
    for (const Case &c : cases) {
        const auto docs = OpenBalance::list(dm, c.request);
        QVERIFY2(docs.ok(), qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + docs.error()));
        QVERIFY2(listed(docs.value()) == c.expected,
                 qPrintable(QString::fromUtf8(c.name) + QStringLiteral(": ") + listed(docs.value())));
    }

    // The chooser's list for a type of no side runs and holds no rows.
    {
        // Builds the same source and columns the chooser uses for a type that is neither side.
        // Running it must succeed and return nothing, rather than fail on an empty or malformed
        // statement.
        const ListQuery none(OpenBalance::source({QStringLiteral("XX"), k1, {}, {}}, dm.dialect()), OpenBalance::columns(),
                             dm.dialect());
        QSqlQuery q = dm.query();
        QVERIFY(none.all().exec(q));
        QVERIFY(!q.next());
    }

    // Each table's own person column (ThMan on purchase returns).
    const auto in = OpenBalance::list(dm, {QStringLiteral("IN"), k1, {}, {}});
    QVERIFY(in.ok());
    // Codes starting with Y come from ZlInitMoney (InMan '期初人'). JH.1 and TH.1 read JhMan and
    // ThMan, which both hold '经手'.
    for (const OpenBalance::OpenDocument &d : in.value())
        QCOMPARE(d.person, d.billCode.startsWith(u'Y') ? QStringLiteral("期初人") : QStringLiteral("经手"));

    // Every amount of the delivery and, negated, of the return.
    const auto docs = OpenBalance::list(dm, {QStringLiteral("OUT"), k1, {}, {}});
    QVERIFY(docs.ok());
    // The order of amounts is bill, discount, bill minus discount, settled, open. The OUT list
    // holds only SX.1, ST.1 and YS.1, so the else branch checks YS.1.
    for (const OpenBalance::OpenDocument &d : docs.value()) {
        QStringList amounts = {d.billMoney.toString(-1), d.notGetMoney.toString(-1), d.getPay.toString(-1),
                               d.getedMoney.toString(-1), d.noPay.toString(-1)};
        if (d.billCode == u"SX.1") {
            QCOMPARE(amounts.join(u','), QStringLiteral("100,10,90,30,60"));
            QCOMPARE(d.dDate, QDate(2026, 3, 5));
            QCOMPARE(d.person, QStringLiteral("经手"));
            QCOMPARE(d.note, QStringLiteral("备注"));
        } else if (d.billCode == u"ST.1") {
            QCOMPARE(amounts.join(u','), QStringLiteral("-25,-5,-20,0,-20"));
        } else {
            QCOMPARE(amounts.join(u','), QStringLiteral("500,0,500,100,400"));
            QCOMPARE(d.person, QStringLiteral("期初人"));
        }
    }
}

void TestDocLinks::openOrdersAndLines()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const QDateTime when(QDate(2026, 3, 2), QTime(9, 0));
    const QVariant date = dm.dialect().dateTimeValue(when);
    // Inserts an order header. Sales orders (SXCHD) use SXMan/SXNote/GetWay and purchase orders
    // use JhMan/JhNote/FKWay. Every order gets warehouse 2, NotGetMoney 1.5 and state '未到货'.
    auto order = [&](const QString &table, const QString &code, const QString &unit, int audited, double qty,
                     double delivered) {
        const bool sales = table == u"SXCHD";
        return exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, ODate, %2, %3, %4, UnitCode, TheUnit, CKid,"
                                       " BillMoney, NotGetMoney, GetedMoney, IsSH, SHMan, DHState, BillQty, BillDHQty)"
                                       " VALUES (?, ?, ?, '李四', '订单备注', '月结', ?, '东方商贸', 2, 200, 1.5, 0, ?,"
                                       " '审核员', '未到货', ?, ?)")
                            .arg(table, sales ? QStringLiteral("SXMan") : QStringLiteral("JhMan"),
                                 sales ? QStringLiteral("SXNote") : QStringLiteral("JhNote"),
                                 sales ? QStringLiteral("GetWay") : QStringLiteral("FKWay")),
                    {code, date, date, unit, audited, qty, delivered});
    };
    bool ok = true;
    ok &= order("SXCHD", "SD.1", "K00001", 1, 15, 4);
    ok &= order("SXCHD", "SD.2", "K00001", 0, 15, 0);               // not audited
    // Delivered falls short of the ordered 0.7 only by float noise. The open list below leaves
    // SD.3 out, so such a difference counts as fully delivered.
    ok &= order("SXCHD", "SD.3", "K00001", 1, 0.7, 0.7 - 1e-12);   // delivered, up to REAL rounding
    ok &= order("SXCHD", "SD.4", "K00002", 1, 3, 0);
    ok &= order("CKJHD", "JD.1", "K00002", 1, 8, 0);
    ok &= exec(dm, QStringLiteral("INSERT INTO SXCHD_2 (BillCode, SH, SpCode, SpName, SpQty, SpDHQty, SpPrice, JK,"
                                  " JKPrice, SpMoney, SpNote) VALUES"
                                  " ('SD.1', 1, 'S00001', '甲', 10, 4, 12, 0.9, 10.8, 108, '备1'),"
                                  " ('SD.1', 2, 'S00002', '乙', 5, 5, 7.5, 1, 7.5, 37.5, ''),"
                                  " ('SD.1', 3, 'S00003', '丙', 2, NULL, 3, 1, 3, 6, ''),"
                                  " ('SD.4', 1, 'S00001', '甲', 3, 0, 12, 1, 12, 36, '')"));
    QVERIFY(ok);

    // Reads value() without checking ok(), so it is used only where success is expected.
    auto codes = [](const Result<QList<OrderLookups::OpenOrder>> &orders) {
        QStringList out;
        for (const OrderLookups::OpenOrder &o : orders.value())
            out.append(o.billCode);
        return out.join(u' ');
    };
    // Type 2 is the sales side and type 1 the purchase side. For K00001 only SD.1 qualifies: SD.2
    // is unaudited, SD.3 is delivered, and SD.4 belongs to K00002.
    auto k1 = OrderLookups::openOrders(dm, 2, QStringLiteral("K00001"));
    QVERIFY2(k1.ok(), qPrintable(k1.error()));
    QCOMPARE(codes(k1), QStringLiteral("SD.1"));
    const OrderLookups::OpenOrder &o = k1.value().constFirst();
    QCOMPARE(o.person, QStringLiteral("李四"));
    QCOMPARE(o.oDate, QDate(2026, 3, 2));
    QCOMPARE(o.billQty.toString(-1) + u'/' + o.billDHQty.toString(-1), QStringLiteral("15/4"));
    // An empty partner code lists the open sales orders of every partner.
    QCOMPARE(codes(OrderLookups::openOrders(dm, 2, QString())), QStringLiteral("SD.1 SD.4"));
    QCOMPARE(codes(OrderLookups::openOrders(dm, 1, QStringLiteral("K00002"))), QStringLiteral("JD.1"));
    // The quoted text is matched as a whole partner code, so no order comes back.
    QCOMPARE(codes(OrderLookups::openOrders(dm, 1, QStringLiteral("K00002' OR '1'='1"))), QString());
    // A type that is neither 1 nor 2 is an error, not an empty list.
    QVERIFY(!OrderLookups::openOrders(dm, 3, QString()).ok());

    // The lines still to deliver, in line order; a line never delivered counts.
    auto lines = OrderLookups::openLines(dm, 2, QStringLiteral(" SD.1 "));
    QVERIFY2(lines.ok(), qPrintable(lines.error()));
    QCOMPARE(lines->size(), 2);
    QCOMPARE(lines->at(0).spCode, QStringLiteral("S00001"));
    QCOMPARE(lines->at(0).remaining().toString(-1), QStringLiteral("6"));
    QCOMPARE(lines->at(0).jk.toString(-1), QStringLiteral("0.9"));
    QVERIFY(lines->at(0).checked);
    QCOMPARE(lines->at(1).spCode, QStringLiteral("S00003"));
    QCOMPARE(lines->at(1).remaining().toString(-1), QStringLiteral("2"));
    QCOMPARE(OrderLookups::openLines(dm, 2, QStringLiteral("SD.1' OR '1'='1"))->size(), 0);

    // header() returns a failure only on error. A missing order is a success with an empty value,
    // as the SD.9 check shows.
    auto h = OrderLookups::header(dm, 2, QStringLiteral("SD.1"));
    QVERIFY(h.ok() && h.value());
    QCOMPARE(h.value()->ckId, 2);
    QCOMPARE(h.value()->moneyType, QStringLiteral("月结"));
    QCOMPARE(h.value()->note, QStringLiteral("订单备注"));
    QCOMPARE(h.value()->notGetMoney.toString(-1), QStringLiteral("1.5"));
    // A purchase order's settlement type is FKWay, its remark JhNote.
    auto purchase = OrderLookups::header(dm, 1, QStringLiteral("JD.1"));
    QVERIFY(purchase.ok() && purchase.value());
    QCOMPARE(purchase.value()->moneyType + u'/' + purchase.value()->note, QStringLiteral("月结/订单备注"));
    auto none = OrderLookups::header(dm, 2, QStringLiteral("SD.9"));
    QVERIFY(none.ok() && !none.value());
}

void TestDocLinks::linesFromOrder()
{
    // PriceSet and MoneySet give the display patterns; "0.00" formats prices and amounts to two
    // decimals.
    Settings s;
    s.PriceSet = QStringLiteral("0.00");
    s.MoneySet = QStringLiteral("0.00");
    // The grid starts with two rows. Row 0 already holds "OLD", which fillFromOrder overwrites
    // rather than appends after.
    EntryLines lines(2);
    lines.row(0).spCode = QStringLiteral("OLD"); // replaced
    OrderLookups::OrderLine a;
    a.spCode = QStringLiteral("S1");
    a.spName = QStringLiteral("甲");
    a.spQty = Money::fromInt(10);
    a.spDHQty = Money::fromInt(4);
    a.spPrice = Money::fromString(u"10.005");
    a.jk = Money::fromString(u"0.9");
    a.jkPrice = Money::fromString(u"9.0045");
    a.spMoney = Money::fromInt(90);
    a.spNote = QStringLiteral("备注");
    OrderLookups::OrderLine skipped = a;
    skipped.spCode = QStringLiteral("S2");
    skipped.checked = false;
    OrderLookups::OrderLine b = a;
    b.spCode = QStringLiteral("S3");
    OrderLookups::OrderLine c = a;
    c.spCode = QStringLiteral("S4");
    // Only lines with `checked` set are copied (S2 is skipped). Rows are filled from row 0, more
    // rows are added as needed, and `sh` counts 1, 2, 3.
    OrderLookups::fillFromOrder(lines, {a, skipped, b, c}, s);
    // Three ticked lines in a grid of two rows: the grid grows.
    QCOMPARE(lines.rowCount(), 3);
    QCOMPARE(lines.row(0).spCode, QStringLiteral("S1"));
    QCOMPARE(lines.row(1).spCode, QStringLiteral("S3"));
    QCOMPARE(lines.row(2).spCode, QStringLiteral("S4"));
    QCOMPARE(lines.row(2).sh, 3);
    // What is still to deliver, at the order's price; the arithmetic ran.
    QCOMPARE(lines.row(0).qty->toString(-1), QStringLiteral("6"));
    // 10.005 × 0.9 = 9.0045, shown as 9.00 under PriceSet.
    QCOMPARE(lines.text(0, EntryField::DiscountedPrice, s), QStringLiteral("9.00"));
    // 54.00 is 6 × 9.00. Using the unrounded 9.0045 would give 54.027, so the amount is computed
    // from the rounded price.
    QCOMPARE(lines.text(0, EntryField::Amount, s), QStringLiteral("54.00"));
    QCOMPARE(lines.row(0).spNote, QStringLiteral("备注"));
    // Three equal rows: 3 × 54 = 162.
    QCOMPARE(lines.totals().money.toString(-1), QStringLiteral("162"));
}

QTEST_MAIN(TestDocLinks)
#include "tst_doclinks.moc"
