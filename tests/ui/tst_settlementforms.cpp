// The receipt entry form and list page, offscreen: open documents chosen
// into the grid with their open amount proposed, the total, the duplicate
// and partner-change refusals, save and audit through the form (posting
// the stored receipt), and the list page's cancel.
#include "ModalDriver.h"
#include "EngineRows.h"
#include "TestDatabases.h"
#include "data/models/ListModel.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/OpenBalance.h"
#include "ui/documents/DocKindInclude.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/SettlementLinesModel.h"
#include "ui/documents/TfrmJHFK.h"
#include "ui/documents/TfrmJHFKBill.h"
#include "ui/documents/TfrmSXSK.h"
#include "ui/documents/TfrmSXSKBill.h"
#include "ui/framework/ListGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using TestDatabases::Engine;

namespace {

// Binds the values positionally in the order given; a failed statement is logged with its SQL and
// the driver's error and returns false, which lets seed collect results with &=.
bool exec(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Reads column 0 of the first row as Money; a failed query or an empty result yields
// Money::overflowed() instead of a default Money.
Money money(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        return Money::overflowed();
    return Money::fromVariant(q.value(0));
}

// Customer K00001 with a delivery of 1000 less 50 discount (audited), and
// an account; returns the delivery's number.
QString seed(Tdm &dm, int *bankId)
{
    // Two customers are inserted: K00002 is the second partner the receipt form refuses while
    // K00001's documents fill the grid, and the supplier of the purchase receipt in paymentForm.
    bool ok = exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpDw, SpPrice, SpOutPrice) VALUES ('S00001', '红色水笔', '支', 8, 100)"));
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusType, YsMoney, YfMoney) VALUES"
                                  " ('K00001', '东方商贸', '客户', 0, 0), ('K00002', '西山工厂', '客户', 0, 0)"));
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney) VALUES ('6222-1', '基本户', 0, 0)"));
    // Operator, default employee and money format go on the shared state before any form opens;
    // MoneySet "0.00" is why amounts read back with two decimals, as "950.00".
    dm.appState().OperatorName = QStringLiteral("测试员");
    dm.appState().OperatorCode = QStringLiteral("admin");
    dm.settings().MoneySet = QStringLiteral("0.00");
    dm.settings().DefaultEmp = QStringLiteral("张三");
    dm.settings().SaveAndSh = 0;
    dm.settings().SavedPopPrint = 0;
    // The settings are applied even when an insert failed; the empty number returned then is
    // rejected by each caller's QVERIFY.
    if (!ok)
        return {};
    QSqlQuery q = dm.query();
    // The account's id is read back rather than assumed, since the database assigns it; callers
    // pass it to fillBanks and to the balance queries.
    if (!q.exec(QStringLiteral("SELECT iID FROM ZlBank")) || !q.next())
        return {};
    *bankId = q.value(0).toInt();
    DocumentService service(dm);
    Document d;
    // Worked numbers: 10 pens at 100 with jk 1 give spMoney 1000, and notGetMoney 50 is the
    // discount, so the delivery's open amount is 1000 − 50 = 950, the figure the receipt tests
    // propose and post.
    d.kind = DocumentKinds::find(QStringLiteral("SXCH"));
    d.dDate = QDate::currentDate();
    d.person = QStringLiteral("张三");
    d.unitCode = QStringLiteral("K00001");
    d.theUnit = QStringLiteral("东方商贸");
    d.ckId = 1;
    d.notGetMoney = Money::fromInt(50);
    DocumentLine l;
    l.sh = 1;
    l.spCode = QStringLiteral("S00001");
    l.spName = QStringLiteral("红色水笔");
    l.spQty = Money::fromInt(10);
    l.spPrice = Money::fromInt(100);
    l.jk = Money::fromInt(1);
    l.jkPrice = Money::fromInt(100);
    l.spMoney = Money::fromInt(1000);
    d.lines = {l};
    // saveNewAndAudit fills d.billCode; the number is returned only when both the save and the
    // audit succeeded, otherwise an empty string.
    const SaveAuditResult r = service.saveNewAndAudit(d);
    return r.save.ok() && r.audit.ok() ? d.billCode : QString();
}

QList<OpenBalance::OpenDocument> openOf(Tdm &dm, const QString &partner)
{
    // Lists the partner's open documents on the "OUT" side with the last two filters left empty; a
    // failed lookup becomes an empty list, which is what fillChosen then receives.
    auto r = OpenBalance::list(dm, {QStringLiteral("OUT"), partner, {}, {}});
    return r ? r.value() : QList<OpenBalance::OpenDocument>{};
}

} // namespace

class TestSettlementForms : public QObject
{
    Q_OBJECT

private slots:
    // The rows come from TestDatabases::engineRows, so receiptThroughTheForm runs once per engine
    // and fetches it as "engine".
    void receiptThroughTheForm_data() { TestDatabases::engineRows(); }
    void receiptThroughTheForm();
    void auditPostsTheStoredReceipt();
    void gridMenu();
    void paymentForm();
};

void TestSettlementForms::receiptThroughTheForm()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    int bankId = -1;
    const QString delivery = seed(dm, &bankId);
    QVERIFY(!delivery.isEmpty());

    TfrmSXSKBill form(dm);
    QVERIFY(form.prepareAdd());
    QCOMPARE(form.windowTitle(), QStringLiteral("新建收款单"));
    QVERIFY(form.edtCode->text().startsWith(u"SK."));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Without a customer the chooser is not opened.
    QStringList seen;
    // answer records the text of the next message box into seen and answers it; the warning can
    // arrive after click returns, so QTRY_COMPARE waits for it.
    ModalDriver::answer(true, &seen);
    form.btnSelectSP->click();
    QTRY_COMPARE(seen, QStringList{QStringLiteral("请选择待收款的客户名称。")});

    form.setPartner(QStringLiteral("K00001"));
    // The name field shows the partner as code, ')' and name.
    QCOMPARE(form.edtCustomName->text(), QStringLiteral("K00001)东方商贸"));
    form.fillBanks(bankId);
    // The account chosen by fillBanks is the combo entry whose text begins with its id and ')'.
    QVERIFY(form.cbbBank->currentText().startsWith(QString::number(bankId) + u')'));
    // The current cell is placed on row 0 before fillChosen, because the chosen documents are
    // written from the current row, as row 1 shows below.
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, 1));
    form.fillChosen(openOf(dm, QStringLiteral("K00001")));
    const SettlementLinesModel *m = form.settlementModel();
    QCOMPARE(m->data(m->index(0, SettlementEntry::BusBillCode)).toString(), delivery);
    QCOMPARE(m->data(m->index(0, SettlementEntry::BillType)).toString(), QStringLiteral("销售出货单"));
    // Discount 50 and open 950 come from the seeded delivery; ThisGet proposes the whole open
    // amount, and edtMoney, the receipt's total, equals it with a single line.
    QCOMPARE(m->data(m->index(0, SettlementEntry::Discount)).toString(), QStringLiteral("50.00"));
    QCOMPARE(m->data(m->index(0, SettlementEntry::Open)).toString(), QStringLiteral("950.00"));
    QCOMPARE(m->data(m->index(0, SettlementEntry::ThisGet)).toString(), QStringLiteral("950.00"));
    QCOMPARE(form.edtMoney->text(), QStringLiteral("950.00"));
    QCOMPARE(m->headerData(SettlementEntry::Open, Qt::Horizontal).toString(), QStringLiteral("未收金额"));

    // The same document once more on another row: refused, nothing filled.
    seen.clear();
    ModalDriver::answer(true, &seen);
    // Choosing the same list from row 1: the delivery already on row 0 makes the choice refused
    // with its number in the message, and row 1 stays empty.
    form.strGrid->setCurrentIndex(form.settlementModel()->index(1, 1));
    form.fillChosen(openOf(dm, QStringLiteral("K00001")));
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(seen.first(), QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + delivery);
    QVERIFY(m->data(m->index(1, SettlementEntry::BusBillCode)).toString().isEmpty());

    // Another customer while the grid holds this one's documents: refused.
    seen.clear();
    ModalDriver::answer(true, &seen);
    // The grid still holds K00001's delivery, so switching to K00002 is refused and the name field
    // keeps K00001.
    form.setPartner(QStringLiteral("K00002"));
    QTRY_COMPARE(seen.size(), 1);
    QCOMPARE(form.edtCustomName->text(), QStringLiteral("K00001)东方商贸"));

    // A look at the form with its allocation.
    const QString shot = QDir::temp().filePath(QStringLiteral("qinghe-receipt-form-%1.png")
                                                   .arg(QLatin1String(TestDatabases::engineName(engine))));
    QVERIFY(form.grab().save(shot));

    // Saved, then audited on the question: the stored receipt is posted.
    ModalDriver::MessageDriver driver({true, true});
    form.btnSave->click();
    // Completion of the save is awaited through storedBillCode, which is empty until the receipt
    // is stored.
    QTRY_VERIFY(!form.storedBillCode().isEmpty());
    const QString receipt = form.storedBillCode();
    // Posting moves the delivery's GetedMoney from 0 to 950 and the account balance from 0 to 950;
    // IsSH 1 marks the receipt audited, and then both save and audit buttons are disabled.
    QTRY_COMPARE(money(dm, QStringLiteral("SELECT GetedMoney FROM SXCH WHERE BillCode = ?"), {delivery}),
                 Money::fromInt(950));
    QCOMPARE(money(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = ?"), {bankId}), Money::fromInt(950));
    QCOMPARE(money(dm, QStringLiteral("SELECT IsSH FROM SXSK WHERE BillCode = ?"), {receipt}), Money::fromInt(1));
    QVERIFY(!form.btnSave->isEnabled());
    QVERIFY(!form.btnSh->isEnabled());
    form.close();

    // The list page shows it with its line and cancels its audit.
    TfrmSXSK page(dm);
    // The list page is refreshed and its only row made current before refreshDetail, which loads
    // that receipt's line; the code is trimmed so padding in the stored column does not matter.
    page.RefreshRecord();
    QCOMPARE(page.mainModel()->rowCount(), 1);
    page.setCurrentRow(0);
    page.refreshDetail();
    QCOMPARE(page.detailModel()->rowCount(), 1);
    QCOMPARE(page.detailModel()->value(0, QStringLiteral("BusBillCode")).toString().trimmed(), delivery);
    ModalDriver::MessageDriver cancelDriver({true, true});
    // Cancelling the audit, confirmed by two yes answers, returns both the delivery's GetedMoney
    // and the balance to Money().
    page.CancelRecord();
    QTRY_COMPARE(money(dm, QStringLiteral("SELECT GetedMoney FROM SXCH WHERE BillCode = ?"), {delivery}), Money());
    QCOMPARE(money(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = ?"), {bankId}), Money());
}

// Saved without its audit, then the amount changed on the screen (as a
// stale form could show it): the audit posts what was stored.
void TestSettlementForms::auditPostsTheStoredReceipt()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    int bankId = -1;
    const QString delivery = seed(dm, &bankId);
    QVERIFY(!delivery.isEmpty());
    TfrmSXSKBill form(dm);
    QVERIFY(form.prepareAdd());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setPartner(QStringLiteral("K00001"));
    form.fillBanks(bankId);
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, 1));
    form.fillChosen(openOf(dm, QStringLiteral("K00001")));
    // 300 of the 950 typed into the amount cell.
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, SettlementEntry::BusBillCode));
    // setData on ThisGet takes "300" and edtMoney follows at once; "3x" is not a number and
    // setData refuses it.
    QVERIFY(form.settlementModel()->setData(form.settlementModel()->index(0, SettlementEntry::ThisGet), QStringLiteral("300")));
    QCOMPARE(form.edtMoney->text(), QStringLiteral("300.00"));
    QVERIFY(!form.settlementModel()->setData(form.settlementModel()->index(0, SettlementEntry::ThisGet), QStringLiteral("3x")));
    // Typed into the cell: letters are swallowed.
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, SettlementEntry::ThisGet));
    // The cell editor is found as the visible QLineEdit in the viewport; typing "3a0b0" leaves
    // "300" because the editor drops the letters.
    form.strGrid->edit(form.strGrid->currentIndex());
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : form.strGrid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            editor = e;
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3a0b0"));
    QCOMPARE(editor->text(), QStringLiteral("300"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Moving the current cell off ThisGet after Return leaves the entry holding the typed "300".
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, SettlementEntry::BusBillCode));
    QCOMPARE(form.entry().row(0).thisGet, QStringLiteral("300"));
    {
        // A single "no" answer: the receipt is stored but not audited, so btnSh stays enabled.
        ModalDriver::MessageDriver driver({false}); // not audited now
        form.btnSave->click();
        QTRY_VERIFY(!form.storedBillCode().isEmpty());
    }
    // Changed to 900 on the screen only, never saved; the audit must post the stored 300, which
    // the delivery's GetedMoney and the account balance then show.
    QVERIFY(form.entry().setText(0, SettlementEntry::ThisGet, QStringLiteral("900")));
    ModalDriver::MessageDriver driver({true});
    QVERIFY(form.btnSh->isEnabled());
    form.btnSh->click();
    QTRY_VERIFY2(!driver.seen.isEmpty(), "no message after the audit");
    QCOMPARE(driver.seen.first(), QStringLiteral("单据审核成功,本单已生效！"));
    QTRY_COMPARE(money(dm, QStringLiteral("SELECT GetedMoney FROM SXCH WHERE BillCode = ?"), {delivery}),
                 Money::fromInt(300));
    QCOMPARE(money(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = ?"), {bankId}), Money::fromInt(300));
}

// The grid menu's row operations act on the settlement rows.
void TestSettlementForms::gridMenu()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    int bankId = -1;
    QVERIFY(!seed(dm, &bankId).isEmpty());
    TfrmSXSKBill form(dm);
    QVERIFY(form.prepareAdd());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The tester watches the settlement model for the rest of the test and reports any
    // inconsistent model signal from the row operations as a QtTest failure.
    QAbstractItemModelTester tester(form.settlementModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    form.setPartner(QStringLiteral("K00001"));
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, 1));
    form.fillChosen(openOf(dm, QStringLiteral("K00001")));
    const int rows = form.settlementModel()->rowCount();
    // mmAddRow appends one row whose column 0 holds its 1-based number, rows + 1.
    form.mmAddRow->trigger();
    QCOMPARE(form.settlementModel()->rowCount(), rows + 1);
    QCOMPARE(form.settlementModel()->data(form.settlementModel()->index(rows, 0)).toString(), QString::number(rows + 1));
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, 1));
    {
        // mmDel asks first; the yes answer deletes row 0, the only document, so none remain and
        // the total falls to 0.00.
        ModalDriver::MessageDriver driver({true});
        form.mmDel->trigger();
    }
    QVERIFY(!form.entry().hasDocuments());
    QCOMPARE(form.edtMoney->text(), QStringLiteral("0.00"));
    form.fillChosen(openOf(dm, QStringLiteral("K00001")));
    QVERIFY(form.entry().hasDocuments());
    // mmClean clears the documents filled again just before.
    form.mmClean->trigger();
    QVERIFY(!form.entry().hasDocuments());
    // Enter in the amount moves to the remark, then to the next row's amount.
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, SettlementEntry::ThisGet));
    // enterPressed returns true when it handled the key; from ThisGet it moves to Note, and from
    // Note to row 1.
    QVERIFY(form.enterPressed(form.strGrid));
    QCOMPARE(form.strGrid->currentIndex().column(), int(SettlementEntry::Note));
    QVERIFY(form.enterPressed(form.strGrid));
    QCOMPARE(form.strGrid->currentIndex().row(), 1);
}

// The payment form: the supplier's side with its own words, a purchase
// receipt chosen and paid out of the account.
void TestSettlementForms::paymentForm()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    int bankId = -1;
    QVERIFY(!seed(dm, &bankId).isEmpty());
    // A purchase receipt from K00002: 4 pens at 8 with jk 1 give 32, no discount, audited, so it
    // is K00002's only open "IN" document.
    Document in;
    in.kind = DocumentKinds::find(QStringLiteral("CKJH"));
    in.dDate = QDate::currentDate();
    in.person = QStringLiteral("张三");
    in.unitCode = QStringLiteral("K00002");
    in.theUnit = QStringLiteral("西山工厂");
    in.ckId = 1;
    DocumentLine l;
    l.sh = 1;
    l.spCode = QStringLiteral("S00001");
    l.spName = QStringLiteral("红色水笔");
    l.spQty = Money::fromInt(4);
    l.spPrice = l.jkPrice = Money::fromInt(8);
    l.jk = Money::fromInt(1);
    l.spMoney = Money::fromInt(32);
    in.lines = {l};
    QVERIFY(DocumentService(dm).saveNewAndAudit(in).audit.ok());

    // The payment form shares the settlement grid but with the supplier's wording: its title, the
    // "FK." number, the edtYf field, the btnYfMoney check box and the ThisGet header "本次付款".
    TfrmJHFKBill form(dm);
    QVERIFY(form.prepareAdd());
    QCOMPARE(form.windowTitle(), QStringLiteral("新建采购付款单"));
    QVERIFY(form.edtCode->text().startsWith(u"FK."));
    QVERIFY(form.findChild<QLineEdit *>(QStringLiteral("edtYf")));
    QVERIFY(form.findChild<QCheckBox *>(QStringLiteral("btnYfMoney")));
    QCOMPARE(form.settlementModel()->headerData(SettlementEntry::ThisGet, Qt::Horizontal).toString(),
             QStringLiteral("本次付款"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setPartner(QStringLiteral("K00002"));
    form.fillBanks(bankId);
    form.strGrid->setCurrentIndex(form.settlementModel()->index(0, 1));
    // The "IN" side lists purchase documents; exactly one is expected, the receipt above.
    auto open = OpenBalance::list(dm, {QStringLiteral("IN"), QStringLiteral("K00002"), {}, {}});
    QVERIFY(open && open.value().size() == 1);
    form.fillChosen(open.value());
    QCOMPARE(form.entry().row(0).billType, QStringLiteral("采购入库单"));
    QCOMPARE(form.edtMoney->text(), QStringLiteral("32.00"));
    // Paying out of the account: the receipt's GetedMoney becomes 32 and the balance, which
    // started at 0, falls to 0 − 32 = −32.
    ModalDriver::MessageDriver driver({true, true});
    form.btnSave->click();
    QTRY_COMPARE(money(dm, QStringLiteral("SELECT GetedMoney FROM CKJH WHERE BillCode = ?"), {in.billCode}),
                 Money::fromInt(32));
    QCOMPARE(money(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = ?"), {bankId}), Money::fromInt(-32));
    form.close();
    TfrmJHFK page(dm);
    page.RefreshRecord();
    QCOMPARE(page.mainModel()->rowCount(), 1);
    QCOMPARE(page.windowTitle(), QStringLiteral("采购付款单据管理"));
}

// QTEST_MAIN creates the application and runs every private slot; the included moc file supplies
// the meta-object code for the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestSettlementForms)
#include "tst_settlementforms.moc"
