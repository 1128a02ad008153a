// The entry forms and list pages of the warehouse documents, offscreen: a
// transfer refused with one warehouse on both sides, then saved and audited
// at the sending warehouse's cost and cancelled from its list page; a stock
// take counted against the book stock it shows.
#include "ChooserDriver.h"
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/StockBillForms.h"
#include "ui/documents/StockListPages.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using ChooserDriver::pickInChooser;
using ModalDriver::answer;
using TestDatabases::Engine;

namespace {

// Runs one statement with its values bound by position; on failure it logs the SQL with the
// driver's error and returns false, so seed can combine results with &=.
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

// Gives SpCount and SpMoney joined by '@', each as Money::toString(-1), or "none" when the
// warehouse holds no row for the code; "6@3" reads as count 6 and SpMoney 3.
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

// Column 0 of the first row as Money::toString(-1) text, or "none" when the query fails or returns
// no row.
QString numberOf(Tdm &dm, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        return QStringLiteral("none");
    return Money::fromVariant(q.value(0)).toString(-1);
}

// Warehouse 1 holds 10 pens with SpMoney 3; warehouse 2 is added without stock so a transfer has a
// second side.
bool seed(Tdm &dm)
{
    bool ok = exec(dm, QStringLiteral(
                           "INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPrice, SpOutPrice, SpNote,"
                           " SpState, IMCode) VALUES"
                           " ('S00001', '6901', '红色水笔', '0.5mm', '支', '红', 8, 12, '畅销', '启用', 'HSSB')"));
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES"
                                  " ('E00002', '张三', '在职', 'ZS')"));
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库')"));
    ok &= exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney)"
                                  " VALUES (1, 'S00001', '红色水笔', 10, 3)"));
    dm.appState().OperatorName = QStringLiteral("测试员");
    dm.appState().OperatorCode = QStringLiteral("admin");
    dm.settings().DefaultCK = QStringLiteral("主仓库");
    dm.settings().DefaultEmp = QStringLiteral("张三");
    dm.settings().CountSet = QStringLiteral("0.00");
    dm.settings().PriceSet = QStringLiteral("0.00");
    dm.settings().MoneySet = QStringLiteral("0.00");
    dm.settings().SaveAndSh = 0;
    dm.settings().SavedPopPrint = 0;
    dm.settings().NoOutStock = 0;
    return ok;
}

// Types into whichever cell editor is visible in the grid's viewport and commits with Return;
// false means no editor was open, so the QVERIFY around each call also shows the grid had moved to
// an editable cell.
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

// Replaces the combo's items with the one text and selects it, so the form sees exactly that
// "id)name" choice.
void choose(QComboBox *combo, const QString &text)
{
    combo->clear();
    combo->addItem(text);
    combo->setCurrentIndex(0);
}

} // namespace

class TestStockForms : public QObject
{
    Q_OBJECT

private slots:
    void transferForm();
    void stockTakeForm();
    void enterWalksTheLine_data();
    void enterWalksTheLine();
    void inOutTypeFromTheDictionary();
};

void TestStockForms::transferForm()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    TfrmCKDBBill form(dm);
    QVERIFY(form.prepareAdd());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The form is made the active window so key clicks into the grid's editors reach it.
    QApplication::setActiveWindow(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("新建仓库调拨单"));
    QCOMPARE(form.Label2->text(), QStringLiteral("调出仓库"));
    choose(form.cbbOutCK, QStringLiteral("1)主仓库"));
    choose(form.cbbInCK, QStringLiteral("1)主仓库"));
    form.strGrid->goTo(0, 1);
    // The chooser pick for S00001 is arranged before the code is typed, so typing the code can
    // complete even if it brings up the goods chooser.
    pickInChooser({QStringLiteral("S00001")});
    // Three cells in turn: the code S00001, quantity 4, then price 9.
    QVERIFY(typeCell(form.strGrid, QStringLiteral("S00001")));
    QVERIFY(typeCell(form.strGrid, QStringLiteral("4")));
    QVERIFY(typeCell(form.strGrid, QStringLiteral("9")));
    {
        ModalDriver::MessageDriver driver;
        // Both combos name warehouse 1, so saving is refused with one message and no number is
        // stored.
        form.btnSave->click();
        QCOMPARE(driver.seen.value(0), QStringLiteral("调出与调入仓库相同，不能执行操作，请重新选择。"));
    }
    QVERIFY(form.storedBillCode().isEmpty());
    choose(form.cbbInCK, QStringLiteral("2)分仓库"));
    {
        ModalDriver::MessageDriver driver({true, true}); // audit now: yes
        form.btnSave->click();
    }
    const QString code = form.storedBillCode();
    QVERIFY(code.startsWith(QStringLiteral("DB.")));
    // Booked at the sending warehouse's cost (3), not the typed 9.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")), QStringLiteral("6@3"));
    QCOMPARE(stockOf(dm, 2, QStringLiteral("S00001")), QStringLiteral("4@3"));
    QCOMPARE(numberOf(dm, QStringLiteral("SELECT SpMoney FROM CKDB_2 WHERE BillCode = ?"), {code}), QStringLiteral("12"));
    QCOMPARE(form.lines().row(0).price.value_or(Money()), Money::fromInt(3)); // the form shows what was booked
    // With QINGHE_FORM_PICTURES set, a picture of the audited transfer.
    if (const QString out = QString::fromLocal8Bit(qgetenv("QINGHE_FORM_PICTURES")); !out.isEmpty()) {
        form.resize(1100, 640);
        QVERIFY(form.grab().save(out + QStringLiteral("/transfer_form.png")));
    }
    form.close();

    TfrmCKDB page(dm);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.RefreshRecord();
    QCOMPARE(page.currentBillCode(), code);
    QStringList seen;
    // The cancel is confirmed; seen's first entry must be the success message, and both warehouses
    // return to the seeded state, warehouse 2 keeping its row at 0@0.
    answer(true, &seen);
    page.CancelRecord();
    QCOMPARE(seen.value(0), QStringLiteral("单据去审成功。"));
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")), QStringLiteral("10@3"));
    QCOMPARE(stockOf(dm, 2, QStringLiteral("S00001")), QStringLiteral("0@0"));
}

void TestStockForms::stockTakeForm()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    TfrmKCPDBill form(dm);
    QVERIFY(form.prepareAdd());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("新建商品盘点单"));
    QCOMPARE(form.linesModel()->headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("实际库存"));
    QCOMPARE(form.cbbInStock->currentText(), QStringLiteral("1)主仓库"));
    form.strGrid->goTo(0, 1);
    pickInChooser({QStringLiteral("S00001")});
    QVERIFY(typeCell(form.strGrid, QStringLiteral("S00001")));
    // Entering the code shows the book stock, 10, in the price column; counting 7 gives a
    // difference of 7 − 10 = −3 in the amount column.
    QCOMPARE(form.lines().row(0).price.value_or(Money()), Money::fromInt(10)); // the book stock
    QVERIFY(typeCell(form.strGrid, QStringLiteral("7")));
    QCOMPARE(form.lines().row(0).amount.value_or(Money()), Money::fromInt(-3));
    {
        ModalDriver::MessageDriver driver({true, true});
        form.btnSave->click();
    }
    const QString code = form.storedBillCode();
    QVERIFY(code.startsWith(QStringLiteral("PD.")));
    // After the audit the book stock becomes the counted 7 with SpMoney still 3; the line stores
    // SpPDQty 7 and the difference −3 in SpQty.
    QCOMPARE(stockOf(dm, 1, QStringLiteral("S00001")), QStringLiteral("7@3"));
    QCOMPARE(numberOf(dm, QStringLiteral("SELECT SpPDQty FROM KCPD_2 WHERE BillCode = ?"), {code}), QStringLiteral("7"));
    QCOMPARE(numberOf(dm, QStringLiteral("SELECT SpQty FROM KCPD_2 WHERE BillCode = ?"), {code}), QStringLiteral("-3"));
    form.close();

    TfrmKCPD page(dm);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.RefreshRecord();
    QCOMPARE(page.currentBillCode(), code);
}

void TestStockForms::enterWalksTheLine_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<int>>("fields"); // the fields Enter visits after the goods code
    // EntryField values are stored as int in the data rows and cast back when compared.
    const auto f = [](EntryField e) { return static_cast<int>(e); };
    QTest::newRow("transfer") << "CKDB" << QList<int>{f(EntryField::Qty), f(EntryField::Price)};
    QTest::newRow("receipt") << "SPRK" << QList<int>{f(EntryField::Qty), f(EntryField::Price)};
    QTest::newRow("issue") << "SPCK" << QList<int>{f(EntryField::Qty), f(EntryField::Price)};
    // Only the stock take visits Note instead of Price after the quantity.
    QTest::newRow("count") << "KCPD" << QList<int>{f(EntryField::Qty), f(EntryField::Note)};
}

// Enter walks a line's editable cells and then leads to the next row's code
// cell; it must never stop on a cell the form's grid does not have.
void TestStockForms::enterWalksTheLine()
{
    QFETCH(QString, kind);
    QFETCH(QList<int>, fields);
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // Each kind is held through TfrmStockBillInput so one loop covers all four; the transfer alone
    // has two warehouse combos, the others cbbInStock.
    std::unique_ptr<TfrmStockBillInput> form;
    if (kind == u"CKDB")
        form = std::make_unique<TfrmCKDBBill>(dm);
    else if (kind == u"SPRK")
        form = std::make_unique<TfrmSPRKBill>(dm);
    else if (kind == u"SPCK")
        form = std::make_unique<TfrmSPCKBill>(dm);
    else
        form = std::make_unique<TfrmKCPDBill>(dm);
    QVERIFY(form->prepareAdd());
    if (kind == u"CKDB") {
        choose(form->cbbOutCK, QStringLiteral("1)主仓库"));
        choose(form->cbbInCK, QStringLiteral("2)分仓库"));
    } else {
        choose(form->cbbInStock, QStringLiteral("1)主仓库"));
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QApplication::setActiveWindow(form.get());
    EntryLinesModel *model = form->linesModel();
    // The code column is looked up by field because the kinds lay out their columns differently.
    form->strGrid->goTo(0, model->columnOf(EntryField::SpCode));
    pickInChooser({QStringLiteral("S00001")});
    QVERIFY(typeCell(form->strGrid, QStringLiteral("S00001")));
    // Each step checks that the current cell is still on row 0 and on the expected field, then
    // types "2", or "x" in Note, and Return to move on.
    for (int field : fields) {
        const QModelIndex at = form->strGrid->currentIndex();
        QCOMPARE(at.row(), 0);
        QCOMPARE(static_cast<int>(model->fieldAt(at.column())), field);
        QVERIFY(typeCell(form->strGrid, field == static_cast<int>(EntryField::Note) ? QStringLiteral("x")
                                                                                    : QStringLiteral("2")));
    }
    // After the last listed field Enter must land on row 1's code cell.
    QCOMPARE(form->strGrid->currentIndex().row(), 1);
    QCOMPARE(model->fieldAt(form->strGrid->currentIndex().column()), EntryField::SpCode);
    form->hide();
}

// The other receipt's type: "..." beside the list opens the in/out type
// dictionary, and the type chosen there fills the field and is saved.
void TestStockForms::inOutTypeFromTheDictionary()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // Two types are inserted so the dictionary offers more than one; "生产入库" is then picked by
    // exact text.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlInOutType (ClassName) VALUES ('赠品入库'), ('生产入库')")));
    TfrmSPRKBill form(dm);
    QVERIFY(form.prepareAdd());
    auto *button = form.findChild<QToolButton *>(QStringLiteral("cbbRKTypeButton"));
    QVERIFY(button);
    bool chosen = false;
    // The handler returns without choosing when the grid, the button or the row is missing, so
    // chosen stays false and the QVERIFY after the click fails.
    ModalDriver::whenModal("TfrmGroup", [&chosen](QWidget *w) {
        auto *grid = w->findChild<QTableWidget *>(QStringLiteral("DBGrid"));
        auto *select = w->findChild<QPushButton *>(QStringLiteral("btnSelect"));
        if (!grid || !select)
            return;
        const QList<QTableWidgetItem *> found = grid->findItems(QStringLiteral("生产入库"), Qt::MatchExactly);
        if (found.isEmpty())
            return;
        grid->setCurrentItem(found.first());
        chosen = true;
        select->click();
    });
    // The click opens TfrmGroup modally; the handler above picks the row and presses btnSelect
    // inside it.
    button->click();
    QVERIFY(chosen);
    // The type chosen in the dictionary becomes the combo's current text.
    QCOMPARE(form.cbbType->currentText(), QStringLiteral("生产入库"));
}

// QTEST_MAIN creates the application and runs each private slot, including every data row of
// enterWalksTheLine.
QTEST_MAIN(TestStockForms)
#include "tst_stockforms.moc"
