// Documents: a delivery's entry form and the delivery list, and the
// choosers a delivery opens (goods typed into its grid, an order, the open
// balance, recent prices).
#include "Shots.h"

#include "TestSql.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "ui/documents/DocKindInclude.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/TfrmQueryPrice.h"
#include "ui/documents/TfrmSXCH.h"
#include "ui/documents/TfrmSXCHBill.h"
#include "ui/documents/TfrmSelectBill.h"
#include "ui/documents/TfrmSelectDBill.h"
#include "ui/master/TfrmSelectSp.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using TestSql::exec;

namespace {

// Two warehouses, three goods, a customer and a supplier, an employee.
void seed(Tdm &dm)
{
    // A second warehouse, ID 2, alongside the one the account set already has.
    exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库')"));
    exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPrice, SpOutPrice, SpNote,"
                            " SpState, IMCode) VALUES"
                            " ('S00001', '6901', '红色水笔', '0.5mm', '支', '红', 8, 12, '畅销', '启用', 'HSSB'),"
                            " ('S00002', '6902', '蓝色水笔', '0.7mm', '支', '蓝', 5, 7.5, '', '启用', 'LSSB'),"
                            " ('S00003', '6903', '笔记本', 'A5', '本', '白', 3, 4.25, '', '启用', 'BJB')"));
    exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusAddr, CusPhone, CusMan, CusPrice, CusType, CusState,"
                            " YsMoney, YfMoney, IMCode) VALUES"
                            " ('K00001', '东方商贸', '东街1号', '555-1', '王五', 0.9, '客户', '启用', 0, 0, 'DFSM'),"
                            " ('K00002', '西山工厂', '西路2号', '555-2', '赵六', 1, '供应商', '启用', 0, 0, 'XSGC')"));
    exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES ('E00002', '张三', '在职', 'ZS')"));
    dm.appState().OperatorName = QStringLiteral("测试员");
    dm.appState().OperatorCode = QStringLiteral("admin");
    dm.settings().DefaultCK = QStringLiteral("主仓库");
    dm.settings().DefaultEmp = QStringLiteral("张三");
    dm.settings().PriceSet = QStringLiteral("0.00");
    dm.settings().MoneySet = QStringLiteral("0.00");
    dm.settings().CountSet = QStringLiteral("0.00");
    dm.settings().SaveAndSh = 0;
    dm.settings().SavedPopPrint = 0;
    dm.settings().NoOutStock = 0;
}

// Answers the next message dialog.
void answer(bool yes)
{
    Shots::whenModal("TfrmMsgDialog", [yes](QWidget *w) {
        auto *d = static_cast<QDialog *>(w);
        yes ? d->accept() : d->reject();
    });
}

// Returns the grid's open cell editor, the visible QLineEdit in its viewport, or null when no cell
// is being edited.
QLineEdit *openEditor(EntryGrid *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// A delivery of three lines (saved afterwards), a second one audited, and
// the list of both.
void entryAndList(Shots &shots, Tdm &dm)
{
    {
        // The lines are filled from lookups through FillSpToGrid instead of through choosers, so
        // the shot does not depend on chooser timing.
        TfrmSXCHBill form(dm);
        form.prepareAdd();
        form.setPartner(QStringLiteral("K00001"));
        form.edtRemark->setText(QStringLiteral("三月例行供货"));
        QList<GoodsPick> picks;
        for (const QString &c : {QStringLiteral("S00001"), QStringLiteral("S00002"), QStringLiteral("S00003")})
            if (auto g = EntryLookups::goods(dm, c); g && *g)
                picks.append(**g);
        // Places the current cell on row 0's goods column before the lines are cleared and
        // refilled.
        form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
        form.lines().clear();
        form.FillSpToGrid(picks, QStringLiteral("SX"), -1);
        form.lines().setText(1, EntryField::Qty, QStringLiteral("12"), dm.settings());
        // Reloads after the quantity change so the view shows the 12 before the screenshot.
        form.linesModel()->reload();
        form.resize(1000, 600);
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        shots.save(&form, QStringLiteral("delivery-entry.png"));
        // Set up before the save, whose question is answered no.
        answer(false);
        form.btnSaveClick();
        form.close();
    }
    {
        TfrmSXCHBill form(dm);
        form.prepareAdd();
        form.setPartner(QStringLiteral("K00001"));
        form.strGrid->setCurrentIndex(form.linesModel()->index(0, 1));
        if (auto g = EntryLookups::goods(dm, QStringLiteral("S00002")); g && *g)
            form.FillSpToGrid({**g}, QStringLiteral("SX"), -1);
        answer(false);
        form.btnSaveClick();
        // Audited directly through DocumentService. A failure is recorded as a failed shot and the
        // run continues.
        if (!DocumentService(dm).audit(DocumentKinds::salesDelivery(), form.storedBillCode()).ok())
            shots.fail(QStringLiteral("delivery-list.png: the second delivery is not audited"));
    }
    TfrmSXCH page(dm);
    page.resize(1200, 640);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    // Totals for the main list first, then row 1 is selected and its detail totals are built.
    page.mainModel()->ensureTotals();
    page.setCurrentRow(1);
    page.detailModel()->ensureTotals();
    // Lets pending painting finish before the list is captured.
    Shots::settle(20);
    shots.save(&page, QStringLiteral("delivery-list.png"));
}

void choosers(Shots &shots, Tdm &dm)
{
    // Two more goods whose names share characters with the seeded pens, so the typed name matches
    // several rows in the chooser.
    exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPrice, SpOutPrice, SpNote,"
                            " SpState, IMCode) VALUES"
                            " ('S00004', '6904', '黑色水笔', '0.5mm', '支', '黑', 6, 9, '', '启用', 'HSSB'),"
                            " ('S00005', '6905', '水笔替芯', '0.5mm', '盒', '黑', 10, 15, '20支装', '启用', 'SBTX')"));
    // Stock of S00001 in warehouse 1 for the chooser to show.
    exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney) VALUES (1, 'S00001', '红色水笔', 120, 8)"));
    {
        // The goods chooser opened by a name typed into the delivery's grid.
        TfrmSXCHBill form(dm);
        form.prepareAdd();
        form.setPartner(QStringLiteral("K00001"));
        form.edtRemark->setText(QStringLiteral("门市补货"));
        form.resize(1100, 680);
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        QApplication::setActiveWindow(&form);
        form.strGrid->goTo(0, 1);
        // Runs inside the modal chooser: it resizes it, selects the first row, captures it over
        // the form, then confirms so the modal returns.
        Shots::whenModal("TfrmSelectSp", [&](QWidget *w) {
            auto *c = static_cast<TfrmSelectSp *>(w);
            c->resize(980, 440);
            c->gdGrid->selectRow(0);
            Shots::settle();
            shots.save(Shots::dialogOverForm(&form, c, QPoint(60, 190)), QStringLiteral("delivery-chooser.png"));
            c->btnSelectClick();
        });
        if (QLineEdit *editor = openEditor(form.strGrid)) {
            // The text is set whole, as an input method would commit it, and Return starts the
            // lookup that opens the chooser.
            editor->setText(QStringLiteral("水笔")); // typed through an input method
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            // Recorded as a failed shot, and the remaining shots still run.
            shots.fail(QStringLiteral("delivery-chooser.png: no cell editor"));
        }
        answer(false); // not saved
        form.close();
    }
    // A delivery made from an order: the order chooser.
    const QString order = QStringLiteral("SD.20260301-00001");
    exec(dm, QStringLiteral("INSERT INTO SXCHD (BillCode, dDate, ODate, SXMan, SXNote, GetWay, UnitCode, TheUnit,"
                            " CKid, BillMoney, NotGetMoney, GetedMoney, IsSH, SHMan, DHState, BillQty, BillDHQty)"
                            " VALUES (?, ?, ?, '张三', '按订单发货', '月结', 'K00001', '东方商贸', 1, 205.5, 0, 0, 1,"
                            " '测试员', '部份到货', 23, 4)"),
         {order, dm.dialect().dateValue(QDate::currentDate()), dm.dialect().dateValue(QDate::currentDate().addDays(7))});
    exec(dm, QStringLiteral("INSERT INTO SXCHD_2 (BillCode, SH, SpCode, SpName, SpColor, SpKg, SpDw, SpQty, SpDHQty,"
                            " SpPrice, JK, JKPrice, SpMoney, SpNote) VALUES"
                            " (?, 1, 'S00001', '红色水笔', '红', '0.5mm', '支', 10, 4, 12, 0.9, 10.8, 108, '加急'),"
                            " (?, 2, 'S00002', '蓝色水笔', '蓝', '0.7mm', '支', 5, 0, 7.5, 1, 7.5, 37.5, ''),"
                            " (?, 3, 'S00005', '水笔替芯', '黑', '0.5mm', '盒', 8, 0, 7.5, 1, 7.5, 60, '')"),
         {order, order, order});
    {
        TfrmSXCHBill form(dm);
        form.prepareAdd();
        form.setPartner(QStringLiteral("K00001"));
        form.show();
        (void)QTest::qWaitForWindowExposed(&form);
        Shots::whenModal("TfrmSelectDBill", [&](QWidget *w) {
            auto *c = static_cast<TfrmSelectDBill *>(w);
            c->setChecked(1, false);
            Shots::settle();
            shots.save(Shots::withTitleBar(c), QStringLiteral("order-chooser.png"));
            c->btnSelect->click();
        });
        form.btnDBill->click();
        // Saved and audited, the delivery is open for settlement beside an earlier return.
        dm.settings().SaveAndSh = 1;
        answer(true);
        form.btnSaveClick();
        form.close();
    }
    // An audited return for the same customer, so the open-balance chooser lists it beside the
    // delivery just audited.
    exec(dm, QStringLiteral("INSERT INTO SXTH (BillCode, dDate, UnitCode, TheUnit, SXMan, SXNote, BillMoney,"
                            " NotGetMoney, GetedMoney, IsSH) VALUES ('ST.20260302-00001', ?, 'K00001', '东方商贸',"
                            " '张三', '退回破损', 24, 0, 0, 1)"),
         {dm.dialect().dateValue(QDate::currentDate())});
    TfrmSelectBill bills(dm);
    // OUT selects the outgoing side, and FCode limits the list to K00001.
    bills.FType = QStringLiteral("OUT");
    bills.FCode = QStringLiteral("K00001");
    Shots::whenModal("TfrmSelectBill", [&](QWidget *w) {
        Shots::settle();
        shots.save(Shots::withTitleBar(w), QStringLiteral("open-balance-chooser.png"));
        // Rejected after the capture, so exec returns without choosing anything.
        static_cast<QDialog *>(w)->reject();
    });
    bills.exec();
    // Recent sales-delivery prices of S00001 for K00001, which come from the delivery just saved.
    TfrmQueryPrice prices(dm, DocumentKinds::salesDelivery(), QStringLiteral("S00001"), QStringLiteral("K00001"));
    prices.query();
    prices.show();
    (void)QTest::qWaitForWindowExposed(&prices);
    shots.save(Shots::withTitleBar(&prices), QStringLiteral("recent-prices.png"));
    prices.close();
}

} // namespace

// Returns early when no account set can be opened. Seeding must come first, and choosers relies on
// both the seed and the documents entryAndList stored.
void shootDocuments(Shots &shots)
{
    const auto set = shots.accountSet();
    if (!set)
        return;
    Tdm &dm = set->dm();
    seed(dm);
    entryAndList(shots, dm);
    choosers(shots, dm);
}
