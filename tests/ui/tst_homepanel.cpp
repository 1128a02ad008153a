// The home page's "经营概况" offscreen: three charts once the page is shown,
// filled from the account set by the worker without blocking the window.
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Tdm.h"
#include "ui/home/HomeOverviewPanel.h"
#include "ui/home/TfrmUI.h"

#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QPieSeries>

#include <QTabWidget>
#include <QTest>

#include <memory>

using TestDatabases::Engine;

class TestHomePanel : public QObject
{
    Q_OBJECT
private slots:
    void threeCharts();
    void emptySetSaysSo();
};

// Seeds two customers, two approved sales of 800 and 300 dated today, and one stock row with count
// 10 and money 8. It then checks that the three charts match these figures once the worker has
// read them.
void TestHomePanel::threeCharts()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    // The date goes through the engine's dialect so that it binds in the form that engine stores,
    // and it is used for both placeholders.
    const QVariant today = dm.dialect().dateValue(QDate::currentDate());
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '甲公司'), ('K00002', '乙公司')")));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO SXCH (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, IsSH)"
                                             " VALUES ('SX.1', ?, 'K00001', '甲公司', 800, 0, 1), ('SX.2', ?, 'K00002', '乙公司', 300, 0, 1)"),
                          {today, today}));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney) VALUES (1, 'S00001', 'a', 10, 8)")));

    // The callback takes a string and does nothing here; only the overview panel is under test.
    auto home = std::make_unique<TfrmUI>([](const QString &) {});
    auto *panel = new HomeOverviewPanel(dm);
    home->setOverview(panel);
    // Nothing is read before the page is shown, so the panel starts without figures.
    QVERIFY(!panel->hasFigures());
    home->resize(1280, 860);
    home->show();
    QVERIFY(QTest::qWaitForWindowExposed(home.get()));
    // The window is not held up: the figures arrive afterwards.
    QTRY_VERIFY_WITH_TIMEOUT(panel->hasFigures(), 10000);

    // The panel is expected to own exactly three chart views: sales, customers and stock.
    const QList<QChartView *> views = panel->findChildren<QChartView *>();
    QCOMPARE(views.size(), 3);
    const QList<QAbstractSeries *> sales = panel->salesChart()->chart()->series();
    QCOMPARE(sales.size(), 1);
    auto *line = qobject_cast<QLineSeries *>(sales.first());
    QVERIFY(line);
    // The sales line has 30 points, and the last one is today: 800 + 300 = 1100.
    QCOMPARE(line->count(), 30);
    QCOMPARE(line->at(29).y(), 1100.0);

    auto *bars = qobject_cast<QHorizontalBarSeries *>(panel->customersChart()->chart()->series().value(0));
    QVERIFY(bars);
    QCOMPARE(bars->barSets().size(), 1);
    QCOMPARE(bars->barSets().first()->count(), 2);
    QCOMPARE(bars->barSets().first()->at(1), 800.0); // the best customer on top

    auto *pie = qobject_cast<QPieSeries *>(panel->stockChart()->chart()->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->count(), 1);
    // The slice value is count times money: 10 × 8 = 80.
    QCOMPARE(pie->sum(), 80.0);
    for (QChartView *v : views)
        QVERIFY(!v->chart()->title().isEmpty());

    // Shown again: read again.
    QTest::qWait(50);
    // The figures are read again on each show, so the update made while the page is hidden must
    // appear asynchronously: 20 × 8 = 160.
    home->hide();
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE StockInfo SET SpCount = 20")));
    home->show();
    QTRY_COMPARE_WITH_TIMEOUT(qobject_cast<QPieSeries *>(panel->stockChart()->chart()->series().value(0))->sum(), 160.0, 10000);
}

// A new account set: the charts say there is nothing yet, not an empty frame.
void TestHomePanel::emptySetSaysSo()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    auto home = std::make_unique<TfrmUI>([](const QString &) {});
    auto *panel = new HomeOverviewPanel(set.dm());
    home->setOverview(panel);
    home->resize(1280, 860);
    home->show();
    QTRY_VERIFY_WITH_TIMEOUT(panel->hasFigures(), 10000);
    // An empty set still yields one slice, a placeholder label, rather than no slices.
    auto *pie = qobject_cast<QPieSeries *>(panel->stockChart()->chart()->series().value(0));
    QVERIFY(pie);
    QCOMPARE(pie->count(), 1);
    QCOMPARE(pie->slices().first()->label(), QStringLiteral("暂无库存"));
    // The customers chart puts its placeholder on the vertical category axis as its only category.
    auto *who = qobject_cast<QBarCategoryAxis *>(panel->customersChart()->chart()->axes(Qt::Vertical).value(0));
    QVERIFY(who);
    QCOMPARE(who->categories(), QStringList{QStringLiteral("本月暂无销售")});
}

QTEST_MAIN(TestHomePanel)
#include "tst_homepanel.moc"
