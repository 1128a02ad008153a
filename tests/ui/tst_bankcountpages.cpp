// The bank pages and a count page offscreen: the balance view's "更新余额"
// with its message, the movement list's account choice, and a count page
// without "查看" and "打印" whose grouping choice changes the columns.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/query/QueryPages.h"
#include "ui/query/TfrmBaseQuery.h"
#include "ui/query/TfrmViewBankMoney.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using ModalDriver::MessageDriver;
using TestDatabases::Engine;
using TestSql::exec;

class TestBankCountPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void balanceView();
    void movementList();
    void countPage();
};

namespace {

// Seeds figures with known results. The bank gets an opening balance of 1000 and a stored balance
// of 77 that the balance update must replace. Each bank gets one audited income document of 300.
// There is one audited delivery of two lines, red and blue, with NotGetMoney 2.
bool seed(Tdm &dm)
{
    // The dialect gives the date in the form the engine's column expects, so the statements stay
    // engine-neutral.
    const QVariant now = dm.dialect().dateValue(QDate::currentDate());
    bool ok = exec(dm, QStringLiteral("UPDATE ZlBank SET BankInitMoney=1000, BankMoney=77"));
    ok &= exec(dm, QStringLiteral("INSERT INTO SRDJ (BillCode, dDate, BankID, BankName, BankCode, BillMoney, IsSH)"
                                  " SELECT 'SR.1', ?, iID, BankName, BankCode, 300, 1 FROM ZlBank"),
               {now});
    ok &= exec(dm, QStringLiteral("INSERT INTO SXCH (BillCode, dDate, SXMan, IsSH, UnitCode, TheUnit, NotGetMoney)"
                                  " VALUES ('SX.1', ?, '张三', 1, 'K00001', '甲公司', 2)"),
               {now});
    ok &= exec(dm, QStringLiteral("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpColor, SpQty, SpMoney) VALUES"
                                  " ('SX.1', 1, 'S00001', '螺丝', '红', 2, 20), ('SX.1', 2, 'S00001', '螺丝', '蓝', 3, 30)"));
    return ok;
}

// Creates a page through the query catalogue by its page class. Query::find's result is
// dereferenced unchecked, so the class must be in the catalogue. The unique_ptr owns the page,
// hence WA_DeleteOnClose is off.
template <class Page>
std::unique_ptr<Page> open(Tdm &dm, const char *pageClass)
{
    std::unique_ptr<Page> page(static_cast<Page *>(QueryPages::create(dm, *Query::find(QString::fromLatin1(pageClass)))));
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    page->resize(1000, 500);
    page->show();
    return page;
}

} // namespace

void TestBankCountPages::initTestCase()
{
    // The layout store's load always finds nothing and its save does nothing, so column layouts
    // kept in files play no part in these pages.
    GridLayoutAdapter::setStore([](Tdm &, const QString &, QList<GridColumnState> &) { return false; },
                                [](Tdm &, const QString &, const QList<GridColumnState> &) {});
}

void TestBankCountPages::balanceView()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    auto page = open<TfrmViewBankMoney>(dm, "TfrmViewBankMoney");
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->windowTitle(), QStringLiteral("银行帐户余额查询"));
    QCOMPARE(page->ToolButton1->text(), QStringLiteral("更新余额"));
    QVERIFY(!page->btnPrint->isVisible());
    QCOMPARE(page->model()->rowCount(), 1);
    // Before the update the grid still shows the stale 77.
    QCOMPARE(page->model()->value(0, QStringLiteral("BankMoney")).toDouble(), 77.0);
    {
        MessageDriver driver;
        // The driver answers the success message and records it; it lives only in this block.
        page->ToolButton1->trigger();
        QCOMPARE(driver.seen, QStringList(QStringLiteral("更新余额成功，请点击本窗口的刷新按钮查看最新帐户状态。")));
    }
    // The grid shows the new figures after "刷新".
    page->btnRefresh->trigger();
    // 300 is the seeded income document; BMoney 1300 is the opening 1000 plus that 300.
    QCOMPARE(page->model()->value(0, QStringLiteral("BankMoney")).toDouble(), 300.0);
    QCOMPARE(page->model()->value(0, QStringLiteral("BMoney")).toDouble(), 1300.0);
}

void TestBankCountPages::movementList()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    auto page = open<TfrmBaseQueryLeftManager>(dm, "TfrmBankDetail");
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // The movement list has no audit choice.
    QVERIFY(!page->RadioGroup1);
    QCOMPARE(page->model()->rowCount(), 1);
    FilterCombo *bank = page->filterCombo(Query::Filter::Bank);
    QVERIFY(bank && bank->items);
    const QStringList accounts = bank->items();
    QCOMPARE(accounts.size(), 1);
    // Each account item starts with the bank's iID and ")", the form setFilter takes.
    QVERIFY(accounts.first().startsWith(TestSql::scalar(dm, QStringLiteral("SELECT iID FROM ZlBank")).toString() + u')'));
    // An account id that no bank has: the count finds nothing, then the real account brings the
    // row back.
    page->setFilter(Query::Filter::Bank, QStringLiteral("9999)无)无"));
    page->btnCount->click();
    QCOMPARE(page->model()->rowCount(), 0);
    page->setFilter(Query::Filter::Bank, accounts.first());
    page->btnCount->click();
    QCOMPARE(page->model()->rowCount(), 1);
}

void TestBankCountPages::countPage()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    auto page = open<TfrmBaseQueryLeftManager>(dm, "TfrmSXCHCount");
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->windowTitle(), QStringLiteral("销售出库单统计报表"));
    QVERIFY(!page->btnView->isVisible());
    QVERIFY(!page->btnPrint->isVisible());
    QVERIFY(page->cbbType);
    QCOMPARE(page->cbbType->count(), 3);
    // Grouped by customer, the one delivery gives one row; Discount carries the delivery's
    // NotGetMoney of 2.
    QCOMPARE(page->model()->rowCount(), 1); // by customer
    QCOMPARE(page->model()->value(0, QStringLiteral("Discount")).toDouble(), 2.0);
    // A new grouping needs "生成报表".
    page->cbbType->setCurrentIndex(2);
    // Changing the grouping alone leaves the old columns; only the count rebuilds them, one row
    // per colour (red and blue).
    QCOMPARE(page->model()->columnOf(QStringLiteral("SpColor")), -1);
    page->btnCount->click();
    QCOMPARE(page->model()->rowCount(), 2);
    QVERIFY(page->model()->columnOf(QStringLiteral("SpColor")) >= 0);
    // Unaudited documents: none, at once.
    page->RadioButton2->click();
    // Every seeded document is audited, so the unaudited choice lists nothing, and the choice
    // reruns without the count button.
    QCOMPARE(page->model()->rowCount(), 0);
}

QTEST_MAIN(TestBankCountPages)
#include "tst_bankcountpages.moc"
