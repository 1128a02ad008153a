// The warehouse reports: the stock page with its colours, the stock warning
// at start, the movement detail with unaudited rows in red, and the
// movement summary.
#include "Shots.h"

#include "TestSql.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/framework/ListGrid.h"
#include "ui/query/QueryPages.h"
#include "ui/query/TfrmBaseQuery.h"
#include "ui/query/TfrmStockWarning.h"
#include "ui/query/TfrmViewStock.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

using TestSql::exec;

namespace {

void seed(Tdm &dm)
{
    // Warehouses 2 and 3 get fixed IDs because the stock and documents below refer to warehouses
    // by number. Stock goes to warehouses 1 to 3.
    exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName, CKMan) VALUES (2, '城东仓库', '李明'), (3, '城西仓库', '王芳')"));
    // Each good carries its low and high stock limits; S00006 has 0 for both.
    struct G { const char *code, *name, *kg, *dw, *color, *brand; int low, hi; };
    const QList<G> goods = {
        {"S00001", "不锈钢螺丝", "M3×10", "盒", "银色", "金狮", 20, 200},
        {"S00002", "六角螺母", "M4", "盒", "银色", "金狮", 30, 300},
        {"S00003", "电钻", "500W", "台", "蓝色", "博力", 5, 40},
        {"S00004", "卷尺", "5米", "把", "黄色", "长城", 10, 100},
        {"S00005", "电工胶带", "18mm", "卷", "黑色", "永乐", 50, 500},
        {"S00006", "水平仪", "60cm", "把", "红色", "长城", 0, 0},
        {"S00007", "扳手套装", "12件", "套", "银色", "博力", 3, 30},
        {"S00008", "砂纸", "240目", "张", "灰色", "永乐", 100, 1000},
    };
    // SpSN is 69 followed by the code without its first letter, so S00001 gives 6900001. Every
    // good is in class 1 at price 12.
    for (const G &g : goods)
        exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor, SpPinPai, SpSN, ClassID, SpLow, SpHi, SpState, SpPrice)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, '启用', 12)"),
             {QString::fromUtf8(g.code), QString::fromUtf8(g.name), QString::fromUtf8(g.kg), QString::fromUtf8(g.dw),
              QString::fromUtf8(g.color), QString::fromUtf8(g.brand), QStringLiteral("69%1").arg(QString::fromUtf8(g.code).mid(1)),
              g.low, g.hi});
    // counts[w][i] is the stock of good i in warehouse w + 1. S00002 has 12 in warehouse 1 against
    // its limits 30 and 300, and S00001 has 250 in warehouse 2 against its high of 200. The money
    // is 8.5 + 3i, which runs from 8.5 to 29.5.
    const int counts[3][8] = {{150, 12, 45, 60, 30, 8, 2, 800}, {250, 400, 6, 4, 120, 0, 10, 60}, {80, 35, 3, 15, 600, 5, 1, 1200}};
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < goods.size(); ++i)
            exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {w + 1, QString::fromUtf8(goods.at(i).code), QString::fromUtf8(goods.at(i).name), QString::fromUtf8(goods.at(i).kg),
                  QString::fromUtf8(goods.at(i).dw), QString::fromUtf8(goods.at(i).color), counts[w][i], 8.5 + i * 3});
    const QDate today = QDate::currentDate();
    // A document holds its table, a code pattern that takes the date, the day of the month, the
    // warehouse, the receiving warehouse for a transfer, and whether it is audited. Only
    // SX.%1-00002 is unaudited.
    struct D { const char *table, *code; int day, wh, wh2, audited; };
    const QList<D> docs = {{"CKJH", "JH.%1-00001", 1, 1, 0, 1}, {"CKJH", "JH.%1-00002", 2, 2, 0, 1},
                           {"SXCH", "SX.%1-00001", 3, 1, 0, 1}, {"SXCH", "SX.%1-00002", 4, 3, 0, 0},
                           {"SXTH", "ST.%1-00001", 5, 1, 0, 1}, {"CKDB", "DB.%1-00001", 6, 1, 2, 1},
                           {"CKTH", "TH.%1-00001", 7, 2, 0, 1}};
    int n = 0;
    for (const D &d : docs) {
        // std::min keeps the day inside the month; with days 1 to 7 it never changes them.
        const QDate date(today.year(), today.month(), std::min(d.day, today.daysInMonth()));
        const QString code = QString::fromLatin1(d.code).arg(date.toString(QStringLiteral("yyyyMMdd")));
        // Transfers (CKDB) record an out warehouse and an in warehouse instead of a single CKid.
        const bool transfer = QLatin1String(d.table) == QLatin1String("CKDB");
        if (transfer)
            exec(dm, QStringLiteral("INSERT INTO CKDB (BillCode, dDate, OutCK, InCK, IsSH) VALUES (?, ?, ?, ?, ?)"),
                 {code, date.toString(Qt::ISODate), d.wh, d.wh2, d.audited});
        else
            exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, CKid, IsSH) VALUES (?, ?, ?, ?)").arg(QLatin1String(d.table)),
                 {code, date.toString(Qt::ISODate), d.wh, d.audited});
        // Each document gets three lines in the table named with _2. Each line takes good (n + 3l)
        // % 8 and quantity 5 + (7n + 3l) % 20, so document 1's third line is good 7 (S00008) with
        // 18. The line money is quantity times 12.
        for (int l = 0; l < 3; ++l) {
            const G &g = goods.at((n + l * 3) % goods.size());
            const int qty = 5 + (n * 7 + l * 3) % 20;
            exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpKg, SpColor, SpQty, SpMoney) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(QLatin1String(d.table)),
                 {code, l + 1, QString::fromUtf8(g.code), QString::fromUtf8(g.name), QString::fromUtf8(g.kg),
                  QString::fromUtf8(g.color), qty, qty * 12});
        }
        ++n;
    }
}

template <typename Page>
std::unique_ptr<Page> open(Tdm &dm, const char *report, int width = 1180, int height = 560)
{
    // The static_cast is not checked, so Page must be the type QueryPages::create builds for that
    // report.
    std::unique_ptr<Page> page(static_cast<Page *>(QueryPages::create(dm, *Query::find(QString::fromLatin1(report)))));
    // The unique_ptr owns the page, so delete-on-close is turned off to keep close() from deleting
    // it a second time.
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    page->resize(width, height);
    page->show();
    (void)QTest::qWaitForWindowExposed(page.get());
    Shots::settle(150);
    return page;
}

} // namespace

void shootQueries(Shots &shots)
{
    auto set = shots.accountSet();
    if (!set)
        return;
    Tdm &dm = set->dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    seed(dm);
    dm.settings().ShowBlue = 1;
    dm.settings().ShowGreen = 1;

    {
        auto page = open<TfrmViewStock>(dm, "stock-view", 1480, 600);
        page->btnCheckCount->setChecked(true);
        page->edtCount->setText(QStringLiteral("10"));
        // Totals are requested explicitly before the picture, so the footer sums appear in it.
        page->model()->ensureTotals();
        Shots::settle(150);
        shots.save(page.get(), QStringLiteral("stock-view.png"));
        page->close();
    }
    {
        TfrmStockWarning window(dm);
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        // When load() finds no rows a failure is noted, but the window is still shown and saved.
        if (!window.load())
            shots.fail(QStringLiteral("stock-warning.png: no rows"));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        Shots::settle(150);
        // The warning is its own top-level window, so its title is drawn into the picture.
        shots.save(Shots::withTitleBar(&window), QStringLiteral("stock-warning.png"));
        window.close();
    }
    {
        auto page = open<TfrmBaseQueryLeftManager>(dm, "stock-movement-detail");
        page->RadioButton3->click();
        page->model()->ensureTotals();
        Shots::settle(150);
        shots.save(page.get(), QStringLiteral("stock-movement-detail.png"));
        page->close();
    }
    {
        auto page = open<TfrmBaseQueryLeftManager>(dm, "stock-movement-summary", 1280, 560);
        page->model()->ensureTotals();
        Shots::settle(150);
        shots.save(page.get(), QStringLiteral("stock-movement-summary.png"));
        page->close();
    }
}
