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
#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using TestDatabases::Engine;

class TestInitSys : public QObject
{
    Q_OBJECT
private slots:
    void dialogClearsTickedRows();
    void purgeOnTheLogPage();
};

namespace {

QTreeWidgetItem *rowOf(TfrmInitSys &d, const QString &description)
{
    for (int i = 0; i < d.lstView->topLevelItemCount(); ++i)
        if (d.lstView->topLevelItem(i)->text(1) == description)
            return d.lstView->topLevelItem(i);
    return nullptr;
}

int ticked(TfrmInitSys &d)
{
    int n = 0;
    for (int i = 0; i < d.lstView->topLevelItemCount(); ++i)
        n += d.lstView->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

} // namespace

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
    QCOMPARE(d.windowTitle(), QStringLiteral("系统初始化\\清除所有系统数据"));
    QCOMPARE(d.lstView->topLevelItemCount(), SystemInit::tables().size());
    QCOMPARE(d.lstView->headerItem()->text(1), QStringLiteral("表名描述"));
    QCOMPARE(d.lstView->headerItem()->text(2), QStringLiteral("状态"));
    QCOMPARE(d.btnYes->text(), QStringLiteral("开始清除(&Y)"));
    QCOMPARE(d.btnClose->text(), QStringLiteral("关闭(&C)"));
    QCOMPARE(ticked(d), 0);
    d.RadioButton1->click();
    QCOMPARE(ticked(d), d.lstView->topLevelItemCount());
    d.RadioButton2->click();
    QCOMPARE(ticked(d), 0);

    {
        ModalDriver::MessageDriver messages;
        d.btnYes->click();
        QCOMPARE(messages.seen, (QStringList{SystemInit::Question, SystemInit::NothingChosen}));
    }

    QTreeWidgetItem *colours = rowOf(d, QStringLiteral("清空商品颜色表"));
    QTreeWidgetItem *sizes = rowOf(d, QStringLiteral("清空商品规格表"));
    QTreeWidgetItem *warehouses = rowOf(d, QStringLiteral("清空仓库信息表"));
    QVERIFY(colours && sizes && warehouses);
    colours->setCheckState(0, Qt::Checked);
    sizes->setCheckState(0, Qt::Checked);
    {
        // "否" to the question: nothing happens.
        ModalDriver::MessageDriver messages({false});
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 1);
        QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 1);
    }
    {
        // Yes, no backup, then the result.
        ModalDriver::MessageDriver messages({true, false, true});
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 3);
        QVERIFY2(messages.seen.at(1).contains(QStringLiteral("备份")), qPrintable(messages.seen.at(1)));
    }
    QCOMPARE(colours->text(2), SystemInit::Cleared);
    QCOMPARE(sizes->text(2), SystemInit::Cleared);
    QCOMPARE(warehouses->text(2), QString());
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 0);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpKg")), 0);

    // The warehouses are still used by the stock: refused, every ticked row
    // failed, nothing emptied.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('蓝')")));
    warehouses->setCheckState(0, Qt::Checked);
    {
        ModalDriver::MessageDriver messages({true, false, true});
        d.btnYes->click();
        QCOMPARE(messages.seen.size(), 3);
        QVERIFY2(messages.seen.at(2).contains(QStringLiteral("清空库存表")), qPrintable(messages.seen.at(2)));
    }
    QCOMPARE(colours->text(2), SystemInit::Failed);
    QCOMPARE(warehouses->text(2), SystemInit::Failed);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 1);
    QVERIFY(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlCKInfo")) > 0);
}

void TestInitSys::purgeOnTheLogPage()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    dm.appState().OperatorName = QStringLiteral("系统管理员");
    QVERIFY(OperLog::append(dm.ADOCon(), dm.dialect(),
                            OperLog::entry(dm.appState(), OperLog::Action::Login, QStringLiteral("ZlUserInfo"),
                                           QStringLiteral("admin"))));
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE OperLog SET LogTime = '2020-03-01 08:00:00'")));

    TfrmOperLog page(dm);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QVERIFY(page.btnPurge->isVisible());
    QVERIFY(page.btnPurge->isEnabled());
    QCOMPARE(page.btnPurge->text(), QStringLiteral("清除日志"));

    // Cancelled at the date: nothing goes.
    ModalDriver::onNextModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    page.btnPurgeClick();
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog")), 1);

    ModalDriver::onNextModal([](QWidget *w) {
        w->findChild<QDateEdit *>(QStringLiteral("dtBefore"))->setDate(QDate(2021, 1, 1));
        static_cast<QDialog *>(w)->accept();
    });
    {
        ModalDriver::MessageDriver messages({false, true}); // no backup; the result
        page.btnPurgeClick();
        QCOMPARE(messages.seen.size(), 2);
        QVERIFY2(messages.seen.at(1).contains(QStringLiteral("2021-01-01")), qPrintable(messages.seen.at(1)));
    }
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog WHERE Action = ?"),
                            {OperLog::actionText(OperLog::Action::Login)}),
             0);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog WHERE Action = ?"),
                            {OperLog::actionText(OperLog::Action::Purge)}),
             1);

    // Anyone else does not see the button (and the service refuses him).
    dm.appState().OperatorCode = QStringLiteral("E0001");
    TfrmOperLog other(dm);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(!other.btnPurge->isVisible());
}

QTEST_MAIN(TestInitSys)
#include "tst_initsys.moc"
