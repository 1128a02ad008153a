// The entry forms and list pages of the returns and orders, offscreen: each
// form opened, its partner and goods chosen through the real choosers,
// saved and audited; the list pages' audit and cancel; a receipt made from
// an order through the order chooser.
#include "ChooserDriver.h"
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "ui/documents/DocKindInclude.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/TfrmCKJHBill.h"
#include "ui/documents/TfrmCKJHD.h"
#include "ui/documents/TfrmCKJHDBill.h"
#include "ui/documents/TfrmCKTH.h"
#include "ui/documents/TfrmCKTHBill.h"
#include "ui/documents/TfrmSXCHBill.h"
#include "ui/documents/TfrmSXCHDBill.h"
#include "ui/documents/TfrmSXTHBill.h"
#include "ui/documents/TfrmSelectDBill.h"
#include "ui/framework/ListGrid.h"
#include "ui/master/TfrmMasterChooser.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using ChooserDriver::pickInChooser;
using ModalDriver::answer;
using ModalDriver::whenModal;
using TestDatabases::Engine;

namespace {

// Prepares one statement and binds values by position in their list order. On failure it logs the
// statement together with the driver's error and returns false, so a broken seed insert names
// itself.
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

// Returns the first column of the first row, or "none" when the query fails or yields no row.
// Values that are not strings go through Money::toString(-1), so numbers and flags compare as
// text: a GetedMoney of 10×10−20 is read as "80", and IsSH as "0" or "1".
QString text(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        return QStringLiteral("none");
    const QVariant v = q.value(0);
    return v.typeId() == QMetaType::QString ? v.toString() : Money::fromVariant(v).toString(-1);
}

QString stockOf(Tdm &dm, int warehouse, const QString &code)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT SpCount, SpMoney FROM StockInfo WHERE StockID = ? AND SpCode = ?"));
    q.addBindValue(warehouse);
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return QStringLiteral("none");
    return Money::fromVariant(q.value(0)).toString(-1) + u'@' + Money::fromVariant(q.value(1)).toString(-1);
}

// Seeds two goods, a customer and a supplier, and one employee, then sets the operator and default
// settings in memory. Using &= lets every insert run even after a failure, and the result is false
// if any of them failed.
bool seed(Tdm &dm)
{
    bool ok = exec(dm, QStringLiteral(
                           "INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPrice, SpOutPrice, SpNote,"
                           " SpState, IMCode) VALUES"
                           " ('S00001', '6901', '红色水笔', '0.5mm', '支', '红', 8, 12, '畅销', '启用', 'HSSB'),"
                           " ('S00002', '6902', '蓝色水笔', '0.7mm', '支', '蓝', 5, 7.5, '', '启用', 'LSSB')"));
    ok &= exec(dm, QStringLiteral(
                       "INSERT INTO ZlCustom (CusCode, CusName, CusAddr, CusPhone, CusMan, CusPrice, CusType, CusState,"
                       " YsMoney, YfMoney, IMCode) VALUES"
                       " ('K00001', '东方商贸', '东街1号', '555-1', '王五', 0.9, '客户', '启用', 0, 0, 'DFSM'),"
                       " ('K00002', '西山工厂', '西路2号', '555-2', '赵六', 1, '供应商', '启用', 0, 0, 'XSGC')"));
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES"
                                  " ('E00002', '张三', '在职', 'ZS')"));
    dm.appState().OperatorName = QStringLiteral("测试员");
    dm.appState().OperatorCode = QStringLiteral("admin");
    dm.settings().DefaultCK = QStringLiteral("主仓库");
    dm.settings().DefaultEmp = QStringLiteral("张三");
    // Two-decimal formats keep displayed totals predictable, such as "13.50".
    dm.settings().PriceSet = QStringLiteral("0.00");
    dm.settings().MoneySet = QStringLiteral("0.00");
    dm.settings().CountSet = QStringLiteral("0.00");
    dm.settings().SaveAndSh = 0;
    dm.settings().SavedPopPrint = 0;
    dm.settings().NoOutStock = 0;
    return ok;
}

// The visible QLineEdit in the grid's viewport is the open cell editor. Its text is replaced with
// keystrokes and Return commits it. The next call relies on the grid having opened an editor on
// the next cell, and the function returns false when no editor is open.
bool typeCell(EntryGrid *grid, const QString &typed)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible()) {
            e->selectAll();
            QTest::keyClicks(e, typed);
            QTest::keyClick(e, Qt::Key_Return);
            return true;
        }
    return false;
}

// Opens a new document in `form`, chooses `partner` through the partner
// chooser and one line of `goods` (typed, then picked in the goods
// chooser) with `qty` and `price`, and saves it; the audit question is
// answered with `audit`. Returns the stored number.
QString enterAndSave(TfrmTradeBillInput &form, const QString &partner, const QString &goods, const QString &qty,
                     const QString &price, bool audit, QStringList *seen, const std::function<void()> &beforeSave = {})
{
    // Each failed step returns an empty number, so the caller's startsWith or isEmpty check fails.
    if (!form.prepareAdd())
        return {};
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return {};
    // Makes the form active so the simulated keystrokes reach its grid.
    QApplication::setActiveWindow(&form);
    // Set up before the click that opens the partner chooser, so it is waiting when that modal
    // dialog appears.
    pickInChooser({partner});
    form.btnCustom->click();
    // Row 0, column 1 is the goods code cell where typing starts.
    form.strGrid->goTo(0, 1);
    // Set up for the goods chooser that typing the code opens.
    pickInChooser({goods});
    // Goods, quantity and price must be typed in this order, because each Return moves the editor
    // on to the next cell.
    if (!typeCell(form.strGrid, goods) || !typeCell(form.strGrid, qty) || !typeCell(form.strGrid, price))
        return {};
    if (beforeSave)
        beforeSave();
    // The audit question, then (audited) "单据信息已审核入账成功。".
    ModalDriver::MessageDriver driver({audit, true});
    form.btnSave->click();
    *seen += driver.seen;
    return form.storedBillCode();
}

} // namespace

class TestTradeForms : public QObject
{
    Q_OBJECT

private slots:
    void purchaseReturnForm();
    void salesReturnForm();
    void purchaseOrderFormAndReceipt();
    void salesOrderForm();
    void orderHeaderCaptions_data();
    void orderHeaderCaptions();
    void totalsPanel_data();
    void totalsPanel();
};

void TestTradeForms::purchaseReturnForm()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QStringList seen;
    QString receipt;
    {
        TfrmCKJHBill form(dm);
        receipt = enterAndSave(form, QStringLiteral("K00002"), QStringLiteral("S00001"), QStringLiteral("10"),
                               QStringLiteral("9.75"), true, &seen);
        QVERIFY(!receipt.isEmpty());
    }
    TfrmCKTHBill form(dm);
    QCOMPARE(form.Label5->text(), QStringLiteral("订货单号"));
    // The return's reference is an editable field with its chooser button hidden, so the receipt
    // number is typed by hand.
    QVERIFY(!form.edtDBillCode->isReadOnly()); // a reference typed by hand
    QVERIFY(!form.btnDBill->isVisible());
    QCOMPARE(form.linesModel()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("退价"));
    seen.clear();
    const QString code = enterAndSave(form, QStringLiteral("K00002"), QStringLiteral("S00001"), QStringLiteral("4"),
                                      QStringLiteral("9"), true, &seen, [&] { form.edtDBillCode->setText(receipt); });
    QVERIFY2(code.startsWith(QStringLiteral("TH.")), qPrintable(seen.join(u'|')));
    QCOMPARE(form.windowTitle(), QStringLiteral("新建采购退货单"));
    QCOMPARE(form.edtCustomName->text(), QStringLiteral("K00002)西山工厂"));
    // The typed 9 replaces the purchase price of 8 that picking the goods filled in.
    QCOMPARE(form.lines().row(0).price->toString(-1), QStringLiteral("9")); // typed over the purchase price 8
    QCOMPARE(seen.value(1), QStringLiteral("单据信息已审核入账成功。"));
    QVERIFY(form.imgYes->isVisible());
    QCOMPARE(text(dm, QStringLiteral("SELECT DBillCode FROM CKTH WHERE BillCode = ?"), {code}), receipt);
    // Warehouse 1: (97.5 − 4×9) / 6 = 10.25 per unit.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")), QStringLiteral("6@10.25"));
    form.close();

    // The list page cancels and audits it again.
    TfrmCKTH page(dm);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Loads the list. The single return just saved must be the current row.
    page.RefreshRecord();
    QCOMPARE(page.currentBillCode(), code);
    seen.clear();
    // Set up before each list action, so its confirmation is accepted and the messages are
    // collected.
    answer(true, &seen);
    page.CancelRecord();
    QCOMPARE(seen.value(0), QStringLiteral("单据去审成功。"));
    // With the audit undone, only the receipt's stock remains.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")), QStringLiteral("10@9.75"));
    seen.clear();
    answer(true, &seen);
    page.ConfirRecord();
    QCOMPARE(seen.value(0), QStringLiteral("单据审核成功。"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")), QStringLiteral("6@10.25"));
}

void TestTradeForms::salesReturnForm()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QStringList seen;
    TfrmSXTHBill form(dm);
    QCOMPARE(form.Label2->text(), QStringLiteral("退货仓库 "));
    // An unsaved return cannot be audited.
    const QString code = enterAndSave(form, QStringLiteral("K00001"), QStringLiteral("S00002"), QStringLiteral("2"),
                                      QStringLiteral("7.5"), false, &seen);
    QVERIFY(code.startsWith(QStringLiteral("ST.")));
    // 0.9 is K00001's CusPrice from the seed, applied as the line's discount.
    QCOMPARE(form.lines().row(0).jk->toString(-1), QStringLiteral("0.9")); // the customer's discount
    // 2 × 7.5 × 0.9 = 13.50, shown with the two-decimal money format.
    QCOMPARE(form.edtMoney->text(), QStringLiteral("13.50"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00002")), QStringLiteral("none"));
    seen.clear();
    answer(true, &seen);
    form.btnSh->click();
    QCOMPARE(seen.value(0), QStringLiteral("单据审核成功,本单已生效！"));
    // Into a warehouse that never held it: the line's price is its cost.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00002")), QStringLiteral("2@6.75"));
    form.close();
}

void TestTradeForms::purchaseOrderFormAndReceipt()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QStringList seen;
    QString order;
    {
        TfrmCKJHDBill form(dm);
        QVERIFY(form.edtFpCode->isHidden());
        QCOMPARE(form.linesModel()->headerData(11, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("到货数量"));
        // Order lines carry 13 columns, with the arrived quantity in column 11.
        QCOMPARE(form.linesModel()->columnCount(), 13);
        order = enterAndSave(form, QStringLiteral("K00002"), QStringLiteral("S00001"), QStringLiteral("10"),
                             QStringLiteral("10"), true, &seen, [&] { form.edtYhMoney->setText(QStringLiteral("20")); });
        QVERIFY2(order.startsWith(QStringLiteral("JD.")), qPrintable(seen.join(u'|')));
        QCOMPARE(form.windowTitle(), QStringLiteral("新建采购订货单"));
        QVERIFY(form.dDate2->isVisible());
        form.close();
    }
    QCOMPARE(text(dm, QStringLiteral("SELECT DHState FROM CKJHD WHERE BillCode = ?"), {order}), QStringLiteral("未到货"));
    QCOMPARE(text(dm, QStringLiteral("SELECT GetedMoney FROM CKJHD WHERE BillCode = ?"), {order}), QStringLiteral("80"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")), QStringLiteral("none"));

    // Two receipts from it through the order chooser: the discount is
    // carried once, each line books on its order line.
    for (const char *qty : {"4", "6"}) {
        TfrmCKJHBill form(dm);
        QVERIFY(form.prepareAdd());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // setPartner fills the supplier directly, without going through the partner chooser.
        form.setPartner(QStringLiteral("K00002"));
        // Set up before btnDBill opens the order chooser, and takes whatever the chooser has
        // selected.
        whenModal("TfrmSelectDBill", [](QWidget *w) { static_cast<TfrmSelectDBill *>(w)->btnSelect->click(); });
        form.btnDBill->click();
        QCOMPARE(form.edtDBillCode->text(), order);
        // The discount of 20 goes to the first receipt only; the second shows 0.
        QCOMPARE(form.edtYhMoney->text(), QString::fromLatin1(qty) == u"4" ? QStringLiteral("20") : QStringLiteral("0"));
        // Overwrites the quantity copied from the order with this receipt's share.
        form.lines().setText(0, EntryField::Qty, QString::fromLatin1(qty), dm.settings());
        ModalDriver::MessageDriver driver;
        form.btnSave->click();
        // Entry 1 is the second message of the save, the confirmation that the receipt was
        // audited.
        QCOMPARE(driver.seen.value(1), QStringLiteral("单据信息已审核入账成功。"));
        form.close();
    }
    // 4 + 6 = 10, so the whole order has arrived.
    QCOMPARE(text(dm, QStringLiteral("SELECT DHState FROM CKJHD WHERE BillCode = ?"), {order}), QStringLiteral("全部到货"));
    QCOMPARE(text(dm, QStringLiteral("SELECT SUM(NotGetMoney) FROM CKJH WHERE DBillCode = ?"), {order}), QStringLiteral("20"));

    // The list page refuses to cancel the order's audit now.
    TfrmCKJHD page(dm);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.RefreshRecord();
    QCOMPARE(page.currentBillCode(), order);
    seen.clear();
    answer(true, &seen);
    // Once receipts have booked against the order, undoing its audit is refused with this message.
    page.CancelRecord();
    QCOMPARE(seen.value(0), QStringLiteral("该订货单据已经入库生效，不能去审。"));
}

void TestTradeForms::salesOrderForm()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    QStringList seen;
    TfrmSXCHDBill form(dm);
    QCOMPARE(form.Label4->text(), QStringLiteral("往来客户"));
    const QString code = enterAndSave(form, QStringLiteral("K00001"), QStringLiteral("S00002"), QStringLiteral("3"),
                                      QStringLiteral("7.5"), false, &seen,
                                      [&] { form.dDate2->setDate(QDate::currentDate().addDays(7)); });
    QVERIFY2(code.startsWith(QStringLiteral("SD.")), qPrintable(seen.join(u'|')));
    QCOMPARE(text(dm, QStringLiteral("SELECT IsSH FROM SXCHD WHERE BillCode = ?"), {code}), QStringLiteral("0"));
    seen.clear();
    answer(true, &seen);
    form.btnSh->click();
    QCOMPARE(seen.value(0), QStringLiteral("单据审核成功,本单已生效！"));
    QCOMPARE(text(dm, QStringLiteral("SELECT IsSH FROM SXCHD WHERE BillCode = ?"), {code}), QStringLiteral("1"));
    // Only the first 10 characters are parsed, so the check holds whether or not the stored ODate
    // carries a time.
    QCOMPARE(QDate::fromString(text(dm, QStringLiteral("SELECT ODate FROM SXCHD WHERE BillCode = ?"), {code}).left(10),
                               QStringLiteral("yyyy-MM-dd")),
             QDate::currentDate().addDays(7));
    // An order never moves stock, even after it is audited.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00002")), QStringLiteral("none"));
    form.close();
    // Opened again, the order shows its own due date.
    TfrmSXCHDBill view(dm);
    // prepareView loads the stored order, so the date shown comes from the database and not from
    // the form that saved it.
    QVERIFY(view.prepareView(code));
    QCOMPARE(view.dDate2->date(), QDate::currentDate().addDays(7));
}

void TestTradeForms::orderHeaderCaptions_data()
{
    QTest::addColumn<bool>("purchase");
    QTest::addColumn<QStringList>("captions"); // Label2..Label5
    QTest::newRow("purchase order") << true
                                    << QStringList{QStringLiteral("交货日期 "), QStringLiteral("收货仓库 "),
                                                   QStringLiteral("结算方式"), QStringLiteral("供 应  商")};
    QTest::newRow("sales order") << false
                                 << QStringList{QStringLiteral("交货日期 "), QStringLiteral("出货仓库 "),
                                                QStringLiteral("结算方式"), QStringLiteral("往来客户")};
}

// The order forms name their header captions in their own reading order,
// each caption beside the control it labels.
void TestTradeForms::orderHeaderCaptions()
{
    QFETCH(bool, purchase);
    QFETCH(QStringList, captions);
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    std::unique_ptr<TfrmOrderBillInput> form;
    if (purchase)
        form = std::make_unique<TfrmCKJHDBill>(set.dm());
    else
        form = std::make_unique<TfrmSXCHDBill>(set.dm());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The rows a widget covers, in the form's coordinates.
    auto rowsOf = [&form](QWidget *w) {
        const int top = w->mapTo(form.get(), QPoint(0, 0)).y();
        return std::pair{top, top + w->height()};
    };
    // Listed in caption order: the control at index i should sit beside Label(i+2).
    const QList<QWidget *> labelled{form->dDate2, form->cbbInStock, form->cbbMoneyType, form->edtCustomName};
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = QStringLiteral("Label%1").arg(i + 2);
        auto *label = form->findChild<QLabel *>(name);
        QVERIFY2(label, qPrintable(name));
        QCOMPARE(label->text(), captions.at(i));
        const auto [labelTop, labelBottom] = rowsOf(label);
        const auto [top, bottom] = rowsOf(labelled.at(i));
        // Half-open spans overlap when each starts before the other ends; a label spanning 10–30
        // and a control spanning 5–28 pass because 10<28 and 5<30.
        QVERIFY2(labelTop < bottom && top < labelBottom, qPrintable(name + QStringLiteral(" is not beside its control")));
    }
}

void TestTradeForms::totalsPanel_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("qtyName");
    // Only the sales delivery names its total quantity edtqty.
    const char *rows[][2] = {{"purchase receipt", "edtQty"}, {"purchase return", "edtQty"},
                             {"sales delivery", "edtqty"},   {"sales return", "edtQty"},
                             {"purchase order", "edtQty"},   {"sales order", "edtQty"}};
    // The row index is the form number that the switch in totalsPanel maps to a class.
    for (int i = 0; i < 6; ++i)
        QTest::newRow(rows[i][0]) << i << QString::fromLatin1(rows[i][1]);
}

// The totals of every trade form: each edit under its own name, with its caption.
void TestTradeForms::totalsPanel()
{
    QFETCH(int, form);
    QFETCH(QString, qtyName);
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    // The default branch builds form 5, the sales order.
    std::unique_ptr<TfrmTradeBillInput> f;
    switch (form) {
    case 0: f = std::make_unique<TfrmCKJHBill>(dm); break;
    case 1: f = std::make_unique<TfrmCKTHBill>(dm); break;
    case 2: f = std::make_unique<TfrmSXCHBill>(dm); break;
    case 3: f = std::make_unique<TfrmSXTHBill>(dm); break;
    case 4: f = std::make_unique<TfrmCKJHDBill>(dm); break;
    default: f = std::make_unique<TfrmSXCHDBill>(dm); break;
    }
    QStringList seen;
    // Both spellings are probed. findChild finds only the one the form has, so seen lists only the
    // edits that exist, each followed by the text of the label whose buddy it is, or nothing.
    for (const char *name : {"edtMoney", "edtQty", "edtqty", "edtYhMoney", "edtGetPay"})
        if (auto *e = f->findChild<QLineEdit *>(QLatin1String(name))) {
            QString caption;
            for (QLabel *l : f->findChildren<QLabel *>())
                if (l->buddy() == e)
                    caption = l->text();
            seen << QLatin1String(name) + QLatin1Char(' ') + caption;
        }
    // Exactly four entries in this order: a form with both quantity spellings, or with any edit
    // missing, fails.
    QCOMPARE(seen, (QStringList{QStringLiteral("edtMoney 合计金额"), qtyName + QStringLiteral(" 合计数量"),
                                QStringLiteral("edtYhMoney 优惠金额"), QStringLiteral("edtGetPay 本单应付")}));
}

QTEST_MAIN(TestTradeForms)
#include "tst_tradeforms.moc"
