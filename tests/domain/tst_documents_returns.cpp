// Purchase returns (CKTH) and sales returns (SXTH) through the document
// service on both engines: their stock and cost, the exact reversal of their
// audit, returns linked to the receipt or delivery they reverse, and the
// integrity check's replay of them.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QTest>

#include <barrier>
#include <mutex>
#include <thread>
#include <tuple>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestDatabases::engineRows;
using TestSql::count;
using TestSql::exec;
using Outcome = DocResult::Outcome;

class TestDocumentsReturns : public QObject
{
    Q_OBJECT

private slots:
    void purchaseReturnCost_data();
    void purchaseReturnCost() { runSteps(); }
    void salesReturnCost_data();
    void salesReturnCost() { runSteps(); }
    void linkedReturns_data() { engineRows(); }
    void linkedReturns();
    void concurrentLinkedReturns_data();
    void concurrentLinkedReturns();
    void descriptors();

private:
    void runSteps();
};

namespace {

const DocumentKind &kind(const char *code) { return *DocumentKinds::find(QString::fromLatin1(code)); }

QString costText(Tdm &dm, int warehouse, const QString &code)
{
    const auto s = stockOf(dm, warehouse, code);
    return s ? s->count.toString(-1) + u'@' + s->cost.toString(-1) : QStringLiteral("none");
}

// Rows of one table on both engines.
void addRow(const char *name, const QStringList &steps, const QStringList &after)
{
    for (const auto &[engineName, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}})
        QTest::addRow("%s: %s", engineName, name) << engine << steps << after;
}

void stepColumns()
{
    QTest::addColumn<Engine>("engine");
    // "JH 10 9.75" a receipt of 10 at 9.75 (audited), "SX", "TH", "ST" the
    // same for a delivery and the returns, "JH 10 10 0.85" with a discount,
    // "TH 2+2 9" two lines of the same goods, "cancel TH" the audit of the
    // last return cancelled. All of goods 1 in the main warehouse.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("after"); // SpCount@SpMoney after each step
}

} // namespace

void TestDocumentsReturns::purchaseReturnCost_data()
{
    stepColumns();
    addRow("the Part's example: 4 of 10 at 9.75 for 36", {"JH 10 9.75", "TH 4 9", "cancel TH"},
           {"10@9.75", "6@10.25", "10@9.75"});
    // Mended: the cancel computed 9 (the line price) instead of restoring 10.
    addRow("returning everything keeps the cost; its cancel restores it", {"JH 4 10", "TH 4 9", "cancel TH"},
           {"4@10", "0@10", "4@10"});
    // Mended: (5 x 10 - 60) / 1 = -10.
    addRow("a return above the average never makes the cost negative", {"JH 5 10", "TH 4 15", "cancel TH"},
           {"5@10", "1@10", "5@10"});
    addRow("from a warehouse without a stock row: -q at p, cancel back to nothing", {"TH 3 10", "cancel TH"},
           {"-3@10", "0@0"});
    addRow("a cancel after the cost moved since uses the average", {"JH 10 10", "TH 5 12", "JH 5 10", "cancel TH"},
           {"10@10", "5@8", "10@9", "15@10"});
    addRow("two lines of the same goods move as one", {"JH 10 10", "TH 2+2 13", "cancel TH"},
           {"10@10", "6@8", "10@10"});
}

void TestDocumentsReturns::salesReturnCost_data()
{
    stepColumns();
    addRow("goods come back at the cost on hand", {"JH 10 8", "SX 4 12", "ST 2 12", "cancel ST"},
           {"10@8", "6@8", "8@8", "6@8"});
    // Mended: the new row kept the cost 0 and the receipt averaged with it (5).
    addRow("into a warehouse without a stock row the line's price is the cost", {"ST 2 12", "JH 2 10"},
           {"2@12", "4@11"});
    addRow("its cancel takes the goods out again", {"ST 2 12", "cancel ST", "JH 2 10"}, {"2@12", "0@12", "2@10"});
    addRow("a return into sold-out stock leaves the cost", {"JH 2 8", "SX 2 12", "ST 1 12 0.5"},
           {"2@8", "0@8", "1@8"});
}

void TestDocumentsReturns::runSteps()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    QHash<QString, QString> last; // kind prefix -> number
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList w = steps.at(i).split(u' ');
        if (w.at(0) == u"cancel") {
            const QString k = w.at(1) == u"TH" ? QStringLiteral("CKTH") : QStringLiteral("SXTH");
            const DocResult r = service.cancel(*DocumentKinds::find(k), last.value(w.at(1)));
            QVERIFY2(r.ok(), qPrintable(r.message));
        } else {
            static const QHash<QString, QString> codes = {
                {"JH", "CKJH"}, {"SX", "SXCH"}, {"TH", "CKTH"}, {"ST", "SXTH"}};
            const DocumentKind &k = *DocumentKinds::find(codes.value(w.at(0)));
            QList<LineInput> lines;
            for (const QString &q : w.at(1).split(u'+'))
                lines.append({goods(1), q, w.at(2), w.value(3)});
            Document doc = makeDocument(dm, k, MainWarehouse, lines);
            QVERIFY2(service.saveNew(doc).ok(), qPrintable(steps.at(i)));
            const DocResult r = service.audit(k, doc.billCode);
            QVERIFY2(r.ok(), qPrintable(r.message));
            last.insert(w.at(0), doc.billCode);
        }
        QVERIFY2(costText(dm, MainWarehouse, goods(1)) == after.at(i),
                 qPrintable(QStringLiteral("after %1: %2, expected %3")
                                .arg(steps.at(i), costText(dm, MainWarehouse, goods(1)), after.at(i))));
    }
    // The integrity check replays the same history to the same stock.
    auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(report.ok(), qPrintable(report.error()));
    QStringList findings;
    for (const Integrity::Finding &f : report->findings)
        findings.append(f.line());
    QVERIFY2(report->ok(), qPrintable(findings.join(u'\n')));
}

void TestDocumentsReturns::linkedReturns()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    for (const auto &[originalCode, returnCode, word] :
         {std::tuple{"CKJH", "CKTH", "采购进货单"}, std::tuple{"SXCH", "SXTH", "销售出货单"}}) {
        const DocumentKind &original = kind(originalCode);
        const DocumentKind &ret = kind(returnCode);
        // The original: 5 of goods 1 and 2 of goods 2.
        Document o = makeDocument(dm, original, MainWarehouse, {{goods(1), "5", "10"}, {goods(2), "2", "10"}});
        QVERIFY(service.saveNew(o).ok());
        auto returnOf = [&](const QString &reference, QList<LineInput> lines) {
            Document r = makeDocument(dm, ret, MainWarehouse, lines);
            r.dBillCode = reference;
            const DocResult saved = service.saveNew(r);
            return saved.ok() ? service.audit(ret, r.billCode) : saved;
        };
        // Nothing was moved by an unaudited original.
        DocResult r = returnOf(o.billCode, {{goods(1), "1", "10"}});
        QCOMPARE(r.outcome, Outcome::Refused);
        QCOMPARE(r.message, QStringLiteral("%1 %2 尚未审核，不能按它退货。").arg(QString::fromUtf8(word), o.billCode));
        QVERIFY(service.audit(original, o.billCode).ok());

        const DocResult firstReturn = returnOf(o.billCode, {{goods(1), "3", "10"}});
        QVERIFY2(firstReturn.ok(), qPrintable(firstReturn.message));
        // 3 returned before, 3 more of 5 is too many; the message names it.
        r = returnOf(o.billCode, {{goods(2), "1", "10"}, {goods(1), "2", "10"}, {goods(1), "1", "10"}});
        QCOMPARE(r.outcome, Outcome::Refused);
        QCOMPARE(r.message, QStringLiteral("商品【%1】的退货数量 3 超出%2 %3 的数量 5（已退 3），不能审核。")
                                .arg(goods(1), QString::fromUtf8(word), o.billCode));
        // Goods that the original did not hold.
        r = returnOf(o.billCode, {{goods(3), "1", "10"}});
        QCOMPARE(r.outcome, Outcome::Refused);
        QVERIFY(r.message.startsWith(QStringLiteral("商品【%1】").arg(goods(3))));
        // Exactly what is left is fine; the refused returns stay saved, unaudited.
        const DocResult rest = returnOf(o.billCode, {{goods(1), "2", "10"}, {goods(2), "2", "10"}});
        QVERIFY2(rest.ok(), qPrintable(rest.message));
        QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IsSH = 0").arg(ret.code)), 3);
        // Another partner's document is not the original of this return.
        Document other = makeDocument(dm, original, MainWarehouse, {{goods(1), "5", "10"}});
        other.unitCode = original.partnerRole == PartnerRole::Customer ? QStringLiteral("K00002") : QStringLiteral("K00001");
        QVERIFY(service.saveNew(other).ok());
        QVERIFY(service.audit(original, other.billCode).ok());
        r = returnOf(other.billCode, {{goods(1), "1", "10"}});
        QCOMPARE(r.outcome, Outcome::Refused);
        QVERIFY2(r.message.contains(QStringLiteral("另一往来单位")), qPrintable(r.message));
        // A reference that names no such document is only a text.
        QVERIFY(returnOf(QStringLiteral("客户电话通知"), {{goods(1), "9", "10"}}).ok());
        // A cancelled return no longer counts against the original.
        QVERIFY(returnOf(o.billCode, {{goods(1), "1", "10"}}).outcome == Outcome::Refused);
        QVERIFY(service.cancel(ret, firstReturn.billCode).ok());
        const DocResult again = returnOf(o.billCode, {{goods(1), "3", "10"}});
        QVERIFY2(again.ok(), qPrintable(again.message));

        // The original keeps its audit while audited returns name it; the
        // refusal names them and changes nothing.
        const QString stockBefore = costText(dm, MainWarehouse, goods(1));
        const QString journal = QStringLiteral("SELECT COUNT(*) FROM AuditJournal");
        const int journalBefore = count(dm, journal);
        r = service.cancel(original, o.billCode);
        QCOMPARE(r.outcome, Outcome::Refused);
        QCOMPARE(r.message, QStringLiteral("%1 %2 已被单据 %3、%4 引用，不能去审。")
                                .arg(QString::fromUtf8(word), o.billCode, rest.billCode, again.billCode));
        QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillCode = ? AND IsSH = 1").arg(original.code),
                       {o.billCode}),
                 1);
        QCOMPARE(costText(dm, MainWarehouse, goods(1)), stockBefore);
        QCOMPARE(count(dm, journal), journalBefore);
        // Unaudited returns and another partner's original do not hold it.
        QVERIFY(service.cancel(ret, rest.billCode).ok());
        r = service.cancel(original, o.billCode);
        QCOMPARE(r.outcome, Outcome::Refused);
        QCOMPARE(r.message, QStringLiteral("%1 %2 已被单据 %3 引用，不能去审。")
                                .arg(QString::fromUtf8(word), o.billCode, again.billCode));
        QVERIFY(service.cancel(ret, again.billCode).ok());
        r = service.cancel(original, o.billCode);
        QVERIFY2(r.ok(), qPrintable(r.message));
        QVERIFY(service.cancel(original, other.billCode).ok());
    }
}

void TestDocumentsReturns::concurrentLinkedReturns_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<bool>("cancelReceipt"); // the second workstation un-audits the receipt instead
    for (Engine e : TestDatabases::allEngines()) {
        QTest::addRow("%s: two returns", TestDatabases::engineName(e)) << e << false;
        QTest::addRow("%s: a return and the receipt's cancel", TestDatabases::engineName(e)) << e << true;
    }
}

void TestDocumentsReturns::concurrentLinkedReturns()
{
    QFETCH(Engine, engine);
    QFETCH(bool, cancelReceipt);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const DocumentKind &JH = kind("CKJH");
    const DocumentKind &TH = kind("CKTH");

    // Rounds of: a receipt of 5, two returns of 3 of it audited at once by
    // two workstations, or one return audited while the other workstation
    // un-audits the receipt. Exactly one of each pair may pass.
    constexpr int Rounds = 4;
    QStringList returns[2];
    QStringList receipts;
    for (int r = 0; r < Rounds; ++r) {
        Document o = makeDocument(dm, JH, MainWarehouse, {{goods(1), "5", "10"}});
        QVERIFY(service.saveNew(o).ok());
        QVERIFY(service.audit(JH, o.billCode).ok());
        receipts.append(o.billCode);
        for (QStringList &list : returns) {
            Document t = makeDocument(dm, TH, MainWarehouse, {{goods(1), "3", "10"}});
            t.dBillCode = o.billCode;
            QVERIFY(service.saveNew(t).ok());
            list.append(t.billCode);
        }
    }
    const ConnectionConfig config = set.config();
    std::barrier sync(2);
    int passed = 0, refused = 0;
    QString failures[2];
    std::mutex m;
    auto workstation = [&](int id) {
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            failures[id] = s.error();
            for (int r = 0; r < Rounds; ++r)
                sync.arrive_and_drop();
            return;
        }
        auto mine = std::make_unique<DocumentService>(ws);
        for (int r = 0; r < Rounds; ++r) {
            sync.arrive_and_wait();
            const DocResult a = cancelReceipt && id == 1 ? mine->cancel(JH, receipts.at(r))
                                                         : mine->audit(TH, returns[id].at(r));
            std::lock_guard lock(m);
            if (a.ok())
                ++passed;
            else if (a.outcome == Outcome::Refused)
                ++refused;
            else
                failures[id] += a.message + u'\n';
        }
        mine.reset();
        ws.close();
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    QCOMPARE(passed, Rounds);
    QCOMPARE(refused, Rounds);
    // No audited return is left naming an un-audited receipt.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKTH t JOIN CKJH j ON j.BillCode = t.DBillCode"
                                      " WHERE t.IsSH = 1 AND j.IsSH = 0")),
             0);
    if (!cancelReceipt)
        QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("%1@10").arg(2 * Rounds));
}

void TestDocumentsReturns::descriptors()
{
    for (const char *code : {"CKTH", "SXTH"}) {
        const DocumentKind &k = kind(code);
        QVERIFY(k.posting);
        QCOMPARE(k.footerSums.join(u','), QStringLiteral("单据金额,优惠金额,本单应退,已退金额,未退金额,单据数量"));
        QCOMPARE(k.searchColumns.size(), 13);
        for (const KindListColumn &c : k.listColumns)
            QVERIFY2(c.column == u"GetPay" || c.column == u"NoPay" || k.hasColumn(c.column), qPrintable(c.column));
        for (const SearchColumn &c : k.searchColumns)
            QVERIFY2(k.hasColumn(c.column), qPrintable(c.column));
    }
    QCOMPARE(kind("CKTH").check.partnerBlank, QStringLiteral("请选择待退货的供应商名称。"));
    QCOMPARE(kind("SXTH").check.warehouseBlank, QStringLiteral("请选择退货仓库。"));
    QVERIFY(kind("CKTH").stockCheckOnSave);
    QVERIFY(!kind("SXTH").stockCheckOnSave);
}

QTEST_GUILESS_MAIN(TestDocumentsReturns)
#include "tst_documents_returns.moc"
