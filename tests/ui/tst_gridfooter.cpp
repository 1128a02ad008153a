// The grid's sums row while its list is being counted on the counting
// thread: it says so, fills in once the event loop brings the figures, and
// meanwhile the grid scrolls and loads rows as usual.
#include "PricedGoods.h"
#include "TestDatabases.h"

#include "data/models/ListModel.h"
#include "ui/framework/ListGrid.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using TestDatabases::Engine;

namespace {

constexpr int Rows = 200;
using PricedGoods::AmountColumn;

void setUp(ListModel &m, const QString &aggregateFrom = {})
{
    PricedGoods::showColumns(m);
    ListSource source{QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")};
    source.aggregateFrom = aggregateFrom;
    m.setSource(source);
}

// A grid with its sums row in a window of its own.
struct Shown
{
    explicit Shown(ListModel &m)
    {
        auto *layout = new QVBoxLayout(&window);
        grid = new ListGrid(&window);
        grid->setListModel(&m);
        layout->addWidget(grid->withFooter());
        window.resize(500, 300);
        window.show();
    }
    QWidget window;
    ListGrid *grid = nullptr;
};

} // namespace

class TestGridFooter : public QObject
{
    Q_OBJECT
private slots:
    void fillsInFromEventLoop();
    void gridUsableWhileCounting();
};

void TestGridFooter::fillsInFromEventLoop()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    PricedGoods::fill(db.dm(), Rows);
    ListModel m(db.dm());
    setUp(m);
    QStringList footers;
    connect(&m, &ListModel::totalsChanged, this, [&] { footers.append(m.footerText(AmountColumn)); });
    QVERIFY(m.reload());
    Shown shown(m);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QTRY_VERIFY(m.totalsKnown());
    Money sum;
    for (int i = 1; i <= Rows; ++i)
        sum += Money::fromInt(i);
    const QString text = m.formatValue(AmountColumn, sum.toVariant());
    QCOMPARE(shown.grid->footerText(AmountColumn), text);
    QCOMPARE(shown.grid->footerText(0), QStringLiteral("合计"));
    QVERIFY(footers.contains(ListModel::countingText()));
    QCOMPARE(footers.constLast(), text);
    QCOMPARE(m.rowCount(), Rows);
    // The row painted with the figures fits its cell.
    const QFontMetrics metrics(shown.grid->font());
    QVERIFY(metrics.horizontalAdvance(ListModel::countingText()) + 8 < shown.grid->columnWidth(AmountColumn));
}

void TestGridFooter::gridUsableWhileCounting()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    PricedGoods::fill(db.dm(), Rows);
    ListModel m(db.dm());
    // Counting takes minutes; the rows come at once in key order.
    setUp(m, QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000)"
                            " SELECT x AS SpCode, 0 AS SpOutPrice FROM c) t"));
    QVERIFY(m.reload());
    Shown shown(m);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QTRY_VERIFY(m.totalsPending());
    QCOMPARE(shown.grid->footerText(AmountColumn), ListModel::countingText());
    // The event loop runs on: scrolling down loads the next rows here.
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 5; ++i) {
        shown.grid->verticalScrollBar()->setValue(shown.grid->verticalScrollBar()->maximum());
        QTest::qWait(20);
    }
    QVERIFY2(t.elapsed() < 2000, "the window waited for the count");
    QVERIFY(m.rowCount() > 16);
    QVERIFY(m.totalsPending());
    QCOMPARE(shown.grid->footerText(AmountColumn), ListModel::countingText());
    // Closing the set stops it.
    db.dm().close();
}

QTEST_MAIN(TestGridFooter)
#include "tst_gridfooter.moc"
