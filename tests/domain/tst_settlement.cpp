// Receipts (SXSK) and payments (JHFK) on both engines: allocations settle
// documents exactly and their cancel takes it back, the limits of an
// allocation hold at save and at audit (also when two workstations audit at
// once), advances are re-checked at audit, and settled documents keep
// their audit.
#include "DocumentFixture.h"

#include "data/schema/SchemaBuilder.h"
#include "data/schema/SchemaDef.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/OpenBalance.h"
#include "domain/documents/SettlementRules.h"
#include "domain/documents/SettlementEntry.h"
#include "domain/documents/SettlementService.h"
#include "domain/integrity/IntegrityCheck.h"
#include "domain/operators/ReminderCounts.h"

#include <QTest>

#include <barrier>
#include <mutex>
#include <thread>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestDatabases::engineRows;
using TestSql::count;
using TestSql::exec;
using TestSql::scalar;
using Outcome = DocResult::Outcome;

// Each test slot with a _data slot runs once per row that the data slot adds. The rows from
// engineRows() must carry the "engine" column that every such test fetches with QFETCH. The other
// data slots add their own columns per engine by using TestDatabases::allEngines(). Each run opens
// its own account set and seeds it, so no test depends on another's rows.
class TestSettlement : public QObject
{
    Q_OBJECT

private slots:
    void workedExamples_data();
    void workedExamples();
    void paymentMirrors_data() { engineRows(); }
    void paymentMirrors();
    void refusals_data();
    void refusals();
    void twoWorkstationsOverAllocate_data();
    void twoWorkstationsOverAllocate();
    void advance_data() { engineRows(); }
    void advance();
    void settledDocumentsKeepTheirAudit_data() { engineRows(); }
    void settledDocumentsKeepTheirAudit();
    void remindersFall_data() { engineRows(); }
    void remindersFall();
    void olderSetGetsFigureColumns_data() { engineRows(); }
    void olderSetGetsFigureColumns();
    void chosenDocumentsFillTheGrid_data();
    void chosenDocumentsFillTheGrid();
};

namespace {

// Lets the data rows give amounts as text, such as "950.01", and compare them as Money.
Money money(const QString &text) { return Money::fromString(text); }

// Dereferences the lookup result unchecked, so only codes that DocumentKinds knows may be passed
// here.
const DocumentKind &kind(const char *code) { return *DocumentKinds::find(QString::fromLatin1(code)); }

// The fixture's master data, an account and 100 of goods 1 in stock.
int seed(Tdm &dm)
{
    // Any failed step returns -1, which every caller's QVERIFY(bankId > 0) turns into a failure.
    if (!seedMasterData(dm))
        return -1;
    // The account starts with BankMoney 0, so tests can compare the balance with Money() before an
    // audit and with the settled total after it.
    if (!exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney) VALUES ('6222-1', '基本户', 1000, 0)")))
        return -1;
    DocumentService service(dm);
    // Later deliveries draw goods 1 from this purchase; the heaviest user, the advance rows of
    // twoWorkstationsOverAllocate, delivers 2 × 10 per round over 3 rounds, 60 in all.
    Document in = makeDocument(dm, kind("CKJH"), MainWarehouse, {{goods(1), "100", "8"}});
    if (!service.saveNewAndAudit(in).audit.ok())
        return -1;
    // Callers use the returned value as the account id: they pass it to bank() and
    // Settlement::setBank().
    return count(dm, QStringLiteral("SELECT iID FROM ZlBank WHERE BankCode = '6222-1'"));
}

// An audited trade document: "SX:qty:price[:discount]" (delivery), "ST:qty:price" (sales return).
QString tradeDocument(Tdm &dm, const QString &spec)
{
    const QStringList p = spec.split(u':');
    // Only "SX", "ST" and "JH" are matched; any other prefix, such as the "TH" of paymentMirrors,
    // gives a CKTH document.
    const DocumentKind &k = p.at(0) == u"SX" ? kind("SXCH") : p.at(0) == u"ST" ? kind("SXTH")
                          : p.at(0) == u"JH" ? kind("CKJH") : kind("CKTH");
    Document d = makeDocument(dm, k, MainWarehouse, {{goods(1), p.at(1), p.at(2)}});
    // An optional fourth field sets notGetMoney. For example, "SX:10:100:50" bills 10 × 100 = 1000
    // with 50 not collected, which the worked examples expect to leave 950 open.
    if (p.size() > 3)
        d.notGetMoney = money(p.at(3));
    const SaveAuditResult r = DocumentService(dm).saveNewAndAudit(d);
    // A failed save or audit returns an empty code, and every caller checks for that before using
    // it.
    return r.save.ok() && r.audit.ok() ? d.billCode : QString();
}

// Builds an unsaved settlement header with no lines; save assigns billCode. The default partner
// K00001 is the partner whose deliveries the tests look up with proposed(), and a different
// partner is passed to test the partner checks.
Document settlement(const DocumentKind &k, int bankId, const QString &partner = QStringLiteral("K00001"))
{
    Document doc;
    doc.kind = &k;
    doc.dDate = QDate::currentDate();
    doc.person = QStringLiteral("张三");
    doc.notes = {QStringLiteral("货款")};
    doc.unitCode = partner;
    doc.theUnit = QStringLiteral("往来单位");
    // The account is set through Settlement::setBank; refusals passes -1 here for its "no account"
    // case.
    Settlement::setBank(doc, bankId);
    return doc;
}

void addLine(Document &doc, const QString &code, std::optional<Money> amount)
{
    // Finds the settled kind from the document's code. When nothing matches, the line gets an
    // empty bill type instead of failing here, and save is left to reject it.
    const SettledKind *k = SettlementSides::of(*doc.kind)->byBillCode(code);
    // Row numbers are 1-based: the count before the append, plus one.
    doc.lines.append(Settlement::line(int(doc.lines.size()) + 1, code, k ? k->billType : QString(), amount));
}

// The amount the chooser proposes for a document: its whole open amount.
std::optional<Money> proposed(Tdm &dm, const QString &type, const QString &partner, const QString &code)
{
    // Lists one type's open documents for one partner, with the two further filter fields left
    // empty.
    auto open = OpenBalance::list(dm, {type, partner, {}, {}});
    // A failed listing and a code that is not listed both give nullopt. Tests rely on this to see
    // that a fully settled document is no longer proposed.
    if (open)
        for (const OpenBalance::OpenDocument &d : open.value())
            if (d.billCode == code)
                return d.noPay;
    return std::nullopt;
}

Money settledOf(Tdm &dm, const QString &table, const QString &code)
{
    // The table name is put into the SQL text and only the code is bound, so table must be one of
    // the trade tables the tests name.
    return Money::fromVariant(scalar(dm, QStringLiteral("SELECT GetedMoney FROM %1 WHERE BillCode = ?").arg(table), {code}));
}

Money bank(Tdm &dm, int id)
{
    return Money::fromVariant(scalar(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = ?"), {id}));
}

// Anything that does not start with "SX" maps to SXTH, so this is only right for the receipt-side
// codes of workedExamples.
QString tableOf(const QString &code) { return code.startsWith(u"SX") ? QStringLiteral("SXCH") : QStringLiteral("SXTH"); }

QStringList findings(Tdm &dm)
{
    QStringList lines;
    // If the check itself fails, the error becomes the single finding, so callers' isEmpty()
    // checks fail and print it.
    auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    if (!report)
        return {report.error()};
    for (const auto &f : report.value().findings)
        lines.append(f.line());
    return lines;
}

} // namespace

// ---- the worked examples ----------------------------------------------------------

void TestSettlement::workedExamples_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QStringList>("documents");  // trade documents, see tradeDocument()
    QTest::addColumn<QStringList>("proposed");   // the chooser's proposal for each
    // The three figures are separated by '/' and split in workedExamples.
    QTest::addColumn<QStringList>("figures");    // each line's BillMoney/NotGetMoney/GetedMoney as saved
    QTest::addColumn<QStringList>("settled");    // each document's GetedMoney after the audit
    QTest::addColumn<QString>("total");
    for (Engine e : TestDatabases::allEngines()) {
        // 10 × 100 = 1000 with a discount of 50: the chooser proposes 950, the stored line keeps
        // 1000/50/0, and the audit settles 950 on the delivery.
        QTest::addRow("%s: delivery 1000 less 50 discount", TestDatabases::engineName(e))
            << e << QStringList{"SX:10:100:50"} << QStringList{"950"} << QStringList{"1000/50/0"} << QStringList{"950"}
            << QStringLiteral("950");
        // The return is proposed as -100, so the total is 300 - 100 = 200. Its GetedMoney after
        // the audit is still the positive 100.
        QTest::addRow("%s: delivery 300 and return 100", TestDatabases::engineName(e))
            << e << QStringList{"SX:3:100", "ST:1:100"} << QStringList{"300", "-100"}
            << QStringList{"300/0/0", "-100/0/0"} << QStringList{"300", "100"} << QStringLiteral("200");
    }
}

void TestSettlement::workedExamples()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, documents);
    QFETCH(QStringList, proposed);
    QFETCH(QStringList, figures);
    QFETCH(QStringList, settled);
    QFETCH(QString, total);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int bankId = seed(dm);
    QVERIFY(bankId > 0);
    const DocumentKind &SK = kind("SXSK");
    QStringList codes;
    Document receipt = settlement(SK, bankId);
    for (int i = 0; i < documents.size(); ++i) {
        const QString code = tradeDocument(dm, documents.at(i));
        QVERIFY(!code.isEmpty());
        codes.append(code);
        // Receipts list "OUT" documents, while paymentMirrors lists "IN" documents for payments.
        const auto p = ::proposed(dm, QStringLiteral("OUT"), QStringLiteral("K00001"), code);
        QVERIFY(p);
        // The proposal is checked before it becomes the line's amount, so each row settles its
        // document's whole open amount.
        QCOMPARE(*p, money(proposed.at(i)));
        addLine(receipt, code, p);
    }
    SettlementService saving(dm);
    const DocResult saved = saving.save(receipt, true);
    QVERIFY2(saved.ok(), qPrintable(saved.message));
    // Save assigns the code, and it starts with "SK." for receipts.
    QVERIFY(receipt.billCode.startsWith(u"SK."));
    // The header's GetedMoney is the sum of its lines: 950 in the first row, and 300 + (-100) =
    // 200 in the second.
    QCOMPARE(Money::fromVariant(scalar(dm, QStringLiteral("SELECT GetedMoney FROM SXSK WHERE BillCode = ?"), {receipt.billCode})),
             money(total));
    for (int i = 0; i < codes.size(); ++i) {
        const QStringList f = figures.at(i).split(u'/');
        QSqlQuery q = dm.query();
        // Lines are found by the receipt's code together with the settled document's code in
        // BusBillCode.
        q.prepare(QStringLiteral("SELECT BillMoney, NotGetMoney, GetedMoney FROM SXSK_2 WHERE BillCode = ? AND BusBillCode = ?"));
        q.addBindValue(receipt.billCode);
        q.addBindValue(codes.at(i));
        QVERIFY(q.exec() && q.next());
        QCOMPARE(Money::fromVariant(q.value(0)), money(f.at(0)));
        QCOMPARE(Money::fromVariant(q.value(1)), money(f.at(1)));
        // In every data row the stored line's GetedMoney is 0; the amounts only move at audit.
        QCOMPARE(Money::fromVariant(q.value(2)), money(f.at(2)));
    }

    // Saving moved nothing; the audit posts the stored receipt.
    QCOMPARE(bank(dm, bankId), Money());
    DocumentService service(dm);
    const DocResult audited = service.audit(SK, receipt.billCode);
    QVERIFY2(audited.ok(), qPrintable(audited.message));
    for (int i = 0; i < codes.size(); ++i)
        QCOMPARE(settledOf(dm, tableOf(codes.at(i)), codes.at(i)), money(settled.at(i)));
    // The account grows by the receipt's total, which is 200 in the mixed row, not 300.
    QCOMPARE(bank(dm, bankId), money(total));
    // Settled in full: the chooser no longer lists them.
    for (const QString &code : codes)
        QVERIFY(!::proposed(dm, QStringLiteral("OUT"), QStringLiteral("K00001"), code));
    // findings() is called a second time only to build the failure text.
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));

    // The cancel takes back exactly what the audit moved.
    const DocResult cancelled = service.cancel(SK, receipt.billCode);
    QVERIFY2(cancelled.ok(), qPrintable(cancelled.message));
    // Both the delivery and the return go back to 0, not just the positive side.
    for (const QString &code : codes)
        QCOMPARE(settledOf(dm, tableOf(code), code), Money());
    QCOMPARE(bank(dm, bankId), Money());
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
}

void TestSettlement::paymentMirrors()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int bankId = seed(dm);
    QVERIFY(bankId > 0);
    // 5 × 20 = 100, less the 10 not collected, leaves 90 open.
    const QString in = tradeDocument(dm, QStringLiteral("JH:5:20:10"));   // 100 less 10
    const QString back = tradeDocument(dm, QStringLiteral("TH:1:30"));    // 30 back
    QVERIFY(!in.isEmpty() && !back.isEmpty());
    Document pay = settlement(kind("JHFK"), bankId, QStringLiteral("K00002"));
    addLine(pay, in, ::proposed(dm, QStringLiteral("IN"), QStringLiteral("K00002"), in));
    addLine(pay, back, ::proposed(dm, QStringLiteral("IN"), QStringLiteral("K00002"), back));
    // The return is proposed negative, so the total is 90 - 30 = 60.
    QCOMPARE(Settlement::total(pay), money("60"));
    const DocResult saved = SettlementService(dm).save(pay, true);
    QVERIFY2(saved.ok(), qPrintable(saved.message));
    // Payments get codes starting with "FK.".
    QVERIFY(pay.billCode.startsWith(u"FK."));
    DocumentService service(dm);
    QVERIFY(service.audit(kind("JHFK"), pay.billCode).ok());
    QCOMPARE(settledOf(dm, QStringLiteral("CKJH"), in), money("90"));
    // As on the receipt side, the return records a positive settled amount.
    QCOMPARE(settledOf(dm, QStringLiteral("CKTH"), back), money("30"));
    QCOMPARE(bank(dm, bankId), money("-60")); // paid out
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
    // The cancel takes each settled amount and the balance back to zero.
    QVERIFY(service.cancel(kind("JHFK"), pay.billCode).ok());
    QCOMPARE(settledOf(dm, QStringLiteral("CKJH"), in), Money());
    QCOMPARE(settledOf(dm, QStringLiteral("CKTH"), back), Money());
    QCOMPARE(bank(dm, bankId), Money());
}

// ---- refusals at save -------------------------------------------------------------

void TestSettlement::refusals_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("change"); // what is wrong with a receipt of the 950 open delivery
    QTest::addColumn<QString>("message");
    // Each row names a change that refusals() makes to an otherwise valid receipt, and a piece of
    // text the save message must contain. Some rows share a message: "zero" and "negative", the
    // two partner rows, and the two incomplete-line rows.
    const QList<QPair<const char *, const char *>> rows = {
        {"more than open", "未结金额为 950.00"},
        {"zero", "须大于 0"},
        {"negative", "须大于 0"},
        {"return with a positive amount", "须小于 0"},
        {"the same document twice", "表格中已存在相同业务单据信息，请重新选择。单号："},
        {"another partner", "不是客户【K00002】的单据"},
        {"partner changed after choosing", "不是客户【K00002】的单据"},
        {"not audited", "尚未审核"},
        {"no such document", "不存在"},
        {"no account", "请选择收入帐户。"},
        {"no amount", "表格中的业务单据信息填写不完整。"},
        {"no lines", "表格中的业务单据信息填写不完整。"},
        {"advance too small", "客户预收款余额不足结算本次单据，请取消使用预收款结算。"},
    };
    for (Engine e : TestDatabases::allEngines())
        for (const auto &[change, message] : rows)
            QTest::addRow("%s: %s", TestDatabases::engineName(e), change)
                << e << QString::fromUtf8(change) << QString::fromUtf8(message);
}

void TestSettlement::refusals()
{
    QFETCH(Engine, engine);
    QFETCH(QString, change);
    QFETCH(QString, message);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int bankId = seed(dm);
    QVERIFY(bankId > 0);
    // Leaves the delivery 950 open and the return 100 open.
    const QString delivery = tradeDocument(dm, QStringLiteral("SX:10:100:50"));
    const QString ret = tradeDocument(dm, QStringLiteral("ST:1:100"));
    QVERIFY(!delivery.isEmpty() && !ret.isEmpty());
    // An advance of 100 for K00001, so the "advance too small" row goes one cent over it.
    QVERIFY(exec(dm, QStringLiteral("UPDATE ZlCustom SET YsMoney = 100 WHERE CusCode = 'K00001'")));

    Document r = settlement(kind("SXSK"), bankId);
    if (change == u"more than open")
        addLine(r, delivery, money("950.01"));
    else if (change == u"zero")
        addLine(r, delivery, Money());
    else if (change == u"negative")
        addLine(r, delivery, money("-5"));
    else if (change == u"return with a positive amount")
        addLine(r, ret, money("100"));
    else if (change == u"the same document twice") {
        // 400 + 400 = 800 is within the 950 open, so only the duplicate rule can refuse this.
        addLine(r, delivery, money("400"));
        addLine(r, delivery, money("400"));
    } else if (change == u"another partner") {
        r = settlement(kind("SXSK"), bankId, QStringLiteral("K00002"));
        addLine(r, delivery, money("100"));
    } else if (change == u"partner changed after choosing") {
        addLine(r, delivery, money("100"));
        // The line was added under K00001; changing the header afterwards shows that save checks
        // lines against the header's partner at save time.
        r.unitCode = QStringLiteral("K00002");
    } else if (change == u"not audited") {
        // The delivery is only saved, not audited.
        Document d = makeDocument(dm, kind("SXCH"), MainWarehouse, {{goods(1), "1", "10"}});
        QVERIFY(DocumentService(dm).saveNew(d).ok());
        addLine(r, d.billCode, money("10"));
    } else if (change == u"no such document")
        addLine(r, QStringLiteral("SX.20200101-00001"), money("10"));
    else if (change == u"no account") {
        addLine(r, delivery, money("10"));
        Settlement::setBank(r, -1);
    } else if (change == u"no amount")
        addLine(r, delivery, std::nullopt);
    else if (change == u"advance too small") {
        // 100.01 fits the 950 open but exceeds the advance of 100.
        addLine(r, delivery, money("100.01"));
        Settlement::setUsesAdvance(r, true);
    }
    const DocResult saved = SettlementService(dm).save(r, true);
    QVERIFY(!saved.ok());
    // Every refusal at save is Invalid, unlike the Refused outcome of an audit.
    QCOMPARE(saved.outcome, Outcome::Invalid);
    QVERIFY2(saved.message.contains(message), qPrintable(saved.message));
    // Seeding creates no receipts, so zero rows prove the refused save wrote neither the header
    // nor a line.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXSK")), 0);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXSK_2")), 0);
}

// ---- two workstations -------------------------------------------------------------

void TestSettlement::twoWorkstationsOverAllocate_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<bool>("advance"); // the two receipts use one advance balance instead of one delivery
    for (Engine e : TestDatabases::allEngines()) {
        QTest::addRow("%s: one delivery", TestDatabases::engineName(e)) << e << false;
        QTest::addRow("%s: one advance", TestDatabases::engineName(e)) << e << true;
    }
}

void TestSettlement::twoWorkstationsOverAllocate()
{
    QFETCH(Engine, engine);
    QFETCH(bool, advance);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int bankId = seed(dm);
    QVERIFY(bankId > 0);
    const DocumentKind &SK = kind("SXSK");
    // Rounds of: a delivery of 950 open, two receipts of 600 of it, each
    // within the open amount when saved, audited at once by two
    // workstations. Only one of each pair may settle. Or: two deliveries
    // of 950, each paid with 600 from an advance of 950 (topped up each round).
    constexpr int Rounds = 3;
    // receipts[i] holds, per round, the receipt that workstation i audits.
    QStringList deliveries, receipts[2];
    SettlementService saving(dm);
    for (int round = 0; round < Rounds; ++round) {
        const QString d = tradeDocument(dm, QStringLiteral("SX:10:100:50"));
        QVERIFY(!d.isEmpty());
        deliveries.append(d);
        for (QStringList &list : receipts) {
            // With an advance, the second receipt gets its own fresh delivery. The two receipts
            // then share only the advance balance and never a delivery.
            const QString target = advance && &list == &receipts[1] ? tradeDocument(dm, QStringLiteral("SX:10:100:50")) : d;
            Document r = settlement(SK, bankId);
            addLine(r, target, money("600"));
            Settlement::setUsesAdvance(r, advance);
            if (advance)
                QVERIFY(exec(dm, QStringLiteral("UPDATE ZlCustom SET YsMoney = 950 WHERE CusCode = 'K00001'")));
            const DocResult saved = saving.save(r, true);
            QVERIFY2(saved.ok(), qPrintable(saved.message));
            list.append(r.billCode);
        }
    }
    if (advance)
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlCustom SET YsMoney = 950 WHERE CusCode = 'K00001'")));
    // Each thread opens its own connection from this configuration instead of sharing dm.
    const ConnectionConfig config = set.config();
    // Both threads pass the barrier together, so each round's two audits run at the same time.
    std::barrier sync(2);
    int passed = 0, refused = 0;
    QString failures[2];
    std::mutex m;
    auto workstation = [&](int id) {
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            // The error is kept for the QVERIFY2 checks after the joins.
            failures[id] = s.error();
            for (int round = 0; round < Rounds; ++round)
                sync.arrive_and_drop();
            return;
        }
        // Held by a unique_ptr so the service can be destroyed before the connection it was built
        // on is closed.
        auto mine = std::make_unique<DocumentService>(ws);
        for (int round = 0; round < Rounds; ++round) {
            sync.arrive_and_wait();
            const DocResult a = mine->audit(SK, receipts[id].at(round));
            // The lock guards the shared counters; failures[id] is written only by its own thread.
            std::lock_guard lock(m);
            // With one delivery, the loser finds 950 - 600 = 350 still open.
            const QString expected = advance ? QStringLiteral("客户预收款余额不足结算本次单据，请取消使用预收款结算。")
                                             : QStringLiteral("未结金额为 350.00");
            if (a.ok())
                ++passed;
            else if (a.outcome == Outcome::Refused && a.message.contains(expected))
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
    if (advance) {
        // 950 of advance: one 600 passes, every other finds 350 left.
        QCOMPARE(passed, 1);
        // The advance is not topped up between rounds. After the first pass leaves 350, each of
        // the other 2 × 3 - 1 = 5 audits is refused.
        QCOMPARE(refused, 2 * Rounds - 1);
        QCOMPARE(Money::fromVariant(scalar(dm, QStringLiteral("SELECT YsMoney FROM ZlCustom WHERE CusCode = 'K00001'"))),
                 money("350"));
        // Settling from the advance moves no account.
        QCOMPARE(bank(dm, bankId), Money());
        QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXSK WHERE IsSH = 1")), 1);
        return;
    }
    // In each round exactly one of the two receipts passes, so 3 pass and 3 are refused.
    QCOMPARE(passed, Rounds);
    QCOMPARE(refused, Rounds);
    for (const QString &d : deliveries)
        QCOMPARE(settledOf(dm, QStringLiteral("SXCH"), d), money("600"));
    // 600 per passing receipt over 3 rounds gives 1800.
    QCOMPARE(bank(dm, bankId), money("600") * Money::fromInt(Rounds));
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXSK WHERE IsSH = 1")), Rounds);
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
}

// ---- advances ---------------------------------------------------------------------

void TestSettlement::advance()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int bankId = seed(dm);
    QVERIFY(bankId > 0);
    const DocumentKind &SK = kind("SXSK");
    // Each delivery is 2 × 100 = 200 open.
    const QString first = tradeDocument(dm, QStringLiteral("SX:2:100"));
    const QString second = tradeDocument(dm, QStringLiteral("SX:2:100"));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(exec(dm, QStringLiteral("UPDATE ZlCustom SET YsMoney = 250 WHERE CusCode = 'K00001'")));
    auto ys = [&] {
        return Money::fromVariant(scalar(dm, QStringLiteral("SELECT YsMoney FROM ZlCustom WHERE CusCode = 'K00001'")));
    };
    // Two receipts of 200 from the advance of 250: each fits when saved.
    SettlementService saving(dm);
    QStringList codes;
    // Each save checks its 200 against the 250 on its own, so both pass.
    for (const QString &d : {first, second}) {
        Document r = settlement(SK, bankId);
        addLine(r, d, money("200"));
        Settlement::setUsesAdvance(r, true);
        const DocResult saved = saving.save(r, true);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        codes.append(r.billCode);
    }
    DocumentService service(dm);
    QVERIFY(service.audit(SK, codes.at(0)).ok());
    // The audit takes 250 - 200 = 50 from the advance.
    QCOMPARE(ys(), money("50"));
    QCOMPARE(bank(dm, bankId), Money()); // no account moved
    // The second finds the balance used: refused at audit, nothing moved.
    const DocResult again = service.audit(SK, codes.at(1));
    // A balance found too small at audit is Refused, not Invalid.
    QCOMPARE(again.outcome, Outcome::Refused);
    QCOMPARE(again.message, QStringLiteral("客户预收款余额不足结算本次单据，请取消使用预收款结算。"));
    QCOMPARE(ys(), money("50"));
    QCOMPARE(settledOf(dm, QStringLiteral("SXCH"), second), Money());
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXSK WHERE IsSH = 1")), 1);
    // The cancel returns the 200 to the advance, making 250 again.
    QVERIFY(service.cancel(SK, codes.at(0)).ok());
    QCOMPARE(ys(), money("250"));
    QCOMPARE(settledOf(dm, QStringLiteral("SXCH"), first), Money());
}

// ---- settled documents ------------------------------------------------------------

void TestSettlement::settledDocumentsKeepTheirAudit()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int bankId = seed(dm);
    QVERIFY(bankId > 0);
    const QString delivery = tradeDocument(dm, QStringLiteral("SX:1:100"));
    QVERIFY(!delivery.isEmpty());
    Document r = settlement(kind("SXSK"), bankId);
    // The receipt is saved but not audited. Even so, its line blocks the delivery's cancel below.
    addLine(r, delivery, money("40"));
    QVERIFY(SettlementService(dm).save(r, true).ok());
    DocumentService service(dm);
    const DocResult cancel = service.cancel(kind("SXCH"), delivery);
    QCOMPARE(cancel.outcome, Outcome::Settled);
    // The expected text comes from the delivery kind's own messages.
    QCOMPARE(cancel.message, kind("SXCH").messages.settlementExists);
    const DocResult removed = service.remove(kind("SXCH"), delivery);
    QVERIFY(!removed.ok());
    // The delivery is still audited after both refused attempts.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH WHERE BillCode = ? AND IsSH = 1"), {delivery}), 1);
    // An audited receipt is neither changed nor deleted; unaudited it is.
    QVERIFY(service.audit(kind("SXSK"), r.billCode).ok());
    // Saving the audited receipt again is refused as AlreadyAudited.
    QCOMPARE(SettlementService(dm).save(r, false).outcome, Outcome::AlreadyAudited);
    QCOMPARE(service.remove(kind("SXSK"), r.billCode).outcome, Outcome::AlreadyAudited);
    QVERIFY(service.cancel(kind("SXSK"), r.billCode).ok());
    QVERIFY(service.remove(kind("SXSK"), r.billCode).ok());
    // Removing the receipt removed its lines too.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXSK_2")), 0);
    // With no receipt left pointing at it, the delivery can be cancelled.
    QVERIFY(service.cancel(kind("SXCH"), delivery).ok());
}

// ---- reminders --------------------------------------------------------------------

void TestSettlement::remindersFall()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int bankId = seed(dm);
    QVERIFY(bankId > 0);
    // Two deliveries of 100 and 200, then a return of 50.
    const QStringList deliveries = {tradeDocument(dm, QStringLiteral("SX:1:100")), tradeDocument(dm, QStringLiteral("SX:2:100"))};
    const QString ret = tradeDocument(dm, QStringLiteral("ST:1:50"));
    // If counting fails, a default Counts is used instead.
    auto counts = [&] {
        auto c = ReminderCounts::count(dm);
        return c ? c.value() : ReminderCounts::Counts{};
    };
    const ReminderCounts::Counts before = counts();
    QCOMPARE(before[ReminderCounts::SXCHNotSettled], 2);
    QCOMPARE(before[ReminderCounts::SXTHNotSettled], 1);
    QCOMPARE(before[ReminderCounts::SXSKNotAudited], 0);
    DocumentService service(dm);
    SettlementService saving(dm);
    // In part: still open. In full: the count falls.
    Document part = settlement(kind("SXSK"), bankId);
    addLine(part, deliveries.at(0), money("60"));
    QVERIFY(saving.save(part, true).ok());
    // A saved but unaudited receipt counts until it is audited.
    QCOMPARE(counts()[ReminderCounts::SXSKNotAudited], 1);
    QVERIFY(service.audit(kind("SXSK"), part.billCode).ok());
    // 60 of 100 is only part of the delivery, so both deliveries still count as unsettled.
    QCOMPARE(counts()[ReminderCounts::SXCHNotSettled], 2);
    QCOMPARE(counts()[ReminderCounts::SXSKNotAudited], 0);
    Document rest = settlement(kind("SXSK"), bankId);
    // The proposal is the remaining 40. With the return's -50, this receipt totals -10.
    addLine(rest, deliveries.at(0), ::proposed(dm, QStringLiteral("OUT"), QStringLiteral("K00001"), deliveries.at(0)));
    addLine(rest, ret, money("-50"));
    QVERIFY(saving.save(rest, true).ok());
    QVERIFY(service.audit(kind("SXSK"), rest.billCode).ok());
    // The first delivery and the return are now settled in full.
    QCOMPARE(counts()[ReminderCounts::SXCHNotSettled], 1);
    QCOMPARE(counts()[ReminderCounts::SXTHNotSettled], 0);
    Document last = settlement(kind("SXSK"), bankId);
    addLine(last, deliveries.at(1), money("200"));
    QVERIFY(saving.save(last, true).ok());
    QVERIFY(service.audit(kind("SXSK"), last.billCode).ok());
    QCOMPARE(counts()[ReminderCounts::SXCHNotSettled], 0);
    QCOMPARE(bank(dm, bankId), money("250")); // 60, then 40 less the 50 returned, then 200
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
    // A settled amount changed behind the receipts' back is found.
    QVERIFY(exec(dm, QStringLiteral("UPDATE SXCH SET GetedMoney = 1 WHERE BillCode = ?"), {deliveries.at(1)}));
    QVERIFY(exec(dm, QStringLiteral("UPDATE ZlBank SET BankMoney = 0 WHERE iID = ?"), {bankId}));
    const QStringList found = findings(dm);
    QCOMPARE(found.size(), 2);
    QVERIFY2(found.join(u'\n').contains(deliveries.at(1)), qPrintable(found.join(u'\n')));
}

// ---- older account sets -----------------------------------------------------------

void TestSettlement::olderSetGetsFigureColumns()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QSqlQuery q = dm.query();
    // Three columns in each of two tables, 6 parts dropped in all, which the next check counts.
    for (const char *column : {"BillMoney", "NotGetMoney", "GetedMoney"})
        for (const char *table : {"SXSK_2", "JHFK_2"})
            QVERIFY2(q.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(QLatin1String(table), QLatin1String(column))),
                     qPrintable(q.lastError().text()));
    QCOMPARE(SchemaBuilder::missingParts(dm.ADOCon(), dm.dialect(), Schema::accountSetTables()).size(), 6);
    QVERIFY(SchemaBuilder::addMissingTablesAndColumns(dm.ADOCon(), dm.dialect(), Schema::accountSetTables()));
    QVERIFY(SchemaBuilder::missingParts(dm.ADOCon(), dm.dialect(), Schema::accountSetTables()).isEmpty());
    // The restored columns can be read again.
    QVERIFY(q.exec(QStringLiteral("SELECT BillMoney, NotGetMoney, GetedMoney FROM SXSK_2")));
}

// ---- the entry grid ---------------------------------------------------------------

void TestSettlement::chosenDocumentsFillTheGrid_data()
{
    QTest::addColumn<int>("rows");          // rows of the grid
    QTest::addColumn<QStringList>("before"); // numbers already on rows 0, 1, ...
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<QStringList>("after");  // the grid's numbers afterwards
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("total");
    const QString dup = QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：");
    const QString cut = QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。");
    // Three empty rows and the cursor on row 1: the pick goes into row 1, and the total is 100.
    QTest::newRow("one into the current row") << 3 << QStringList{} << 1 << QStringList{"SX.1"}
                                              << QStringList{"", "SX.1", ""} << QString() << "100";
    // Row 0 already holds SX.1, so the two picks fill rows 1 and 2. The total is 100 + 100 - 50 =
    // 150.
    QTest::newRow("several into the empty rows") << 3 << QStringList{"SX.1"} << 0 << QStringList{"SX.2", "ST.3"}
                                                 << QStringList{"SX.1", "SX.2", "ST.3"} << QString() << "150";
    // Only two rows: ST.3 is cut off with a warning, and the total is 100 + 100 = 200.
    QTest::newRow("more than the empty rows") << 2 << QStringList{} << 0 << QStringList{"SX.1", "SX.2", "ST.3"}
                                              << QStringList{"SX.1", "SX.2"} << cut << "200";
    // SX.1 already sits on row 0, so choosing it for row 1 warns with its code appended and leaves
    // row 1 empty.
    QTest::newRow("one already on another row") << 3 << QStringList{"SX.1"} << 1 << QStringList{"SX.1"}
                                                << QStringList{"SX.1", "", ""} << dup + "SX.1" << "100";
    // Choosing the document already on the current row again is accepted with no warning.
    QTest::newRow("the same row chosen again") << 3 << QStringList{"SX.1"} << 0 << QStringList{"SX.1"}
                                               << QStringList{"SX.1", "", ""} << QString() << "100";
}

void TestSettlement::chosenDocumentsFillTheGrid()
{
    QFETCH(int, rows);
    QFETCH(QStringList, before);
    QFETCH(int, current);
    QFETCH(QStringList, picked);
    QFETCH(QStringList, after);
    QFETCH(QString, warning);
    QFETCH(QString, total);
    // SX.n: a delivery of 100 open; ST.n: a return of 50 (shown negated).
    auto open = [](const QString &code) {
        OpenBalance::OpenDocument d;
        d.billCode = code;
        const Money m = Money::fromInt(code.startsWith(u"ST") ? -50 : 100);
        d.billMoney = d.getPay = d.noPay = m;
        return d;
    };
    SettlementEntry entry(SettlementSides::receipt(), rows);
    // Two decimal places, which is why a return shows as "-50.00".
    const DisplayFormat format(2);
    for (int i = 0; i < before.size(); ++i)
        QVERIFY(entry.fill({open(before.at(i))}, i, format).isEmpty());
    QList<OpenBalance::OpenDocument> docs;
    for (const QString &code : picked)
        docs.append(open(code));
    // The warning must match exactly, including a duplicate's appended code.
    QCOMPARE(entry.fill(docs, current, format), warning);
    QStringList numbers;
    // Empty rows give an empty busBillCode, which after lists as "".
    for (int r = 0; r < entry.rowCount(); ++r)
        numbers.append(entry.row(r).busBillCode);
    QCOMPARE(numbers, after);
    QCOMPARE(entry.total(), money(total));
    // The open amount is proposed; a return's negative.
    for (int r = 0; r < entry.rowCount(); ++r)
        if (entry.row(r).busBillCode.startsWith(u"ST"))
            QCOMPARE(entry.row(r).thisGet, QStringLiteral("-50.00"));
    // Lines are saved in grid order with their row numbers.
    const QList<DocumentLine> lines = entry.documentLines();
    // Empty rows produce no line. In the "one already on another row" case, that is 3 - 2 = 1
    // line.
    QCOMPARE(lines.size(), qsizetype(after.size() - after.count(QString())));
}

// Runs every slot without a GUI. The .moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestSettlement)
#include "tst_settlement.moc"
