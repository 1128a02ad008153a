// The report pages offscreen: the stock page with its colours, search and
// row deletion; the movement detail with its red unaudited rows and the
// movement summary with its filter panel; the empty-grid warnings.
#include "ModalDriver.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Tdm.h"
#include "data/models/ColumnFormat.h"
#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/query/QueryPages.h"
#include "ui/query/QueryRowStyle.h"
#include "ui/query/TfrmBaseQuery.h"
#include "ui/query/TfrmStockWarning.h"
#include "ui/query/TfrmViewStock.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using ModalDriver::MessageDriver;
using TestDatabases::Engine;
using TestSql::exec;

// Every slot uses SQLite and the same seed, with layouts kept in memory by initTestCase.
class TestQueryPages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void stockPage();
    void movementPages();
    void stockWarning();
};

namespace {

// Seeds S00001 with 120 in warehouse 1 and 5 in warehouse 2, against SpLow 10 and SpHi 100. S00002
// has both limits at 0 and 0 on hand in warehouse 2. Today also gets two receipts: JH.1, audited,
// in warehouse 1 and JH.2, unaudited, in warehouse 2. Returns false if any insert fails.
bool seed(Tdm &dm)
{
    bool ok = exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库')"));
    ok &= exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor, ClassID, SpLow, SpHi, SpState) VALUES"
                                  " ('S00001', '螺丝', 'M3', '个', '黑', 1, 10, 100, '启用'),"
                                  " ('S00002', '螺母', 'M4', '个', '白', 1, 0, 0, '启用')"));
    ok &= exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney) VALUES"
                                  " (1, 'S00001', '螺丝', 'M3', '个', '黑', 120, 8), (2, 'S00001', '螺丝', 'M3', '个', '黑', 5, 8),"
                                  " (2, 'S00002', '螺母', 'M4', '个', '白', 0, 1)"));
    const QString d = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The same date fills both placeholders, so both receipts fall in today's range.
    ok &= exec(dm, QStringLiteral("INSERT INTO CKJH (BillCode, dDate, CKid, IsSH) VALUES ('JH.1', ?, 1, 1), ('JH.2', ?, 2, 0)"), {d, d});
    ok &= exec(dm, QStringLiteral("INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney) VALUES"
                                  " ('JH.1', 1, 'S00001', '螺丝', 120, 960), ('JH.2', 1, 'S00001', '螺丝', 5, 40)"));
    return ok;
}

} // namespace

void TestQueryPages::initTestCase()
{
    // Layouts in memory only.
    GridLayoutAdapter::setStore([](Tdm &, const QString &, QList<GridColumnState> &) { return false; },
                                [](Tdm &, const QString &, const QList<GridColumnState> &) {});
}

void TestQueryPages::stockPage()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // Both colour options are turned on so that rowColour reports the blue and green rows.
    dm.settings().ShowBlue = 1;
    dm.settings().ShowGreen = 1;
    auto *page = static_cast<TfrmViewStock *>(QueryPages::create(dm, *Query::find(QStringLiteral("stock-view"))));
    std::unique_ptr<QWidget> owner(page);
    // owner deletes the page, so delete-on-close is turned off to keep close() from deleting it as
    // well.
    page->setAttribute(Qt::WA_DeleteOnClose, false);
    page->resize(1100, 600);
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    QCOMPARE(page->windowTitle(), QStringLiteral("查看商品库存"));
    QCOMPARE(page->model()->rowCount(), 3);
    QVERIFY(!page->btnView->isVisible());
    // The footer sums SpCount: 120 + 5 + 0 = 125, formatted as the settings format a quantity.
    page->model()->ensureTotals();
    QCOMPARE(page->DBGrid->footerText(page->model()->columnOf(QStringLiteral("SpCount"))),
             ColumnFormat(dm.settings()).text(ColumnKind::Quantity, 125));

    // Blue above the upper limit, green below the lower one.
    QCOMPARE(page->rowColour(0), QColor(0, 0, 220));
    // Row 0 holds 120, above 100, and is blue; row 1 holds 5, below 10, and is green. Row 2
    // belongs to S00002, which has no limits and gets no colour.
    QCOMPARE(page->rowColour(1), QColor(0, 140, 0));
    QVERIFY(!page->rowColour(2).isValid());
    // With the count check on and 3 entered, row 2's 0 is below 3 and gets a colour.
    page->btnCheckCount->setChecked(true);
    page->edtCount->setText(QStringLiteral("3"));
    QVERIFY(page->rowColour(2).isValid()); // 0 < 3: red

    // A key without a field lists everything; with one it narrows.
    page->edtKey->setText(QStringLiteral("螺母"));
    // No field is chosen, so the key is ignored and all three rows stay.
    page->btnSearchClick();
    QCOMPARE(page->model()->rowCount(), 3);
    page->cbbField->setCurrentText(QStringLiteral("商品名称"));
    page->btnSearchClick();
    // Searching the name field for 螺母 leaves only the S00002 row.
    QCOMPARE(page->model()->rowCount(), 1);

    // That row holds nothing and no document names it: deleted after "是".
    page->DBGrid->setCurrentRow(0);
    {
        // The second message seen is the notice given after the row has been deleted.
        MessageDriver driver({true, true});
        page->deleteStockRow();
        QCOMPARE(driver.seen.value(1), QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
    }
    // StockInfo goes from 3 rows to 2.
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo")), 2);
    page->RefreshRecord();
    QCOMPARE(page->model()->rowCount(), 2);
    // After the refresh, row 0 is a stock row of S00001.
    page->DBGrid->setCurrentRow(0);
    {
        MessageDriver driver;
        page->deleteStockRow(); // 120 on hand
        QCOMPARE(driver.seen.value(0), QStringLiteral("库存数量不为0，不能删除此库存记录。"));
    }
    page->close();
}

void TestQueryPages::movementPages()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    auto *detail = static_cast<TfrmBaseQueryLeftManager *>(
        QueryPages::create(dm, *Query::find(QStringLiteral("TfrmInOutDetail"))));
    std::unique_ptr<QWidget> owner(detail);
    detail->setAttribute(Qt::WA_DeleteOnClose, false);
    detail->show();
    QVERIFY(QTest::qWaitForWindowExposed(detail));
    QCOMPARE(detail->model()->rowCount(), 1); // audited only at first
    QVERIFY(detail->RadioButton3);
    detail->RadioButton3->click();            // all documents: runs at once
    QCOMPARE(detail->model()->rowCount(), 2);
    // The grid's delegate is a QueryRowStyle. Exactly one of the two rows is red: JH.2, which is
    // unaudited.
    auto *style = static_cast<QueryRowStyle *>(detail->DBGrid->itemDelegate());
    int red = 0;
    for (int r = 0; r < 2; ++r)
        if (style->colourOf(detail->model()->index(r, 0)) == QColor(220, 0, 0))
            ++red;
    QCOMPARE(red, 1);
    // A ticked filter without a value adds nothing; a warehouse narrows.
    detail->filterCheck(Query::Filter::Warehouse)->setChecked(true);
    detail->btnCount->click();
    QCOMPARE(detail->model()->rowCount(), 2);
    // Warehouse 2 keeps only JH.2's row.
    detail->setFilter(Query::Filter::Warehouse, QStringLiteral("2)分仓库"));
    detail->btnCount->click();
    QCOMPARE(detail->model()->rowCount(), 1);
    detail->close();

    auto *sum = static_cast<TfrmBaseQueryLeftManager *>(QueryPages::create(dm, *Query::find(QStringLiteral("TfrmInOutSum"))));
    std::unique_ptr<QWidget> owner2(sum);
    sum->setAttribute(Qt::WA_DeleteOnClose, false);
    sum->show();
    QVERIFY(QTest::qWaitForWindowExposed(sum));
    QCOMPARE(sum->windowTitle(), QStringLiteral("商品进出存汇总表"));
    // The summary page has no RadioGroup1; instead, Label3 mentions unaudited documents.
    QVERIFY(!sum->RadioGroup1);
    QVERIFY(sum->Label3 && sum->Label3->text().contains(QStringLiteral("未审核单据")));
    // One summary row, for S00001, the only goods with movements.
    QCOMPARE(sum->model()->rowCount(), 1);
    // Empty grid: export and print refuse with their warnings.
    sum->setFilter(Query::Filter::SpCode, QStringLiteral("S00002"));
    sum->btnCount->click();
    QCOMPARE(sum->model()->rowCount(), 0);
    {
        MessageDriver driver;
        sum->btnExcel->trigger();
        sum->btnPrint->trigger();
        QCOMPARE(driver.seen, QStringList({QStringLiteral("没有数据可导出。"), QStringLiteral("没有数据可打印。")}));
    }
    sum->close();
}

void TestQueryPages::stockWarning()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    TfrmStockWarning window(dm);
    // The window lives on the stack, so delete-on-close stays off; load must succeed.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(window.load());
    // 120 above 100 and 5 below 10; the goods without limits never warn.
    QCOMPARE(window.model()->rowCount(), 2);
    QCOMPARE(window.windowTitle(), QStringLiteral("库存警报"));
}

QTEST_MAIN(TestQueryPages)
#include "tst_querypages.moc"
