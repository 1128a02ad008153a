// The list framework on real pages: the warehouse list, its column chooser,
// an empty list, the goods class page and, with --rows N, the goods page
// over N generated goods with its footer sums.
#include "Shots.h"

#include "TestSql.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "data/search/SqlCondition.h"
#include "ui/classtree/ClassTreeView.h"
#include "ui/classtree/TfrmBaseInfoClass.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/TfrmSetCol.h"
#include "ui/master/SmallMasterPages.h"
#include "ui/master/TfrmMasterPage.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>

using TestSql::exec;

namespace {

void warehouses(Shots &shots, Tdm &dm)
{
    // Adds eleven warehouses numbered 2 to 12. The phone suffix is padded to two digits, so 2
    // gives 02 and 12 gives 12.
    for (int i = 2; i <= 12; ++i)
        exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (CKName, CKMan, CKPhone, CKAddr) VALUES (?, ?, ?, ?)"),
             {QStringLiteral("%1号仓库").arg(i), QStringLiteral("管理员%1").arg(i), QStringLiteral("0571-8800%1").arg(i, 2, 10, QLatin1Char('0')),
              QStringLiteral("仓储路%1号").arg(i)});
    TfrmZlCKInfo page(dm);
    page.resize(900, 400);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    page.DBGrid->horizontalHeader()->setSortIndicator(1, Qt::DescendingOrder);
    Shots::settle();
    shots.save(&page, QStringLiteral("list-warehouses.png"));
    {
        TfrmSetCol chooser(page.DBGrid, &page);
        // item(3) is null when the list has fewer than four entries, so the fourth column is
        // unticked only when it exists.
        if (chooser.lstCols->count() > 3)
            chooser.lstCols->item(3)->setCheckState(Qt::Unchecked);
        chooser.show();
        Shots::settle();
        shots.save(&chooser, QStringLiteral("column-chooser.png"));
        chooser.close();
    }
    // The condition 1=0 holds for no row, so the refresh empties the list for the empty-list
    // picture.
    page.RefreshRecord(SqlCondition::text(QStringLiteral("1=0")));
    Shots::settle();
    shots.save(&page, QStringLiteral("list-empty.png"));
}

void classPage(Shots &shots, Tdm &dm)
{
    dm.appState().OperatorCode = QStringLiteral("admin");
    // All classes are replaced by a two-level tree, with 1 and 4 at the top and 2 and 3 under 1;
    // MainID 2 is then made current.
    exec(dm, QStringLiteral("DELETE FROM ZlSpClass"));
    exec(dm, QStringLiteral("INSERT INTO ZlSpClass (MainID, ParentID, ClassName) VALUES (1, 0, '食品'), (2, 1, '饮料'), (3, 1, '糕点'), (4, 0, '日用品')"));
    TfrmZlSpInfoClass page(dm);
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    page.tvClass->setCurrentItem(page.tvClass->itemOf(2));
    Shots::settle();
    shots.save(&page, QStringLiteral("class-page.png"));
}

// `rows` generated goods in three classes, on the goods page: its first
// rows and its end, with the sums of all of them.
void bigList(Shots &shots, Tdm &dm, int rows)
{
    // A plain query lets the big insert's failure be caught and its error text recorded. The
    // delete and the class insert are not checked.
    QSqlQuery q = dm.query();
    q.exec(QStringLiteral("DELETE FROM ZlSpClass"));
    q.exec(QStringLiteral("INSERT INTO ZlSpClass (MainID, ParentID, ClassName) VALUES (1, 0, '食品'), (2, 1, '饮料'), (3, 0, '日用品')"));
    // The recursive CTE yields x from 1 to rows and derives each good from x alone. For x = 42 the
    // code is S0000042, the class is 1 + 42 % 3 = 1, the prices are 15.54 and 22.26, and the count
    // is 42.
    if (!q.exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, ClassID, SpPrice, SpOutPrice, SpCount, SpState, InputDate) "
            "SELECT printf('S%07d', x), '商品' || ((x * 7919) % 100003), (1 + x % 9) || '00ml', '瓶', 1 + x % 3, "
            "((x * 37) % 100000) / 100.0, ((x * 53) % 100000) / 100.0, x % 300, '启用', "
            "printf('2016-%02d-%02d 00:00:00', 1 + x % 12, 1 + x % 28) FROM c").arg(rows))) {
        shots.fail(QStringLiteral("list-%1-rows.png: %2").arg(rows).arg(q.lastError().text()));
        return;
    }
    TfrmZlSp page(dm);
    page.resize(1100, 600);
    // The clock starts before show(), so the first time printed covers the first paint and the
    // second covers the wait for the footer sums. That wait gives up after 60 seconds, and the
    // pictures are taken either way.
    QElapsedTimer t;
    t.start();
    page.show();
    (void)QTest::qWaitForWindowExposed(&page);
    const qint64 shown = t.elapsed();
    QTest::qWaitFor([&] { return page.model()->totalsKnown(); }, 60000);
    std::printf("%d goods: first rows shown after %lld ms, totals after %lld ms\n", rows, shown, t.elapsed());
    page.Last();
    Shots::settle();
    shots.save(&page, QStringLiteral("list-%1-rows-end.png").arg(rows));
    page.First();
    Shots::settle();
    shots.save(&page, QStringLiteral("list-%1-rows.png").arg(rows));
}

} // namespace

// The first set goes out of scope before the second is made, so the generated goods go into a
// fresh set. A count of 0, as from a missing --rows, skips them.
void shootLists(Shots &shots, int bigListRows)
{
    {
        const auto set = shots.accountSet();
        if (!set)
            return;
        warehouses(shots, set->dm());
        classPage(shots, set->dm());
    }
    if (bigListRows > 0) {
        const auto set = shots.accountSet();
        if (set)
            bigList(shots, set->dm(), bigListRows);
    }
}
