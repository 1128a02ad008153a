// The initialization dialog driven as the administrator uses it (ticks,
// the question, the backup offer, the states of the rows) and the log
// page's "清除日志" (the date, the backup offer, the removal).
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Tdm.h"
#include "domain/admin/SystemInit.h"
#include "domain/oplog/OperLog.h"
#include "ui/admin/TfrmInitSys.h"
#include "ui/admin/TfrmOperLog.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTableWidget>

using TestDatabases::Engine;

class TestInitSys : public QObject
{
    Q_OBJECT
private slots:
    void dialogClearsTickedRows();
    void purgeOnTheLogPage();
    void networkEditionBacksUpToTheFolder();
};

namespace {

// Scans column 1 for an exact description match and returns -1 when none is found; callers check
// for >= 0 before using the row.
int rowOf(TfrmInitSys &d, const QString &description)
{
    for (int row = 0; row < d.lstView->rowCount(); ++row)
        if (d.lstView->item(row, 1)->text() == description)
            return row;
    return -1;
}

// Adds up isTicked over every row, with each bool counting as 0 or 1.
int ticked(TfrmInitSys &d)
{
    int n = 0;
    for (int row = 0; row < d.lstView->rowCount(); ++row)
        n += d.isTicked(row);
    return n;
}

} // namespace

// Empties the colour and size tables through the dialog, then shows that one blocked table makes
// every ticked row fail and leaves all data in place.
void TestInitSys::dialogClearsTickedRows()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('红')")));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpKg (SpKg) VALUES ('大')")));
    // A stock row keeps the main warehouse in use.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney)"
                                             " VALUES (1, 'S00001', 0, 0)")));

    TfrmInitSys d(dm);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(d.windowTitle(), QStringLiteral("系统初始化\\清除所有系统数据"));
    // The dialog lists one row per entry of SystemInit::tables.
    QCOMPARE(d.lstView->rowCount(), SystemInit::tables().size());
    QCOMPARE(d.lstView->horizontalHeaderItem(1)->text(), QStringLiteral("表名描述"));
    QCOMPARE(d.lstView->horizontalHeaderItem(2)->text(), QStringLiteral("状态"));
    QCOMPARE(d.btnYes->text(), QStringLiteral("开始清除(&Y)"));
    QCOMPARE(d.btnClose->text(), QStringLiteral("关闭(&C)"));
    QCOMPARE(ticked(d), 0);
    // The first radio button ticks every row and the second unticks them all.
    d.RadioButton1->click();
    QCOMPARE(ticked(d), d.lstView->rowCount());
    d.RadioButton2->click();
    QCOMPARE(ticked(d), 0);

    {
        // MessageDriver records each message text in order. With nothing ticked, the question is
        // still asked first, and then the nothing-chosen notice follows.
        ModalDriver::MessageDriver messages;
        d.btnYes->click();
        QCOMPARE(messages.seen, (QStringList{SystemInit::Question, SystemInit::NothingChosen}));
    }

    const int colours = rowOf(d, QStringLiteral("清空商品颜色表"));
    const int sizes = rowOf(d, QStringLiteral("清空商品规格表"));
    const int warehouses = rowOf(d, QStringLiteral("清空仓库信息表"));
    QVERIFY(colours >= 0 && sizes >= 0 && warehouses >= 0);
    d.setTicked(colours, true);
    // A click on the row ticks it too.
    const QRect cell = d.lstView->visualRect(d.lstView->model()->index(sizes, 1));
    // A click at the centre of the description cell must tick the row, just as setTicked does.
    QTest::mouseClick(d.lstView->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(d.isTicked(sizes));
    {
        // "否" to the question: nothing happens.
        ModalDriver::MessageDriver messages({false});
        // A "no" answer ends the run after the single question, and the colour table keeps its
        // row.
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 1);
    }
    {
        // A backup wanted but not taken (the file dialog cancelled) stops it.
        ModalDriver::whenModal("QFileDialog", [](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        // The answers are yes to the question and yes to the backup. The file dialog is rejected,
        // so only two messages appear and the row state stays empty.
        ModalDriver::MessageDriver messages({true, true});
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 2);
        QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 1);
        QCOMPARE(d.stateOf(colours), QString());
    }
    {
        // Yes, no backup, then the result.
        ModalDriver::MessageDriver messages({true, false, true});
        // The answers are yes to the question, no to the backup, and then a result message, three
        // in all.
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 3);
        QVERIFY2(messages.seen.at(1).contains(QStringLiteral("备份")), qPrintable(messages.seen.at(1)));
    }
    QCOMPARE(d.stateOf(colours), SystemInit::Cleared);
    QCOMPARE(d.stateOf(sizes), SystemInit::Cleared);
    // The warehouse row was never ticked, so its state stays empty.
    QCOMPARE(d.stateOf(warehouses), QString());
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 0);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpKg")), 0);

    // The warehouses are still used by the stock: refused, every ticked row
    // failed, nothing emptied.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('蓝')")));
    // Colours and sizes are still ticked from the previous run. A fresh colour row is inserted so
    // that a clearing that went through would show up as a count of 0.
    d.setTicked(warehouses, true);
    {
        ModalDriver::MessageDriver messages({true, false, true});
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 3);
        // The result message names the stock table that blocks the warehouses.
        QVERIFY2(messages.seen.at(2).contains(QStringLiteral("清空库存表")), qPrintable(messages.seen.at(2)));
    }
    QCOMPARE(d.stateOf(colours), SystemInit::Failed);
    QCOMPARE(d.stateOf(warehouses), SystemInit::Failed);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 1);
    // The refusal leaves every table as it was: the new colour row remains and the warehouse table
    // is not empty.
    QVERIFY(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlCKInfo")) > 0);
}

// Drives the purge: a cancelled date dialog removes nothing, while a cut-off after the entry
// removes it and logs the purge itself.
void TestInitSys::purgeOnTheLogPage()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    dm.appState().OperatorName = QStringLiteral("系统管理员");
    QVERIFY(OperLog::append(dm.ADOCon(), dm.dialect(),
                            OperLog::entry(dm.appState(), OperLog::Action::Login, QStringLiteral("ZlUserInfo"),
                                           QStringLiteral("admin"))));
    // The single login entry is backdated so that it falls before the 2021-01-01 cut-off chosen
    // below.
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE OperLog SET LogTime = '2020-03-01 08:00:00'")));

    TfrmOperLog page(dm);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.btnPurge->isVisible());
    QVERIFY(page.btnPurge->isEnabled());
    QCOMPARE(page.btnPurge->text(), QStringLiteral("清除日志"));

    // Cancelled at the date: nothing goes.
    ModalDriver::onNextModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    // The date dialog is rejected, so no backup question follows and the log keeps its one entry.
    page.btnPurgeClick();
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog")), 1);

    ModalDriver::onNextModal([](QWidget *w) {
        // The dialog's date edit is found by the object name dtBefore.
        w->findChild<QDateEdit *>(QStringLiteral("dtBefore"))->setDate(QDate(2021, 1, 1));
        static_cast<QDialog *>(w)->accept();
    });
    {
        // The answers decline the backup and accept the result, and the result message must quote
        // the chosen date.
        ModalDriver::MessageDriver messages({false, true}); // no backup; the result
        page.btnPurgeClick();
        QCOMPARE(messages.seen.size(), 2);
        QVERIFY2(messages.seen.at(1).contains(QStringLiteral("2021-01-01")), qPrintable(messages.seen.at(1)));
    }
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog WHERE Action = ?"),
                            {OperLog::actionText(OperLog::Action::Login)}),
             0);
    // After the deletion, the purge writes its own entry, so exactly one Purge row remains.
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog WHERE Action = ?"),
                            {OperLog::actionText(OperLog::Action::Purge)}),
             1);

    // Anyone else does not see the button (and the service refuses him).
    dm.appState().OperatorCode = QStringLiteral("E0001");
    // With an operator code other than admin, the page hides the purge button.
    TfrmOperLog other(dm);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(!other.btnPurge->isVisible());
}

// On a server there is no file to choose: "是" to the backup takes the dump
// of the way out into the backup folder, and then the clearing goes on.
void TestInitSys::networkEditionBacksUpToTheFolder()
{
    // On PostgreSQL, a yes to the backup writes into AppPath's Backup folder. That folder is
    // created first, since the test expects the dump to land there.
    QH_OPEN_ACCOUNT_SET(set, Engine::PostgreSQL);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    const QString folder = dm.appState().AppPath + QStringLiteral("Backup");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('红')")));
    // The dialog is never shown; ticking a row and clicking the button still run the whole
    // sequence.
    TfrmInitSys d(dm);
    d.setTicked(rowOf(d, QStringLiteral("清空商品颜色表")), true);
    {
        // Four yes answers cover the question, the backup offer, the backup success notice (index
        // 2) and the result.
        ModalDriver::MessageDriver messages({true, true, true, true});
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 4);
        QVERIFY2(messages.seen.at(2).startsWith(QStringLiteral("已成功备份当前账套")), qPrintable(messages.seen.at(2)));
    }
    // The backup leaves exactly one file in the folder, the colours are still cleared, and one
    // Backup entry is logged.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 0);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog WHERE Action = ?"),
                            {OperLog::actionText(OperLog::Action::Backup)}),
             1);
}

QTEST_MAIN(TestInitSys)
#include "tst_initsys.moc"
