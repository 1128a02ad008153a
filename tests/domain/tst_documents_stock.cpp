// The warehouse documents through the document service on both engines:
// other receipts (SPRK) and issues (SPCK), stock takes (KCPD) and transfers
// (CKDB) — their stock and cost, the exact reversal of their audit, their
// checks, a stock take audited against deliveries on another connection,
// and the integrity check's replay of them.
#include "DocumentFixture.h"

#include "domain/documents/DocumentLists.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryDraft.h"
#include "domain/documents/StockEntry.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QTest>

#include <barrier>
#include <thread>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestDatabases::engineRows;
using TestSql::count;
using Outcome = DocResult::Outcome;

class TestDocumentsStock : public QObject
{
    Q_OBJECT

private slots:
    void otherReceiptsAndIssues_data();
    void otherReceiptsAndIssues() { runSteps(); }
    void stockTakes_data();
    void stockTakes() { runSteps(); }
    void transfers_data();
    void transfers() { runSteps(); }
    void checks_data() { engineRows(); }
    void checks();
    void amountsUseMoneyFormat_data() { engineRows(); }
    void amountsUseMoneyFormat();
    void stockTakeRacesDelivery_data() { engineRows(); }
    void stockTakeRacesDelivery();
    void descriptors();

private:
    void runSteps();
};

namespace {

// The code must name a kind that DocumentKinds::find knows, because its result is dereferenced
// without a check.
const DocumentKind &kind(const char *code) { return *DocumentKinds::find(QString::fromLatin1(code)); }

// Returns "count@cost" for one goods in one warehouse, or "none" when no stock row exists there at
// all. That differs from a row that exists but was emptied: the transfer cancel leaves "0@0" in
// the second warehouse, not "none".
QString stateText(Tdm &dm, int warehouse, const QString &code)
{
    const auto s = stockOf(dm, warehouse, code);
    return s ? s->count.toString(-1) + u'@' + s->cost.toString(-1) : QStringLiteral("none");
}

QString bothWarehouses(Tdm &dm, const QString &code)
{
    return stateText(dm, MainWarehouse, code) + u'|' + stateText(dm, SecondWarehouse, code);
}

// Adds one row per engine, named "SQLite: name" and "PostgreSQL: name". Each row carries engine,
// steps and after in the column order stepColumns declares, so stepColumns must run first in each
// _data function.
void addRow(const char *name, const QStringList &steps, const QStringList &after)
{
    for (const auto &[engineName, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}})
        QTest::addRow("%s: %s", engineName, name) << engine << steps << after;
}

void stepColumns()
{
    QTest::addColumn<Engine>("engine");
    // All of goods 1. "RK 10 5" an other receipt of 10 at 5 into the main
    // warehouse (audited), "RK2 …" into the second one, "CK 3" an other
    // issue, "SX 3" a sales delivery, "PD 10" a stock take counting 10,
    // "PDsave 10" one only saved (counted now) and "PDaudit" its audit,
    // "DB 5 20" a transfer of 5 (amount typed 20) from the main warehouse
    // to the second, "cancel RK" the audit of the last such document
    // cancelled.
    QTest::addColumn<QStringList>("steps");
    // Main|second warehouse after each step, SpCount@SpMoney or "none".
    QTest::addColumn<QStringList>("after");
}

// Builds a one-line stock take of goods 1 in the main warehouse. SpPDQty is the counted quantity
// and SpSysQty is the book stock read now (0 without a row). spQty is their difference: 12 on book
// and 10 counted give SpSysQty 12 and spQty -2. The rows below show that the audit books against
// the stock found at audit time, not against this figure.
Document stockTakeOf(Tdm &dm, const QString &counted)
{
    Document doc = makeDocument(dm, kind("KCPD"), MainWarehouse, {});
    DocumentLine line;
    line.sh = 1;
    line.spCode = goods(1);
    line.spName = QStringLiteral("名称") + goods(1);
    line.extra.insert(QStringLiteral("SpPDQty"), Money::fromString(counted).toVariant());
    const auto onBook = stockOf(dm, MainWarehouse, goods(1));
    line.extra.insert(QStringLiteral("SpSysQty"), (onBook ? onBook->count : Money()).toVariant());
    line.spQty = Money::fromString(counted) - (onBook ? onBook->count : Money());
    doc.lines.append(line);
    return doc;
}

// The document gets warehouse -1 because a transfer names its two warehouses in extra, as OutCK
// and InCK. The line has price 4 and the typed amount, and neither decides the receiving cost in
// the rows below.
Document transferOf(Tdm &dm, const QString &qty, const QString &amount, int from, int to)
{
    Document doc = makeDocument(dm, kind("CKDB"), -1, {{goods(1), qty, QStringLiteral("4"), {}, amount}});
    doc.extra.insert(QStringLiteral("OutCK"), from);
    doc.extra.insert(QStringLiteral("InCK"), to);
    return doc;
}

} // namespace

// Receipts average by value: 10 at 3 plus 10 at 5 is (30 + 50) / 20 = 4.
void TestDocumentsStock::otherReceiptsAndIssues_data()
{
    stepColumns();
    addRow("10 at 5 into 10 at 3 gives 20 at 4; the cancel restores",
           {"RK 10 3", "RK 10 5", "cancel RK"}, {"10@3|none", "20@4|none", "10@3|none"});
    addRow("into a warehouse without a stock row: the line's price", {"RK 5 7"}, {"5@7|none"});
    addRow("into a row at quantity 0: the line's price", {"RK 5 2", "CK 5", "RK 3 6"},
           {"5@2|none", "0@2|none", "3@6|none"});
    addRow("a receipt of -5 into 5 leaves 0 and keeps the cost", {"RK 5 3", "RK -5 3"}, {"5@3|none", "0@3|none"});
    // "cancel RK" reverses only the latest receipt, "RK 4 9", because last keeps one number per
    // word. Taking 4 from 0 leaves -4, and the cost stays 9.
    addRow("a cancel at quantity 0 takes the line's price", {"RK 5 3", "CK 5", "RK 4 9", "CK 4", "cancel RK"},
           {"5@3|none", "0@3|none", "4@9|none", "0@9|none", "-4@9|none"});
    // Issuing 5 from 2 at 3 leaves -3 at 3. The cancel adds the 5 back to give 2 at 3.
    addRow("an issue beyond the stock goes negative and keeps the cost", {"RK 2 3", "CK 5", "cancel CK"},
           {"2@3|none", "-3@3|none", "2@3|none"});
    // Mended: the new row had no cost (NULL).
    addRow("an issue creates a missing row with cost 0", {"CK 2"}, {"-2@0|none"});
}

// Traces of the "after the count" row: 12 at 3; the saved take changes nothing; the delivery of 3
// gives 9; the audit finds 9 and books +1 to reach the count of 10; the cancel takes the 1 off
// again, leaving 9.
void TestDocumentsStock::stockTakes_data()
{
    stepColumns();
    addRow("12 counted as 10 books -2; the cancel gives 12 back", {"RK 12 3", "PD 10", "cancel PD"},
           {"12@3|none", "10@3|none", "12@3|none"});
    // Mended: the difference was rounded to the quantity format ("0.").
    addRow("the exact difference is booked", {"RK 12.5 2", "PD 12", "cancel PD"},
           {"12.5@2|none", "12@2|none", "12.5@2|none"});
    // Mended: the difference read when the sheet was written (-2) was
    // booked, leaving 7 where 10 were counted.
    addRow("a delivery audited after the count: the book stock is the count",
           {"RK 12 3", "PDsave 10", "SX 3", "PDaudit", "cancel PD"},
           {"12@3|none", "12@3|none", "9@3|none", "10@3|none", "9@3|none"});
    // The take finds 12 and books -2 to reach 10. The later delivery of 3 then leaves 7.
    addRow("a delivery audited after the take comes off the count", {"RK 12 3", "PD 10", "SX 3"},
           {"12@3|none", "10@3|none", "7@3|none"});
    // The take empties the row to 0 but keeps its cost of 2.5. The next receipt meets quantity 0,
    // so it takes its own price: 2 at 3.
    addRow("counting 0 empties the row and keeps the cost", {"RK 4 2.5", "PD 0", "RK 2 3"},
           {"4@2.5|none", "0@2.5|none", "2@3|none"});
}

// Receiving into a row that holds stock averages by value. 5 at 2 plus 5 at 3 is 25 / 10 = 2.5. In
// the uneven row, 7 × 1.1111 + 2 × 3.3333 = 14.4443 over 9 shows as 1.6049, and the cancel must
// still give back 1.1111.
void TestDocumentsStock::transfers_data()
{
    stepColumns();
    // Mended: B was booked at the typed amount (20 / 5 = 4): value was made.
    addRow("5 from A (10 at 3) to B without a row: B at A's cost", {"RK 10 3", "DB 5 20", "cancel DB"},
           {"10@3|none", "5@3|5@3", "10@3|0@0"});
    addRow("into B holding 5 at 2", {"RK 10 3", "RK2 5 2", "DB 5 20", "cancel DB"},
           {"10@3|none", "10@3|5@2", "5@3|10@2.5", "10@3|5@2"});
    addRow("a scanned line at price 0 still moves the value", {"RK 10 3", "RK2 5 2", "DB 5 0"},
           {"10@3|none", "10@3|5@2", "5@3|10@2.5"});
    addRow("averages that do not divide are restored exactly",
           {"RK 3 3.3333", "RK2 7 1.1111", "DB 2 0", "cancel DB"},
           {"3@3.3333|none", "3@3.3333|7@1.1111", "1@3.3333|9@1.6049", "3@3.3333|7@1.1111"});
    // Neither warehouse has a row. The sender's row is created at -2 with cost 0 and the
    // receiver's at 2 with cost 0. The cancel leaves both rows in place at 0@0.
    addRow("from a warehouse without stock: quantity only", {"DB 2 8", "cancel DB"}, {"-2@0|2@0", "0@0|0@0"});
}

void TestDocumentsStock::runSteps()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    // With a whole-number quantity format, the "12.5" stock-take row shows that the difference
    // booked is exact and not formatted.
    dm.settings().CountSet = QStringLiteral("0.");
    DocumentService service(dm);

    // RK2 is filed under RK (see below), so "cancel RK" reverses the latest receipt into either
    // warehouse. PDaudit files the audited take under PD.
    QHash<QString, QString> last; // step word -> number
    // PDsave sets this and PDaudit audits it. A table must list PDsave before PDaudit.
    QString savedTake;
    static const QHash<QString, QString> codes = {{"RK", "SPRK"}, {"RK2", "SPRK"}, {"CK", "SPCK"}, {"SX", "SXCH"},
                                                  {"JH", "CKJH"}, {"PD", "KCPD"}, {"DB", "CKDB"}};
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList w = steps.at(i).split(u' ');
        const QString word = w.at(0);
        // The word after "cancel" is looked up in codes for the kind, and in last for the number.
        if (word == u"cancel") {
            const DocResult r = service.cancel(*DocumentKinds::find(codes.value(w.at(1))), last.value(w.at(1)));
            QVERIFY2(r.ok(), qPrintable(r.message));
        } else if (word == u"PDaudit") {
            const DocResult r = service.audit(kind("KCPD"), savedTake);
            QVERIFY2(r.ok(), qPrintable(r.message));
            last.insert(QStringLiteral("PD"), savedTake);
        } else {
            // PDsave builds the same stock take as PD; only the audit is left out.
            const QString code = codes.value(word == u"PDsave" ? QStringLiteral("PD") : word);
            const DocumentKind &k = *DocumentKinds::find(code);
            Document doc;
            if (code == u"KCPD") {
                doc = stockTakeOf(dm, w.at(1));
            } else if (code == u"CKDB") {
                doc = transferOf(dm, w.at(1), w.at(2), MainWarehouse, SecondWarehouse);
            } else {
                // "CK 5" and "SX 3" give no price, so 10 is used. Every such document gets an
                // in/out type because the check refuses SPRK and SPCK without one, as checks()
                // shows.
                doc = makeDocument(dm, k, word == u"RK2" ? SecondWarehouse : MainWarehouse,
                                   {{goods(1), w.at(1), w.value(2, QStringLiteral("10"))}});
                doc.extra.insert(QStringLiteral("InOutType"), QStringLiteral("其它"));
            }
            // Each step's document must pass the service's check before it is saved. A row that
            // breaks a check fails here and not at the audit.
            const DocResult checked = service.check(doc, true);
            QVERIFY2(checked.ok(), qPrintable(checked.message));
            const DocResult saved = service.saveNew(doc);
            QVERIFY2(saved.ok(), qPrintable(steps.at(i) + u' ' + saved.message));
            // A saved take keeps the SpSysQty read when stockTakeOf ran. Only the audit moves
            // stock.
            if (word == u"PDsave") {
                savedTake = doc.billCode;
            } else {
                const DocResult r = service.audit(k, doc.billCode);
                QVERIFY2(r.ok(), qPrintable(r.message));
                last.insert(word == u"RK2" ? QStringLiteral("RK") : word, doc.billCode);
            }
        }
        // Checking after every step lets a failure name the step, the state found and the state
        // expected.
        QVERIFY2(bothWarehouses(dm, goods(1)) == after.at(i),
                 qPrintable(QStringLiteral("after %1: %2, expected %3")
                                .arg(steps.at(i), bothWarehouses(dm, goods(1)), after.at(i))));
    }
    // A transfer's line carries the value it moved: the sender's cost.
    if (last.contains(QStringLiteral("DB"))) {
        auto stored = service.load(kind("CKDB"), last.value(QStringLiteral("DB")));
        QVERIFY(stored.ok());
        const DocumentLine &line = stored->lines.first();
        QCOMPARE(line.amount(), line.qty() * line.price());
        QCOMPARE(stored->billMoney, line.amount());
    }
    // The integrity check replays the same history to the same stock.
    auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(report.ok(), qPrintable(report.error()));
    QStringList findings;
    for (const Integrity::Finding &f : report->findings)
        findings.append(f.line());
    QVERIFY2(report->ok(), qPrintable(findings.join(u'\n')));
}

void TestDocumentsStock::checks()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    // Transfers: both warehouses, never the same one (also at audit).
    Document db = transferOf(dm, QStringLiteral("1"), QStringLiteral("3"), MainWarehouse, MainWarehouse);
    DocResult r = service.check(db, true);
    QCOMPARE(r.message, QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"));
    QCOMPARE(r.focus, QStringLiteral("cbbInCK"));
    QVERIFY(service.saveNew(db).ok());
    r = service.audit(kind("CKDB"), db.billCode);
    QCOMPARE(r.outcome, Outcome::Refused);
    QCOMPARE(r.message, QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"));
    QVERIFY(!stockOf(dm, MainWarehouse, goods(1)));
    // InCK is put back before OutCK is removed, so each message is tested with only one side
    // missing.
    db.extra.remove(QStringLiteral("InCK"));
    QCOMPARE(service.check(db, true).message, QStringLiteral("请选择调入的仓库。"));
    db.extra.insert(QStringLiteral("InCK"), SecondWarehouse);
    db.extra.remove(QStringLiteral("OutCK"));
    QCOMPARE(service.check(db, true).message, QStringLiteral("请选择调出的仓库。"));

    // Receipts and issues name their type and warehouse.
    Document rk = makeDocument(dm, kind("SPRK"), MainWarehouse, {{goods(1), "1", "2"}});
    QCOMPARE(service.check(rk, true).message, QStringLiteral("请选择入库类型。"));
    rk.extra.insert(QStringLiteral("InOutType"), QStringLiteral("赠品"));
    QVERIFY(service.check(rk, true).ok());
    // ckId -1 stands for no warehouse chosen; the check then asks for the receiving warehouse.
    rk.ckId = -1;
    QCOMPARE(service.check(rk, true).message, QStringLiteral("请选择入库仓库。"));
    Document ck = makeDocument(dm, kind("SPCK"), MainWarehouse, {{goods(1), "1", "2"}});
    QCOMPARE(service.check(ck, true).message, QStringLiteral("请选择出库类型。"));

    // Stock takes: a count that is a number >= 0, each goods once.
    Document pd = stockTakeOf(dm, QStringLiteral("5"));
    QVERIFY(service.check(pd, true).ok());
    // An unparseable count and an empty count both get the "incomplete" message. Only a parsed
    // negative gets the message that names its row.
    pd.lines[0].extra.insert(QStringLiteral("SpPDQty"), QStringLiteral("1.2.3"));
    QCOMPARE(service.check(pd, true).message, QStringLiteral("表格中的商品资料填写不完整。"));
    pd.lines[0].extra.insert(QStringLiteral("SpPDQty"), QVariant());
    QCOMPARE(service.check(pd, true).message, QStringLiteral("表格中的商品资料填写不完整。"));
    pd.lines[0].extra.insert(QStringLiteral("SpPDQty"), Money::fromInt(-1).toVariant());
    QCOMPARE(service.check(pd, true).message, QStringLiteral("第1行的实际库存不能小于 0。"));
    pd = stockTakeOf(dm, QStringLiteral("5"));
    // A copy of the first line, renumbered to 2, repeats the goods code.
    pd.lines.append(pd.lines.first());
    pd.lines.last().sh = 2;
    QVERIFY(service.check(pd, true).message.startsWith(QStringLiteral("表格中已存在相同编码的货品信息")));
    // A stored negative count is refused at the audit too.
    pd = stockTakeOf(dm, QStringLiteral("5"));
    QVERIFY(service.saveNew(pd).ok());
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE KCPD_2 SET SpPDQty = -3")));
    r = service.audit(kind("KCPD"), pd.billCode);
    QCOMPARE(r.outcome, Outcome::Refused);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo")), 0);

    // The stock question compares each goods' total on the sending side.
    dm.settings().NoOutStock = 1;
    Document in = makeDocument(dm, kind("SPRK"), MainWarehouse, {{goods(1), "3", "2"}});
    in.extra.insert(QStringLiteral("InOutType"), QStringLiteral("赠品"));
    QVERIFY(service.saveNew(in).ok());
    QVERIFY(service.audit(kind("SPRK"), in.billCode).ok());
    Document out = makeDocument(dm, kind("SPCK"), MainWarehouse, {{goods(1), "2", "2"}, {goods(1), "2", "2"}});
    auto shortages = service.stockShortages(out);
    QVERIFY(shortages.ok());
    QCOMPARE(shortages->size(), 1);
    QCOMPARE(shortages->first().quantity, Money::fromInt(4));
    Document move = transferOf(dm, QStringLiteral("3"), QStringLiteral("0"), MainWarehouse, SecondWarehouse);
    QCOMPARE(service.stockShortages(move)->size(), 0);
    move = transferOf(dm, QStringLiteral("1"), QStringLiteral("0"), SecondWarehouse, MainWarehouse);
    QCOMPARE(service.stockShortages(move)->size(), 1); // no row in the second warehouse: 0
}

void TestDocumentsStock::amountsUseMoneyFormat()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    // With the price format at whole numbers and the money format at two decimals, 3 × 2.50 must
    // stay 7.5 in both the row and the bill total.
    dm.settings().PriceSet = QStringLiteral("0.");
    dm.settings().MoneySet = QStringLiteral("0.00");
    for (const char *code : {"SPRK", "SPCK", "CKDB"}) {
        EntryDraft draft(dm, kind(code));
        Document header = draft.startNew();
        GoodsPick g;
        g.spCode = goods(1);
        g.spName = QStringLiteral("商品1");
        EntryDraft::Typed typed;
        typed.qty = Money::fromInt(3);
        typed.price = Money::fromString(u"2.50");
        QVERIFY(draft.enterGoods(0, g, typed, MainWarehouse).ok());
        // Mended: 3 x 2.50 was rounded with the price format to 8.
        QCOMPARE(draft.lines().row(0).amount.value_or(Money()), Money::fromString(u"7.5"));
        QCOMPARE(draft.document(header).billMoney, Money::fromString(u"7.5"));
    }
    // A stock take's row: the book stock and the exact difference.
    EntryRow row;
    row.spCode = goods(1);
    QCOMPARE(StockEntry::enterCount(dm, row, MainWarehouse, Money::fromInt(3)).error(),
             QStringLiteral("该仓库下没有此商品存在。"));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney) VALUES (1, ?, 12.5, 2)"),
                          {goods(1)}));
    QVERIFY(StockEntry::enterCount(dm, row, MainWarehouse, Money::fromInt(12)).ok());
    QCOMPARE(row.qty.value_or(Money()), Money::fromString(u"-0.5"));
}

// Two workstations: a stock take of goods 1 and a delivery of 3 of it,
// audited at the same moment, many times over. Whichever commits first,
// the take books against the stock its audit found: a delivery after it
// leaves count − delivery, one before it leaves the count.
void TestDocumentsStock::stockTakeRacesDelivery()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    // Each round uses its own goods, r + 1, so rounds never share stock. Every round saves a
    // receipt of 12 at 3 (audited), a take counting 10 and a delivery of 3 before any thread
    // starts.
    constexpr int Rounds = 12;
    QStringList takes, deliveries;
    for (int r = 0; r < Rounds; ++r) {
        const QString code = goods(r + 1);
        Document in = makeDocument(dm, kind("SPRK"), MainWarehouse, {{code, "12", "3"}});
        in.extra.insert(QStringLiteral("InOutType"), QStringLiteral("期初"));
        QVERIFY(service.saveNew(in).ok());
        QVERIFY(service.audit(kind("SPRK"), in.billCode).ok());
        Document pd = stockTakeOf(dm, QStringLiteral("10"));
        // Only the code is changed after stockTakeOf, which read goods 1's book stock. The result
        // does not rest on that figure, since the audit books against the stock it finds.
        pd.lines[0].spCode = code;
        QVERIFY(service.saveNew(pd).ok());
        takes.append(pd.billCode);
        Document sx = makeDocument(dm, kind("SXCH"), MainWarehouse, {{code, "3", "12"}});
        QVERIFY(service.saveNew(sx).ok());
        deliveries.append(sx.billCode);
    }
    const ConnectionConfig config = set.config();
    // Both threads meet at the barrier each round, so the take and the delivery of the same round
    // are audited together. A thread that cannot connect arrives and drops instead, so the other
    // thread is not left waiting at the barrier.
    std::barrier sync(2);
    QString failures[2];
    auto workstation = [&](int id) {
        // Each thread opens its own connection from the set's config, so the two audits race in
        // the database rather than on one shared dm. The service is destroyed before its
        // connection is closed.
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
            const DocResult a = id == 0 ? mine->audit(kind("KCPD"), takes.at(r)) : mine->audit(kind("SXCH"), deliveries.at(r));
            if (!a.ok())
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
    // A lower journal ID means an earlier commit. Take first: 12 becomes 10 (booking -2), and the
    // delivery then leaves 7. Delivery first: 12 becomes 9, and the take books +1 to reach 10.
    int takeFirst = 0;
    for (int r = 0; r < Rounds; ++r) {
        // The audit journal is in commit order.
        const int takeId = count(dm, QStringLiteral("SELECT ID FROM AuditJournal WHERE BillCode = ?"), {takes.at(r)});
        const int deliveryId = count(dm, QStringLiteral("SELECT ID FROM AuditJournal WHERE BillCode = ?"), {deliveries.at(r)});
        const bool first = takeId < deliveryId;
        takeFirst += first;
        const auto s = stockOf(dm, MainWarehouse, goods(r + 1));
        QVERIFY(s);
        QCOMPARE(s->count, first ? Money::fromInt(10 - 3) : Money::fromInt(10));
        // The take's line holds what it booked against.
        const Money booked = Money::fromVariant(
            TestSql::scalar(dm, QStringLiteral("SELECT SpQty FROM KCPD_2 WHERE BillCode = ?"), {takes.at(r)}));
        QCOMPARE(booked, first ? Money::fromInt(-2) : Money::fromInt(1));
    }
    // Either order is correct, so the split is reported and not asserted.
    qInfo("take committed first in %d of %d rounds", takeFirst, Rounds);
    auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(report.ok() && report->ok(), "integrity check not clean after the race");
}

void TestDocumentsStock::descriptors()
{
    // Every list, search and note column, and every line column the list page's detail grid asks
    // for, must exist on the kind.
    for (const char *code : {"SPRK", "SPCK", "KCPD", "CKDB"}) {
        const DocumentKind &k = kind(code);
        QVERIFY(k.posting);
        for (const KindListColumn &c : k.listColumns)
            QVERIFY2(k.hasColumn(c.column), qPrintable(k.code + u' ' + c.column));
        for (const SearchColumn &c : k.searchColumns)
            QVERIFY2(k.hasColumn(c.column), qPrintable(k.code + u' ' + c.column));
        for (const QString &note : k.noteColumns)
            QVERIFY2(k.hasColumn(note), qPrintable(k.code + u' ' + note));
        // The list page's detail grid asks only for columns the lines have.
        for (const ListColumn &c : DocumentLists::lineColumns(k))
            QVERIFY2(k.hasLineColumn(c.field), qPrintable(k.code + u' ' + c.field));
    }
    // These are the same keys transferOf stores the two warehouses under.
    QCOMPARE(kind("CKDB").warehouseColumns, QStringList({QStringLiteral("OutCK"), QStringLiteral("InCK")}));
    QCOMPARE(kind("KCPD").listTitle, QStringLiteral("商品库存盘点单管理"));
    // The check on save is on for the kinds that take stock out (SPCK, CKDB) and off for other
    // receipts (SPRK).
    QVERIFY(kind("SPCK").stockCheckOnSave);
    QVERIFY(kind("CKDB").stockCheckOnSave);
    QVERIFY(!kind("SPRK").stockCheckOnSave);
}

QTEST_GUILESS_MAIN(TestDocumentsStock)
#include "tst_documents_stock.moc"
