// The entry forms and list pages of sales deliveries and purchase receipts,
// driven offscreen: typing goods into the grid, the chooser, the line
// arithmetic, save, audit from the form and from the list, the stock that
// moves, deleted lines, the barcode scan and the keyboard flow.
#include "ui/documents/DocKindInclude.h"

#include "ChooserDriver.h"
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "EngineRows.h"
#include "TestSql.h"
#include "data/models/ListModel.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/TfrmCKJH.h"
#include "ui/documents/TfrmCKJHBill.h"
#include "ui/documents/TfrmQueryPrice.h"
#include "ui/documents/TfrmSXCH.h"
#include "ui/documents/TfrmSXCHBill.h"
#include "ui/documents/TfrmSelectBill.h"
#include "ui/documents/TfrmSelectDBill.h"
#include "ui/framework/ListGrid.h"
#include "ui/master/TfrmMasterChooser.h"
#include "ui/master/TfrmSelectSp.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QHeaderView>
#include <QDebug>

using ChooserDriver::pickInChooser;
using ModalDriver::answer;
using ModalDriver::whenModal;
using TestDatabases::Engine;
using TestDatabases::engineRows;
using TestSql::exec;
using TestSql::scalar;

namespace {

// Seeds the shared starting point: a second warehouse, three goods with a purchase price (SpPrice)
// and a sales price (SpOutPrice), customer K00001 with discount 0.9, supplier K00002 with 1, and
// one employee. Settings use two-decimal formats. Saving asks before auditing (SaveAndSh 0),
// nothing is printed after saving, and no stock question is asked (NoOutStock 0).
bool seed(Tdm &dm)
{
    bool ok = true;
    // A new account set starts with 主仓库 (ID 1).
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库')"));
    // Goods prices used by the checks: S00001 buys at 8 and sells at 12, S00002 at 5 and 7.5,
    // S00003 at 3 and 4.25. Their IMCode values are what pinyin typing matches.
    ok &= exec(dm, QStringLiteral(
                       "INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPrice, SpOutPrice, SpNote,"
                       " SpState, IMCode) VALUES"
                       " ('S00001', '6901', '红色水笔', '0.5mm', '支', '红', 8, 12, '畅销', '启用', 'HSSB'),"
                       " ('S00002', '6902', '蓝色水笔', '0.7mm', '支', '蓝', 5, 7.5, '', '启用', 'LSSB'),"
                       " ('S00003', '6903', '笔记本', 'A5', '本', '白', 3, 4.25, '', '启用', 'BJB')"));
    // CusPrice is the partner's discount, taken into new lines: 0.9 for the customer K00001 and 1
    // for the supplier K00002.
    ok &= exec(dm, QStringLiteral(
                       "INSERT INTO ZlCustom (CusCode, CusName, CusAddr, CusPhone, CusMan, CusPrice, CusType, CusState,"
                       " YsMoney, YfMoney, IMCode) VALUES"
                       " ('K00001', '东方商贸', '东街1号', '555-1', '王五', 0.9, '客户', '启用', 0, 0, 'DFSM'),"
                       " ('K00002', '西山工厂', '西路2号', '555-2', '赵六', 1, '供应商', '启用', 0, 0, 'XSGC')"));
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES"
                                  " ('E00002', '张三', '在职', 'ZS')"));
    dm.appState().OperatorName = QStringLiteral("测试员");
    dm.appState().OperatorCode = QStringLiteral("admin");
    // Header defaults of a new form: the checks expect warehouse 1)主仓库 and handler 张三 from these.
    dm.settings().DefaultCK = QStringLiteral("主仓库");
    dm.settings().DefaultEmp = QStringLiteral("张三");
    // With 0.00 formats, a typed 8.5 shows as 8.50 and 10 x 8.50 as 85.00.
    dm.settings().PriceSet = QStringLiteral("0.00");
    dm.settings().MoneySet = QStringLiteral("0.00");
    dm.settings().CountSet = QStringLiteral("0.00");
    // Each test that needs save-and-audit or the stock question turns it on itself.
    dm.settings().SaveAndSh = 0;
    dm.settings().SavedPopPrint = 0;
    dm.settings().NoOutStock = 0;
    return ok;
}

struct Stock
{
    QString count;
    QString cost;
};

// Reads one stock row as text, or "none" when the goods never entered that warehouse. toString(-1)
// gives the figure unpadded, for example 8.5 or -3, so checks compare exact text.
Stock stockOf(Tdm &dm, int warehouse, const QString &code)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT SpCount, SpMoney FROM StockInfo WHERE StockID = ? AND SpCode = ?"));
    q.addBindValue(warehouse);
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return {QStringLiteral("none"), QStringLiteral("none")};
    return {Money::fromVariant(q.value(0)).toString(-1), Money::fromVariant(q.value(1)).toString(-1)};
}

// The open cell editor is a visible QLineEdit under the grid's viewport; null when no cell is
// being edited.
QLineEdit *openEditor(EntryGrid *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// A new document's entry form, shown and active as the user meets it.
bool showNew(TfrmBaseBillInput &form)
{
    // prepareAdd must come before show. The form is also made active, because
    // QApplication::focusWidget reports only the active window's focus and key clicks follow
    // focus.
    if (!form.prepareAdd())
        return false;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    QApplication::setActiveWindow(&form);
    return true;
}

// Types into the grid's open cell editor and presses Enter.
bool typeCell(EntryGrid *grid, const QString &text)
{
    QLineEdit *e = openEditor(grid);
    if (!e)
        return false;
    // selectAll makes the typed text replace whatever the editor holds; Return commits it and lets
    // the grid move on to its next cell.
    e->selectAll();
    QTest::keyClicks(e, text);
    QTest::keyClick(e, Qt::Key_Return);
    return true;
}

// The delivery list with the invoice box answered by the test.
class InvoiceSXCH : public TfrmSXCH
{
public:
    using TfrmSXCH::TfrmSXCH;
    // The test's answer to the invoice box; an empty optional stands for a cancelled box.
    std::optional<QString> reply;
    QString shownDefault;

protected:
    std::optional<QString> askInvoiceNumber(const QString &, const QString &current) override
    {
        // Records the number the box would have offered, then answers with reply.
        shownDefault = current;
        return reply;
    }
};

} // namespace

class TestDocForms : public QObject
{
    Q_OBJECT

private slots:
    void lineArithmetic_data();
    void lineArithmetic();
    void fillAndScanRules();
    void receiveThenDeliverThroughForms_data() { engineRows(); }
    void receiveThenDeliverThroughForms();
    void listPageLifeCycle_data() { engineRows(); }
    void listPageLifeCycle();
    void deletedLineTakesEffectOnSave();
    void keyboardFlowThroughHeader();
    void viewPrintAndGeometry();
    void validationAndStockQuestion();
    void numericCellsTakeOnlyNumbers();
    void closingWithTypedDataAsks();
    void deliveryFromOrder_data() { engineRows(); }
    void deliveryFromOrder();
    void receiptFromPurchaseOrder();
    void recentPriceTakenIntoLine();
    void openBalanceChooser();
    void deliveryFormAndList();
    void choosersFromTheForm();
};

// ---- headless line arithmetic -------------------------------------------------

void TestDocForms::lineArithmetic_data()
{
    // Each row holds the price format, the typed quantity, price and discount, then the expected
    // discounted price and amount. An empty amount marks input that must block saving.
    QTest::addColumn<QString>("priceSet");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("jk");
    QTest::addColumn<QString>("jkPrice");
    QTest::addColumn<QString>("amount");
    // 10.005 x 0.9 = 9.0045, shown as 9.00. The amount is 3 x 9.00 = 27.00, so it is figured from
    // the rounded discounted price, not from 27.0135.
    QTest::newRow("discount rounds to the price format") << "0.00" << "3" << "10.005" << "0.9" << "9.00" << "27.00";
    // With four decimals the discounted price stays 9.0045, and 3 x 9.0045 = 27.0135 rounds to
    // 27.01 in the amount.
    QTest::newRow("four decimals") << "0.0000" << "3" << "10.005" << "0.9" << "9.0045" << "27.01";
    QTest::newRow("no discount") << "0.00" << "2.5" << "4" << "1" << "4.00" << "10.00";
    // 3.333 rounds to 3.33 and -2 x 3.33 = -6.66: negative quantities are figured, not refused.
    QTest::newRow("negative quantity") << "0.00" << "-2" << "3.333" << "1" << "3.33" << "-6.66";
    QTest::newRow("not a number") << "0.00" << "x" << "3" << "1" << "3.00" << "";
}

void TestDocForms::lineArithmetic()
{
    QFETCH(QString, priceSet);
    QFETCH(QString, qty);
    QFETCH(QString, price);
    QFETCH(QString, jk);
    QFETCH(QString, jkPrice);
    QFETCH(QString, amount);
    // A default Settings with only the price format changed; no database is involved.
    Settings s;
    s.PriceSet = priceSet;
    // A grid of three empty rows; only row 0 is used.
    EntryLines lines(3);
    lines.setText(0, EntryField::SpCode, QStringLiteral("S00001"), s);
    lines.setText(0, EntryField::SpName, QStringLiteral("笔"), s);
    lines.setText(0, EntryField::Qty, qty, s);
    lines.setText(0, EntryField::Price, price, s);
    lines.setText(0, EntryField::Discount, jk, s);
    // A quantity that is no number stays in the cell exactly as typed.
    QCOMPARE(lines.text(0, EntryField::Qty, s), qty == u"x" ? QStringLiteral("x") : lines.text(0, EntryField::Qty, s));
    if (!amount.isEmpty()) {
        QCOMPARE(lines.text(0, EntryField::DiscountedPrice, s), jkPrice);
        QCOMPARE(lines.text(0, EntryField::Amount, s), amount);
        QVERIFY(!lines.hasIncompleteRow());
    } else {
        // Text that is no number blocks the save instead of counting as 0.
        QVERIFY(lines.hasIncompleteRow());
        // The document line's quantity is left empty rather than 0.
        QVERIFY(!lines.documentLines().constFirst().spQty);
    }
}

void TestDocForms::fillAndScanRules()
{
    Settings s;
    // SameRec 0 forbids the same goods on two rows.
    s.SameRec = 0;
    EntryLines lines(3);
    // One pick with purchase price 8 and sales price 12; b, c and d differ from it only in code.
    GoodsPick a{QStringLiteral("S1"), QStringLiteral("甲"), {}, {}, {}, QStringLiteral("备注甲"), {}, Money::fromInt(8),
                Money::fromInt(12)};
    GoodsPick b = a;
    b.spCode = QStringLiteral("S2");
    GoodsPick c = a;
    c.spCode = QStringLiteral("S3");
    GoodsPick d = a;
    d.spCode = QStringLiteral("S4");

    // Three picked fill the first three blank rows; sales price and the partner's discount.
    auto out = EntryFill::fillFromChooser(lines, {a, b, c}, 0, QStringLiteral("SX"), Money::fromString(u"0.9"), s, {});
    QVERIFY(out.warning.isEmpty());
    QCOMPARE(out.rowsFilled, (QList<int>{0, 1, 2}));
    QCOMPARE(lines.row(0).price->toString(-1), QStringLiteral("12"));
    QCOMPARE(lines.row(0).jk->toString(-1), QStringLiteral("0.9"));
    // 1 x 12 x 0.9 = 10.8: each filled row starts at quantity 1 (the scan below raises it to 2),
    // at the sales price and the partner's discount.
    QCOMPARE(lines.row(0).amount->toString(-1), QStringLiteral("10.8"));
    QCOMPARE(lines.row(0).spNote, QStringLiteral("备注甲"));

    // Goods already on another row: nothing filled (SameRec = 0).
    out = EntryFill::fillFromChooser(lines, {b}, 0, QStringLiteral("SX"), Money::fromInt(1), s, {});
    // S2 already sits on row 1, so the warning names it and no row changes.
    QCOMPARE(out.warning, EntryFill::duplicateWarning(QStringLiteral("S2")));
    QVERIFY(out.rowsFilled.isEmpty());
    // One pick overwrites the current row.
    out = EntryFill::fillFromChooser(lines, {d}, 1, QStringLiteral("JH"), Money::fromInt(1), s, {});
    // A single pick replaces row 1's S2 with S4, at the purchase price 8 because the kind is JH.
    QCOMPARE(out.rowsFilled, QList<int>{1});
    QCOMPARE(lines.row(1).spCode, QStringLiteral("S4"));
    QCOMPARE(lines.row(1).price->toString(-1), QStringLiteral("8"));

    // Purchase reference = average cost with IfCosPrice.
    s.IfCosPrice = 1;
    // With IfCosPrice the purchase reference comes from the callback, here 7.25, instead of the
    // goods' purchase price 8.
    QCOMPARE(EntryFill::referencePrice(QStringLiteral("JH"), a, s, [](const QString &) { return Money::fromString(u"7.25"); })
                 .toString(-1),
             QStringLiteral("7.25"));

    // A scan of goods on a line adds one; a scan into a full grid adds nothing.
    out = EntryFill::fillFromScan(lines, a, QStringLiteral("SX"), Money::fromInt(1), s, {});
    // S1 is on row 0, so the scan raises its quantity from 1 to 2 instead of taking a row.
    QCOMPARE(out.rowsFilled, QList<int>{0});
    QCOMPARE(lines.row(0).qty->toString(-1), QStringLiteral("2"));
    // S2 is on no row now, since row 1 holds S4. Rows S1, S4 and S3 leave no blank row, so the
    // grid is full and row 0 stays as it was.
    out = EntryFill::fillFromScan(lines, b, QStringLiteral("SX"), Money::fromInt(1), s, {});
    QCOMPARE(out.warning, EntryFill::gridFullWarning());
    QCOMPARE(lines.row(0).spCode, QStringLiteral("S1"));

    // Removing a row moves the rows below up with their numbers.
    lines.removeRow(0);
    QCOMPARE(lines.row(0).sh, 2);
    QCOMPARE(lines.row(2).sh, 4);
    QVERIFY(!lines.row(2).hasGoods());
}

// ---- entry forms end to end ----------------------------------------------------

void TestDocForms::receiveThenDeliverThroughForms()
{
    // Runs once per engine row from engineRows. QH_OPEN_ACCOUNT_SET skips PostgreSQL where no
    // server is set, unless CI requires it.
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QStringList seen;

    // A purchase receipt: supplier, goods typed by code, 10 at 8.50.
    {
        TfrmCKJHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        QCOMPARE(form.windowTitle(), QStringLiteral("新建采购入库单"));
        QVERIFY(form.edtCode->text().startsWith(QStringLiteral("JH.")));
        // The header comes up with the seeded defaults: warehouse 1 and handler 张三; the code
        // starts with JH.
        QCOMPARE(form.cbbInStock->currentText(), QStringLiteral("1)主仓库"));
        QCOMPARE(form.edtEmp->text(), QStringLiteral("张三"));
        form.setPartner(QStringLiteral("K00002"));
        QCOMPARE(form.edtCustomName->text(), QStringLiteral("K00002)西山工厂"));

        // Row 0, code column. The chooser's answer is set up before the typing that may open it.
        form.strGrid->goTo(0, 1);
        pickInChooser({QStringLiteral("S00001")});
        QVERIFY(typeCell(form.strGrid, QStringLiteral("S00001")));
        QCOMPARE(form.lines().row(0).spName, QStringLiteral("红色水笔"));
        // After the code, Return lands on quantity (6), then price (7), then discount (8).
        QCOMPARE(form.strGrid->currentIndex().column(), 6); // quantity
        QVERIFY(typeCell(form.strGrid, QStringLiteral("10")));
        QCOMPARE(form.strGrid->currentIndex().column(), 7);
        QVERIFY(typeCell(form.strGrid, QStringLiteral("8.5")));
        QCOMPARE(form.strGrid->currentIndex().column(), 8);
        // 10 x 8.50 = 85.00 with the discount at 1, and the header totals follow the grid at once.
        QCOMPARE(form.lines().text(0, EntryField::Amount, dm.settings()), QStringLiteral("85.00"));
        QCOMPARE(form.edtMoney->text(), QStringLiteral("85.00"));
        QCOMPARE(form.edtqty->text(), QStringLiteral("10.00"));

        // Declining the audit question leaves the document a draft.
        answer(false, &seen); // "…是否审核？" No
        form.btnSave->click();
        QCOMPARE(seen.value(0), QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"));
        QVERIFY(!form.storedBillCode().isEmpty());
        QVERIFY(!form.btnSave->isEnabled());
        QVERIFY(!form.cbbInStock->isEnabled()); // the header is frozen once saved
        QVERIFY(form.imgNo->isVisible());
        // The frozen grid had the focus; the keyboard goes on at 审核.
        QCOMPARE(form.focusWidget(), form.btnSh);
        // The draft is stored, with one line and BillMoney 85, but it moves no stock until
        // audited.
        QCOMPARE(scalar(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH_2 WHERE BillCode=?"), {form.storedBillCode()}).toInt(), 1);
        QCOMPARE(Money::fromVariant(scalar(dm, QStringLiteral("SELECT BillMoney FROM CKJH WHERE BillCode=?"),
                                           {form.storedBillCode()}))
                     .toString(-1),
                 QStringLiteral("85"));
        QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")).count, QStringLiteral("none"));

        // Audit from the form posts the stored document.
        seen.clear();
        answer(true, &seen);
        // Auditing from the form posts the receipt: 10 into warehouse 1 at a cost of 8.5.
        form.btnSh->click();
        QCOMPARE(seen.value(0), QStringLiteral("单据审核成功,本单已生效！"));
        QVERIFY(form.imgYes->isVisible());
        QVERIFY(!form.btnSh->isEnabled());
        QVERIFY(form.btnAdd->isEnabled());
        QCOMPARE(form.focusWidget(), form.btnAdd);
        form.close();
    }
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")).count, QStringLiteral("10"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")).cost, QStringLiteral("8.5"));

    // A delivery: goods typed by pinyin, the customer's discount 0.9, saved and
    // audited in one go (SaveAndSh = 1).
    dm.settings().SaveAndSh = 1;
    {
        // With SaveAndSh now 1, Save audits at once and one message replaces the audit question.
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        form.setPartner(QStringLiteral("K00001"));
        QCOMPARE(form.draft().partnerDiscount().toString(-1), QStringLiteral("0.9"));
        form.strGrid->goTo(0, 1);
        QStringList offered;
        pickInChooser({QStringLiteral("S00001")}, &offered);
        // hssb matches the goods' IMCode HSSB, which only S00001 has at this point, so the chooser
        // offers just that code.
        QVERIFY(typeCell(form.strGrid, QStringLiteral("hssb")));
        QCOMPARE(offered, QStringList{QStringLiteral("S00001")});
        QCOMPARE(form.lines().row(0).price->toString(-1), QStringLiteral("12"));
        QVERIFY(typeCell(form.strGrid, QStringLiteral("4")));
        // Sales price 12 x the customer's 0.9 = 10.80, and 4 x 10.80 = 43.20.
        QCOMPARE(form.lines().text(0, EntryField::DiscountedPrice, dm.settings()), QStringLiteral("10.80"));
        QCOMPARE(form.lines().text(0, EntryField::Amount, dm.settings()), QStringLiteral("43.20"));
        form.edtYhMoney->setText(QStringLiteral("3.2"));
        // setText does not emit textEdited, so it is emitted by hand to make the form recompute:
        // 43.20 - 3.2 = 40.00 to collect.
        form.edtYhMoney->textEdited(form.edtYhMoney->text());
        QCOMPARE(form.edtGetPay->text(), QStringLiteral("40.00"));

        seen.clear();
        answer(true, &seen);
        form.btnSave->click();
        QCOMPARE(seen.value(0), QStringLiteral("单据信息已保存并审核入账成功。"));
        const QString code = form.storedBillCode();
        QVERIFY(code.startsWith(QStringLiteral("SX.")));
        QCOMPARE(scalar(dm, QStringLiteral("SELECT IsSH FROM SXCH WHERE BillCode=?"), {code}).toInt(), 1);
        // The reduction of 3.2 is what NotGetMoney stores.
        QCOMPARE(Money::fromVariant(scalar(dm, QStringLiteral("SELECT NotGetMoney FROM SXCH WHERE BillCode=?"), {code}))
                     .toString(-1),
                 QStringLiteral("3.2"));
        form.close();
    }
    // The delivery takes 4 of the 10 and leaves the average cost at 8.5.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")).count, QStringLiteral("6"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")).cost, QStringLiteral("8.5"));
}

void TestDocForms::listPageLifeCycle()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));

    // Two deliveries saved through the form.
    QStringList codes;
    // Each pass saves a draft delivery of S00002 at 7.5 with discount 1: 3 x 7.5 = 22.5, then 2 x
    // 7.5 = 15, which is 37.50 in the footer below.
    for (const char *qty : {"3", "2"}) {
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.setPartner(QStringLiteral("K00001"));
        Settings &s = dm.settings();
        EntryLines &l = form.lines();
        // The lines are set directly in the model; reload makes the grid's model show them before
        // saving.
        l.row(0).spCode = QStringLiteral("S00002");
        l.row(0).spName = QStringLiteral("蓝色水笔");
        l.setText(0, EntryField::Price, QStringLiteral("7.5"), s);
        l.setText(0, EntryField::Discount, QStringLiteral("1"), s);
        l.setText(0, EntryField::Qty, QString::fromLatin1(qty), s);
        form.linesModel()->reload();
        // No to the audit question: both deliveries stay drafts.
        answer(false, nullptr);
        form.btnSaveClick();
        QVERIFY(!form.storedBillCode().isEmpty());
        codes.append(form.storedBillCode());
    }

    TfrmSXCH page(dm);
    page.resize(1100, 640);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(page.windowTitle(), QStringLiteral("销售出库单管理"));
    ListModel *list = page.mainModel();
    QCOMPARE(list->rowCount(), 2);
    list->ensureTotals();
    QCOMPARE(list->footerText(list->columnOf(QStringLiteral("BillMoney"))), QStringLiteral("37.50"));
    page.setCurrentRow(0);
    // Rows follow the order of saving: row 0 is the delivery of 3, with its one detail line.
    QCOMPARE(page.currentBillCode(), codes.at(0));
    QCOMPARE(page.detailModel()->rowCount(), 1);
    QCOMPARE(page.detailModel()->text(0, page.detailModel()->columnOf(QStringLiteral("SpQty"))), QStringLiteral("3.00"));

    // Audit from the list lowers the stock; a second audit is refused.
    QStringList seen;
    answer(true, &seen);
    // The list's audit posts the first delivery. No stock row existed, so S00002 goes to 0 - 3 =
    // -3; with NoOutStock 0 nothing asks about it.
    page.ConfirRecord();
    QCOMPARE(seen.value(0), QStringLiteral("单据审核成功。"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00002")).count, QStringLiteral("-3"));
    // The row stays current after the audit, so the second audit below meets the same, now
    // audited, document.
    QCOMPARE(page.currentBillCode(), codes.at(0));
    QCOMPARE(page.currentValue(QStringLiteral("IsSH")).toInt(), 1);
    seen.clear();
    answer(true, &seen);
    page.ConfirRecord();
    QCOMPARE(seen.value(0), DocumentKinds::salesDelivery().messages.alreadyAudited);

    // Audited: modify and delete are refused with the kind's messages.
    seen.clear();
    answer(true, &seen);
    page.DelRecord();
    QCOMPARE(seen.value(0), QStringLiteral("单据已审核不能删除，请去审后再删除。"));

    // Cancel restores the stock.
    seen.clear();
    answer(true, &seen);
    page.CancelRecord();
    QCOMPARE(seen.value(0), QStringLiteral("单据去审成功。"));
    // Undoing the audit returns the 3 and brings the count back to 0.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00002")).count, QStringLiteral("0"));

    // The invoice number, in any state; cancelling the box keeps the old one.
    {
        // A second list page whose invoice box is answered by reply instead of the user.
        InvoiceSXCH invoices(dm);
        invoices.show();
        QVERIFY(QTest::qWaitForWindowExposed(&invoices));
        invoices.setCurrentRow(0);
        // The surrounding spaces are trimmed before the number is stored, and IsFp is set to 1.
        invoices.reply = QStringLiteral(" FP-001 ");
        seen.clear();
        answer(true, &seen);
        invoices.UpdateInvoice();
        QCOMPARE(seen.value(0), QStringLiteral("更新发票号码成功。"));
        QCOMPARE(scalar(dm, QStringLiteral("SELECT FpCode FROM SXCH WHERE BillCode=?"), {codes.at(0)}).toString(),
                 QStringLiteral("FP-001"));
        QCOMPARE(scalar(dm, QStringLiteral("SELECT IsFp FROM SXCH WHERE BillCode=?"), {codes.at(0)}).toInt(), 1);
        // An empty reply is a cancelled box: the old number is offered as the default and kept.
        invoices.reply.reset();
        invoices.UpdateInvoice();
        QCOMPARE(invoices.shownDefault, QStringLiteral("FP-001"));
        QCOMPARE(scalar(dm, QStringLiteral("SELECT FpCode FROM SXCH WHERE BillCode=?"), {codes.at(0)}).toString(),
                 QStringLiteral("FP-001"));
        // Without the modify right the number is not rewritten.
        invoices.btnMod->setEnabled(false);
        // With the modify button disabled, UpdateInvoice writes nothing even though a number is
        // given.
        invoices.reply = QStringLiteral("FP-002");
        answer(true, nullptr);
        invoices.UpdateInvoice();
        QCOMPARE(scalar(dm, QStringLiteral("SELECT FpCode FROM SXCH WHERE BillCode=?"), {codes.at(0)}).toString(),
                 QStringLiteral("FP-001"));
        invoices.close();
    }

    // The audit-state filter and the column search.
    page.btnShed->click();
    // The audited-only filter finds nothing, because the first delivery's audit was undone.
    QCOMPARE(list->rowCount(), 0);
    page.btnAll->click();
    QCOMPARE(list->rowCount(), 2);
    // refillFields loads the searchable fields. A LIKE search on the bill code then finds the
    // second delivery alone and makes it current.
    page.refillFields();
    page.cbbField->setCurrentIndex(page.cbbField->findText(QStringLiteral("单据编号")));
    page.edtKey->setText(codes.at(1));
    page.cbxLike->setChecked(true);
    page.btnSearchClick();
    QCOMPARE(list->rowCount(), 1);
    QCOMPARE(page.currentBillCode(), codes.at(1));
    // Last year holds nothing.
    page.lsbYearClick(QStringLiteral("去年"));
    // 去年 sets the start to 1 January of last year; 今年 then brings this year back, with the key
    // cleared first.
    QCOMPARE(page.dt1->date(), QDate(QDate::currentDate().year() - 1, 1, 1));
    page.edtKey->clear();
    page.lsbYearClick(QStringLiteral("今年"));

    // Delete removes the header and its lines.
    page.FSearch.FFieldValue.clear();
    // An empty search value lists both deliveries again before one is deleted.
    page.SearchRecord(page.FSearch);
    page.setCurrentRow(1);
    const QString gone = page.currentBillCode();
    answer(true, nullptr); // the delete question
    // The second delivery is a draft, so the delete goes through and takes its lines with it.
    page.DelRecord();
    QCOMPARE(scalar(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH WHERE BillCode=?"), {gone}).toInt(), 0);
    QCOMPARE(scalar(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH_2 WHERE BillCode=?"), {gone}).toInt(), 0);
    QCOMPARE(list->rowCount(), 1);
    // The lines below keep their own column layout (GridDB/<form>_2.db).
    const int qtyColumn = page.detailModel()->columnOf(QStringLiteral("SpQty"));
    // The lines grid keeps its own layout file, named after the page plus _2.db; a new page reads
    // the width 173 back from it.
    page.DBGridDetail->setColumnWidth(qtyColumn, 173);
    // The page is a stack object, so deleting it on close must stay off.
    page.setAttribute(Qt::WA_DeleteOnClose, false); // it lives on this stack
    page.close();
    QVERIFY(QFile::exists(dm.appState().gridDir() + page.objectName() + QStringLiteral("_2.db")));
    TfrmSXCH again(dm);
    again.setAttribute(Qt::WA_DeleteOnClose, false);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.DBGridDetail->columnWidth(qtyColumn), 173);
    again.close();
}

void TestDocForms::deletedLineTakesEffectOnSave()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QString code;
    {
        TfrmCKJHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.setPartner(QStringLiteral("K00002"));
        // Picks are read from the database: S00001 at purchase price 8 and S00002 at 5.
        QList<GoodsPick> picks;
        for (const QString &c : {QStringLiteral("S00001"), QStringLiteral("S00002")}) {
            auto g = EntryLookups::goods(dm, c);
            QVERIFY(g && g.value());
            picks.append(*g.value());
        }
        form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
        // The lines are emptied first so the picks fill rows 0 and 1, with line numbers 1 and 2.
        form.lines().clear();
        form.FillSpToGrid(picks, QStringLiteral("JH"), -1);
        QCOMPARE(form.lines().documentLines().size(), 2);
        answer(false, nullptr);
        form.btnSaveClick();
        code = form.storedBillCode();
        QVERIFY(!code.isEmpty());
    }
    auto lineCount = [&] {
        return scalar(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH_2 WHERE BillCode=?"), {code}).toInt();
    };
    // Deleted in the form, closed without saving: the stored lines stay.
    {
        TfrmCKJHBill form(dm);
        QVERIFY(form.prepareEdit(code));
        QCOMPARE(form.draft().partnerDiscount().toString(-1), QStringLiteral("1")); // the partner's discount is loaded
        // Yes to the delete question; the line leaves the grid only, not the database.
        answer(true, nullptr);
        form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
        form.mmDel->trigger();
        QCOMPARE(form.lines().documentLines().size(), 1);
        // Rejecting drops the change, so the database keeps both lines.
        form.reject();
    }
    QCOMPARE(lineCount(), 2);
    // Deleted and saved: the document holds exactly the grid's lines.
    {
        TfrmCKJHBill form(dm);
        QVERIFY(form.prepareEdit(code));
        QCOMPARE(form.windowTitle(), QStringLiteral("编辑采购入库单"));
        form.DeleteDetailInfo(0);
        answer(false, nullptr);
        form.btnSaveClick();
        QVERIFY(!form.btnSave->isEnabled());
    }
    QCOMPARE(lineCount(), 1);
    QCOMPARE(scalar(dm, QStringLiteral("SELECT SH FROM CKJH_2 WHERE BillCode=?"), {code}).toInt(), 2);
    QCOMPARE(Money::fromVariant(scalar(dm, QStringLiteral("SELECT BillMoney FROM CKJH WHERE BillCode=?"), {code})).toString(-1),
             QStringLiteral("5"));
}

void TestDocForms::keyboardFlowThroughHeader()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    TfrmSXCHBill form(dm);
    QVERIFY(showNew(form));
    // Enter walks the header in a fixed order; each step below checks where focus lands.
    form.dDate->setFocus();
    // Sends Return to whatever holds focus, as a user pressing Enter would.
    auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    enter();
    QCOMPARE(QApplication::focusWidget(), form.edtEmp);
    // An empty handler field opens the employee chooser, which answers the name.
    form.edtEmp->clear();
    // The answer is set before the Enter that opens the chooser; the field then receives the
    // employee's name, not the code.
    pickInChooser({QStringLiteral("E00002")});
    enter();
    // The form is made active again after the chooser closes, so focus checks see it.
    QApplication::setActiveWindow(&form);
    QCOMPARE(form.edtEmp->text(), QStringLiteral("张三"));
    form.edtEmp->setFocus();
    // The empty partner field opens the partner chooser on Enter.
    pickInChooser({QStringLiteral("K00001")});
    enter();
    QCOMPARE(QApplication::focusWidget(), form.edtCustomName);
    enter();
    QApplication::setActiveWindow(&form);
    QCOMPARE(form.edtCustomName->text(), QStringLiteral("K00001)东方商贸"));
    // Once the partner is in, Enter moves on to the warehouse.
    QCOMPARE(QApplication::focusWidget(), form.cbbInStock);
    enter();
    QCOMPARE(QApplication::focusWidget(), form.cbbMoneyType);
    enter(); // edtDBillCode
    enter(); // edtFpCode
    enter(); // edtRemark
    QCOMPARE(QApplication::focusWidget(), form.edtRemark);
    enter();
    // Into the grid, row 1, the code column, with the editor open.
    QCOMPARE(form.strGrid->currentIndex().row(), 0);
    QCOMPARE(form.strGrid->currentIndex().column(), 1);
    QVERIFY(openEditor(form.strGrid));

    // The purchase receipt goes from the handler to the order, which brings
    // the supplier, warehouse and settlement type with it.
    {
        // A receipt's header takes a different path from a delivery's: Enter goes from the handler
        // straight to the order code.
        TfrmCKJHBill receipt(dm);
        QVERIFY(showNew(receipt));
        receipt.edtEmp->setFocus();
        enter();
        QCOMPARE(QApplication::focusWidget(), receipt.edtDBillCode);
        enter();
        QCOMPARE(QApplication::focusWidget(), receipt.edtCustomName);
        receipt.close();
    }
    QApplication::setActiveWindow(&form);

    // A scanner's Enter adds the line; a second scan adds one to it.
    form.edtSn->setFocus();
    // A barcode typed into edtSn followed by Enter adds the goods at quantity 1. Enter again on
    // the same text adds one more, and focus stays in edtSn for the next scan.
    QTest::keyClicks(form.edtSn, QStringLiteral("6902"));
    QTest::keyClick(form.edtSn, Qt::Key_Return);
    QCOMPARE(form.lines().row(0).spCode, QStringLiteral("S00002"));
    QTest::keyClick(form.edtSn, Qt::Key_Return);
    QCOMPARE(form.lines().row(0).qty->toString(-1), QStringLiteral("2"));
    QCOMPARE(QApplication::focusWidget(), form.edtSn);
    QCOMPARE(form.edtMoney->text(), QStringLiteral("13.50")); // 2 x 7.50 x 0.9

    // A barcode two goods share: the goods chooser lists just those, the one picked is added.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpDw, SpPrice, SpOutPrice, SpState, IMCode)"
                                    " VALUES ('S00007', '6977', '橡皮甲', '块', 1, 2, '启用', 'XPJ'),"
                                    " ('S00008', '6977', '橡皮乙', '块', 1, 3, '启用', 'XPY')")));
    QStringList offered;
    pickInChooser({QStringLiteral("S00008")}, &offered);
    form.edtSn->setText(QStringLiteral("6977"));
    QTest::keyClick(form.edtSn, Qt::Key_Return);
    QCOMPARE(offered, (QStringList{QStringLiteral("S00007"), QStringLiteral("S00008")}));
    QCOMPARE(form.lines().row(1).spCode, QStringLiteral("S00008"));
    // The picked goods go to the next free row at S00008's sales price of 3.
    QCOMPARE(form.lines().row(1).price->toString(-1), QStringLiteral("3"));
    QApplication::setActiveWindow(&form);

    // Enter in the remark column of the last row saves the document.
    form.strGrid->goTo(form.lines().rowCount() - 1, 11);
    QStringList seen;
    answer(false, &seen);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(seen.value(0), QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"));
    QVERIFY(!form.storedBillCode().isEmpty());
}

void TestDocForms::validationAndStockQuestion()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // NoOutStock 1 turns on the question about delivering more than the stock holds.
    dm.settings().NoOutStock = 1;
    TfrmSXCHBill form(dm);
    QVERIFY(form.prepareAdd());
    QStringList seen;
    // No customer.
    answer(true, &seen);
    // The customer is checked first, before any line is looked at.
    form.btnSaveClick();
    QCOMPARE(seen.value(0), QStringLiteral("请选择销售出库客户。"));
    form.setPartner(QStringLiteral("K00001"));
    // A line without a price.
    EntryLines &l = form.lines();
    l.row(0).spCode = QStringLiteral("S00003");
    l.row(0).spName = QStringLiteral("笔记本");
    l.setText(0, EntryField::Qty, QStringLiteral("5"), dm.settings());
    l.setText(0, EntryField::Discount, QStringLiteral("1"), dm.settings());
    seen.clear();
    answer(true, &seen);
    form.btnSaveClick();
    // The kind's text, then the row and column to mend.
    QCOMPARE(seen.value(0), QStringLiteral("表格中的商品资料填写不完整。如数量，单价等\n第1行“售价”不能为空。"));
    // Focus goes back to the price column that the message names.
    QCOMPARE(form.strGrid->currentIndex().column(), 7);
    // With a price, the stock question (no stock row counts as 0); No abandons.
    l.setText(0, EntryField::Price, QStringLiteral("4.25"), dm.settings());
    seen.clear();
    answer(false, &seen);
    form.btnSaveClick();
    QCOMPARE(seen.value(0), QStringLiteral("商品【S00003】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"));
    QVERIFY(form.storedBillCode().isEmpty());
    QVERIFY(form.btnSave->isEnabled());
}

// Only a number can be typed into a numeric cell; what is left half-typed
// ("-") or a discount out of range is refused at the cell, naming it.
void TestDocForms::numericCellsTakeOnlyNumbers()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    TfrmSXCHBill form(dm);
    QVERIFY(showNew(form));
    form.setPartner(QStringLiteral("K00001"));
    form.strGrid->goTo(0, 1);
    pickInChooser({QStringLiteral("S00001")});
    QVERIFY(typeCell(form.strGrid, QStringLiteral("S00001")));
    QCOMPARE(form.strGrid->currentIndex().column(), 6);

    QVERIFY(typeCell(form.strGrid, QStringLiteral("5..3"))); // the second point is not taken
    QCOMPARE(form.lines().row(0).qty->toString(-1), QStringLiteral("5.3"));

    // The price cell's "..." button sits over the cell's right end: the
    // editor keeps its digits clear of it (2.50 stays readable).
    form.strGrid->goTo(0, 7);
    QLineEdit *price = openEditor(form.strGrid);
    QVERIFY(price);
    QVERIFY(form.strGrid->btnQueryPrice->isVisible());
    QCOMPARE(price->textMargins().right(), form.strGrid->buttonWidthAt(form.strGrid->currentIndex()));
    QVERIFY(price->textMargins().right() >= form.strGrid->btnQueryPrice->width());
    // Saving disables the grid: its buttons go with it (and come back).
    form.strGrid->setEnabled(false);
    QVERIFY(!form.strGrid->btnQueryPrice->isVisible());
    form.strGrid->setEnabled(true);
    QVERIFY(form.strGrid->btnQueryPrice->isVisible());

    QStringList seen;
    form.strGrid->goTo(0, 6);
    answer(true, &seen);
    // QTRY_COMPARE keeps processing events until the message has come and focus is back at the
    // cell.
    QVERIFY(typeCell(form.strGrid, QStringLiteral("-")));
    QTRY_COMPARE(seen.value(0), QStringLiteral("第1行“数量”不是有效的数字。"));
    QCOMPARE(form.lines().row(0).qty->toString(-1), QStringLiteral("5.3"));
    QTRY_COMPARE(form.strGrid->currentIndex().column(), 6); // back at the cell

    seen.clear();
    form.strGrid->goTo(0, 8);
    answer(true, &seen);
    // 95 lies outside (0, 1], so the discount keeps the customer's 0.9.
    QVERIFY(typeCell(form.strGrid, QStringLiteral("95")));
    QTRY_VERIFY(seen.value(0).startsWith(QStringLiteral("第1行“折扣”必须大于 0 且不大于 1")));
    QCOMPARE(form.lines().row(0).jk->toString(-1), QStringLiteral("0.9")); // the customer's rate stays
}

// Closing with typed, unsaved data asks first: 取消 stays, 否 drops it.
void TestDocForms::closingWithTypedDataAsks()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    TfrmSXCHBill form(dm);
    QVERIFY(showNew(form));
    // Nothing typed: Escape closes at once.
    QTest::keyClick(form.edtEmp, Qt::Key_Escape);
    QVERIFY(!form.isVisible());

    TfrmSXCHBill typed(dm);
    QVERIFY(showNew(typed));
    QTest::keyClicks(typed.edtRemark, QStringLiteral("rush"));
    QString text;
    // The save question is a TfrmMsgDialog; closing it as Cancelled keeps the form open with its
    // typed text.
    whenModal("TfrmMsgDialog", [&text](QWidget *w) {
        text = w->findChild<QLabel *>(QStringLiteral("lbMsg"))->text();
        static_cast<QDialog *>(w)->done(TfrmMsgDialog::Cancelled);
    });
    QTest::keyClick(typed.edtRemark, Qt::Key_Escape);
    QCOMPARE(text, QStringLiteral("数据已修改，是否保存？"));
    QVERIFY(typed.isVisible());
    // 否 closes the form without saving, so no bill code is stored.
    answer(false, nullptr); // 否: dropped
    typed.btnClose->click();
    QVERIFY(!typed.isVisible());
    QVERIFY(typed.storedBillCode().isEmpty());
}

void TestDocForms::viewPrintAndGeometry()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QStringList seen;
    QString code;
    {
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        // Printing a document not saved yet is refused.
        answer(true, &seen);
        form.btnPrint->click();
        QCOMPARE(seen.value(0), QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
        form.setPartner(QStringLiteral("K00001"));
        QList<GoodsPick> picks = {*EntryLookups::goods(dm, QStringLiteral("S00003")).value()};
        form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
        form.FillSpToGrid(picks, QStringLiteral("SX"), -1);
        // Quantity 2.5 of S00003, stored as typed.
        form.lines().setText(0, EntryField::Qty, QStringLiteral("2.5"), dm.settings());
        answer(false, nullptr);
        form.btnSaveClick();
        code = form.storedBillCode();
        QVERIFY(!code.isEmpty());
        // Window and column sizes are kept in GridDB/<form>.ini.
        form.resize(900, 560);
        form.strGrid->setColumnWidth(2, 222);
        // SaveFormInfo writes the window size and column widths that the view below reads back.
        form.SaveFormInfo();
        QVERIFY(QFile::exists(dm.appState().gridDir() + QStringLiteral("frmSXCHBill.ini")));
    }
    // The quantity format now has no decimals, yet the viewed 2.5 is shown unrounded.
    dm.settings().CountSet = QStringLiteral("0.");
    TfrmSXCHBill view(dm);
    QVERIFY(view.prepareView(code));
    QCOMPARE(view.windowTitle(), QStringLiteral("浏览销售出货单"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.size(), QSize(900, 560));
    QCOMPARE(view.strGrid->columnWidth(2), 222);
    QVERIFY(view.btnSave->isHidden());
    QVERIFY(view.btnSh->isHidden());
    QVERIFY(view.imgNo->isVisible());
    QVERIFY(!(view.linesModel()->flags(view.linesModel()->index(0, 6)) & Qt::ItemIsEditable));
    // A stored 2.5 is shown as it is, not rounded to the quantity format.
    QCOMPARE(view.lines().text(0, EntryField::Qty, dm.settings()), QStringLiteral("2.5"));
    view.close();
}

// ---- documents made from other documents ---------------------------------------

void TestDocForms::deliveryFromOrder()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    dm.settings().SaveAndSh = 1;
    // An audited sales order: 10 x S00001 (4 delivered), 5 x S00002, 3 x S00003 (all delivered).
    const QString order = QStringLiteral("SD.20260301-00001");
    // Header: warehouse 2, settlement 月结, NotGetMoney 1.5, and 18 ordered (10 + 5 + 3) of which 7
    // are delivered (4 + 0 + 3).
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCHD (BillCode, dDate, SXMan, SXNote, GetWay, UnitCode, TheUnit, CKid,"
                                    " BillMoney, NotGetMoney, GetedMoney, IsSH, DHState, BillQty, BillDHQty)"
                                    " VALUES (?, ?, '张三', '按订单发货', '月结', 'K00001', '东方商贸', 2, 154.5, 1.5, 0, 1,"
                                    " '部份到货', 18, 7)"),
                 {order, dm.dialect().dateValue(QDate::currentDate())}));
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCHD_2 (BillCode, SH, SpCode, SpName, SpColor, SpKg, SpDw, SpQty, SpDHQty,"
                                    " SpPrice, JK, JKPrice, SpMoney, SpNote) VALUES"
                                    " (?, 1, 'S00001', '红色水笔', '红', '0.5mm', '支', 10, 4, 12, 0.9, 10.8, 108, '加急'),"
                                    " (?, 2, 'S00002', '蓝色水笔', '蓝', '0.7mm', '支', 5, 0, 7.5, 1, 7.5, 37.5, ''),"
                                    " (?, 3, 'S00003', '笔记本', '白', 'A5', '本', 3, 3, 3, 1, 3, 9, '')"),
                 {order, order, order}));

    TfrmSXCHBill form(dm);
    QVERIFY(showNew(form));
    QVERIFY(form.btnDBill->isEnabled());

    // A customer without open orders: the chooser is not opened.
    QStringList seen;
    // K00002 has no sales order, so the chooser is not opened and the message says so instead.
    form.setPartner(QStringLiteral("K00002"));
    answer(true, &seen);
    form.btnDBill->click();
    QCOMPARE(seen.value(0), QStringLiteral("目前还没有该客户的销售订单。"));

    form.setPartner(QStringLiteral("K00001"));
    QStringList chooserSeen;
    bool chosen = false;
    // The open lines are S00001 (10 - 4 = 6) and S00002 (5 - 0 = 5); S00003 is fully delivered and
    // left out.
    whenModal("TfrmSelectDBill", [&](QWidget *w) {
        auto *c = qobject_cast<TfrmSelectDBill *>(w);
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), QStringLiteral("订单选择"));
        QCOMPARE(c->orderCount(), 1);
        QCOMPARE(c->orderCode(), order);
        // Only the lines with something still to deliver, all ticked.
        QCOMPARE(c->DBGridDetail->rowCount(), 2);
        QCOMPARE(c->checkedLines().size(), 2);
        c->setChecked(0, false);
        c->setChecked(1, false);
        // Selecting with nothing ticked is refused with a message, and the chooser stays open.
        answer(true, &chooserSeen);
        c->btnSelect->click();
        QVERIFY(c->isVisible());
        c->setChecked(0, true);
        c->btnSelect->click();
        // FIsSelect records whether the chooser ended with a selection.
        chosen = c->FIsSelect;
    });
    form.btnDBill->click();
    QVERIFY(chosen);
    // Both grids' layouts are kept, the lines grid's under the form's name + "_2".
    QVERIFY(QFile::exists(dm.appState().gridDir() + QStringLiteral("frmSelectDBill_2.db")));
    QCOMPARE(chooserSeen.value(0), QStringLiteral("请选择订单的商品明细。"));
    // The header comes from the order: code, customer, warehouse 2, settlement, remark and the 1.5
    // reduction.
    QCOMPARE(form.edtDBillCode->text(), order);
    QCOMPARE(form.edtCustomName->text(), QStringLiteral("K00001)东方商贸"));
    QCOMPARE(form.cbbInStock->currentText(), QStringLiteral("2)分仓库"));
    QCOMPARE(form.cbbMoneyType->currentText(), QStringLiteral("月结"));
    QCOMPARE(form.edtRemark->text(), QStringLiteral("按订单发货"));
    QCOMPARE(form.edtYhMoney->text(), QStringLiteral("1.5"));
    // The ticked line with what is still to deliver, at the order's price.
    const Settings &s = dm.settings();
    QCOMPARE(form.lines().row(0).spCode, QStringLiteral("S00001"));
    // Only the open 6 is delivered: 6 x 10.80 = 64.80, and less the 1.5 reduction that leaves
    // 63.30 to collect.
    QCOMPARE(form.lines().text(0, EntryField::Qty, s), QStringLiteral("6.00"));
    QCOMPARE(form.lines().text(0, EntryField::DiscountedPrice, s), QStringLiteral("10.80"));
    QCOMPARE(form.lines().text(0, EntryField::Amount, s), QStringLiteral("64.80"));
    QCOMPARE(form.lines().row(0).spNote, QStringLiteral("加急"));
    QVERIFY(!form.lines().row(1).hasGoods());
    QCOMPARE(form.edtMoney->text(), QStringLiteral("64.80"));
    QCOMPARE(form.edtGetPay->text(), QStringLiteral("63.30"));

    // Saved and audited: the order advances by what was delivered.
    seen.clear();
    answer(true, &seen);
    form.btnSave->click();
    QCOMPARE(seen.value(0), QStringLiteral("单据信息已保存并审核入账成功。"));
    const QString code = form.storedBillCode();
    QCOMPARE(scalar(dm, QStringLiteral("SELECT DBillCode FROM SXCH WHERE BillCode=?"), {code}).toString(), order);
    auto qty = [&](const QString &sql) { return Money::fromVariant(scalar(dm, sql, {order})).toString(-1); };
    QCOMPARE(qty(QStringLiteral("SELECT SpDHQty FROM SXCHD_2 WHERE BillCode=? AND SH=1")), QStringLiteral("10"));
    QCOMPARE(qty(QStringLiteral("SELECT SpDHQty FROM SXCHD_2 WHERE BillCode=? AND SH=2")), QStringLiteral("0"));
    QCOMPARE(qty(QStringLiteral("SELECT BillDHQty FROM SXCHD WHERE BillCode=?")), QStringLiteral("13"));
    QCOMPARE(scalar(dm, QStringLiteral("SELECT DHState FROM SXCHD WHERE BillCode=?"), {order}).toString(),
             QStringLiteral("部份到货"));
    // Warehouse 2 held no S00001, so the delivery takes it to -6.
    QCOMPARE(stockOf(dm, 2, QStringLiteral("S00001")).count, QStringLiteral("-6"));
    // The line delivered in full no longer offers itself.
    auto open = OrderLookups::openLines(dm, 2, order);
    QVERIFY(open.ok());
    QCOMPARE(open->size(), 1);
    QCOMPARE(open->constFirst().spCode, QStringLiteral("S00002"));
    form.close();
}

void TestDocForms::receiptFromPurchaseOrder()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    dm.settings().SaveAndSh = 1;
    // An audited purchase order from K00002, nothing received yet.
    const QString order = QStringLiteral("JD.20260301-00001");
    // Ordered: 10 x 8.5 + 5 x 6 = 85 + 30 = 115, for a quantity of 15.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO CKJHD (BillCode, dDate, JhMan, JhNote, FKWay, UnitCode, TheUnit, CKid,"
                                    " BillMoney, NotGetMoney, GetedMoney, IsSH, DHState, BillQty, BillDHQty)"
                                    " VALUES (?, ?, '张三', '季度备货', '转账', 'K00002', '西山工厂', 1, 115, 0, 0, 1,"
                                    " '未到货', 15, 0)"),
                 {order, dm.dialect().dateValue(QDate::currentDate())}));
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO CKJHD_2 (BillCode, SH, SpCode, SpName, SpDw, SpQty, SpDHQty, SpPrice, JK,"
                                    " JKPrice, SpMoney) VALUES"
                                    " (?, 1, 'S00001', '红色水笔', '支', 10, 0, 8.5, 1, 8.5, 85),"
                                    " (?, 2, 'S00003', '笔记本', '本', 5, 0, 6, 1, 6, 30)"),
                 {order, order}));
    TfrmCKJHBill form(dm);
    QVERIFY(form.prepareAdd());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    QStringList seen;
    // A customer without purchase orders.
    form.setPartner(QStringLiteral("K00001"));
    answer(true, &seen);
    form.btnDBill->click();
    QCOMPARE(seen.value(0), QStringLiteral("目前还没有该供应商的采购订单。"));
    // No partner chosen: the partner chooser comes first (cancelled: nothing
    // more), then the chosen supplier's open orders.
    form.edtCustomName->clear();
    whenModal("TfrmMasterChooser", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    form.btnDBill->click();
    QVERIFY(form.edtCustomName->text().isEmpty());
    pickInChooser({QStringLiteral("K00002")});
    // Both lines are open and ticked, so select takes the whole order.
    whenModal("TfrmSelectDBill", [&](QWidget *w) {
        auto *c = static_cast<TfrmSelectDBill *>(w);
        QCOMPARE(c->orderCount(), 1);
        QCOMPARE(c->DBGridDetail->rowCount(), 2);
        c->btnSelect->click();
    });
    form.btnDBill->click();
    QCOMPARE(form.edtCustomName->text(), QStringLiteral("K00002)西山工厂"));
    QCOMPARE(form.cbbMoneyType->currentText(), QStringLiteral("转账"));
    QCOMPARE(form.edtRemark->text(), QStringLiteral("季度备货"));
    QCOMPARE(form.edtMoney->text(), QStringLiteral("115.00"));
    seen.clear();
    answer(true, &seen);
    form.btnSave->click();
    QCOMPARE(seen.value(0), QStringLiteral("单据信息已保存并审核入账成功。"));
    // Received in full: the order is complete; the cost is the order's price.
    QCOMPARE(Money::fromVariant(scalar(dm, QStringLiteral("SELECT BillDHQty FROM CKJHD WHERE BillCode=?"), {order}))
                 .toString(-1),
             QStringLiteral("15"));
    // 15 received against 15 ordered, so the order's state becomes complete.
    QCOMPARE(scalar(dm, QStringLiteral("SELECT DHState FROM CKJHD WHERE BillCode=?"), {order}).toString(),
             QStringLiteral("全部到货"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00003")).count, QStringLiteral("5"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00003")).cost, QStringLiteral("6"));
    auto open = OrderLookups::openOrders(dm, 1, QString());
    QVERIFY(open.ok());
    QVERIFY(open->isEmpty());
    form.close();
    // The chooser itself, with no open order left: nothing to confirm.
    TfrmSelectDBill chooser(dm);
    chooser.BillFlag = 1;
    seen.clear();
    whenModal("TfrmSelectDBill", [&](QWidget *w) {
        auto *c = static_cast<TfrmSelectDBill *>(w);
        QCOMPARE(c->orderCount(), 0);
        QCOMPARE(c->DBGridDetail->rowCount(), 0);
        answer(true, &seen);
        // With no order lines, select shows the message and leaves FIsSelect false.
        c->btnSelectClick();
        c->reject();
    });
    chooser.exec();
    QCOMPARE(seen.value(0), QStringLiteral("没有订单信息。"));
    QVERIFY(!chooser.FIsSelect);
}

void TestDocForms::recentPriceTakenIntoLine()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // An earlier delivery to K00001 of S00001 at 11.50, discount 0.8.
    {
        // A draft delivery of 1 x S00001 at 11.5 with discount 0.8 (9.2). The price query below
        // finds it even though it is not audited.
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.setPartner(QStringLiteral("K00001"));
        EntryLines &l = form.lines();
        l.row(0).spCode = QStringLiteral("S00001");
        l.row(0).spName = QStringLiteral("红色水笔");
        l.setText(0, EntryField::Qty, QStringLiteral("1"), dm.settings());
        l.setText(0, EntryField::Price, QStringLiteral("11.5"), dm.settings());
        l.setText(0, EntryField::Discount, QStringLiteral("0.8"), dm.settings());
        answer(false, nullptr);
        form.btnSaveClick();
        QVERIFY(!form.storedBillCode().isEmpty());
    }
    TfrmSXCHBill form(dm);
    QVERIFY(form.prepareAdd());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStringList seen;
    // Without a customer.
    answer(true, &seen);
    form.strGrid->btnQueryPrice->click();
    QCOMPARE(seen.value(0), QStringLiteral("请选择客户。"));
    form.setPartner(QStringLiteral("K00001"));
    form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
    form.FillSpToGrid({*EntryLookups::goods(dm, QStringLiteral("S00001")).value()}, QStringLiteral("SX"), -1);
    form.strGrid->setCurrentIndex(form.linesModel()->index(0, 7));
    bool shown = false;
    // The dialog opens on the current month, first day to last, listing the one earlier price.
    whenModal("TfrmQueryPrice", [&](QWidget *w) {
        auto *q = qobject_cast<TfrmQueryPrice *>(w);
        QVERIFY(q);
        shown = true;
        QCOMPARE(q->windowTitle(), QStringLiteral("近期价格比较"));
        QCOMPARE(q->dt1->date().day(), 1);
        QCOMPARE(q->dt2->date(), QDate(q->dt1->date().year(), q->dt1->date().month(), q->dt1->date().daysInMonth()));
        QCOMPARE(q->rowCount(), 1);
        QVERIFY(q->DBGrid->columnWidth(0) >= 120);
        QCOMPARE(q->DBGrid->columnWidth(4), 40);
        QCOMPARE(q->DBGrid->item(0, 3)->text(), QStringLiteral("11.50"));
        // Last month holds nothing: nothing to take.
        q->dt1->setDate(q->dt1->date().addMonths(-1));
        q->dt2->setDate(q->dt1->date().addDays(q->dt1->date().daysInMonth() - 1));
        q->btnQuery->click();
        QCOMPARE(q->rowCount(), 0);
        QStringList inner;
        answer(true, &inner);
        q->btnSelect->click();
        QCOMPARE(inner.value(0), QStringLiteral("没有数据可选择。"));
        q->dt1->setDate(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        // This month through tomorrow covers today's draft again.
        q->dt2->setDate(QDate::currentDate().addDays(1));
        q->btnQuery->click();
        QCOMPARE(q->rowCount(), 1);
        q->btnSelect->click();
        // The chosen row gives the price, the discount and the discounted price: 11.5 x 0.8 = 9.2.
        QCOMPARE(q->FstrPrice, QStringLiteral("11.5"));
        QCOMPARE(q->FJK, QStringLiteral("0.8"));
        QCOMPARE(q->FJKPrice, QStringLiteral("9.2"));
    });
    form.strGrid->btnQueryPrice->click();
    QVERIFY(shown);
    const Settings &s = dm.settings();
    // The line takes them in the 0.00 format; at quantity 1 the total is 9.20.
    QCOMPARE(form.lines().text(0, EntryField::Price, s), QStringLiteral("11.50"));
    QCOMPARE(form.lines().text(0, EntryField::DiscountedPrice, s), QStringLiteral("9.20"));
    QCOMPARE(form.edtMoney->text(), QStringLiteral("9.20"));
    answer(false, nullptr); // "数据已修改，是否保存？" No: the line is dropped
    form.close();
}

void TestDocForms::openBalanceChooser()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    const QVariant today = dm.dialect().dateValue(QDate::currentDate());
    const QVariant lastYear = dm.dialect().dateValue(QDate::currentDate().addYears(-1));
    // SX.A, dated today, has 100 - 10 - 30 = 60 still open; SX.B, dated last year, has all 50
    // open.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, SXMan, BillMoney, NotGetMoney,"
                                    " GetedMoney, IsSH) VALUES ('SX.A', ?, 'K00001', '东方商贸', '张三', 100, 10, 30, 1),"
                                    " ('SX.B', ?, 'K00001', '东方商贸', '张三', 50, 0, 0, 1)"),
                 {today, lastYear}));
    QStringList seen;
    // A partner without open documents, and a type of no side: nothing listed.
    for (const auto &[type, partner] : {std::pair{"OUT", "K00002"}, std::pair{"XX", "K00001"}}) {
        seen.clear();
        // In each pass the list is empty: K00002 has no deliveries, and XX names a type of no
        // side. Select then shows the message.
        TfrmSelectBill chooser(dm);
        chooser.FType = QString::fromLatin1(type);
        chooser.FCode = QString::fromLatin1(partner);
        whenModal("TfrmSelectBill", [&](QWidget *w) {
            auto *c = static_cast<TfrmSelectBill *>(w);
            QCOMPARE(c->rowCount(), 0);
            answer(true, &seen);
            c->btnSelect->click();
            c->reject();
        });
        QCOMPARE(chooser.exec(), int(QDialog::Rejected));
        QCOMPARE(seen.value(0), QStringLiteral("当前没有业务单据信息。"));
    }
    TfrmSelectBill chooser(dm);
    chooser.FType = QStringLiteral("OUT");
    chooser.FCode = QStringLiteral("K00001");
    QCOMPARE(chooser.windowTitle(), QStringLiteral("单据选择"));
    // The date range stays disabled until 过滤 is checked.
    QVERIFY(!chooser.dDate1->isEnabled());
    whenModal("TfrmSelectBill", [&](QWidget *w) {
        auto *c = static_cast<TfrmSelectBill *>(w);
        QCOMPARE(c->rowCount(), 2);
        // "过滤": this month only.
        c->btnCheck->setChecked(true);
        QVERIFY(c->dDate1->isEnabled() && c->dDate2->isEnabled());
        c->btnSearch->click();
        // Only SX.A falls in the current month.
        QCOMPARE(c->rowCount(), 1);
        QCOMPARE(c->document(0).billCode, QStringLiteral("SX.A"));
        c->btnCheck->setChecked(false);
        c->btnSearch->click();
        QCOMPARE(c->rowCount(), 2);
        // A title click sorts: by 未结金额, smallest first.
        c->DBGrid->horizontalHeader()->setSortIndicator(9, Qt::AscendingOrder);
        // Ascending by open amount puts SX.B (50) before SX.A (60), and the current row follows to
        // row 0.
        QCOMPARE(c->document(0).billCode, QStringLiteral("SX.B"));
        QCOMPARE(c->DBGrid->currentIndex().row(), 0);
        c->DBGrid->selectAll();
        c->btnSelect->click();
    });
    QCOMPARE(chooser.exec(), int(QDialog::Accepted));
    // Both were selected; the amounts are the open sums worked out above, 60 and 50.
    const auto picked = chooser.selectedDocuments();
    QCOMPARE(picked.size(), 2);
    QStringList open;
    for (const auto &d : picked)
        open.append(d.billCode + u'=' + d.noPay.toString(-1));
    open.sort();
    QCOMPARE(open.join(u' '), QStringLiteral("SX.A=60 SX.B=50"));
}

// ---- a delivery as the user meets it -------------------------------------------

// A delivery typed in and saved, a second one audited, and the list of both
// with its sums rows under the grids.
void TestDocForms::deliveryFormAndList()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QString code;
    {
        // First delivery: S00001, S00002 and S00003, with S00002 at quantity 12; it stays
        // unaudited.
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.setPartner(QStringLiteral("K00001"));
        form.edtRemark->setText(QStringLiteral("三月例行供货"));
        QList<GoodsPick> picks;
        for (const QString &c : {QStringLiteral("S00001"), QStringLiteral("S00002"), QStringLiteral("S00003")})
            picks.append(*EntryLookups::goods(dm, c).value());
        form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
        form.lines().clear();
        form.FillSpToGrid(picks, QStringLiteral("SX"), -1);
        form.lines().setText(1, EntryField::Qty, QStringLiteral("12"), dm.settings());
        form.linesModel()->reload();
        form.resize(1000, 600);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        answer(false, nullptr);
        form.btnSaveClick();
        code = form.storedBillCode();
        form.close();
    }
    // A second delivery, audited: the first (unaudited) one is drawn in red.
    {
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.setPartner(QStringLiteral("K00001"));
        form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
        form.FillSpToGrid({*EntryLookups::goods(dm, QStringLiteral("S00002")).value()}, QStringLiteral("SX"), -1);
        answer(false, nullptr);
        form.btnSaveClick();
        // Audited through DocumentService directly, with no question from the form.
        QVERIFY(DocumentService(dm).audit(DocumentKinds::salesDelivery(), form.storedBillCode()).ok());
    }
    TfrmSXCH page(dm);
    page.resize(1200, 640);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.mainModel()->ensureTotals();
    page.setCurrentRow(1);
    // Row 1 is the second delivery: one S00002 at 7.5 x 0.9 = 6.75, the footer's sum below.
    page.detailModel()->ensureTotals();
    // A short wait lets the footers be laid out before their positions are read.
    QTest::qWait(20);
    // The sums rows stand under their grids (not at the page's corner).
    for (const char *grid : {"DBGridMain", "DBGridDetail"}) {
        QWidget *g = page.findChild<QWidget *>(QString::fromLatin1(grid));
        QWidget *footer = g->parentWidget()->findChild<QWidget *>(QStringLiteral("DBGridFooter"));
        QVERIFY(footer && footer->isVisible());
        // Each footer's top is the grid's bottom edge, both mapped to page coordinates.
        QCOMPARE(footer->mapTo(&page, QPoint(0, 0)).y(), g->mapTo(&page, QPoint(0, g->height())).y());
    }
    QCOMPARE(page.detailModel()->footerText(page.detailModel()->columnOf(QStringLiteral("SpMoney"))), QStringLiteral("6.75"));
    page.close();
}

// The goods chooser opened by a key typed into the delivery's grid, and the
// order chooser of a delivery made from an order.
void TestDocForms::choosersFromTheForm()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // Two more goods whose names contain 水笔, and 120 of S00001 in stock in warehouse 1.
    QVERIFY(exec(dm, QStringLiteral(
                         "INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPrice, SpOutPrice, SpNote,"
                         " SpState, IMCode) VALUES"
                         " ('S00004', '6904', '黑色水笔', '0.5mm', '支', '黑', 6, 9, '', '启用', 'HSSB'),"
                         " ('S00005', '6905', '水笔替芯', '0.5mm', '盒', '黑', 10, 15, '20支装', '启用', 'SBTX')")));
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney) VALUES"
                                    " (1, 'S00001', '红色水笔', 120, 8)")));
    {
        TfrmSXCHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.setPartner(QStringLiteral("K00001"));
        form.edtRemark->setText(QStringLiteral("门市补货"));
        form.resize(1100, 680);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        form.strGrid->goTo(0, 1);
        bool shown = false;
        // The chooser selects its first row, S00001 as the check below shows, and confirms.
        whenModal("TfrmSelectSp", [&](QWidget *w) {
            auto *c = static_cast<TfrmSelectSp *>(w);
            c->resize(980, 440);
            c->gdGrid->selectRow(0);
            QTest::qWait(50);
            shown = c->rowCount() > 0;
            c->btnSelectClick();
        });
        QLineEdit *editor = openEditor(form.strGrid);
        QVERIFY(editor);
        // The text is set as an input method would deliver it, since key clicks type no Chinese;
        // Return then opens the goods chooser.
        editor->setText(QStringLiteral("水笔")); // typed through an input method
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(shown);
        QCOMPARE(form.lines().row(0).spCode, QStringLiteral("S00001"));
        answer(false, nullptr); // not shown
        form.close();
    }
    const QString order = QStringLiteral("SD.20260301-00001");
    // An order whose open lines are S00001 (10 - 4 = 6), S00002 (5) and S00005 (8), for warehouse
    // 1.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCHD (BillCode, dDate, ODate, SXMan, SXNote, GetWay, UnitCode, TheUnit,"
                                    " CKid, BillMoney, NotGetMoney, GetedMoney, IsSH, SHMan, DHState, BillQty, BillDHQty)"
                                    " VALUES (?, ?, ?, '张三', '按订单发货', '月结', 'K00001', '东方商贸', 1, 205.5, 0, 0, 1,"
                                    " '测试员', '部份到货', 23, 4)"),
                 {order, dm.dialect().dateValue(QDate::currentDate()),
                  dm.dialect().dateValue(QDate::currentDate().addDays(7))}));
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCHD_2 (BillCode, SH, SpCode, SpName, SpColor, SpKg, SpDw, SpQty, SpDHQty,"
                                    " SpPrice, JK, JKPrice, SpMoney, SpNote) VALUES"
                                    " (?, 1, 'S00001', '红色水笔', '红', '0.5mm', '支', 10, 4, 12, 0.9, 10.8, 108, '加急'),"
                                    " (?, 2, 'S00002', '蓝色水笔', '蓝', '0.7mm', '支', 5, 0, 7.5, 1, 7.5, 37.5, ''),"
                                    " (?, 3, 'S00005', '水笔替芯', '黑', '0.5mm', '盒', 8, 0, 7.5, 1, 7.5, 60, '')"),
                 {order, order, order}));
    TfrmSXCHBill form(dm);
    QVERIFY(form.prepareAdd());
    form.setPartner(QStringLiteral("K00001"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    bool shown = false;
    whenModal("TfrmSelectDBill", [&](QWidget *w) {
        auto *c = static_cast<TfrmSelectDBill *>(w);
        // The second open line is unticked before selecting; the rest is taken.
        c->setChecked(1, false);
        QTest::qWait(50);
        shown = true;
        c->btnSelect->click();
    });
    form.btnDBill->click();
    QVERIFY(shown);
    QCOMPARE(form.edtDBillCode->text(), order);
    // Saved and audited, the delivery is open for settlement beside an earlier return.
    dm.settings().SaveAndSh = 1;
    answer(true, nullptr);
    form.btnSaveClick();
    form.close();
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXTH (BillCode, dDate, UnitCode, TheUnit, SXMan, SXNote, BillMoney,"
                                    " NotGetMoney, GetedMoney, IsSH) VALUES ('ST.20260302-00001', ?, 'K00001', '东方商贸',"
                                    " '张三', '退回破损', 24, 0, 0, 1)"),
                 {dm.dialect().dateValue(QDate::currentDate())}));
    TfrmSelectBill bills(dm);
    bills.FType = QStringLiteral("OUT");
    bills.FCode = QStringLiteral("K00001");
    shown = false;
    whenModal("TfrmSelectBill", [&](QWidget *w) {
        QTest::qWait(50);
        shown = true;
        static_cast<QDialog *>(w)->reject();
    });
    bills.exec();
    QVERIFY(shown);
    // The price comparison is built directly for S00001 and K00001; query() must succeed before it
    // is shown.
    TfrmQueryPrice prices(dm, DocumentKinds::salesDelivery(), QStringLiteral("S00001"), QStringLiteral("K00001"));
    QVERIFY(prices.query());
    prices.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prices));
    prices.close();
}

QTEST_MAIN(TestDocForms)
#include "tst_docforms.moc"
