// The form framework driven offscreen: a small warehouse list page and a
// goods page with class tree and search bar built on the bases, the edit
// dialog protocol, the column chooser, the export and the class chooser.
#include "ModalDriver.h"
#include "TestDatabases.h"

#include "data/Transaction.h"
#include "data/models/ListModel.h"
#include "ui/classtree/ClassTreeView.h"
#include "ui/classtree/TfrmBaseInfoClass.h"
#include "ui/classtree/TfrmClassSelect.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/TfrmBaseBaseInfoInput.h"
#include "ui/framework/TfrmBaseBaseInfoLeftManager.h"
#include "ui/framework/TfrmBaseBaseInfoManager.h"
#include "ui/framework/TfrmFind.h"
#include "ui/framework/TfrmSetCol.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMainWindow>
#include <QPushButton>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using ModalDriver::MessageDriver;
using TestDatabases::Engine;

namespace {

// A small concrete page: columns and query, and one operation.
class TfrmZlCKInfoSample : public TfrmBaseBaseInfoNotLeftManager
{
public:
    explicit TfrmZlCKInfoSample(Tdm &dm) : TfrmBaseBaseInfoNotLeftManager(dm)
    {
        setObjectName(QStringLiteral("frmZlCKInfo"));
        setWindowTitle(QStringLiteral("仓库资料管理"));
        // The declaration order fixes the column indexes used throughout: sorting uses column 1,
        // the column chooser unchecks item 3 (联系电话), and export and layout tests move section 4
        // and hide 5.
        declareList({col(QStringLiteral("ID"), QStringLiteral("编号"), ColumnKind::Integer, 60),
                     col(QStringLiteral("CKName"), QStringLiteral("仓库名称"), ColumnKind::Text, 160),
                     col(QStringLiteral("CKMan"), QStringLiteral("负责人")),
                     col(QStringLiteral("CKPhone"), QStringLiteral("联系电话"), ColumnKind::Text, 120),
                     col(QStringLiteral("CKAddr"), QStringLiteral("仓库地址"), ColumnKind::Text, 220),
                     col(QStringLiteral("InputDate"), QStringLiteral("建立日期"), ColumnKind::Date)},
                    {QStringLiteral("ZlCKInfo"), {}, QStringLiteral("ID")});
    }
    // Records the current row's CKName instead of opening a dialog, so the tests can count edits.
    // When there is no row, currentCode returns false after showing the given text, and nothing is
    // appended; the list test expects exactly that message with an empty list.
    void EditRecord() override
    {
        QString code;
        if (currentCode(QStringLiteral("CKName"), QStringLiteral("当前没有仓库记录。"), &code))
            edited.append(code);
    }
    // The CKName of every EditRecord call that found a row, in call order; the list test reads its
    // size to tell whether a double click or the N2 menu action reached EditRecord.
    QStringList edited;
    // The path handed to the export in place of a file dialog; left empty, it acts as a cancelled
    // dialog, and the export test expects no message then.
    QString exportTo;

protected:
    // Returns exportTo, so btnExcelClick runs without a save dialog.
    QString chooseExportFile() override { return exportTo; }
    // Does nothing, so answering the "open now?" question never opens the written file.
    void openExportedFile(const QString &) override {}
};

// A goods page with the class tree and the search bar.
class SampleGoodsPage : public TfrmBaseBaseInfoLeftManager
{
public:
    // A goods page with the class tree on the left and the search bar; the search and class-tree
    // test fills it with 120 goods from fillGoods.
    explicit SampleGoodsPage(Tdm &dm) : TfrmBaseBaseInfoLeftManager(dm)
    {
        setObjectName(QStringLiteral("frmZlSp"));
        setWindowTitle(QStringLiteral("商品资料管理"));
        // Column positions matter: 4 is SpPrice and 6 is SpCount, both summed below, and the test
        // reads the footer of column 6.
        ListColumns c{col(QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, 90),
                      col(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, 150),
                      col(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, 90),
                      col(QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text, 50),
                      col(QStringLiteral("SpPrice"), QStringLiteral("进货价"), ColumnKind::Price, 80),
                      col(QStringLiteral("SpOutPrice"), QStringLiteral("销售价"), ColumnKind::Price, 80),
                      col(QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Quantity, 80),
                      col(QStringLiteral("InputDate"), QStringLiteral("录入日期"), ColumnKind::Date, 90)};
        // Marks the stock and purchase-price columns for the footer sums; after an empty search
        // shows all rows, footer 6 must not be empty.
        c[6].sum = true;
        c[4].sum = true;
        declareList(c, {QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")});
        // Links ZlSpClass to ZlSpInfo through ClassID; choosing a class lists its goods and those
        // of its sub-classes, so class 1 (with 2 below) gives 80 of the 120 rows.
        setClassTree(QStringLiteral("ZlSpClass"), QStringLiteral("ZlSpInfo"), QStringLiteral("ClassID"));
        setSearchTable(QStringLiteral("ZlSpInfo"));
        addClassCommands();
        // These two buttons are hidden on a plain list page (the warehouse page test checks it)
        // and are turned on for this page.
        btnView->setVisible(true);
        btnRefresh->setVisible(true);
    }
    // Gives the search combo three fields in this order; the test expects refillFields to yield
    // exactly these, and uses index 1 (SpName) and index 2 (InputDate).
    void FillComboBoxField() override
    {
        addSearchField({QStringLiteral("SpCode"), QStringLiteral("商品编码")});
        addSearchField({QStringLiteral("SpName"), QStringLiteral("商品名称")});
        addSearchField({QStringLiteral("InputDate"), QStringLiteral("录入日期")});
    }
};

// An edit dialog with a plain edit, a chooser field, a combo box, a memo and
// a date, and checks / writes the test controls.
class SampleEditDialog : public TfrmBaseBaseInfoInput
{
public:
    // Adds fields after the base's edtCode; the Enter test expects focus to move edtCode, edtName,
    // edtClass, following this order.
    explicit SampleEditDialog(Tdm &dm) : TfrmBaseBaseInfoInput(dm)
    {
        setObjectName(QStringLiteral("frmEditSp"));
        edtName = new QLineEdit(this);
        edtName->setObjectName(QStringLiteral("edtName"));
        addField(QStringLiteral("名称"), edtName);
        edtClass = new QLineEdit(this);
        edtClass->setObjectName(QStringLiteral("edtClass"));
        // A chooser field keeps its text when AddRecord clears the form; the test sees "12)食品"
        // survive both AddRecord and a successful save.
        markChooserField(edtClass);
        addField(QStringLiteral("类别"), edtClass);
        cbbUnit = new QComboBox(this);
        cbbUnit->setObjectName(QStringLiteral("cbbUnit"));
        // An editable combo whose text AddRecord also keeps ("瓶" in the test).
        cbbUnit->setEditable(true);
        addField(QStringLiteral("单位"), cbbUnit);
        // A fixed past date, so the test can see AddRecord reset it to today.
        dtDate = new QDateEdit(QDate(2001, 1, 1), this);
        dtDate->setObjectName(QStringLiteral("dtDate"));
        addField(QStringLiteral("日期"), dtDate);
        btnPrint = new QPushButton(QStringLiteral("打印"), this);
        btnPrint->setObjectName(QStringLiteral("btnPrint"));
        // An extra button; in view mode it stays enabled along with 关闭.
        addButton(btnPrint);
    }
    using TfrmBaseBaseInfoInput::AddRecord;
    using TfrmBaseBaseInfoInput::EditRecord;
    using TfrmBaseBaseInfoInput::ViewRecord;

    QLineEdit *edtName, *edtClass;
    QComboBox *cbbUnit;
    QDateEdit *dtDate;
    QPushButton *btnPrint;
    // Returned by CheckRecord; false makes btnSaveClick write nothing and show no message.
    bool checkOk = true;
    // What InsertRecord returns: true saves and reports success, a failure shows "保存失败，错误信息："
    // followed by its text, and false means the dialog already told the user, so nothing more is
    // shown.
    WriteResult insertResult = true;
    WriteResult updateResult = true;
    // Count the calls of InsertRecord and UpdateRecord, so a test can tell whether a save reached
    // them.
    int inserts = 0, updates = 0;

protected:
    bool CheckRecord() override { return checkOk; }
    WriteResult InsertRecord() override { ++inserts; return insertResult; }
    WriteResult UpdateRecord() override { ++updates; return updateResult; }
};

// Replaces all warehouses with n generated ones; row i is named "i号仓库". The find test relies on
// this naming and on insertion order for positions. A failing insert ends the test run through
// qFatal.
void fillWarehouses(Tdm &dm, int n)
{
    QSqlQuery q = dm.query();
    q.exec(QStringLiteral("DELETE FROM ZlCKInfo")); // these warehouses only, not the set's own
    // Prepared once and bound anew for each row; the five bind values must follow the column
    // list's order.
    q.prepare(QStringLiteral("INSERT INTO ZlCKInfo (CKName, CKMan, CKPhone, CKAddr, InputDate) VALUES (?, ?, ?, ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        q.addBindValue(QStringLiteral("%1号仓库").arg(i));
        q.addBindValue(QStringLiteral("张%1").arg(i));
        // Pads i to four digits: i = 7 gives "0571-88880007", i = 598 gives "0571-88880598", the
        // phone the find test looks for.
        q.addBindValue(QStringLiteral("0571-8888%1").arg(i, 4, 10, QChar(u'0')));
        q.addBindValue(QStringLiteral("杭州市西湖区文三路%1号").arg(100 + i));
        // The date goes through the dialect so it is bound in the form the engine expects.
        q.addBindValue(dm.dialect().dateValue(QDate(2016, 3, 1).addDays(i)));
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
}

void fillGoods(Tdm &dm, int n)
{
    // All class and goods inserts run in one transaction, committed at the end.
    Transaction tx(dm.ADOCon(), dm.dialect());
    QSqlQuery q = dm.query();
    // These classes, numbered 1 to 3, instead of the one a new set starts with.
    q.exec(QStringLiteral("DELETE FROM ZlSpClass"));
    // Builds 食品 (1) and 日用品 (3) at the top with 饮料 (2) under 食品; the class page test counts two
    // children under the root.
    q.exec(QStringLiteral("INSERT INTO ZlSpClass (MainID, ParentID, ClassName) VALUES (1, 0, '食品'), (2, 1, '饮料'), (3, 0, '日用品')"));
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, ClassID, SpPrice, SpOutPrice, SpCount, InputDate)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Eight names; index 6, "50%折扣装", holds a literal percent sign for the search test.
    const QStringList names{QStringLiteral("矿泉水"), QStringLiteral("橙汁"), QStringLiteral("绿茶"), QStringLiteral("饼干"),
                            QStringLiteral("牙膏"), QStringLiteral("洗衣粉"), QStringLiteral("50%折扣装"), QStringLiteral("纸巾")};
    for (int i = 1; i <= n; ++i) {
        q.addBindValue(QStringLiteral("S%1").arg(i, 5, 10, QChar(u'0')));
        // The name is names[i % 8] plus i: i = 9 gives "橙汁9", the one exact match. For 1..120, i %
        // 8 == 6 at 6, 14, … 118, which gives the 15 rows the "%" search finds.
        q.addBindValue(names.at(i % names.size()) + QString::number(i));
        q.addBindValue(QStringLiteral("%1ml").arg(250 * (1 + i % 4)));
        // The unit is 箱 only when i is a multiple of 3.
        q.addBindValue(i % 3 ? QStringLiteral("瓶") : QStringLiteral("箱"));
        // ClassID cycles 2, 3, 1 for i = 1, 2, 3, so 120 rows give 40 per class; class 1 with
        // sub-class 2 lists 80. With three rows, class 2 (饮料) is in use.
        q.addBindValue(1 + i % 3);
        // The modulo applies to i * 37 only, so raw values stay between 15000 and 104999.
        q.addBindValue(Money::fromRaw(15000 + i * 37 % 90000).toVariant());
        q.addBindValue(Money::fromRaw(25000 + i * 53 % 90000).toVariant());
        // Stock is a whole number from 0 to 49.
        q.addBindValue(Money::fromInt(i % 50).toVariant());
        // Dates fall within the first 60 days of 2016.
        q.addBindValue(dm.dialect().dateValue(QDate(2016, 1, 1).addDays(i % 60)));
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    // Without this commit the transaction would not keep the rows.
    tx.commit();
}

} // namespace

// Each slot opens its own SQLite account set, so no test depends on another's data.
class TestFramework : public QObject
{
    Q_OBJECT
private slots:
    void listPageShowsRowsAndButtons();
    void enterMovesFocusNeverPressesDefault();
    void editDialogProtocol();
    void viewModeDisablesAllButCloseAndPrint();
    void columnChooserHidesColumns();
    void exportRefusesEmptyAndExisting();
    void searchBarAndClassTree();
    void classChooser();
    void classPage();
    void findOnTheGrid();
};

// A 30-warehouse list: rows and footer, which tool bar buttons show, double click and context menu
// against 修改's enabled state, navigation limits, sorting, and the message on an empty list.
void TestFramework::listPageShowsRowsAndButtons()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fillWarehouses(db.dm(), 30);
    TfrmZlCKInfoSample page(db.dm());
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Polls the event loop until the model reports its totals, before the row count is read.
    QTRY_VERIFY(page.model()->totalsKnown());
    QCOMPARE(page.model()->rowCount(), 30);
    // Column 1 of row 0 is CKName in insertion order.
    QCOMPARE(page.DBGrid->model()->data(page.model()->index(0, 1)).toString(), QStringLiteral("1号仓库"));
    QCOMPARE(page.DBGrid->footerText(0), QStringLiteral("合计"));
    QCOMPARE(page.DBGrid->font().pointSize(), db.dm().settings().FontSize);
    QVERIFY(page.DBGrid->alternatingRowColors());
    // The base tool bar: shown / hidden as declared.
    for (QAction *a : {page.btnAdd, page.btnMod, page.btnDel, page.btnExcel, page.btnClose, page.btnSet})
        QVERIFY2(a->isVisible(), qPrintable(a->objectName()));
    for (QAction *a : {page.btnView, page.btnRefresh, page.btnPrint, page.btnFirst, page.btnLast})
        QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
    // The text is compared with its padding spaces.
    QCOMPARE(page.btnAdd->text(), QStringLiteral("      新增      "));

    // Double click edits while 修改 is usable; the context menu follows the button.
    page.setCurrentRow(4);
    // Row 4 holds "5号仓库"; a double click calls EditRecord, which appends that name.
    emit page.DBGrid->doubleClicked(page.model()->index(4, 1));
    QCOMPARE(page.edited, QStringList{QStringLiteral("5号仓库")});
    // With 修改 disabled, neither a double click nor the N2 menu action reaches EditRecord, so
    // edited keeps one entry.
    page.btnMod->setEnabled(false);
    emit page.DBGrid->doubleClicked(page.model()->index(4, 1));
    page.N2->trigger();
    QCOMPARE(page.edited.size(), 1);
    page.btnMod->setEnabled(true);
    // Enabled again, N2 edits once more.
    page.N2->trigger();
    QCOMPARE(page.edited.size(), 2);

    // Navigation.
    page.Last();
    // Last goes to row 29 of 30; Next there stays, and Prior on row 0 stays.
    QCOMPARE(page.currentRow(), 29);
    page.Next();
    QCOMPARE(page.currentRow(), 29);
    page.First();
    page.Prior();
    QCOMPARE(page.currentRow(), 0);
    page.Next();
    QCOMPARE(page.currentValue(QStringLiteral("CKName")).toString(), QStringLiteral("2号仓库"));

    // Sorting by a title re-queries.
    page.DBGrid->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    QCOMPARE(page.model()->sortColumn(), 1);
    // Names sort as text, so descending order puts "9号仓库" before "30号仓库".
    QCOMPARE(page.model()->value(0, 1).toString(), QStringLiteral("9号仓库"));

    // An empty list says so.
    page.RefreshRecord(SqlCondition::text(QStringLiteral("1=0")));
    // "1=0" matches no row, leaving an empty list.
    QCOMPARE(page.model()->rowCount(), 0);
    {
        // The driver records every message shown while it lives; EditRecord on the empty list must
        // show exactly one.
        MessageDriver driver;
        page.EditRecord();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("当前没有仓库记录。")});
    }
}

void TestFramework::enterMovesFocusNeverPressesDefault()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    SampleEditDialog dlg(db.dm());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.edtCode->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), dlg.edtCode);
    // Return in a field moves focus to the next field.
    QTest::keyClick(dlg.edtCode, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), dlg.edtName);
    // Keypad Enter behaves like Return.
    QTest::keyClick(dlg.edtName, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), dlg.edtClass);
    // On a button, Enter moves on as well: nothing is saved.
    dlg.btnSave->setFocus();
    // Return on the save button moves focus too: InsertRecord is not called and the dialog stays
    // open.
    QTest::keyClick(dlg.btnSave, Qt::Key_Return);
    QCOMPARE(dlg.inserts, 0);
    QVERIFY(dlg.isVisible());
    // Escape closes the dialog as "关闭" does (nothing was typed).
    QTest::keyClick(dlg.edtName, Qt::Key_Escape);
    // Escape hid the dialog, as 关闭 does when nothing was typed.
    QVERIFY(!dlg.isVisible());
}

void TestFramework::editDialogProtocol()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    // A shown main window for the dimming layer, checked below, to attach to.
    QMainWindow main;
    main.resize(800, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Replaces the code generator for ZlSpInfo: the prefix plus "00042", so after a save the code
    // becomes "S00042". The source is static and reset at the end of this test.
    TfrmBaseBaseInfoInput::setAutoCodeSource([](Tdm &, const QString &table, const QString &, const QString &prefix) {
        return table == QLatin1String("ZlSpInfo") ? prefix + QStringLiteral("00042") : QString();
    });
    SampleEditDialog dlg(db.dm());
    // Every field is filled first, so the test can tell what AddRecord clears and what it keeps.
    dlg.edtCode->setText(QStringLiteral("S1"));
    dlg.edtName->setText(QStringLiteral("旧名称"));
    dlg.edtClass->setText(QStringLiteral("12)食品"));
    dlg.cbbUnit->setEditText(QStringLiteral("瓶"));
    dlg.AddRecord();
    // FOpt 0 is add mode, 1 modify and 2 view, as these tests check together with the titles.
    QCOMPARE(dlg.FOpt, 0);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("新增记录"));
    QVERIFY(dlg.edtName->text().isEmpty());
    QVERIFY(dlg.edtCode->text().isEmpty());
    QCOMPARE(dlg.edtClass->text(), QStringLiteral("12)食品")); // chooser field kept
    QCOMPARE(dlg.cbbUnit->currentText(), QStringLiteral("瓶"));  // combo kept
    QCOMPARE(dlg.dtDate->date(), QDate::currentDate());
    // In add mode the 新增 button is off.
    QVERIFY(!dlg.btnAdd->isEnabled());

    // The dimming layer: one, over the main window, gone with the dialog.
    dlg.show();
    // Showing the dialog puts one layer on the main window.
    QVERIFY(main.findChild<QWidget *>(QStringLiteral("frmLayer")));
    {
        // A second dialog shown on top adds no second layer.
        SampleEditDialog inner(db.dm());
        inner.show();
        QCOMPARE(main.findChildren<QWidget *>(QStringLiteral("frmLayer")).size(), 1);
    }

    // A failed check writes nothing and says nothing more.
    dlg.checkOk = false;
    {
        MessageDriver driver;
        // With checkOk false the save stops before InsertRecord.
        dlg.btnSaveClick();
        // Lets any queued message show before the driver is checked.
        QCoreApplication::processEvents();
        QVERIFY(driver.seen.isEmpty());
    }
    QCOMPARE(dlg.inserts, 0);
    dlg.checkOk = true;
    // Add: saved, told, cleared for the next record with a fresh code.
    dlg.edtName->setText(QStringLiteral("矿泉水"));
    {
        MessageDriver driver;
        // A successful add says so and keeps the dialog open for the next record.
        dlg.btnSaveClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("保存成功，可继续录入下笔记录。")});
    }
    QCOMPARE(dlg.inserts, 1);
    QVERIFY(dlg.edtName->text().isEmpty());
    QCOMPARE(dlg.edtClass->text(), QStringLiteral("12)食品"));
    // The fresh code comes from the auto-code source set above.
    QCOMPARE(dlg.edtCode->text(), QStringLiteral("S00042"));
    QVERIFY(dlg.isVisible());
    // A raised error keeps the dialog open with the input.
    dlg.edtName->setText(QStringLiteral("重复"));
    // A failure result: its text is shown and the input stays.
    dlg.insertResult = Result<bool>::failure(QStringLiteral("UNIQUE constraint failed"));
    {
        MessageDriver driver;
        dlg.btnSaveClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("保存失败，错误信息：UNIQUE constraint failed")});
    }
    QCOMPARE(dlg.edtName->text(), QStringLiteral("重复"));
    // False: the dialog told the user itself; nothing more.
    dlg.insertResult = false;
    {
        // With false, the dialog shows nothing more; the base adds no message of its own.
        MessageDriver driver;
        dlg.btnSaveClick();
        QCoreApplication::processEvents();
        QVERIFY(driver.seen.isEmpty());
    }
    // Modify: saved, told, closed.
    dlg.EditRecord(QStringLiteral("S1"));
    // Modify mode: the code can no longer be edited.
    QCOMPARE(dlg.FOpt, 1);
    QVERIFY(!dlg.edtCode->isEnabled());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("修改记录"));
    {
        MessageDriver driver;
        // A successful update says the window will close, then closes it with Accepted.
        dlg.btnSaveClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("保存成功，即将关闭该窗口。")});
    }
    QCOMPARE(dlg.updates, 1);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // By default the codes come from the data module.
    TfrmBaseBaseInfoInput::setAutoCodeSource({});
    // With no source set, the code comes from the data module; here it is "S00001".
    dlg.btnAddClick();
    QCOMPARE(dlg.edtCode->text(), QStringLiteral("S00001"));
}

void TestFramework::viewModeDisablesAllButCloseAndPrint()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    SampleEditDialog dlg(db.dm());
    // View mode disables every input, every label, 保存 and 新增; only 关闭 and the extra 打印 button stay
    // enabled.
    dlg.ViewRecord(QStringLiteral("S1"));
    QCOMPARE(dlg.FOpt, 2);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("查看记录"));
    for (QWidget *w : QList<QWidget *>{dlg.edtCode, dlg.edtName, dlg.edtClass, dlg.cbbUnit, dlg.dtDate, dlg.btnSave, dlg.btnAdd})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (QLabel *l : dlg.findChildren<QLabel *>())
        QVERIFY(!l->isEnabled());
    QVERIFY(dlg.btnClose->isEnabled());
    QVERIFY(dlg.btnPrint->isEnabled());
    MessageDriver driver;
    // Saving outside add and modify mode is refused with a message.
    dlg.btnSaveClick();
    QCOMPARE(driver.seen, QStringList{QStringLiteral("保存失败，不是新增或修改状态。")});
}

void TestFramework::columnChooserHidesColumns()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fillWarehouses(db.dm(), 5);
    TfrmZlCKInfoSample page(db.dm());
    page.resize(900, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The chooser lists the grid's six columns by title, in column order.
    TfrmSetCol chooser(page.DBGrid, &page);
    QCOMPARE(chooser.lstCols->count(), 6);
    QCOMPARE(chooser.lstCols->item(3)->text(), QStringLiteral("联系电话"));
    // Unchecking item 3 marks 联系电话 to be hidden, but only once saved.
    chooser.lstCols->item(3)->setCheckState(Qt::Unchecked);
    chooser.show();
    {
        // "No" to the question changes nothing.
        MessageDriver driver({false});
        // The driver answers "no" to the confirmation, so column 3 stays visible.
        chooser.btnSaveClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("确定要设置当前的列参数吗？")});
        QVERIFY(!page.DBGrid->isColumnHidden(3));
    }
    {
        // "Yes" to the question, then the success message is acknowledged.
        MessageDriver driver({true, true});
        chooser.btnSaveClick();
        QCOMPARE(driver.seen, (QStringList{QStringLiteral("确定要设置当前的列参数吗？"), QStringLiteral("设置成功。")}));
    }
    QVERIFY(page.DBGrid->isColumnHidden(3));
    // The hidden column drops out of the visible order.
    QCOMPARE(page.DBGrid->visibleColumnsInOrder(), (QList<int>{0, 1, 2, 4, 5}));

    // The layout is saved when the page closes and restored when it opens.
    page.DBGrid->horizontalHeader()->moveSection(4, 0);
    // A moved section and a width, to check that the next page restores them too.
    page.DBGrid->setColumnWidth(1, 222);
    page.setAttribute(Qt::WA_DeleteOnClose, false); // it lives on the stack here
    // Closing saves the layout; a new page of the same kind reads it back.
    page.close();
    TfrmZlCKInfoSample again(db.dm());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(again.DBGrid->isColumnHidden(3));
    // Section 4 moved first, column 3 still hidden, and the width kept.
    QCOMPARE(again.DBGrid->visibleColumnsInOrder(), (QList<int>{4, 0, 1, 2, 5}));
    QCOMPARE(again.DBGrid->columnWidth(1), 222);
}

void TestFramework::exportRefusesEmptyAndExisting()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fillWarehouses(db.dm(), 12);
    TfrmZlCKInfoSample page(db.dm());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTemporaryDir dir;
    // Moved and hidden columns: the export follows the grid.
    page.DBGrid->horizontalHeader()->moveSection(4, 0);
    // Hidden column 5 and moved column 4: the export follows what the grid shows.
    page.DBGrid->setColumnHidden(5, true);
    // Given without extension; the export writes "仓库.xlsx".
    page.exportTo = dir.filePath(QStringLiteral("仓库"));
    {
        MessageDriver driver;
        page.btnExcelClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("文件已经成功导出，是否现在打开该文件？")});
    }
    const QString written = dir.filePath(QStringLiteral("仓库.xlsx"));
    QVERIFY(QFileInfo::exists(written));
    // The same name again (with or without the extension) is refused.
    for (const QString &name : {dir.filePath(QStringLiteral("仓库")), written}) {
        page.exportTo = name;
        MessageDriver driver;
        page.btnExcelClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("文件已经存在，请输入其它的文件名。")});
    }
    // Cancelling the save dialog ends silently.
    page.exportTo.clear();
    {
        MessageDriver driver;
        page.btnExcelClick();
        QCoreApplication::processEvents();
        QVERIFY(driver.seen.isEmpty());
    }
    // Nothing to export.
    page.RefreshRecord(SqlCondition::text(QStringLiteral("1=0")));
    // With an empty list, the export stops with a message before any file is written.
    page.exportTo = dir.filePath(QStringLiteral("empty"));
    {
        MessageDriver driver;
        page.btnExcelClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("没有数据可导出。")});
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("empty.xlsx"))));
}

void TestFramework::searchBarAndClassTree()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    // 120 goods, 40 in each class.
    fillGoods(db.dm(), 120);
    SampleGoodsPage page(db.dm());
    page.resize(1100, 560);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QTRY_VERIFY(page.model()->totalsKnown());
    QCOMPARE(page.model()->rowCount(), 120);
    // The tree's single top item is the root, 所有类别.
    QCOMPARE(page.tvClass->topLevelItem(0)->text(0), QStringLiteral("所有类别"));

    // A class shows its rows and those of its sub-classes.
    page.tvClass->setCurrentItem(page.tvClass->itemOf(1)); // 食品 with 饮料 below
    // The row count is read after the totals are computed.
    page.model()->ensureTotals();
    QCOMPARE(page.model()->rowCount(), 80); // ClassID 1 and 2
    page.tvClass->setCurrentItem(page.tvClass->itemOf(2));
    page.model()->ensureTotals();
    // Class 2 alone has no sub-class: 40 rows.
    QCOMPARE(page.model()->rowCount(), 40);
    page.tvClass->setCurrentItem(page.tvClass->rootItem());
    page.model()->ensureTotals();
    QCOMPARE(page.model()->rowCount(), 120);

    // No field chosen.
    {
        MessageDriver driver;
        // An empty field combo makes the search refuse with a message.
        page.cbbField->clear();
        page.btnSearchClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("请选择查询字段。")});
        page.cbbField->hidePopup();
    }
    // Restores the three fields from FillComboBoxField.
    page.refillFields();
    QCOMPARE(page.cbbField->count(), 3);
    // "%" is matched literally.
    page.cbbField->setCurrentIndex(1);
    // Searching SpName for "%": a literal match gives the 15 "50%折扣装" rows, not all 120.
    page.edtKey->setText(QStringLiteral("%"));
    page.edtKey->setFocus();
    QTest::keyClick(page.edtKey, Qt::Key_Return); // Enter in the key runs the search
    page.model()->ensureTotals();
    QCOMPARE(page.model()->rowCount(), 15);
    QVERIFY(page.model()->value(0, 1).toString().startsWith(QStringLiteral("50%折扣装")));
    // Exact.
    page.edtKey->setText(QStringLiteral("橙汁"));
    // Checked, the key must equal the whole value: "橙汁" matches no name, "橙汁9" exactly one.
    page.cbxLike->setChecked(true);
    page.btnSearchClick();
    page.model()->ensureTotals();
    QCOMPARE(page.model()->rowCount(), 0);
    page.edtKey->setText(QStringLiteral("橙汁9"));
    page.btnSearchClick();
    page.model()->ensureTotals();
    QCOMPARE(page.model()->rowCount(), 1);
    // A bad date is refused and the list stays.
    page.cbbField->setCurrentIndex(2);
    // Month 13 is not a date; the search is refused and the one-row list stays.
    page.edtKey->setText(QStringLiteral("2016-13-01"));
    {
        MessageDriver driver;
        page.btnSearchClick();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("日期非法，请重新输入。格式如：2011-01-01")});
    }
    QCOMPARE(page.model()->rowCount(), 1);
    // An empty key shows all.
    page.edtKey->clear();
    // An empty key lists all 120 goods again.
    page.btnSearchClick();
    page.model()->ensureTotals();
    QCOMPARE(page.model()->rowCount(), 120);
    QCOMPARE(page.DBGrid->footerText(0), QStringLiteral("合计"));
    // Column 6, SpCount, is summed, so its footer has a value.
    QVERIFY(!page.DBGrid->footerText(6).isEmpty());
}

void TestFramework::classChooser()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    // An operator with rights on the class page; "nobody" below has none.
    db.dm().appState().OperatorCode = QStringLiteral("admin");
    QSqlQuery q = db.dm().query();
    // 食品 as class 1, instead of the one a new set starts with.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM ZlSpClass")));
    // A single class, 1, under the root.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO ZlSpClass (MainID, ParentID, ClassName) VALUES (1, 0, '食品')")));
    TfrmClassSelect dlg(db.dm());
    // After loading, the root is selected.
    dlg.load(QStringLiteral("ZlSpClass"));
    QVERIFY(dlg.BitBtn1->isEnabled());
    {
        MessageDriver driver;
        dlg.btnYesClick(); // the root is selected after loading
        QCOMPARE(driver.seen, QStringList{QStringLiteral("顶级分类不能选择。")});
    }
    // Adding through the chooser (name asked by the prompt).
    ClassTreeUi::setNamePrompt([](QWidget *, const QString &title, const QString &, const QString &) -> std::optional<QString> {
        // Only the 增加分类 prompt gets a name; any other prompt acts as cancelled.
        if (title != QStringLiteral("增加分类"))
            return std::nullopt;
        // The apostrophe must survive storage and display unchanged.
        return QStringLiteral("饮料'汽水");
    });
    // Selecting 食品 puts the new class under it.
    dlg.TreeView1->setCurrentItem(dlg.TreeView1->itemOf(1));
    QVERIFY(dlg.BitBtn2->isEnabled());
    dlg.BitBtn2->click();
    // The new class gets ID 2, the next after 1.
    QTreeWidgetItem *added = dlg.TreeView1->itemOf(2);
    QVERIFY(added);
    QCOMPARE(added->text(0), QStringLiteral("饮料'汽水"));
    QCOMPARE(added->parent(), dlg.TreeView1->itemOf(1));
    dlg.TreeView1->setCurrentItem(added);
    dlg.show();
    dlg.TreeView1->setFocus();
    // Return in the tree accepts; GetClass gives "ID)name", the same form as the edit dialog's
    // class field.
    QTest::keyClick(dlg.TreeView1, Qt::Key_Return);
    QCOMPARE(dlg.GetClass(), QStringLiteral("2)饮料'汽水"));
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // 取消 clears the chosen class.
    dlg.btnNoClick();
    QVERIFY(dlg.GetClass().isEmpty());
    // Resets the static prompt for later tests.
    ClassTreeUi::setNamePrompt({});

    // An operator without the class page's rights cannot add or rename here.
    db.dm().appState().OperatorCode = QStringLiteral("nobody");
    TfrmClassSelect other(db.dm());
    other.load(QStringLiteral("ZlSpClass"));
    // Without rights, the add and rename buttons are off.
    QVERIFY(!other.BitBtn1->isEnabled());
    QVERIFY(!other.BitBtn3->isEnabled());
}

void TestFramework::classPage()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    db.dm().appState().OperatorCode = QStringLiteral("admin");
    // Three goods, in classes 2, 3 and 1, so 饮料 is in use.
    fillGoods(db.dm(), 3);
    TfrmZlSpInfoClass page(db.dm());
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // 食品 and 日用品 sit under the root; 饮料 is under 食品.
    QCOMPARE(page.tvClass->topLevelItem(0)->childCount(), 2);
    // Delete refused while 饮料 (in use, under 食品) exists.
    page.tvClass->setCurrentItem(page.tvClass->itemOf(1));
    {
        // "Yes" to the delete question; the sub-class then stops the delete with a second message.
        MessageDriver driver({true, true});
        page.btnDel->trigger();
        QCOMPARE(driver.seen, (QStringList{QStringLiteral("是否真的要删除该类别？"),
                                           QStringLiteral("该类别下有子类，请删除子类再删除该类别。")}));
    }
    QVERIFY(page.tvClass->itemOf(1));
}

// Ctrl+F on a list's grid: the find dialog on the current column, Enter
// and the buttons move the current row, past the end the search goes on
// from the other end and says so; F3 / Shift+F3 repeat it after the dialog
// closed; a text no row has is reported and moves nothing.
void TestFramework::findOnTheGrid()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fillWarehouses(db.dm(), 600); // "55号" in rows 54, 154, ... 554
    TfrmZlCKInfoSample page(db.dm());
    page.resize(900, 500);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // The grid's find action is in the page's context menu.
    QVERIFY(page.PopupMenu->actions().contains(page.DBGrid->findAction()));
    QCOMPARE(page.DBGrid->findAction()->text(), QStringLiteral("查找..."));
    page.setCurrentRow(0);
    page.DBGrid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), page.DBGrid);

    // Filled inside the modal callback, since keyClick below only returns once the find dialog
    // closes.
    QString firstField;
    QStringList fields;
    QList<int> rows;
    QString wrapped;
    // Lives for the whole test: one message only, the not-found one, is expected in all.
    MessageDriver messages;
    // Runs the callback once a TfrmFind is modal, inside the loop the Ctrl+F below starts.
    ModalDriver::whenModal("TfrmFind", [&](QWidget *w) {
        auto *find = static_cast<TfrmFind *>(w);
        firstField = find->cbbField->currentText();
        for (int i = 0; i < find->cbbField->count(); ++i)
            fields << find->cbbField->itemText(i);
        // Searches the CKName column.
        find->cbbField->setCurrentIndex(find->cbbField->findText(QStringLiteral("仓库名称")));
        find->edtKey->insert(QStringLiteral("55号")); // typed (keyClicks takes ASCII only)
        // Return searches forward from row 0: row 54.
        QTest::keyClick(find->edtKey, Qt::Key_Return);
        rows << page.currentRow();
        // Next gives 154, Prior goes back to 54, and Prior again passes the top and wraps to 554,
        // setting the state label.
        find->btnNext->click();
        rows << page.currentRow();
        find->btnPrior->click();
        rows << page.currentRow();
        find->btnPrior->click();
        rows << page.currentRow();
        wrapped = find->lblState->text();
        // A text no row holds leaves the row at 554 and shows the not-found message.
        find->edtKey->setText(QStringLiteral("不存在"));
        QTest::keyClick(find->edtKey, Qt::Key_Return);
        rows << page.currentRow();
        QVERIFY(find->isVisible()); // Enter finds; it never closes the dialog
        find->edtKey->setText(QStringLiteral("55号"));
        // Prior from 554 gives 454.
        find->btnPrior->click();
        rows << page.currentRow();
        // Escape closes the dialog, which lets keyClick return.
        QTest::keyClick(find->edtKey, Qt::Key_Escape);
    });
    QTest::keyClick(page.DBGrid, Qt::Key_F, Qt::ControlModifier);
    // The dialog opens on the grid's current column, 编号.
    QCOMPARE(firstField, QStringLiteral("编号"));
    // The first entry searches all columns; the rest are the grid's titles in order.
    QCOMPARE(fields, (QStringList{TfrmFind::allColumnsCaption(), QStringLiteral("编号"), QStringLiteral("仓库名称"),
                                  QStringLiteral("负责人"), QStringLiteral("联系电话"), QStringLiteral("仓库地址"),
                                  QStringLiteral("建立日期")}));
    // The rows recorded in the callback, in order.
    QCOMPARE(rows, (QList<int>{54, 154, 54, 554, 554, 454}));
    QCOMPARE(wrapped, QStringLiteral("已查到开头，从最后一行继续查找。"));
    QCOMPARE(messages.seen, QStringList{ListGrid::notFoundMessage(QStringLiteral("不存在"))});

    // F3 and Shift+F3 on the grid repeat the last search.
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.DBGrid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), page.DBGrid);
    // F3 searches forward from 454 to 554, then wraps to 54; Shift+F3 goes back, wrapping to 554.
    QTest::keyClick(page.DBGrid, Qt::Key_F3);
    QCOMPARE(page.currentRow(), 554);
    QTest::keyClick(page.DBGrid, Qt::Key_F3);
    QCOMPARE(page.currentRow(), 54);
    QTest::keyClick(page.DBGrid, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(page.currentRow(), 554);
    // The wraps through F3 added no message.
    QCOMPARE(messages.seen.size(), 1);
    // Any shown column, after a re-sort: the row found is the one in the new order.
    page.DBGrid->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // Sorted by 编号 descending, rows 0, 1 and 2 hold warehouses 600, 599 and 598.
    page.setCurrentRow(0);
    // That phone belongs to warehouse 598, found in the sorted order at row 2.
    QCOMPARE(page.DBGrid->findText(QStringLiteral("0571-88880598"), -1, true), ListGrid::FindResult::Found);
    QCOMPARE(page.currentValue(QStringLiteral("CKName")).toString(), QStringLiteral("598号仓库"));
    QCOMPARE(page.currentRow(), 2);
}

// Builds the application and runs the slots in declared order.
QTEST_MAIN(TestFramework)
#include "tst_framework.moc"
