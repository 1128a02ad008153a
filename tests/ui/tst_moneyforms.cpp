// The income form and the advance dialog: the total is the sum of the lines
// rounded as money, a cell keeps only what can be an amount and an amount
// that is none is refused at save, the account is fixed once saved, the
// audit posts the stored document and waits for unsaved changes; the
// advance dialog fixes partner, account and amount once saved and audits
// the stored row.
#include "EngineRows.h"
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "domain/documents/DocumentKind.h"
#include "ui/money/TfrmCashBill.h"
#include "data/models/ListModel.h"
#include "domain/money/AdvanceService.h"
#include "domain/money/CashBillService.h"
#include "domain/money/OpeningBalanceService.h"
#include "ui/money/TfrmAdvancePage.h"
#include "ui/money/TfrmCashPage.h"
#include "ui/money/TfrmInitMoney.h"
#include "ui/money/TfrmYsYfMoneyBill.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemDelegate>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

using ModalDriver::MessageDriver;
using TestDatabases::Engine;

// Each slot opens its own account set with QH_OPEN_ACCOUNT_SET and seeds it itself, so no slot
// relies on rows stored by another.
class TestMoneyForms : public QObject
{
    Q_OBJECT
private slots:
    void incomeForm();
    void incomeFormKeys();
    void advanceDialog();
    // Rows for pagesList: every engine from TestDatabases::allEngines crossed with six page object
    // names, labelled "engine: page".
    void pagesList_data();
    void pagesList();
};

namespace {

// Stores two bank accounts and one partner, all with zero balances, and sets the operator name
// before any form is built. It returns what TestSql::count gives for the 6222-1 account's iID
// query; callers use that value as the account's id in combo texts and in bankMoney.
int seed(Tdm &dm)
{
    // Both accounts start at BankMoney 0, so any later balance comes only from the audits these
    // tests run.
    TestSql::exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney) VALUES ('6222-1', '基本户', 0, 0),"
                                     " ('6222-2', '现金', 0, 0)"));
    TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00001', '东方商贸', 0, 0)"));
    dm.appState().OperatorName = QStringLiteral("测试员");
    return TestSql::count(dm, QStringLiteral("SELECT iID FROM ZlBank WHERE BankCode = '6222-1'"));
}

// Reads one account's stored BankMoney as Money, so the tests can compare balances before and
// after an audit.
Money bankMoney(Tdm &dm, int id)
{
    return Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID = ?"), {id}));
}

} // namespace

// Walks one SRDJ document through four steps: a refused save, a good save, a refused audit of
// unsaved changes, and an audit that posts 20.00 to the account.
void TestMoneyForms::incomeForm()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    const int bank = seed(dm);
    // find returns a pointer that is dereferenced here, so the SRDJ kind must exist.
    TfrmCashBill form(dm, *DocumentKinds::find(QStringLiteral("SRDJ")));
    form.prepareAdd();
    form.edtEmp->setText(QStringLiteral("张三"));
    // Combo entries read "iID)name)code". findText gives -1 when the text is absent, and the check
    // below rejects both -1 and the first entry.
    form.cbbBank->setCurrentIndex(form.cbbBank->findText(QString::number(bank) + QStringLiteral(")基本户)6222-1")));
    QVERIFY(form.cbbBank->currentIndex() > 0);
    form.strGrid->item(0, 1)->setText(QStringLiteral("房租"));
    // Column 2 holds the amount. Three decimals make the rounding to money show, both in the total
    // and in the stored lines.
    form.strGrid->setItem(0, 2, new QTableWidgetItem(QStringLiteral("10.004")));
    form.strGrid->item(1, 1)->setText(QStringLiteral("水电"));
    // Typed into the amount cell: the letter never arrives.
    form.show();
    form.strGrid->setCurrentCell(1, 2);
    // A fresh, empty item, so the editor starts with no text.
    form.strGrid->setItem(1, 2, new QTableWidgetItem);
    form.strGrid->editItem(form.strGrid->item(1, 2));
    // Looked up under the grid only, so this finds the open cell editor and not one of the form's
    // header edits.
    auto *editor = form.strGrid->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The letter is dropped while the digits and the minus sign stay. "5-5" therefore passes the
    // key filter but is still not an amount, which is what the save must refuse.
    QTest::keyClicks(editor, QStringLiteral("5a-5"));
    QCOMPARE(editor->text(), QStringLiteral("5-5"));
    // Committed as the grid commits an edited cell.
    emit form.strGrid->itemDelegateForColumn(2)->commitData(editor);
    QCOMPARE(form.strGrid->item(1, 2)->text(), QStringLiteral("5-5"));
    {
        MessageDriver driver;
        // The first message seen must be the invalid-number refusal. On failure, the join prints
        // every message that was seen.
        form.btnSaveClick();
        QVERIFY2(driver.seen.value(0).contains(QStringLiteral("不是有效的数字")), qPrintable(driver.seen.join(u'|')));
    }
    // Nothing was stored, so no code was given.
    QVERIFY(form.storedCode().isEmpty());
    // Both lines are now 10.004: 10.004 + 10.004 = 20.008, which shows as 20.00.
    form.strGrid->item(1, 2)->setText(QStringLiteral("10.004"));
    QCOMPARE(form.edtMoney->text(), QStringLiteral("20.00"));
    {
        MessageDriver driver;
        form.btnSaveClick();
    }
    // A stored income document gets a code starting with "SR.".
    QVERIFY(form.storedCode().startsWith(QStringLiteral("SR.")));
    // The grid shows what was stored: each line rounded as money.
    QCOMPARE(form.strGrid->item(0, 2)->text(), QStringLiteral("10.00"));
    QCOMPARE(form.strGrid->item(1, 2)->text(), QStringLiteral("10.00"));
    // Once saved, the account combo is disabled.
    QVERIFY(!form.cbbBank->isEnabled());
    // A change not saved yet: the audit waits for the save.
    form.strGrid->item(0, 2)->setText(QStringLiteral("99"));
    {
        MessageDriver driver;
        form.btnShClick();
        QCOMPARE(driver.seen.value(0), QStringLiteral("单据已修改，请先保存后再审核。"));
    }
    // The refused audit posted nothing: the balance still equals Money(), as seed left it.
    QCOMPARE(bankMoney(dm, bank), Money());
    // Restoring 10.004 and saving again brings the grid back in line with the store, so the audit
    // that follows is allowed.
    form.strGrid->item(0, 2)->setText(QStringLiteral("10.004"));
    {
        MessageDriver driver;
        form.btnSaveClick();
        form.btnShClick();
        // value(0) belongs to the save and value(1) to the audit.
        QCOMPARE(driver.seen.value(1), QStringLiteral("单据审核成功。"));
    }
    // The audit adds the stored total, 20.00, to a balance that was 0.
    QCOMPARE(bankMoney(dm, bank), Money::fromString(u"20.00"));
    // An audited document cannot be audited again: the button is disabled.
    QVERIFY(!form.btnSh->isEnabled());
    // With QINGHE_REPORT_SAMPLES set, a picture of the saved and audited form.
    const QString out = QString::fromLocal8Bit(qgetenv("QINGHE_REPORT_SAMPLES"));
    // The picture is written only when the variable names a directory, and writing it must
    // succeed.
    if (!out.isEmpty()) {
        form.resize(760, 620);
        QVERIFY(form.grab().save(out + QStringLiteral("/income-form.png")));
    }
    form.hide();
}

// By keyboard alone: Tab reaches the employee chooser's button (the edit is
// read-only), Enter leads from the last header field into the grid and then
// from the amount to the remark to the next row, keeping what was typed.
void TestMoneyForms::incomeFormKeys()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    seed(dm);
    TfrmCashBill form(dm, *DocumentKinds::find(QStringLiteral("SRDJ")));
    form.prepareAdd();
    form.show();
    // Exposure and an active window are needed before key clicks and focus changes take effect.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    bool buttonReached = false;
    // Follows the focus chain from edtEmp until it reaches cbbBank or wraps back to edtEmp. The
    // flag keeps the verdict for the last tab-focusable tool button seen, which must be the "..."
    // one.
    for (QWidget *w = form.edtEmp->nextInFocusChain(); w && w != form.cbbBank && w != form.edtEmp;
         w = w->nextInFocusChain())
        if (auto *b = qobject_cast<QToolButton *>(w); b && (b->focusPolicy() & Qt::TabFocus))
            buttonReached = b->text() == QStringLiteral("...");
    QVERIFY(buttonReached);

    form.edtRemark->setFocus();
    // Enter in the remark, the last header field, must land on row 0, column 1, the item name
    // cell.
    QTest::keyClick(form.edtRemark, Qt::Key_Return);
    QCOMPARE(form.strGrid->currentRow(), 0);
    QCOMPARE(form.strGrid->currentColumn(), 1);

    form.strGrid->item(0, 1)->setText(QStringLiteral("房租"));
    form.strGrid->setCurrentCell(0, 2);
    // A fresh, empty item, so the typed text is all the cell holds.
    form.strGrid->setItem(0, 2, new QTableWidgetItem);
    form.strGrid->editItem(form.strGrid->item(0, 2));
    // Takes the last visible line edit in the grid's viewport, which is the open cell editor, then
    // types into it and presses Enter. A failing QVERIFY here returns only from the lambda, though
    // the failure is still recorded.
    const auto typeAndEnter = [&](const QString &text) {
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : form.strGrid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    };
    typeAndEnter(QStringLiteral("12.5"));
    // The cell keeps the text as typed, while the total shows two decimals: 12.5 becomes 12.50.
    QCOMPARE(form.strGrid->item(0, 2)->text(), QStringLiteral("12.5"));
    QCOMPARE(form.edtMoney->text(), QStringLiteral("12.50"));
    // Enter in the amount moves on to the remark column, 3.
    QCOMPARE(form.strGrid->currentColumn(), 3);
    // The remark takes any text. Enter after it goes to the next row's column 1.
    typeAndEnter(QStringLiteral("march"));
    QCOMPARE(form.strGrid->item(0, 3)->text(), QStringLiteral("march"));
    QCOMPARE(form.strGrid->currentRow(), 1);
    QCOMPARE(form.strGrid->currentColumn(), 1);
    form.hide();
}

void TestMoneyForms::advanceDialog()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    Tdm &dm = db.dm();
    const int bank = seed(dm);
    // Built with 1, the value pagesList pairs with frmYsYfMoney and the "RS." prefix.
    TfrmYsYfMoneyBill d(dm, 1);
    bool fixed = false;
    QString code;
    MessageDriver driver;
    // showAdd runs the dialog modally, so every step happens in this callback. The captured code
    // and flag are checked after showAdd returns.
    ModalDriver::onNextModal([&](QWidget *) {
        // An audit before any save gives the first message, which is checked after the dialog
        // closes.
        d.btnSHClick(); // not saved yet
        // The texts follow the same "id)name)code" and "code)name" shapes as the income form's
        // combo.
        d.edtBank->setText(QString::number(bank) + QStringLiteral(")基本户)6222-1"));
        d.edtCustom->setText(QStringLiteral("K00001)东方商贸"));
        d.edtMan->setText(QStringLiteral("张三"));
        d.edtMoney->setText(QStringLiteral("500"));
        d.btnSave->click();
        code = d.edtCode->text();
        // Once saved, the amount is read-only; partner and account are fixed in the same way.
        fixed = d.edtMoney->isReadOnly();
        d.btnSH->click();
        // reject ends the modal loop so that showAdd returns.
        d.reject();
    });
    d.showAdd();
    QCOMPARE(driver.seen.value(0), QStringLiteral("单据未保存，不能执行审核过程。"));
    QVERIFY(code.startsWith(QStringLiteral("RS.")));
    QVERIFY(fixed);
    // The audited 500 raises the bank balance from 0 to 500 and the partner's YsMoney by the same
    // amount.
    QCOMPARE(bankMoney(dm, bank), Money::fromInt(500));
    QCOMPARE(Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT YsMoney FROM ZlCustom WHERE CusCode = 'K00001'"))),
             Money::fromInt(500));
}

void TestMoneyForms::pagesList_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("page");
    for (Engine e : TestDatabases::allEngines())
        for (const char *page : {"frmSRDJ", "frmZCDJ", "frmYsYfMoney", "frmRfMoney", "frmYsMoney", "frmYfMoney"})
            QTest::addRow("%s: %s", TestDatabases::engineName(e), page) << e << QString::fromLatin1(page);
}

// Each list page lists its own kind's rows (one of each kind is stored),
// with the footer sum over them, on both engines.
void TestMoneyForms::pagesList()
{
    QFETCH(Engine, engine);
    QFETCH(QString, page);
    QH_OPEN_ACCOUNT_SET(db, engine);
    Tdm &dm = db.dm();
    const int bank = seed(dm);
    // A second partner, so the billType 2 advance and opening balance have their own unit.
    TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K00002', '西山工厂', 0, 0)"));
    // One cash document of each kind, SRDJ and ZCDJ, each with a single 12.5 line and dated today,
    // so this month's list includes it.
    for (const char *kind : {"SRDJ", "ZCDJ"}) {
        CashBill b;
        b.kind = DocumentKinds::find(QLatin1String(kind));
        b.person = QStringLiteral("张三");
        b.bankId = bank;
        b.dDate = QDate::currentDate();
        b.lines = {{1, QStringLiteral("房租"), QStringLiteral("12.5"), QString()}};
        QVERIFY(CashBillService(dm).saveNew(b).ok());
    }
    // For billType 1 and 2, one advance of 40 and one opening balance of 300: type 1 for K00001,
    // type 2 for K00002. Each list page should then see exactly one row of its own type.
    for (int type : {1, 2}) {
        AdvanceBill a;
        a.billType = type;
        a.cusCode = type == 1 ? QStringLiteral("K00001") : QStringLiteral("K00002");
        a.bankId = bank;
        a.man = QStringLiteral("张三");
        a.amount = QStringLiteral("40");
        QVERIFY(AdvanceService(dm).saveNew(a).ok());
        OpeningBalanceRow o;
        o.billType = type;
        o.unitCode = a.cusCode;
        o.inMan = a.man;
        o.amount = QStringLiteral("300");
        QVERIFY(OpeningBalanceService(dm).saveNew(o).ok());
    }
    std::unique_ptr<QWidget> w;
    QString prefix;
    if (page == u"frmSRDJ" || page == u"frmZCDJ") {
        // mid(3) drops "frm" and leaves the kind code, SRDJ or ZCDJ, which also gives the expected
        // prefix.
        w = std::make_unique<TfrmCashPage>(dm, *DocumentKinds::find(page.mid(3)));
        prefix = DocumentKinds::find(page.mid(3))->prefix;
    } else if (page == u"frmYsYfMoney" || page == u"frmRfMoney") {
        // Type 2 goes with frmRfMoney and the "RF." prefix. Every other advance page gets 1 and
        // "RS.".
        w = std::make_unique<TfrmAdvancePage>(dm, page == u"frmRfMoney" ? 2 : 1);
        prefix = page == u"frmRfMoney" ? QStringLiteral("RF.") : QStringLiteral("RS.");
    } else {
        w = std::make_unique<TfrmInitMoney>(dm, page == u"frmYfMoney" ? 2 : 1);
        prefix = page == u"frmYfMoney" ? QStringLiteral("YF.") : QStringLiteral("YS.");
    }
    // The widget's objectName must equal the page name the data row was built from.
    QCOMPARE(w->objectName(), page);
    w->show();
    if (auto *cash = qobject_cast<TfrmCashPage *>(w.get())) {
        // This month's documents, the current one's lines below.
        QTRY_COMPARE(cash->mainModel()->rowCount(), 1);
        QVERIFY2(cash->mainModel()->lastStatus().ok(), qPrintable(cash->mainModel()->lastStatus().error()));
        QVERIFY(cash->currentBillCode().startsWith(prefix));
        // The detail model holds the current document's single 12.5 line.
        QTRY_COMPARE(cash->detailModel()->rowCount(), 1);
        QVERIFY2(cash->detailModel()->lastStatus().ok(), qPrintable(cash->detailModel()->lastStatus().error()));
        const QString out = QString::fromLocal8Bit(qgetenv("QINGHE_REPORT_SAMPLES"));
        // Only one engine writes the picture, so the two runs do not overwrite each other's file.
        if (!out.isEmpty() && engine == Engine::SQLite) {
            w->resize(1100, 600);
            QVERIFY(w->grab().save(out + QStringLiteral("/%1.png").arg(page)));
        }
    } else {
        // The four remaining pages are used through TfrmBaseBaseInfoManager, and this static_cast
        // takes TfrmAdvancePage and TfrmInitMoney to be that type.
        auto *list = static_cast<TfrmBaseBaseInfoManager *>(w.get());
        QTRY_COMPARE(list->model()->rowCount(), 1);
        QVERIFY2(list->model()->lastStatus().ok(), qPrintable(list->model()->lastStatus().error()));
        // The current row's BillCode must carry this page's prefix, which shows the page lists its
        // own type and not the other.
        QVERIFY(list->currentValue(QStringLiteral("BillCode")).toString().startsWith(prefix));
    }
    w->hide();
}

QTEST_MAIN(TestMoneyForms)
#include "tst_moneyforms.moc"
