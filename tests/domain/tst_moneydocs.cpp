// Daily income and expense, advances and opening balances: every audit is
// undone exactly by its cancel; the audit posts what is stored, not what a
// form shows; amounts are rounded per line as money and the total is the
// sum of the lines; what is not an amount is refused; an advance already
// used cannot be cancelled; one opening balance per partner and kind, also
// when a stored one is modified; the check finds balances that disagree.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "domain/documents/DocumentService.h"
#include "domain/integrity/IntegrityCheck.h"
#include "domain/money/AdvanceService.h"
#include "domain/money/CashBillService.h"
#include "domain/money/MoneyText.h"
#include "domain/money/OpeningBalanceService.h"

#include <QTest>

#include <barrier>
#include <functional>
#include <mutex>
#include <thread>

using TestDatabases::Engine;

// Qt Test suite for the money documents; every slot that has a _data partner runs once per data
// row, and the engine rows supply the "engine" column each test fetches, so each case repeats on
// every database engine.
class TestMoneyDocs : public QObject
{
    Q_OBJECT

private slots:
    void auditCancelExact_data();
    void auditCancelExact();
    void lineRounding_data() { TestDatabases::engineRows(); }
    void lineRounding();
    void amountText_data();
    void amountText();
    void cashChecks_data() { TestDatabases::engineRows(); }
    void cashChecks();
    void auditPostsStored_data() { TestDatabases::engineRows(); }
    void auditPostsStored();
    void usedAdvanceNotCancelled_data() { TestDatabases::engineRows(); }
    void usedAdvanceNotCancelled();
    void openingOnePerPartner_data() { TestDatabases::engineRows(); }
    void openingOnePerPartner();
    void checkFindsBalances_data() { TestDatabases::engineRows(); }
    void checkFindsBalances();
    void descriptors();
    void twoWorkstationsAuditOnce_data() { TestDatabases::engineRows(); }
    void twoWorkstationsAuditOnce();
    void twoWorkstationsOneOpening_data() { TestDatabases::engineRows(); }
    void twoWorkstationsOneOpening();
};

namespace {

// Parses a Latin-1 literal with Money::fromString, so expected values compare as money and not as
// text ("20.00" equals "20").
Money money(const char *text) { return Money::fromString(QString::fromLatin1(text)); }

// An account with 100 of opening money, a customer and a supplier.
int seed(Tdm &dm)
{
    // The first account's BankMoney starts at 0 even though BankInitMoney is 100, so each expected
    // BankMoney below is only the sum of the moves a test makes; the second account stays at 0 for
    // tests that need an untouched target.
    bool ok = TestSql::exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney)"
                                               " VALUES ('6222-1', '基本户', 100, 0), ('6222-2', '现金', 0, 0)"));
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney)"
                                           " VALUES ('K00001', '东方商贸', 0, 0), ('K00002', '西山工厂', 0, 0)"));
    // The services run with an operator name set in the shared application state, as a logged-in
    // session would have.
    dm.appState().OperatorName = QStringLiteral("测试员");
    // Returns the iID of the first account, read through the count helper as a single integer, or
    // -1 when either insert failed; callers check for a positive id.
    return ok ? TestSql::count(dm, QStringLiteral("SELECT iID FROM ZlBank WHERE BankCode='6222-1'")) : -1;
}

// The iID of the second, empty account, used as the account a form might switch to after saving.
int otherBank(Tdm &dm) { return TestSql::count(dm, QStringLiteral("SELECT iID FROM ZlBank WHERE BankCode='6222-2'")); }

Money bank(Tdm &dm, int id)
{
    // Reads the current BankMoney of one account row by its iID.
    return Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID=?"), {id}));
}

Money advance(Tdm &dm, const char *column, const char *code)
{
    // The column name is spliced into the SQL text because an identifier cannot be a bound
    // parameter; callers only pass YsMoney or YfMoney.
    return Money::fromVariant(TestSql::scalar(
        dm, QStringLiteral("SELECT %1 FROM ZlCustom WHERE CusCode=?").arg(QLatin1String(column)), {QLatin1String(code)}));
}

// Builds an unsaved cash bill of the kind found by its code, dated today, with one line per amount
// text; the lines are numbered from 1 and get generated item names.
CashBill cashBill(const char *kind, int bankId, const QStringList &amounts)
{
    CashBill b;
    b.kind = DocumentKinds::find(QLatin1String(kind));
    b.dDate = QDate::currentDate();
    b.person = QStringLiteral("张三");
    b.note = QStringLiteral("摘要");
    b.bankId = bankId;
    // An empty amount list gives a bill with no lines, which the refusal cases rely on.
    for (int i = 0; i < amounts.size(); ++i)
        b.lines.append({i + 1, QStringLiteral("费用%1").arg(i + 1), amounts.at(i), QString()});
    return b;
}

AdvanceBill advanceBill(int type, int bankId, const char *amount)
{
    AdvanceBill a;
    a.billType = type;
    a.bankId = bankId;
    // Received advances always go to K00001 and paid ones to K00002, matching the YsMoney/YfMoney
    // pairs that auditCancelExact reads.
    a.cusCode = type == AdvanceBill::Received ? QStringLiteral("K00001") : QStringLiteral("K00002");
    a.man = QStringLiteral("张三");
    // The amount stays as text, as typed into a form, so the service has to parse and refuse it on
    // save.
    a.amount = QLatin1String(amount);
    a.dDate = QDate::currentDate();
    return a;
}

QStringList findings(Tdm &dm)
{
    // Runs the integrity check on the test connection; if the check itself fails, its error
    // becomes the only line, so an empty list means it ran and found nothing that disagrees.
    auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    if (!report)
        return {report.error()};
    QStringList lines;
    for (const auto &f : report.value().findings)
        lines.append(f.line());
    return lines;
}

} // namespace

void TestMoneyDocs::auditCancelExact_data()
{
    // Each row gives a kind, the amount typed, and the expected BankMoney, YsMoney (K00001) and
    // YfMoney (K00002) once audited.
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("kind"); // SRDJ, ZCDJ, RS, RF
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("bankMove");
    QTest::addColumn<QString>("ysMove");
    QTest::addColumn<QString>("yfMove");
    for (Engine e : TestDatabases::allEngines()) {
        const char *n = TestDatabases::engineName(e);
        // Income adds to the account and expense takes from it; a received advance raises both the
        // account and YsMoney by 500, while a paid advance takes 300 from the account and raises
        // YfMoney by 300.
        QTest::addRow("%s: income", n) << e << "SRDJ" << "150.50" << "150.5" << "0" << "0";
        QTest::addRow("%s: expense", n) << e << "ZCDJ" << "80" << "-80" << "0" << "0";
        QTest::addRow("%s: advance received", n) << e << "RS" << "500" << "500" << "500" << "0";
        QTest::addRow("%s: advance paid", n) << e << "RF" << "300" << "-300" << "0" << "300";
    }
}

void TestMoneyDocs::auditCancelExact()
{
    QFETCH(Engine, engine);
    QFETCH(QString, kind);
    QFETCH(QString, amount);
    QFETCH(QString, bankMove);
    QFETCH(QString, ysMove);
    QFETCH(QString, yfMove);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int id = seed(dm);
    QVERIFY(id > 0);

    DocumentService docs(dm);
    std::function<DocResult()> audit, cancel;
    QString code;
    // SRDJ and ZCDJ are cash bills posted through DocumentService; RS and RF are advances that
    // AdvanceService audits itself.
    if (kind.endsWith(QLatin1String("DJ"))) {
        // Two lines that make the amount: 100.00 + 50.50, or 80 in one.
        CashBill b = cashBill(kind.toLatin1().constData(), id,
                              amount == QLatin1String("150.50") ? QStringList{QStringLiteral("100.00"), QStringLiteral("50.50")}
                                                                : QStringList{amount});
        CashBillService cash(dm);
        const DocResult saved = cash.saveNew(b);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        // A saved cash bill gets a code that starts with its kind's prefix.
        QVERIFY(b.billCode.startsWith(b.kind->prefix));
        code = b.billCode;
        const DocumentKind *k = b.kind;
        // The lambdas copy the kind pointer and code and take docs by reference; docs lives until
        // the end of the test, so the reference stays valid across both rounds.
        audit = [&, k, code] { return docs.audit(*k, code); };
        cancel = [&, k, code] { return docs.cancel(*k, code); };
    } else {
        AdvanceService advances(dm);
        AdvanceBill a = advanceBill(kind == QLatin1String("RS") ? AdvanceBill::Received : AdvanceBill::Paid, id,
                                    amount.toLatin1().constData());
        const DocResult saved = advances.saveNew(a);
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        // Advance codes start with the kind name and a dot, e.g. "RS.".
        QVERIFY(a.billCode.startsWith(kind + QLatin1Char('.')));
        code = a.billCode;
        // Each call makes a new AdvanceService on dm because the local advances object goes out of
        // scope at the end of this block.
        audit = [&dm, code] { return AdvanceService(dm).audit(code); };
        cancel = [&dm, code] { return AdvanceService(dm).cancel(code); };
    }
    // Saving moves nothing.
    QCOMPARE(bank(dm, id), Money());
    // Two rounds show that an audit after a cancel posts exactly the same amounts again, so an
    // audit/cancel pair leaves nothing behind.
    for (int round = 0; round < 2; ++round) {
        const DocResult a = audit();
        QVERIFY2(a.ok(), qPrintable(a.message));
        QCOMPARE(bank(dm, id), Money::fromString(bankMove));
        QCOMPARE(advance(dm, "YsMoney", "K00001"), Money::fromString(ysMove));
        QCOMPARE(advance(dm, "YfMoney", "K00002"), Money::fromString(yfMove));
        QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
        // A second audit finds it audited and moves nothing.
        QCOMPARE(int(audit().outcome), int(DocResult::Outcome::AlreadyAudited));
        QCOMPARE(bank(dm, id), Money::fromString(bankMove));
        const DocResult c = cancel();
        QVERIFY2(c.ok(), qPrintable(c.message));
        QCOMPARE(bank(dm, id), Money());
        QCOMPARE(advance(dm, "YsMoney", "K00001"), Money());
        QCOMPARE(advance(dm, "YfMoney", "K00002"), Money());
        // Once cancelled, a second cancel reports NotAudited and, as the next round's checks show,
        // moves nothing.
        QCOMPARE(int(cancel().outcome), int(DocResult::Outcome::NotAudited));
        QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
    }
}

void TestMoneyDocs::lineRounding()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int id = seed(dm);
    // Each line of 10.004 is rounded to 10.00 on its own, giving 20.00; summing before rounding
    // would give 20.008, which rounds to 20.01.
    CashBill b = cashBill("SRDJ", id, {QStringLiteral("10.004"), QStringLiteral("10.004")});
    // The total is computed with the account set's settings, the same value the service stores.
    QCOMPARE(b.total(dm.settings()), money("20.00"));
    const DocResult saved = CashBillService(dm).saveNew(b);
    QVERIFY2(saved.ok(), qPrintable(saved.message));
    // The stored header total and the sum of the stored SRDJ_2 lines must both equal the rounded
    // total.
    QCOMPARE(Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT BillMoney FROM SRDJ WHERE BillCode=?"), {b.billCode})),
             money("20.00"));
    QCOMPARE(Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT SUM(FeeMoney) FROM SRDJ_2 WHERE BillCode=?"),
                                                {b.billCode})),
             money("20.00"));
    QVERIFY(DocumentService(dm).audit(*b.kind, b.billCode).ok());
    // The audit posts the stored 20.00, not the unrounded 20.008 of the texts.
    QCOMPARE(bank(dm, id), money("20.00"));
}

void TestMoneyDocs::amountText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("value");
    // Accepted texts have an optional leading minus, digits and at most one point, which may come
    // first; the expected value is compared as Money, so "-3.50" matches "-3.5".
    QTest::newRow("integer") << "12" << true << "12";
    QTest::newRow("decimals") << "-3.50" << true << "-3.5";
    QTest::newRow("point first") << ".25" << true << "0.25";
    QTest::newRow("minus inside") << "5-5" << false << "";
    QTest::newRow("two points") << "1.2.3" << false << "";
    QTest::newRow("exponent") << "1e3" << false << "";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("minus alone") << "-" << false << "";
}

void TestMoneyDocs::amountText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, value);
    const auto m = MoneyText::amount(text);
    QCOMPARE(m.has_value(), valid);
    if (valid)
        QCOMPARE(*m, Money::fromString(value));
    // isAmountKey is looser than amount: it accepts "5-5", which amount refuses, and refuses a
    // letter.
    QVERIFY(MoneyText::isAmountKey(QStringLiteral("5-5")));
    QVERIFY(!MoneyText::isAmountKey(QStringLiteral("a")));
}

void TestMoneyDocs::cashChecks()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int id = seed(dm);
    CashBillService cash(dm);
    struct Case
    {
        CashBill bill;
        QString message;
    };
    CashBill noPerson = cashBill("SRDJ", id, {QStringLiteral("1")});
    noPerson.person.clear();
    // An expense with bankId -1 has no account, which is refused with the prompt to choose an
    // expense account.
    CashBill noBank = cashBill("ZCDJ", -1, {QStringLiteral("1")});
    // 0.001 rounds to 0.00 on its line, so the bill counts as zero just like a bill with no lines.
    CashBill zero = cashBill("SRDJ", id, {QStringLiteral("0.001")});
    CashBill noLines = cashBill("SRDJ", id, {});
    CashBill notNumber = cashBill("SRDJ", id, {QStringLiteral("5"), QStringLiteral("5-5")});
    CashBill noAmount = cashBill("SRDJ", id, {QStringLiteral("5")});
    // A line with an item but an empty amount is reported as incomplete, not as a zero total.
    noAmount.lines.append({2, QStringLiteral("差旅费"), QString(), QString()});
    const QList<Case> cases = {
        {noPerson, QStringLiteral("请选择经手人。")},
        {noBank, QStringLiteral("请选择支出帐户。")},
        {zero, QStringLiteral("本次发生的单据金额为0，请填写。")},
        {noLines, QStringLiteral("本次发生的单据金额为0，请填写。")},
        {notNumber, QStringLiteral("第2行的金额“5-5”不是有效的数字，请重新填写。")},
        {noAmount, QStringLiteral("表格中的费用项目资料填写不完整。")},
    };
    for (Case c : cases) {
        const DocResult r = cash.saveNew(c.bill);
        QCOMPARE(r.message, c.message);
        // Each case must come back as Invalid with its own message.
        QCOMPARE(int(r.outcome), int(DocResult::Outcome::Invalid));
    }
    // None of the refused bills may leave a row in either table.
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM SRDJ")) + TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZCDJ")), 0);

    // Advances and opening balances refuse the same way.
    AdvanceBill a = advanceBill(AdvanceBill::Received, id, "5-5");
    // The advance quotes the bad amount text, and an amount of "0" is refused with a separate
    // prompt.
    QCOMPARE(AdvanceService(dm).saveNew(a).message, QStringLiteral("本次金额“5-5”不是有效的数字，请重新填写。"));
    a.amount = QStringLiteral("0");
    QCOMPARE(AdvanceService(dm).saveNew(a).message, QStringLiteral("请输入本次金额。"));
    OpeningBalanceRow o;
    o.unitCode = QStringLiteral("K00001");
    o.inMan = QStringLiteral("张三");
    o.amount = QStringLiteral("0");
    // An opening balance with a zero amount is refused with its own prompt, before the partner
    // check is reached.
    QCOMPARE(OpeningBalanceService(dm).saveNew(o).message, QStringLiteral("请输入期初金额。"));
}

void TestMoneyDocs::auditPostsStored()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int id = seed(dm);
    const int other = otherBank(dm);
    // An income saved into one account, then the bill (as a form would
    // still hold it) changed to another account and amount: the audit
    // and its cancel move only the stored account by the stored total.
    CashBill b = cashBill("SRDJ", id, {QStringLiteral("40")});
    QVERIFY(CashBillService(dm).saveNew(b).ok());
    // The in-memory bill is changed after saving, as a form still holding it would be; the audit
    // reads the stored row by its code.
    b.bankId = other;
    b.lines.first().amount = QStringLiteral("999");
    DocumentService docs(dm);
    QVERIFY(docs.audit(*b.kind, b.billCode).ok());
    QCOMPARE(bank(dm, id), money("40"));
    QCOMPARE(bank(dm, other), Money());
    // Audited: the changed bill can no longer be saved over it.
    QCOMPARE(int(CashBillService(dm).saveExisting(b).outcome), int(DocResult::Outcome::AlreadyAudited));
    QVERIFY(docs.cancel(*b.kind, b.billCode).ok());
    QCOMPARE(bank(dm, id), Money());
    QCOMPARE(bank(dm, other), Money());

    // The advance the same way: partner, account and amount as stored.
    AdvanceBill a = advanceBill(AdvanceBill::Received, id, "70");
    AdvanceService advances(dm);
    QVERIFY(advances.saveNew(a).ok());
    // Partner, account and amount are all changed in memory, yet the audit posts 70 to the stored
    // account and to K00001.
    a.bankId = other;
    a.cusCode = QStringLiteral("K00002");
    a.amount = QStringLiteral("1");
    QVERIFY(advances.audit(a.billCode).ok());
    QCOMPARE(bank(dm, id), money("70"));
    QCOMPARE(advance(dm, "YsMoney", "K00001"), money("70"));
    QCOMPARE(advance(dm, "YsMoney", "K00002"), Money());
    QCOMPARE(int(advances.saveExisting(a).outcome), int(DocResult::Outcome::AlreadyAudited));
    // Deleting an audited advance is refused as well; the advance stays audited, and the integrity
    // check must still agree with the balances.
    QCOMPARE(int(advances.remove(a.billCode).outcome), int(DocResult::Outcome::AlreadyAudited));
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
}

void TestMoneyDocs::usedAdvanceNotCancelled()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int id = seed(dm);
    AdvanceService advances(dm);
    AdvanceBill a = advanceBill(AdvanceBill::Received, id, "500");
    QVERIFY(advances.saveNew(a).ok());
    QVERIFY(advances.audit(a.billCode).ok());
    // 200 of it used meanwhile (as a receipt settled from the advance does).
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE ZlCustom SET YsMoney = 300 WHERE CusCode = 'K00001'")));
    // Cancelling would take 500 from 300 and leave -200, so it is refused with the message about
    // too little advance balance.
    const DocResult r = advances.cancel(a.billCode);
    QCOMPARE(int(r.outcome), int(DocResult::Outcome::Refused));
    QVERIFY2(r.message.contains(QStringLiteral("预收款余额不足")), qPrintable(r.message));
    // Nothing moved, the advance stays audited.
    QCOMPARE(advance(dm, "YsMoney", "K00001"), money("300"));
    QCOMPARE(bank(dm, id), money("500"));
    // load returns the stored advance, whose isSH flag shows it is still audited.
    QVERIFY(advances.load(a.billCode)->isSH);
}

void TestMoneyDocs::openingOnePerPartner()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    seed(dm);
    OpeningBalanceService openings(dm);
    // Builds an unsaved opening balance row of the given kind and partner, dated today.
    auto row = [](int type, const char *partner, const char *amount) {
        OpeningBalanceRow r;
        r.billType = type;
        r.unitCode = QLatin1String(partner);
        r.inMan = QStringLiteral("张三");
        r.amount = QLatin1String(amount);
        r.dDate = QDate::currentDate();
        return r;
    };
    OpeningBalanceRow first = row(OpeningBalanceRow::Receivable, "K00001", "2000");
    QVERIFY(openings.saveNew(first).ok());
    // Receivable openings get codes starting "YS.", payable ones "YF.".
    QVERIFY(first.billCode.startsWith(QLatin1String("YS.")));
    OpeningBalanceRow second = row(OpeningBalanceRow::Receivable, "K00001", "10");
    const QString taken = QStringLiteral("提示：此往来单位的期初金额已经录入，请选择其它的往来单位。");
    // A second receivable for the same partner is refused with the message that this partner's
    // opening amount is already entered.
    QCOMPARE(openings.saveNew(second).message, taken);
    // A payable of the same partner is another kind.
    OpeningBalanceRow payable = row(OpeningBalanceRow::Payable, "K00001", "10");
    QVERIFY(openings.saveNew(payable).ok());
    QVERIFY(payable.billCode.startsWith(QLatin1String("YF.")));
    // A second receivable of another partner, then modified to the first's
    // partner: refused as well.
    OpeningBalanceRow other = row(OpeningBalanceRow::Receivable, "K00002", "30");
    QVERIFY(openings.saveNew(other).ok());
    other.unitCode = QStringLiteral("K00001");
    QCOMPARE(openings.saveExisting(other).message, taken);
    // The refused modify left the stored row with its original partner K00002.
    QCOMPARE(openings.load(other.billCode)->unitCode, QStringLiteral("K00002"));
    // Modifying a row keeps its own partner.
    first.amount = QStringLiteral("2500");
    // Saving first again with its own partner passes, so the one-per-partner rule does not count
    // the row being modified against itself.
    QVERIFY(openings.saveExisting(first).ok());
    QCOMPARE(Money::fromString(openings.load(first.billCode)->amount), money("2500"));
    // A receipt line naming it (even unaudited) blocks modify and delete.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO SXSK_2 (BillCode, SH, BusBillCode, ThisGet) VALUES ('SK.X', 1, ?, 500)"),
                          {first.billCode}));
    QCOMPARE(openings.saveExisting(first).message, QStringLiteral("不能修改，原因：在销售收款单管理中已有本单据的收款记录"));
    QCOMPARE(openings.remove(first.billCode).message, QStringLiteral("不能删除，原因：在销售收款单管理中已有本单据的收款记录"));
    QVERIFY(openings.load(first.billCode).ok());
    // other has no receipt line naming it, so it can be deleted, and loading it afterwards fails.
    QVERIFY(openings.remove(other.billCode).ok());
    QVERIFY(!openings.load(other.billCode).ok());
    // The pages' rights are those of their menu items.
    QCOMPARE(OpeningBalanceService::permissionModule(OpeningBalanceRow::Receivable), QStringLiteral("mmYsMoney"));
    QCOMPARE(OpeningBalanceService::permissionModule(OpeningBalanceRow::Payable), QStringLiteral("mmYfMoney"));
}

void TestMoneyDocs::checkFindsBalances()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int id = seed(dm);
    // Auditing a paid advance of 60 leaves BankMoney at -60 and YfMoney of K00002 at 60, which the
    // check accepts.
    AdvanceBill a = advanceBill(AdvanceBill::Paid, id, "60");
    AdvanceService advances(dm);
    QVERIFY(advances.saveNew(a).ok());
    QVERIFY(advances.audit(a.billCode).ok());
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
    // After the edits BankMoney is -60 + 1 = -59 and YfMoney is 61; neither matches the audited
    // documents, and the report quotes both current values.
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE ZlBank SET BankMoney = BankMoney + 1 WHERE iID = ?"), {id}));
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE ZlCustom SET YfMoney = 61 WHERE CusCode = 'K00002'")));
    const QString all = findings(dm).join(u'\n');
    QVERIFY2(all.contains(QStringLiteral("BankMoney = -59")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("YfMoney = 61")), qPrintable(all));
}

void TestMoneyDocs::descriptors()
{
    for (const char *code : {"SRDJ", "ZCDJ"}) {
        const DocumentKind *k = DocumentKinds::find(QLatin1String(code));
        // Both cash kinds must have a posting definition.
        QVERIFY(k && k->posting);
        QCOMPARE(k->listColumns.size(), 15);
        // Every list and search column must name a column the kind really has.
        for (const KindListColumn &c : k->listColumns)
            QVERIFY2(k->hasColumn(c.column), qPrintable(c.column));
        for (const SearchColumn &c : k->searchColumns)
            QVERIFY2(k->hasColumn(c.column), qPrintable(c.column));
        QCOMPARE(k->footerSums, QStringList{QStringLiteral("单据金额")});
    }
    QCOMPARE(DocumentKinds::find(QStringLiteral("SRDJ"))->messages.noDocument, QStringLiteral("当前没有收入单据记录。"));
    QCOMPARE(DocumentKinds::find(QStringLiteral("ZCDJ"))->messages.auditedCannotModify,
             QStringLiteral("本单据已审核，修改失败，请作去审处理后再修改。"));
    // byBillCode finds a kind by the prefix of a bill code, here "ZC." giving ZCDJ.
    QCOMPARE(DocumentKinds::byBillCode(QStringLiteral("ZC.20260101-00001"))->code, QStringLiteral("ZCDJ"));
}

// Two workstations audit the same income document and the same advance at
// once, round after round with a cancel between: each is posted once.
void TestMoneyDocs::twoWorkstationsAuditOnce()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const int id = seed(dm);
    CashBill b = cashBill("SRDJ", id, {QStringLiteral("30")});
    QVERIFY(CashBillService(dm).saveNew(b).ok());
    AdvanceBill a = advanceBill(AdvanceBill::Received, id, "70");
    QVERIFY(AdvanceService(dm).saveNew(a).ok());
    constexpr int Rounds = 3;
    // Each thread opens its own Tdm connection with the account set's config, standing for a
    // separate workstation.
    const ConnectionConfig config = set.config();
    // sync starts both audits together; done keeps workstation 0 from cancelling for the next
    // round until the other has finished this one.
    std::barrier sync(2);
    std::barrier done(2);
    int passed = 0;
    QString failures[2];
    std::mutex mx;
    auto workstation = [&](int w) {
        Tdm ws;
        const Status c = ws.ConnToAccount(config);
        ws.appState().OperatorName = QStringLiteral("测试员");
        for (int r = 0; r < Rounds; ++r) {
            // From the second round on, workstation 0 cancels both documents first, so each round
            // starts with both unaudited.
            if (w == 0 && c && r > 0) {
                DocumentService(ws).cancel(*b.kind, b.billCode);
                AdvanceService(ws).cancel(a.billCode);
            }
            sync.arrive_and_wait();
            if (c) {
                const DocResult x = DocumentService(ws).audit(*b.kind, b.billCode);
                const DocResult y = AdvanceService(ws).audit(a.billCode);
                // The mutex guards the shared passed counter; each thread writes only its own
                // failures slot.
                std::lock_guard lock(mx);
                // Losing the race shows up as AlreadyAudited and is expected; any other outcome is
                // a failure.
                for (const DocResult &d : {x, y}) {
                    if (d.ok())
                        ++passed;
                    else if (d.outcome != DocResult::Outcome::AlreadyAudited)
                        failures[w] += d.message + u'\n';
                }
            } else {
                // A failed connection is recorded, but the thread still arrives at both barriers
                // so the other thread is not left waiting.
                failures[w] = c.error();
            }
            done.arrive_and_wait();
        }
        ws.close();
    };
    std::thread one(workstation, 0);
    std::thread two(workstation, 1);
    one.join();
    two.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    // Two documents over three rounds: exactly one successful audit per document per round.
    QCOMPARE(passed, 2 * Rounds);
    // Both documents end audited: 30 of income plus the 70 advance gives 100 in BankMoney, which
    // started at 0.
    QCOMPARE(bank(dm, id), money("100"));
    QCOMPARE(advance(dm, "YsMoney", "K00001"), money("70"));
    QVERIFY2(findings(dm).isEmpty(), qPrintable(findings(dm).join(u'\n')));
}

// Two workstations enter an opening receivable for the same partner at
// once, round after round: one is stored, the other refused.
void TestMoneyDocs::twoWorkstationsOneOpening()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    seed(dm);
    constexpr int Rounds = 3;
    const ConnectionConfig config = set.config();
    std::barrier sync(2);
    std::barrier done(2);
    int stored = 0, refused = 0;
    QString failures[2];
    std::mutex mx;
    auto workstation = [&](int w) {
        Tdm ws;
        const Status c = ws.ConnToAccount(config);
        ws.appState().OperatorName = QStringLiteral("测试员");
        for (int r = 0; r < Rounds; ++r) {
            if (w == 0 && c)
                TestSql::exec(ws, QStringLiteral("DELETE FROM ZlInitMoney"));
            sync.arrive_and_wait();
            if (c) {
                OpeningBalanceRow row;
                row.unitCode = QStringLiteral("K00001");
                row.inMan = QStringLiteral("张三");
                // The two workstations use different amounts (100 and 101), so their rows can be
                // told apart.
                row.amount = QString::number(100 + w);
                const DocResult d = OpeningBalanceService(ws).saveNew(row);
                std::lock_guard lock(mx);
                if (d.ok())
                    ++stored;
                else if (d.message.contains(QStringLiteral("期初金额已经录入")))
                    ++refused;
                else
                    failures[w] += d.message + u'\n';
            } else {
                failures[w] = c.error();
            }
            done.arrive_and_wait();
        }
        ws.close();
    };
    std::thread one(workstation, 0);
    std::thread two(workstation, 1);
    one.join();
    two.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    // One row stored and one refused in every round, and only the last round's row remains.
    QCOMPARE(stored, Rounds);
    QCOMPARE(refused, Rounds);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlInitMoney")), 1);
}

// Generates a main without a GUI; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestMoneyDocs)
#include "tst_moneydocs.moc"
