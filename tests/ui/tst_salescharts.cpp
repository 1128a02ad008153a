// The sales pages offscreen: the daily sales page with its chart (one
// point per day, exported as a PNG), the month page's period chooser, the
// profit page's period buttons and its hidden print button, the customer
// ranking's bar chart.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/query/QueryPages.h"
#include "ui/query/TfrmBaseQuery.h"
#include "ui/query/charts/ReportChart.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QImage>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <memory>

using ModalDriver::MessageDriver;
using TestDatabases::Engine;
using TestSql::exec;

// Qt Test calls initTestCase once, before the three test slots.
class TestSalesCharts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dailyChart();
    void periodChoices();
    void rankingChart();
};

namespace {

// Deliveries on the 1st (two goods) and the 2nd of this month.
bool seed(Tdm &dm)
{
    // The documents are dated from the first of the current month: day offset 0 is the 1st and
    // offset 1 is the 2nd.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    bool ok = true;
    struct Doc { const char *code; int day; const char *customer; const char *goods; int qty; int amount; };
    // SX.1 (20) and SX.2 (15) fall on the 1st and SX.3 (30) on the 2nd. That gives day totals of
    // 35 and 30, and customer totals of K1 50 and K2 15, which the chart checks rely on.
    for (const Doc &d : {Doc{"SX.1", 0, "K1", "G1", 2, 20}, Doc{"SX.2", 0, "K2", "G2", 1, 15}, Doc{"SX.3", 1, "K1", "G1", 3, 30}}) {
        // The header's totals are its line's, as the document service writes them.
        ok &= exec(dm, QStringLiteral("INSERT INTO SXCH (BillCode, dDate, CKID, IsSH, UnitCode, TheUnit, SXMan, BillQty, BillMoney)"
                                      " VALUES (?, ?, 1, 1, ?, ?, '张三', ?, ?)"),
                   {QString::fromLatin1(d.code), dm.dialect().dateValue(first.addDays(d.day)), QString::fromLatin1(d.customer),
                    QStringLiteral("客户") + QString::fromLatin1(d.customer), d.qty, d.amount});
        // Each header gets one line with the same code, quantity and amount.
        ok &= exec(dm, QStringLiteral("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney) VALUES (?, 1, ?, ?, ?, ?)"),
                   {QString::fromLatin1(d.code), QString::fromLatin1(d.goods), QStringLiteral("商品"), d.qty, d.amount});
    }
    // True only if every insert succeeded. The &= keeps inserting after a failure, so all rows are
    // still attempted.
    return ok;
}

TfrmBaseQueryLeftManager *openPage(Tdm &dm, const char *name)
{
    // Looks up the query by name in the catalogue and builds its page. The page is cast to the
    // left-manager type these tests use.
    auto *page = static_cast<TfrmBaseQueryLeftManager *>(QueryPages::create(dm, *Query::find(QString::fromLatin1(name))));
    // Delete-on-close is turned off because the caller owns the page through a unique_ptr, so
    // close() must not delete it a second time.
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    page->resize(1100, 700);
    page->show();
    return page;
}

} // namespace

void TestSalesCharts::initTestCase()
{
    // Replaces the column-state store with one that loads nothing and keeps nothing, so each grid
    // starts from its default columns.
    GridLayoutAdapter::setStore([](Tdm &, const QString &, QList<GridColumnState> &) { return false; },
                                [](Tdm &, const QString &, const QList<GridColumnState> &) {});
}

void TestSalesCharts::dailyChart()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    std::unique_ptr<TfrmBaseQueryLeftManager> page(openPage(dm, "day-sales"));
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    QCOMPARE(page->windowTitle(), QStringLiteral("每日销售报表"));
    // Three rows, one for each seeded line.
    QCOMPARE(page->model()->rowCount(), 3);
    QVERIFY(page->btnPrint->isVisible());

    ReportChart *chart = page->chart();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QCOMPARE(chart->points().size(), 2); // one point per day, goods summed
    // The first point is the 1st of the month, with 20 + 15 = 35.
    QCOMPARE(chart->points().first().value, Money::fromInt(35));
    const auto series = chart->chart()->series();
    QCOMPARE(series.size(), 1);
    auto *line = qobject_cast<QLineSeries *>(series.first());
    QVERIFY(line);
    QCOMPARE(line->count(), 2);
    QCOMPARE(line->at(1).y(), 30.0);
    QCOMPARE(chart->chart()->title(), QStringLiteral("每日销售金额"));

    // "导出图片" writes a PNG where the user chose.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("每日销售"));
    // askPath is replaced so the export runs without asking for a file. .png is added to the
    // returned path.
    chart->askPath = [path] { return path; };
    {
        // MessageDriver records the texts of message boxes. QTRY_COMPARE waits until the success
        // message has been seen.
        MessageDriver driver;
        chart->btnChartPng->trigger();
        QTRY_COMPARE(driver.seen.value(0), QStringLiteral("导出成功。"));
    }
    QImage png(path + QStringLiteral(".png"));
    QVERIFY(!png.isNull());
    QVERIFY(png.width() >= 800);
    // "打印图表" draws the same picture on a page (here a PDF file).
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("chart.pdf")));
    QVERIFY(chart->printTo(printer).ok());
    // A PDF larger than 1000 bytes shows that the chart was actually drawn onto the page.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("chart.pdf"))).size() > 1000);

    // The returns of the month (the report type's second radio button runs
    // it at once): none, and the chart empties.
    QVERIFY(!page->cbbType);
    QCOMPARE(page->btnRefresh->text(), QStringLiteral("    刷新    "));
    auto *returns = page->findChild<QRadioButton *>(QStringLiteral("btnSXTH"));
    QVERIFY(returns);
    QCOMPARE(returns->text(), QStringLiteral("销售退货日报表"));
    // Clicking the returns button runs the query at once. No returns are seeded, so the grid and
    // the chart are empty and the export reports nothing to export.
    returns->click();
    QCOMPARE(page->model()->rowCount(), 0);
    QCOMPARE(chart->points().size(), 0);
    {
        MessageDriver driver;
        chart->btnChartPng->trigger();
        QTRY_COMPARE(driver.seen.value(0), QStringLiteral("没有数据可导出。"));
    }
    page->close();
}

void TestSalesCharts::periodChoices()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    std::unique_ptr<TfrmBaseQueryLeftManager> month(openPage(dm, "month-sales"));
    // The month page's chooser is cbbMonth, starting on 本月.
    QVERIFY(month->periodCombo);
    QCOMPARE(month->periodCombo->objectName(), QStringLiteral("cbbMonth"));
    QCOMPARE(month->periodCombo->currentText(), QStringLiteral("本月"));
    // The dates the chooser sets are captioned "起日 " and "止日 " here.
    auto *form = qobject_cast<QFormLayout *>(month->tsLeft->layout());
    QVERIFY(form);
    QCOMPARE(qobject_cast<QLabel *>(form->labelForField(month->dDate1))->text(), QStringLiteral("起日 "));
    QCOMPARE(qobject_cast<QLabel *>(form->labelForField(month->dDate2))->text(), QStringLiteral("止日 "));
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    // "上月" twice steps back two months.
    month->choosePeriod(QStringLiteral("上月"));
    month->choosePeriod(QStringLiteral("上月"));
    QCOMPARE(month->dDate1->date(), first.addMonths(-2));
    QCOMPARE(month->dDate2->date(), first.addMonths(-1).addDays(-1));
    month->close();

    std::unique_ptr<TfrmBaseQueryLeftManager> profit(openPage(dm, "goods-profit"));
    // The profit page keeps its print button hidden and offers three period radio buttons.
    QVERIFY(!profit->btnPrint->isVisible());
    QCOMPARE(profit->periodButtons.size(), 3);
    auto *todayButton = profit->findChild<QRadioButton *>(QStringLiteral("RadioButton1"));
    QVERIFY(todayButton);
    QCOMPARE(todayButton->text(), QStringLiteral("统计今日利润"));
    // RadioButton1 sets both dates to today. This page has no chart.
    todayButton->click();
    QCOMPARE(profit->dDate1->date(), today);
    QCOMPARE(profit->dDate2->date(), today);
    QVERIFY(!profit->chart());
    profit->close();
}

void TestSalesCharts::rankingChart()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    std::unique_ptr<TfrmBaseQueryLeftManager> page(openPage(dm, "customer-sales"));
    QVERIFY(QTest::qWaitForWindowExposed(page.get()));
    // Two customers: K1 with 20 + 30 = 50 ranks before K2 with 15.
    QCOMPARE(page->model()->rowCount(), 2);
    QCOMPARE(page->model()->value(0, QStringLiteral("CusCode")).toString(), QStringLiteral("K1")); // 50 before 15
    ReportChart *chart = page->chart();
    QVERIFY(chart);
    // Names along the left edge, the largest customer at the top.
    auto *bars = qobject_cast<QHorizontalBarSeries *>(chart->chart()->series().value(0));
    QVERIFY(bars);
    // In the bar set the largest customer sits at the last index (1 holds 50), which places it at
    // the top of a horizontal bar chart, while points() keeps it first.
    QCOMPARE(bars->barSets().first()->count(), 2);
    QCOMPARE(bars->barSets().first()->at(1), 50.0);
    QCOMPARE(chart->points().first().label, QStringLiteral("客户K1"));
    page->close();
}

QTEST_MAIN(TestSalesCharts)
#include "tst_salescharts.moc"
