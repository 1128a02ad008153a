// Purchase orders (CKJHD) and sales orders (SXCHD) through the document
// service on both engines: saving and auditing them, the progress the
// receipts and deliveries made from them book, what keeps that progress
// true, and two workstations booking against one order at once.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"
#include "domain/documents/OrderLookups.h"
#include "domain/documents/OrderRules.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QSqlQuery>
#include <QTest>

#include <barrier>
#include <mutex>
#include <thread>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestDatabases::engineRows;
using TestSql::count;
using TestSql::exec;
using Outcome = DocResult::Outcome;

class TestDocumentsOrders : public QObject
{
    Q_OBJECT

private slots:
    void progress_data();
    void progress();
    void refusals_data();
    void refusals();
    void lineByLineAndDiscount_data() { engineRows(); }
    void lineByLineAndDiscount();
    void concurrentReceiptsOfOneOrder_data() { engineRows(); }
    void concurrentReceiptsOfOneOrder();
    void descriptors();
};

namespace {

const DocumentKind &kind(const QString &code) { return *DocumentKinds::find(code); }

void kindRows()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("orderKind");
    QTest::addColumn<QString>("documentKind");
    for (const auto &[engineName, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}}) {
        QTest::addRow("%s: purchase order", engineName) << engine << QStringLiteral("CKJHD") << QStringLiteral("CKJH");
        QTest::addRow("%s: sales order", engineName) << engine << QStringLiteral("SXCHD") << QStringLiteral("SXCH");
    }
}

struct OrderState
{
    QString lines; // SpDHQty of each line in line order, "4,0"
    QString total; // BillDHQty
    QString state; // DHState
};

OrderState stateOf(Tdm &dm, const DocumentKind &order, const QString &code)
{
    OrderState s;
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT SpDHQty FROM %1 WHERE BillCode = ? ORDER BY SH").arg(order.linesTable));
    q.addBindValue(code);
    q.exec();
    QStringList lines;
    while (q.next())
        lines.append(Money::fromVariant(q.value(0)).toString(-1));
    s.lines = lines.join(u',');
    q.prepare(QStringLiteral("SELECT BillDHQty, DHState FROM %1 WHERE BillCode = ?").arg(order.code));
    q.addBindValue(code);
    q.exec();
    if (q.next()) {
        s.total = Money::fromVariant(q.value(0)).toString(-1);
        s.state = q.value(1).toString();
    }
    return s;
}

QString progressText(Tdm &dm, const DocumentKind &order, const QString &code)
{
    const OrderState s = stateOf(dm, order, code);
    return s.lines + u'|' + s.total + u'|' + s.state;
}

// A document made from the order as the entry form makes it: the open
// lines with what is left of each (their order line's ID kept), scaled to
// `quantities` when given.
Document fromOrder(Tdm &dm, const DocumentKind &docKind, const QString &orderCode, const QStringList &quantities = {})
{
    const auto lines = OrderLookups::openLines(dm, OrderLookups::flagOf(docKind), orderCode);
    Document doc = makeDocument(dm, docKind, MainWarehouse, {});
    doc.dBillCode = orderCode;
    int i = 0;
    for (const OrderLookups::OrderLine &l : lines.value()) {
        if (i < quantities.size() && quantities.at(i).isEmpty()) {
            ++i;
            continue;
        }
        DocumentLine line;
        line.sh = int(doc.lines.size()) + 1;
        line.spCode = l.spCode;
        line.spName = l.spName;
        line.spQty = i < quantities.size() ? Money::fromString(quantities.at(i)) : l.remaining();
        line.spPrice = l.spPrice;
        line.jk = l.jk;
        DocumentMath::computeLine(line, dm.settings());
        line.extra.insert(QStringLiteral("DLineID"), l.id);
        doc.lines.append(line);
        ++i;
    }
    return doc;
}

QString check(Tdm &dm)
{
    auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    if (!report)
        return report.error();
    QStringList findings;
    for (const Integrity::Finding &f : report->findings)
        findings.append(f.line());
    return findings.join(u'\n');
}

} // namespace

void TestDocumentsOrders::progress_data() { kindRows(); }

// The Part's examples: 10 ordered, 4 then 6 received; more than ordered;
// every cancel reverses exactly; the integrity check agrees throughout.
void TestDocumentsOrders::progress()
{
    QFETCH(Engine, engine);
    QFETCH(QString, orderKind);
    QFETCH(QString, documentKind);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const DocumentKind &OK = kind(orderKind);
    const DocumentKind &DK = kind(documentKind);
    const int flag = OrderLookups::flagOf(DK);

    Document order = makeDocument(dm, OK, MainWarehouse, {{goods(1), "10", "10"}, {goods(2), "5", "2", "0.9"}});
    order.notGetMoney = Money::fromString(u"5");
    QVERIFY(service.saveNew(order).ok());
    QVERIFY(order.billCode.startsWith(OK.prefix));
    auto stored = service.load(OK, order.billCode);
    QVERIFY(stored.ok());
    QCOMPARE(stored->billQty.toString(-1), QStringLiteral("15"));
    QCOMPARE(stored->getedMoney.toString(-1), QStringLiteral("104")); // 100 + 9 - 5: the net amount
    QCOMPARE(stored->moneyType, QStringLiteral("现金"));
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("0,0|0|未到货"));
    // Not offered before its audit; the audit only marks it.
    QCOMPARE(OrderLookups::openOrders(dm, flag, stored->unitCode)->size(), 0);
    const DocResult audited = service.audit(OK, order.billCode);
    QVERIFY2(audited.ok(), qPrintable(audited.message));
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo")), 0);
    QCOMPARE(OrderLookups::openOrders(dm, flag, stored->unitCode)->size(), 1);

    // 4 of goods 1, then the rest (6 and 5): partly, then fully delivered.
    Document first = fromOrder(dm, DK, order.billCode, {"4", ""});
    QVERIFY(service.saveNew(first).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("0,0|0|未到货")); // saved is not counted
    QVERIFY(service.audit(DK, first.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("4,0|4|部份到货"));
    Document rest = fromOrder(dm, DK, order.billCode);
    QCOMPARE(rest.lines.size(), 2);
    QCOMPARE(rest.lines.at(0).qty().toString(-1), QStringLiteral("6"));
    QVERIFY(service.saveNew(rest).ok());
    QVERIFY(service.audit(DK, rest.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("10,5|15|全部到货"));
    QCOMPARE(OrderLookups::openOrders(dm, flag, stored->unitCode)->size(), 0);
    QCOMPARE(check(dm), QString());

    // Cancelling the audit that completed it opens it again; then nothing.
    QVERIFY(service.cancel(DK, rest.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("4,0|4|部份到货"));
    const DocResult refused = service.cancel(OK, order.billCode);
    QCOMPARE(refused.outcome, Outcome::Refused);
    QCOMPARE(refused.message, QStringLiteral("该订货单据已经入库生效，不能去审。"));
    QVERIFY(service.cancel(DK, first.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("0,0|0|未到货"));
    QCOMPARE(check(dm), QString());

    // More than ordered is taken and shown.
    Document more = fromOrder(dm, DK, order.billCode, {"12", "5"});
    QVERIFY(service.saveNew(more).ok());
    QVERIFY(service.audit(DK, more.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("12,5|17|全部到货"));
    // A line of goods not on the order moves stock but no order quantity.
    Document extra = makeDocument(dm, DK, MainWarehouse, {{goods(7), "3", "1"}});
    extra.dBillCode = order.billCode;
    QVERIFY(service.saveNew(extra).ok());
    QVERIFY(service.audit(DK, extra.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("12,5|17|全部到货"));
    QCOMPARE(check(dm), QString());
}

void TestDocumentsOrders::refusals_data() { kindRows(); }

// An order named by documents is not changed under them, whichever state
// those documents are in, and the refusal says which they are.
void TestDocumentsOrders::refusals()
{
    QFETCH(Engine, engine);
    QFETCH(QString, orderKind);
    QFETCH(QString, documentKind);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const DocumentKind &OK = kind(orderKind);
    const DocumentKind &DK = kind(documentKind);

    Document order = makeDocument(dm, OK, MainWarehouse, {{goods(1), "10", "10"}});
    QVERIFY(service.saveNew(order).ok());
    // A document naming the order while it is not audited yet: saved, but
    // not audited before the order is.
    Document doc = makeDocument(dm, DK, MainWarehouse, {{goods(1), "3", "10"}});
    doc.dBillCode = order.billCode;
    QVERIFY(service.saveNew(doc).ok());
    DocResult r = service.audit(DK, doc.billCode);
    QCOMPARE(r.outcome, Outcome::Refused);
    QCOMPARE(r.message, QStringLiteral("%1 %2 尚未审核，不能审核按它开出的单据。").arg(OK.title, order.billCode));
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("0|0|未到货"));

    const QString named = QStringLiteral("%1 %2 已被单据 %3 引用，不能").arg(OK.title, order.billCode, doc.billCode);
    // Modify and delete of the unaudited order.
    Document changed = service.load(OK, order.billCode).value();
    changed.lines[0].spQty = Money::fromInt(20);
    r = service.saveExisting(changed);
    QCOMPARE(r.outcome, Outcome::Refused);
    QCOMPARE(r.message, named + QStringLiteral("修改。"));
    r = service.remove(OK, order.billCode);
    QCOMPARE(r.outcome, Outcome::Refused);
    QCOMPARE(r.message, named + QStringLiteral("删除。"));
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM %1").arg(OK.linesTable)), 1);
    // Cancel of the audited order while the document is saved, not audited.
    QVERIFY(service.audit(OK, order.billCode).ok());
    r = service.cancel(OK, order.billCode);
    QCOMPARE(r.outcome, Outcome::Refused);
    QCOMPARE(r.message, named + QStringLiteral("去审。"));
    // Once the document is gone the order is free again.
    QVERIFY(service.remove(DK, doc.billCode).ok());
    QVERIFY(service.cancel(OK, order.billCode).ok());
    QVERIFY(service.saveExisting(changed).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("0|0|未到货"));

    // A deleted order's number cannot be named: a new document naming it is
    // refused, so a later order under the same number books nothing of it.
    QVERIFY(service.remove(OK, order.billCode).ok());
    Document late = makeDocument(dm, DK, MainWarehouse, {{goods(1), "3", "10"}});
    late.dBillCode = order.billCode;
    r = service.saveNew(late);
    QCOMPARE(r.outcome, Outcome::Invalid);
    QCOMPARE(r.message, QStringLiteral("%1 %2 不存在。").arg(OK.title, order.billCode));
    QCOMPARE(r.focus, QStringLiteral("edtDBillCode"));
    // Nor an order of another partner.
    Document other = makeDocument(dm, OK, MainWarehouse, {{goods(1), "10", "10"}});
    other.unitCode = DK.partnerRole == PartnerRole::Customer ? QStringLiteral("K00002") : QStringLiteral("K00001");
    QVERIFY(service.saveNew(other).ok());
    late.dBillCode = other.billCode;
    r = service.saveNew(late);
    QCOMPARE(r.outcome, Outcome::Invalid);
    QVERIFY2(r.message.contains(QStringLiteral("另一往来单位")), qPrintable(r.message));
}

// Each line books against the order line it was copied from; the discount
// of the order is carried only as far as it is unused; quantities are
// summed exactly whatever the display format; modifying an order keeps
// what was delivered.
void TestDocumentsOrders::lineByLineAndDiscount()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    dm.settings().CountSet = QStringLiteral("0.");
    DocumentService service(dm);
    const DocumentKind &OK = kind(QStringLiteral("CKJHD"));
    const DocumentKind &DK = kind(QStringLiteral("CKJH"));

    // Two lines of the same goods, 5 and 5, and 2.5 of another.
    Document order = makeDocument(dm, OK, MainWarehouse,
                                  {{goods(1), "5", "10"}, {goods(1), "5", "10"}, {goods(2), "2.5", "4"}});
    order.notGetMoney = Money::fromInt(20);
    QVERIFY(service.saveNew(order).ok());
    QCOMPARE(service.load(OK, order.billCode)->billQty.toString(-1), QStringLiteral("12.5"));
    QVERIFY(service.audit(OK, order.billCode).ok());
    QCOMPARE(OrderRules::unusedDiscount(dm, DK, order.billCode, QString()).value().toString(-1), QStringLiteral("20"));

    // Mended: 5 + 3 went to the first line.
    Document receipt = fromOrder(dm, DK, order.billCode, {"5", "3", "2.5"});
    receipt.notGetMoney = OrderRules::unusedDiscount(dm, DK, order.billCode, QString()).value() - Money::fromInt(12);
    QVERIFY(service.saveNew(receipt).ok());
    QVERIFY(service.audit(DK, receipt.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("5,3,2.5|10.5|部份到货"));
    // Only the second line is still open, with 2.
    const auto open = OrderLookups::openLines(dm, 1, order.billCode);
    QCOMPARE(open->size(), 1);
    QCOMPARE(open->at(0).remaining().toString(-1), QStringLiteral("2"));
    // Mended: the second document got the whole 20 off again.
    QCOMPARE(OrderRules::unusedDiscount(dm, DK, order.billCode, QString()).value().toString(-1), QStringLiteral("12"));
    QCOMPARE(OrderRules::unusedDiscount(dm, DK, order.billCode, receipt.billCode).value().toString(-1),
             QStringLiteral("20"));
    Document last = fromOrder(dm, DK, order.billCode);
    last.notGetMoney = OrderRules::unusedDiscount(dm, DK, order.billCode, QString()).value();
    QVERIFY(service.saveNew(last).ok());
    QVERIFY(service.audit(DK, last.billCode).ok());
    // Mended: with quantities shown without decimals 12.5 was stored as 13
    // and the order stayed partly delivered for ever.
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("5,5,2.5|12.5|全部到货"));
    QCOMPARE(OrderRules::unusedDiscount(dm, DK, order.billCode, QString()).value().toString(-1), QStringLiteral("0"));
    // A line typed by hand books on the first line of its goods.
    QVERIFY(service.cancel(DK, last.billCode).ok());
    Document typed = makeDocument(dm, DK, MainWarehouse, {{goods(1), "1", "10"}});
    typed.dBillCode = order.billCode;
    QVERIFY(service.saveNew(typed).ok());
    QVERIFY(service.audit(DK, typed.billCode).ok());
    QCOMPARE(progressText(dm, OK, order.billCode), QStringLiteral("6,3,2.5|11.5|部份到货"));
    QCOMPARE(check(dm), QString());

    // Mended: a modified order lost its delivered quantities (older data
    // may hold an unaudited order with progress).
    Document plain = makeDocument(dm, OK, MainWarehouse, {{goods(3), "4", "1"}});
    QVERIFY(service.saveNew(plain).ok());
    QVERIFY(exec(dm, QStringLiteral("UPDATE CKJHD_2 SET SpDHQty = 1 WHERE BillCode = ?"), {plain.billCode}));
    QVERIFY(exec(dm, QStringLiteral("UPDATE CKJHD SET BillDHQty = 1, DHState = ? WHERE BillCode = ?"),
                 {QStringLiteral("部份到货"), plain.billCode}));
    Document edited = service.load(OK, plain.billCode).value();
    edited.notes = {QStringLiteral("改")};
    QVERIFY(service.saveExisting(edited).ok());
    QCOMPARE(progressText(dm, OK, plain.billCode), QStringLiteral("1|1|部份到货"));
}

void TestDocumentsOrders::concurrentReceiptsOfOneOrder()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const DocumentKind &OK = kind(QStringLiteral("SXCHD"));
    const DocumentKind &DK = kind(QStringLiteral("SXCH"));

    Document order = makeDocument(dm, OK, MainWarehouse, {{goods(1), "100", "1"}, {goods(2), "100", "1"}});
    QVERIFY(service.saveNew(order).ok());
    QVERIFY(service.audit(OK, order.billCode).ok());
    constexpr int Rounds = 4;
    QStringList mine[2];
    for (int r = 0; r < Rounds; ++r)
        for (QStringList &list : mine) {
            Document d = fromOrder(dm, DK, order.billCode, {"1", "2"});
            QVERIFY(service.saveNew(d).ok());
            list.append(d.billCode);
        }
    const ConnectionConfig config = set.config();
    std::barrier sync(2);
    QString failures[2];
    auto workstation = [&](int id) {
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            failures[id] = s.error();
            for (int r = 0; r < Rounds; ++r)
                sync.arrive_and_drop();
            return;
        }
        auto service = std::make_unique<DocumentService>(ws);
        for (int r = 0; r < Rounds; ++r) {
            sync.arrive_and_wait();
            const DocResult a = service->audit(DK, mine[id].at(r));
            if (!a.ok())
                failures[id] += a.message + u'\n';
        }
        service.reset();
        ws.close();
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    QCOMPARE(progressText(dm, OK, order.billCode),
             QStringLiteral("%1,%2|%3|部份到货").arg(2 * Rounds).arg(4 * Rounds).arg(6 * Rounds));
    QCOMPARE(check(dm), QString());
}

void TestDocumentsOrders::descriptors()
{
    for (const char *code : {"CKJHD", "SXCHD"}) {
        const DocumentKind &k = kind(QString::fromLatin1(code));
        QVERIFY(k.posting);
        QVERIFY(OrderRules::isOrder(k));
        QCOMPARE(k.searchColumns.size(), 12);
        for (const KindListColumn &c : k.listColumns)
            QVERIFY2(k.hasColumn(c.column), qPrintable(c.column));
        for (const SearchColumn &c : k.searchColumns)
            QVERIFY2(k.hasColumn(c.column), qPrintable(c.column));
    }
    QCOMPARE(kind(QStringLiteral("CKJHD")).footerSums.join(u','), QStringLiteral("单据金额,优惠金额,本单应付,订货总数量,到货数量"));
    QCOMPARE(kind(QStringLiteral("SXCHD")).moneyTypeColumn(), QStringLiteral("GetWay"));
    QCOMPARE(kind(QStringLiteral("SXCHD")).check.partnerBlank, QStringLiteral("请选择销售客户。"));
    QVERIFY(!OrderRules::isOrder(kind(QStringLiteral("SXCH"))));
}

QTEST_GUILESS_MAIN(TestDocumentsOrders)
#include "tst_documents_orders.moc"
