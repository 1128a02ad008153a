// The list model over a generated goods table, on both engines: windows by
// offset and by key, sorting by re-query, sums from the database, formats
// by column kind, the search conditions and the model tester.
#include "EngineRows.h"
#include "TestDatabases.h"

#include "data/Transaction.h"
#include "data/models/ListModel.h"
#include "data/search/TSearchObj.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlError>
#include <QTest>

using TestDatabases::Engine;
using TestDatabases::engineRows;

namespace {

// Holds what the database should report, worked out in C++ while the rows are inserted, so the
// model's rows and sums can be compared with it.
struct Fixture
{
    QStringList codes;
    Money priceSum; // SpPrice of all rows
    Money outSum;   // SpOutPrice of all rows
};

// n goods S00001...: every 7th row without a price (NULL), names that repeat
// (ties for sorting), dates over a few months.
Fixture fill(Tdm &dm, int n)
{
    Fixture f;
    // All n inserts run in one transaction. If the commit fails, the run stops.
    Transaction tx(dm.ADOCon(), dm.dialect());
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpPrice, SpOutPrice, SpCount, InputDate)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        // The code is "S" plus five zero-padded digits, for example i = 7 gives S00007. The
        // padding makes string order match insertion order, so f.codes.at(r) is row r in SpCode
        // order.
        const QString code = QStringLiteral("S%1").arg(i, 5, 10, QChar(u'0'));
        // The raw price is ((i × 7919) mod 100000) × 37 + 1, never below 1. For example, i = 1
        // gives 7919 × 37 + 1 = 293004.
        const Money price = Money::fromRaw(qint64((i * 7919) % 100000) * 37 + 1);
        const Money out = Money::fromRaw(qint64(i) * 12345);
        q.addBindValue(code);
        // i mod 37 gives 37 distinct names, so rows such as i = 1 and i = 38 share a name and
        // sorting by name has ties.
        q.addBindValue(QStringLiteral("商品%1").arg(i % 37, 2, 10, QChar(u'0')));
        // ClassID is i mod 5, from 0 to 4. A filter on one class therefore takes a fifth of the
        // rows, for example 140 of 700 for class 2.
        q.addBindValue(i % 5);
        // Every seventh row binds a null string variant, which stores NULL. Those rows are kept
        // out of priceSum, just as SQL SUM skips NULLs.
        q.addBindValue(i % 7 == 0 ? QVariant(QMetaType(QMetaType::QString)) : price.toVariant());
        q.addBindValue(out.toVariant());
        q.addBindValue(Money::fromInt(i % 11).toVariant());
        // The dates run from 2016-01-01 plus i mod 90 days, at 10:(i mod 60), so the times fall
        // between 10:00 and 10:59. The dialect turns each one into the value its engine stores.
        q.addBindValue(dm.dialect().dateTimeValue(QDateTime(QDate(2016, 1, 1).addDays(i % 90), QTime(10, i % 60))));
        if (!q.exec())
            qFatal("fill: %s", qPrintable(q.lastError().text()));
        f.codes.append(code);
        if (i % 7 != 0)
            f.priceSum += price;
        f.outSum += out;
    }
    if (!tx.commit())
        qFatal("fill: commit failed");
    return f;
}

ListColumns goodsColumns()
{
    ListColumns c{col(QStringLiteral("SpCode"), QStringLiteral("商品编码")),
                  col(QStringLiteral("SpName"), QStringLiteral("商品名称")),
                  col(QStringLiteral("ClassID"), QStringLiteral("类别"), ColumnKind::Integer),
                  col(QStringLiteral("SpPrice"), QStringLiteral("进价"), ColumnKind::Price),
                  col(QStringLiteral("SpOutPrice"), QStringLiteral("金额"), ColumnKind::Money),
                  col(QStringLiteral("SpCount"), QStringLiteral("数量"), ColumnKind::Quantity),
                  col(QStringLiteral("InputDate"), QStringLiteral("录入日期"), ColumnKind::Date)};
    c[3].sum = true;
    c[4].sum = true;
    c[5].sum = true;
    return c;
}

void setUp(ListModel &m)
{
    m.setColumns(goodsColumns());
    m.setSource({QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")});
}

// The codes in the order the database gives for ORDER BY `order`.
QStringList referenceOrder(Tdm &dm, const QString &order, const SqlCondition &where = {})
{
    QSqlQuery q = dm.query();
    // The WHERE text comes from the condition, and its binds are added in the same order as its
    // placeholders.
    q.prepare(QStringLiteral("SELECT SpCode FROM ZlSpInfo") + where.whereClause() + QStringLiteral(" ORDER BY ") + order);
    for (const QVariant &v : where.binds)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("reference: %s", qPrintable(q.lastError().text()));
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

// The row findRow() should give, worked out over the texts the list shows.
int expectedFind(const QList<QStringList> &texts, const QList<int> &columns, const QString &text, int from, bool forward)
{
    const int n = int(texts.size());
    // With no current row, forward starts before row 0 and backward starts after row n−1, so the
    // first step lands on 0 or on n−1.
    const int origin = from >= 0 ? from : (forward ? -1 : n);
    for (int step = 1; step <= n; ++step) {
        // Taking the modulo twice wraps in both directions. With n = 5000, origin 4999 forward
        // gives 5000 mod 5000 = 0, and origin 0 backward gives (−1 mod 5000 + 5000) mod 5000 =
        // 4999. Step n returns to origin, so the current row is checked last.
        const int r = ((forward ? origin + step : origin - step) % n + n) % n;
        for (int c : columns)
            if (texts.at(r).at(c).contains(text, Qt::CaseInsensitive))
                return r;
    }
    return -1;
}

} // namespace

class TestListModel : public QObject
{
    Q_OBJECT
private slots:
    void paging_data() { engineRows(); }
    void paging();
    void sortByColumn_data();
    void sortByColumn();
    void sumsComeFromDatabase_data() { engineRows(); }
    void sumsComeFromDatabase();
    void formatsByKind();
    void modelTester_data() { engineRows(); }
    void modelTester();
    void staleLoadsDropped();
    void unsortableColumnKeepsOrder();
    void busyAroundDatabaseWork();
    void searchMatchesLiterally_data() { engineRows(); }
    void searchMatchesLiterally();
    void searchRefusesBadDateAndUnknownField();
    void searchIgnoresLetterCase_data() { engineRows(); }
    void searchIgnoresLetterCase();
    void anyCaseSearchKeepsIndexes_data() { engineRows(); }
    void anyCaseSearchKeepsIndexes();
    void dateSearchTakesWholeDay_data() { engineRows(); }
    void dateSearchTakesWholeDay();
    void findRowInListOrder_data() { engineRows(); }
    void findRowInListOrder();
    void headServesFirstWindows_data();
    void headServesFirstWindows();
};

void TestListModel::paging()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    const int n = 1000;
    const Fixture f = fill(db.dm(), n);
    ListModel m(db.dm());
    // Sixteen rows per window with at most four windows cached. Reading 1000 rows is therefore
    // bound to evict windows.
    m.setWindowSize(16);
    m.setMaxCachedWindows(4);
    setUp(m);
    QVERIFY(m.reload());
    // Only the first window before the totals arrive.
    QCOMPARE(m.rowCount(), 16);
    QVERIFY(m.canFetchMore({}));
    // fetchMore adds one window before the count is known, taking the rows to 32.
    m.fetchMore({});
    QCOMPARE(m.rowCount(), 32);
    QTRY_VERIFY(m.totalsKnown()); // from the event loop
    // Once the count is in, rowCount covers all n rows and there is nothing left to fetch.
    QCOMPARE(m.rowCount(), n);
    QVERIFY(!m.canFetchMore({}));

    // Jumps to the end, the middle, the start, then runs both ways.
    const int keyCol = 0;
    // Far jumps come first, then a forward pass in steps of 3, a backward pass in steps of 5 and
    // 200 random rows, each compared with the inserted code.
    QList<int> visits{n - 1, n / 2, 0, n - 17, 500, 3};
    for (int r = 0; r < n; r += 3)
        visits.append(r);
    for (int r = n - 1; r >= 0; r -= 5)
        visits.append(r);
    for (int i = 0; i < 200; ++i)
        visits.append(QRandomGenerator::global()->bounded(n));
    for (int r : visits) {
        // value() must give the row at once, so a window that is not cached is read right away,
        // unlike data() below.
        QCOMPARE(m.value(r, keyCol).toString(), f.codes.at(r));
        QVERIFY2(m.cachedWindows() <= 4, "cache exceeds its bound");
    }
    // data() queues the window and fills it from the event loop.
    m.setMaxCachedWindows(2);
    m.value(0, 0);
    m.value(40, 0);
    const QModelIndex far = m.index(700, 0);
    // A row that is not cached gives an invalid QVariant from data() until its window arrives.
    QVERIFY(!m.data(far).isValid());
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // QTRY_VERIFY runs the event loop until the queued load emits dataChanged.
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(m.data(far).toString(), f.codes.at(700));
}

void TestListModel::sortByColumn_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("reference");
    // Each reference ORDER BY adds SpCode as a tie-breaker in the same direction. This covers the
    // repeated names and the NULL prices, which each engine places in its own way for both the
    // model and the reference.
    for (auto [engine, name] : {std::pair{Engine::SQLite, "SQLite"}, std::pair{Engine::PostgreSQL, "PostgreSQL"}}) {
        QTest::addRow("%s name asc", name) << engine << 1 << int(Qt::AscendingOrder) << "SpName ASC, SpCode ASC";
        QTest::addRow("%s name desc", name) << engine << 1 << int(Qt::DescendingOrder) << "SpName DESC, SpCode DESC";
        QTest::addRow("%s price asc (nulls)", name) << engine << 3 << int(Qt::AscendingOrder) << "SpPrice ASC, SpCode ASC";
        QTest::addRow("%s price desc (nulls)", name) << engine << 3 << int(Qt::DescendingOrder) << "SpPrice DESC, SpCode DESC";
        QTest::addRow("%s date desc", name) << engine << 6 << int(Qt::DescendingOrder) << "InputDate DESC, SpCode DESC";
        // Sorting by the unique key column needs no tie-breaker.
        QTest::addRow("%s code desc", name) << engine << 0 << int(Qt::DescendingOrder) << "SpCode DESC";
    }
}

void TestListModel::sortByColumn()
{
    QFETCH(Engine, engine);
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QString, reference);
    QH_OPEN_ACCOUNT_SET(db, engine);
    const int n = 600;
    fill(db.dm(), n);
    ListModel m(db.dm());
    m.setWindowSize(32);
    m.setMaxCachedWindows(3);
    setUp(m);
    QVERIFY(m.reload());
    m.sort(column, Qt::SortOrder(order));
    // Sorting by the key column reports sortColumn −1, so key order counts as no sort column. Any
    // other column is reported as itself.
    QCOMPARE(m.sortColumn(), column == 0 ? -1 : column);
    // ensureTotals makes the count known without the event loop, so rowCount is n right away.
    m.ensureTotals();
    QCOMPARE(m.rowCount(), n);
    const QStringList expected = referenceOrder(db.dm(), reference);
    // Forward (windows by key after their neighbour), then backward (by key
    // before it), then from the end by offset.
    for (int r = 0; r < n; ++r)
        QCOMPARE(m.value(r, 0).toString(), expected.at(r));
    m.sort(column, Qt::SortOrder(order));
    m.ensureTotals();
    m.value(n - 1, 0);
    for (int r = n - 1; r >= 0; --r)
        QCOMPARE(m.value(r, 0).toString(), expected.at(r));
    m.sort(column, Qt::SortOrder(order));
    m.ensureTotals();
    // These rows lie far apart, so no neighbouring window is at hand and each is read by its
    // offset.
    for (int r : {n / 2 + 40, n - 1, 1, n / 2 - 40, 100})
        QCOMPARE(m.value(r, 0).toString(), expected.at(r));
}

void TestListModel::sumsComeFromDatabase()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    const Fixture f = fill(db.dm(), 700);
    ListModel m(db.dm());
    setUp(m);
    QVERIFY(m.reload());
    m.ensureTotals();
    // The NULL prices add nothing, matching the way priceSum was worked out in fill.
    QCOMPARE(m.columnSum(3), f.priceSum);
    QCOMPARE(m.columnSum(4), f.outSum);
    // The footer of the amount column is its sum written with two places.
    QCOMPARE(m.footerText(4), f.outSum.toString(2));
    // Column 1 is not marked for summing, so it has no footer text.
    QVERIFY(m.footerText(1).isEmpty());

    // With a filter: equal to a direct SUM over the same WHERE.
    m.setFilter(SqlCondition::text(QStringLiteral("ClassID = ?"), {2}));
    QVERIFY(m.reload());
    m.ensureTotals();
    QSqlQuery q = db.dm().query();
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*), SUM(SpOutPrice), SUM(SpCount) FROM ZlSpInfo WHERE ClassID = 2")));
    QVERIFY(q.next());
    // Count and sums under the filter must equal a direct query; for 700 rows, class 2 holds 140.
    QCOMPARE(m.rowCount(), q.value(0).toInt());
    QCOMPARE(m.columnSum(4), Money::fromVariant(q.value(1)));
    QCOMPARE(m.columnSum(5), Money::fromVariant(q.value(2)));
}

void TestListModel::formatsByKind()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    QSqlQuery q = db.dm().query();
    QVERIFY(q.exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpPrice, SpOutPrice, SpCount, InputDate)"
                                  " VALUES ('S1', 'a\tb', 3, 12.3456, 7.5, 2.5, '2016-03-15 14:05:09')")));
    db.dm().settings().PriceSet = QStringLiteral("0.0");
    db.dm().settings().MoneySet = QStringLiteral("0.000");
    db.dm().settings().CountSet = QStringLiteral("0.");
    ListModel m(db.dm());
    setUp(m);
    QVERIFY(m.reload());
    QCOMPARE(m.text(0, 1), QStringLiteral("a\tb"));
    QCOMPARE(m.text(0, 2), QStringLiteral("3"));
    // The settings are changed after the insert but before reload. The price pattern "0.0" shows
    // 12.3456 as 12.3, and the money pattern "0.000" shows 7.5 as 7.500.
    QCOMPARE(m.text(0, 3), QStringLiteral("12.3"));
    QCOMPARE(m.text(0, 4), QStringLiteral("7.500"));
    QCOMPARE(m.text(0, 5), QStringLiteral("2")); // 2.5 to even
    QCOMPARE(m.text(0, 6), QStringLiteral("2016-03-15"));
    // Amount cells are aligned right; only the right-alignment bit is checked.
    QCOMPARE(m.data(m.index(0, 4), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    m.ensureTotals();
    QCOMPARE(m.footerText(4), QStringLiteral("7.500"));
    // The price footer follows the price pattern too: the one-row sum 12.3456 is shown as 12.3.
    QCOMPARE(m.footerText(3), QStringLiteral("12.3"));
}

void TestListModel::modelTester()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm(), 300);
    ListModel m(db.dm());
    m.setWindowSize(32);
    m.setMaxCachedWindows(3);
    setUp(m);
    // The tester is attached before reload, so it checks each signal that reload, fetchMore, sort
    // and the filter changes emit.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(m.reload());
    m.fetchMore({});
    QTRY_VERIFY(m.totalsKnown());
    // Reading every seventh row queues the windows that are not cached. The short wait that
    // follows lets those loads run under the tester.
    for (int r = 0; r < m.rowCount(); r += 7)
        m.data(m.index(r, 1));
    QTest::qWait(20);
    m.sort(3, Qt::DescendingOrder);
    m.setFilter(SqlCondition::text(QStringLiteral("ClassID = ?"), {1}));
    QVERIFY(m.reload());
    m.ensureTotals();
    // Of 300 rows, 60 have i mod 5 equal to 1.
    QCOMPARE(m.rowCount(), 60);
    // A filter that matches nothing leaves an empty model, which must also satisfy the tester.
    m.setFilter(SqlCondition::text(QStringLiteral("1 = 0")));
    QVERIFY(m.reload());
    m.ensureTotals();
    QCOMPARE(m.rowCount(), 0);
}

// A column declared not sortable (a computed amount) leaves the order as it
// was; the view is told so that its marker goes back.
void TestListModel::unsortableColumnKeepsOrder()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fill(db.dm(), 40);
    ListModel m(db.dm());
    ListColumns columns = goodsColumns();
    columns[4].sortable = false;
    m.setColumns(columns);
    m.setSource({QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")});
    QVERIFY(m.reload());
    // A real sort by name comes first, so there is an order for the refused sort to leave as it
    // is.
    m.sort(1, Qt::DescendingOrder);
    QSignalSpy layout(&m, &QAbstractItemModel::layoutChanged);
    // The statement counter is taken before the refused sort so the comparison below can see
    // whether any SQL ran.
    const int before = m.statementsRun();
    m.sort(4, Qt::AscendingOrder);
    QCOMPARE(m.sortColumn(), 1);
    QCOMPARE(m.sortOrder(), Qt::DescendingOrder);
    // No statement ran. The single layoutChanged tells the view to put its sort marker back on
    // column 1.
    QCOMPARE(m.statementsRun(), before);
    QCOMPARE(layout.count(), 1);
}

// The row count and sums, and windows a view asked for, run with busy(true)
// before and busy(false) after, in pairs.
void TestListModel::busyAroundDatabaseWork()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fill(db.dm(), 100);
    ListModel m(db.dm());
    m.setWindowSize(16);
    setUp(m);
    QVERIFY(m.reload());
    // The spy is attached after reload, so only the totals and the one window load are recorded.
    QSignalSpy busy(&m, &ListModel::busy);
    m.ensureTotals();
    // With 16 rows per window, row 90 is in window 5 (rows 80 to 95), beyond what reload read.
    m.data(m.index(90, 0)); // not cached: asked for from the event loop
    // processPendingLoads runs the queued load at once, without the event loop.
    m.processPendingLoads();
    QList<bool> seen;
    for (const QList<QVariant> &args : busy)
        seen.append(args.at(0).toBool());
    // One busy(true)/busy(false) pair for the totals, then one for the window.
    QCOMPARE(seen, QList<bool>({true, false, true, false}));
    // Row 90 is the 91st code, S00091, so the window was read in order.
    QCOMPARE(m.value(90, 0).toString(), QStringLiteral("S00091"));
}

void TestListModel::staleLoadsDropped()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fill(db.dm(), 200);
    ListModel m(db.dm());
    m.setWindowSize(16);
    setUp(m);
    QVERIFY(m.reload());
    m.ensureTotals();
    // The count is known and row 150 is beyond the first window, so data() queues its window and
    // returns nothing for now.
    QVERIFY(!m.data(m.index(150, 0)).isValid()); // queued
    // The generation is recorded so the next step can show that reload moved it on; a load queued
    // under the older value is expected to be dropped.
    const quint64 gen = m.generation();
    m.setFilter(SqlCondition::text(QStringLiteral("ClassID = ?"), {4}));
    QVERIFY(m.reload());
    QVERIFY(m.generation() > gen);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    const int before = m.statementsRun();
    // After the filtered reload the count is not known again, so the event loop gets the chance to
    // run both the new totals and the old queued window.
    QTRY_VERIFY(m.totalsKnown());
    QTest::qWait(10);
    // The queued window of the old list was not loaded; only the new totals ran.
    QCOMPARE(changed.count(), 0);
    // Exactly one statement ran, the new totals, so the window queued for the unfiltered list was
    // never read.
    QCOMPARE(m.statementsRun(), before + 1);
    // Of 200 rows, 40 have i mod 5 equal to 4.
    QCOMPARE(m.rowCount(), 40);
}

void TestListModel::searchMatchesLiterally()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    const QStringList names{QStringLiteral("a'b"), QStringLiteral("a''b"), QStringLiteral("50%off"),
                            QStringLiteral("500off"), QStringLiteral("x_y"), QStringLiteral("xay"),
                            QStringLiteral("back\\slash"), QStringLiteral("backXslash")};
    QSqlQuery q = db.dm().query();
    for (int i = 0; i < names.size(); ++i) {
        // The codes are S0 to S7; every other column of these rows is left empty.
        q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES (?, ?)"));
        q.addBindValue(QStringLiteral("S%1").arg(i));
        q.addBindValue(names.at(i));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    const TSearchObj search({{QStringLiteral("SpName"), QStringLiteral("商品名称")},
                             {QStringLiteral("InputDate"), QStringLiteral("录入日期")}},
                            QStringLiteral("ZlSpInfo"));
    ListModel m(db.dm());
    setUp(m);
    struct Case { QString key; bool exact; QStringList found; };
    // Each key holds a character that SQL treats specially. "0%o" must find only 50%off, and "_"
    // only x_y: with % or _ read as a wildcard, 500off and xay would match too. Exact "a'b" must
    // not take a''b.
    const QList<Case> cases{
        {QStringLiteral("'"), false, {QStringLiteral("a'b"), QStringLiteral("a''b")}},
        {QStringLiteral("a'b"), true, {QStringLiteral("a'b")}},
        {QStringLiteral("%"), false, {QStringLiteral("50%off")}},
        {QStringLiteral("0%o"), false, {QStringLiteral("50%off")}},
        {QStringLiteral("_"), false, {QStringLiteral("x_y")}},
        {QStringLiteral("x_y"), true, {QStringLiteral("x_y")}},
        {QStringLiteral("\\"), false, {QStringLiteral("back\\slash")}},
        {QStringLiteral("  "), false, names}, // empty key: all rows
    };
    for (const Case &c : cases) {
        const Result<SqlCondition> cond = search.SearchCondition(QStringLiteral("SpName"), c.key, c.exact, db.dm().dialect());
        QVERIFY2(cond.ok(), qPrintable(cond.error()));
        m.setFilter(*cond);
        QVERIFY2(m.reload(), qPrintable(m.lastStatus().error()));
        m.ensureTotals();
        QStringList found;
        for (int r = 0; r < m.rowCount(); ++r)
            found.append(m.value(r, 1).toString());
        // Both lists are sorted, so the comparison does not depend on the model's order.
        found.sort();
        QStringList want = c.found;
        want.sort();
        QCOMPARE(found, want);
    }
}

void TestListModel::searchRefusesBadDateAndUnknownField()
{
    const TSearchObj search({{QStringLiteral("SpName"), QStringLiteral("商品名称")},
                             {QStringLiteral("InputDate"), QStringLiteral("录入日期")},
                             {QStringLiteral("SpName; DROP TABLE ZlSpInfo"), QStringLiteral("坏")}},
                            QStringLiteral("ZlSpInfo"));
    // A default Dialect and no open database: these refusals are decided before any SQL runs.
    const Dialect d;
    // The keys cover a month out of range, a day the month lacks, a date without dashes and plain
    // text; each gives the same bad-date message.
    for (const QString &key : {QStringLiteral("2016-13-01"), QStringLiteral("2016-02-30"), QStringLiteral("20160301"),
                               QStringLiteral("abc")}) {
        const auto r = search.SearchCondition(QStringLiteral("InputDate"), key, false, d);
        QVERIFY(!r.ok());
        QCOMPARE(r.error(), TSearchObj::badDateMessage());
    }
    // 2016 is a leap year, so 02-29 is a real date, and the blanks around it are dropped.
    QVERIFY(search.SearchCondition(QStringLiteral("InputDate"), QStringLiteral(" 2016-02-29 "), false, d).ok());
    QVERIFY(!search.SearchCondition(QStringLiteral("SpPrice"), QStringLiteral("1"), false, d).ok());
    // The name is declared in the search object, but it is still refused.
    QVERIFY(!search.SearchCondition(QStringLiteral("SpName; DROP TABLE ZlSpInfo"), QStringLiteral("1"), false, d).ok());
    // A declared column that is not in the named table is refused too.
    const TSearchObj wrongTable({{QStringLiteral("CusName"), QStringLiteral("名称")}}, QStringLiteral("ZlSpInfo"));
    QVERIFY(!wrongTable.SearchCondition(QStringLiteral("CusName"), QStringLiteral("x"), false, d).ok());
}

// Codes, barcodes and pinyin codes stored in upper, lower and mixed case,
// searched with keys in another case: each engine finds them.
void TestListModel::searchIgnoresLetterCase()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    QSqlQuery q = db.dm().query();
    // Each row holds a code, a name, a barcode and a pinyin code, in stored letter cases that
    // differ from the keys below.
    const QList<QStringList> goods{{"S00001", "农夫山泉", "6901aBc", "NFSQ"},
                                   {"ab001", "矿泉水", "xy-77", "KQS"},
                                   {"Mx002", "Cola 可乐", "Qr88", "COLAKL"}};
    for (const QStringList &g : goods) {
        q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN, IMCode) VALUES (?, ?, ?, ?)"));
        for (const QString &v : g)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    }
    const TSearchObj search({{QStringLiteral("SpCode"), QStringLiteral("编码")},
                             {QStringLiteral("SpName"), QStringLiteral("商品名称")},
                             {QStringLiteral("SpSN"), QStringLiteral("条形码")},
                             {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}},
                            QStringLiteral("ZlSpInfo"));
    struct Case { const char *what, *field, *key; bool exact; QStringList codes; };
    // Contains searches on name ignore case ("cola" finds "Cola 可乐"). An exact name search
    // compares as typed, so lower-case "cola 可乐" finds nothing. "_" is a plain character and no
    // code contains one.
    const QList<Case> cases{
        {"code upper, typed lower", "SpCode", "s000", false, {"S00001"}},
        {"code lower, typed upper", "SpCode", "AB0", false, {"ab001"}},
        {"code mixed, typed mixed", "SpCode", "mX0", false, {"Mx002"}},
        {"code exact", "SpCode", "mx002", true, {"Mx002"}},
        {"pinyin lower", "IMCode", "nf", false, {"S00001"}},
        {"pinyin mixed", "IMCode", "Nf", false, {"S00001"}},
        {"pinyin exact", "IMCode", "kqs", true, {"ab001"}},
        {"barcode mixed, typed lower", "SpSN", "abc", false, {"S00001"}},
        {"barcode lower, typed upper", "SpSN", "XY-", false, {"ab001"}},
        {"barcode exact", "SpSN", "qR88", true, {"Mx002"}},
        {"name anywhere", "SpName", "cola", false, {"Mx002"}},
        {"name exact as typed", "SpName", "cola 可乐", true, {}},
        {"wildcards stay plain", "SpCode", "_", false, {}},
    };
    ListModel m(db.dm());
    setUp(m);
    for (const Case &c : cases) {
        const Result<SqlCondition> cond =
            search.SearchCondition(QString::fromLatin1(c.field), QString::fromUtf8(c.key), c.exact, db.dm().dialect());
        QVERIFY2(cond.ok(), qPrintable(cond.error()));
        m.setFilter(*cond);
        QVERIFY2(m.reload(), qPrintable(m.lastStatus().error()));
        m.ensureTotals();
        QStringList found;
        for (int r = 0; r < m.rowCount(); ++r)
            found.append(m.value(r, 0).toString());
        // The failure message names the case and the codes that were found.
        QVERIFY2(found == c.codes, qPrintable(QString::fromLatin1(c.what) + QStringLiteral(": ") + found.join(u',')));
    }
}

// The exact searches that ignore case still read an index: on UPPER(code)
// and UPPER(barcode), and the pinyin code's own.
void TestListModel::anyCaseSearchKeepsIndexes()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm(), 300);
    const TSearchObj search({{QStringLiteral("SpCode"), QStringLiteral("编码")},
                             {QStringLiteral("SpSN"), QStringLiteral("条形码")},
                             {QStringLiteral("IMCode"), QStringLiteral("拼音简码")}},
                            QStringLiteral("ZlSpInfo"));
    QSqlQuery q = db.dm().query();
    // On PostgreSQL, ANALYZE supplies statistics and turning off sequential scans makes the
    // planner pick a usable index. A Seq Scan left in the plan therefore means the condition has
    // no usable index.
    if (engine == Engine::PostgreSQL) {
        QVERIFY(q.exec(QStringLiteral("ANALYZE ZlSpInfo")));
        QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));
    }
    for (const QString &field : {QStringLiteral("SpCode"), QStringLiteral("SpSN"), QStringLiteral("IMCode")}) {
        // The key is lower case while the stored code S00007 is upper case, and the search is
        // exact.
        const Result<SqlCondition> cond = search.SearchCondition(field, QStringLiteral("s00007"), true, db.dm().dialect());
        QVERIFY(cond.ok());
        // The plan of the statement with its value written in (EXPLAIN
        // cannot be prepared on PostgreSQL).
        QString sql = QStringLiteral("SELECT SpCode FROM ZlSpInfo WHERE ") + cond->sql;
        // Every placeholder in the condition gets the same literal, so this relies on each
        // placeholder being bound to the key.
        sql.replace(u'?', QStringLiteral("'s00007'"));
        QVERIFY2(q.exec((engine == Engine::SQLite ? QStringLiteral("EXPLAIN QUERY PLAN ") : QStringLiteral("EXPLAIN "))
                        + sql),
                 qPrintable(q.lastError().text()));
        QString plan;
        while (q.next())
            plan += q.value(engine == Engine::SQLite ? 3 : 0).toString() + u'\n';
        // The plan must name an index, contain no Seq Scan and have no SQLite line that begins
        // with SCAN, which marks a full table scan.
        QVERIFY2(plan.contains(QLatin1String("INDEX"), Qt::CaseInsensitive) && !plan.contains(QLatin1String("Seq Scan"))
                     && !plan.contains(QRegularExpression(QStringLiteral("^SCAN"), QRegularExpression::MultilineOption)),
                 qPrintable(field + QStringLiteral(": ") + plan));
    }
}

void TestListModel::dateSearchTakesWholeDay()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm(), 200); // times of day 10:00..10:59
    const TSearchObj search({{QStringLiteral("InputDate"), QStringLiteral("录入日期")}});
    // A date without a time must take the whole day, because the stored times fall between 10:00
    // and 10:59.
    const auto cond = search.SearchCondition(QStringLiteral("InputDate"), QStringLiteral("2016-01-11"), false,
                                             db.dm().dialect());
    QVERIFY(cond.ok());
    ListModel m(db.dm());
    setUp(m);
    m.setFilter(*cond);
    QVERIFY(m.reload());
    m.ensureTotals();
    // i % 90 == 10: i = 10, 100, 190
    QCOMPARE(m.rowCount(), 3);
}

// The grid's find: a bound LIKE on the text each column shows (numbers
// with their places, dates as shown, any letter case), from the current row
// on in the list's own order, wrapping past the end; the wildcards typed
// are plain characters. A row beyond the rows read so far is counted first.
void TestListModel::findRowInListOrder()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    const int n = 5000;
    fill(db.dm(), n);
    ListModel m(db.dm());
    setUp(m);
    // Sorting by name descending puts the codes out of order, so the row found differs from its
    // insertion position.
    m.sort(1, Qt::DescendingOrder); // by name, the codes out of order
    QVERIFY(m.reload());
    // The count is not yet known, so findRow must work it out itself.
    QVERIFY(!m.totalsKnown());
    const int statements = m.statementsRun();
    // A lower-case key from no current row, going forward. S00001 lies beyond the first window
    // under this sort, as the next check requires.
    const int far = m.findRow({0}, QStringLiteral("s00001"), -1, true);
    // On failure the message shows the row that was returned.
    QVERIFY2(far >= m.windowSize(), qPrintable(QString::number(far)));
    QVERIFY(m.totalsKnown());
    QCOMPARE(m.text(far, 0), QStringLiteral("S00001"));
    // The find, the count and the row's window: never the rows in between.
    QVERIFY(m.statementsRun() - statements <= 4);
    QVERIFY(m.cachedWindows() <= 2);

    QList<QStringList> texts;
    // Reading each row's shown text loads every window. This builds the reference that
    // expectedFind searches.
    for (int r = 0; r < n; ++r) {
        QStringList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.text(r, c);
        texts << row;
    }
    const QList<int> all{0, 1, 2, 3, 4, 5, 6};
    struct Case
    {
        const char *name;
        QList<int> columns;
        QString text;
        int from;
        bool forward;
    };
    // S00010 has the amount 12.3450: shown with two places as 12.35.
    const int row10 = expectedFind(texts, {0}, QStringLiteral("S00010"), -1, true);
    const QList<Case> cases{
        {"name from the top", {1}, QStringLiteral("商品07"), -1, true},
        {"name onward", {1}, QStringLiteral("商品07"), 100, true},
        {"name upward", {1}, QStringLiteral("商品07"), 100, false},
        {"upward from none: the last", {1}, QStringLiteral("商品07"), -1, false},
        {"code in small letters", {0}, QStringLiteral("s0499"), 10, true},
        {"price as shown", {3}, texts.at(1234).at(3), 0, true},
        {"price, nulls never match", {3}, QStringLiteral("0"), 6, true},
        {"amount rounded half away", {4}, texts.at(row10).at(4), row10, true},
        {"quantity", {5}, QStringLiteral("7.00"), 4321, false},
        {"integer", {2}, QStringLiteral("3"), 0, true},
        {"date as shown", {6}, QStringLiteral("2016-02-1"), 4000, false},
        {"all columns", all, QStringLiteral("商品3"), n - 3, true},
        {"past the end wraps", {0}, QStringLiteral("S0000"), n - 1, true},
        {"the row itself last", {0}, texts.at(777).at(0), 777, true},
        {"not found", all, QStringLiteral("不存在"), 0, true},
        {"percent is a character", all, QStringLiteral("%"), 0, true},
        {"underscore is a character", all, QStringLiteral("_"), 0, true},
    };
    // Formatting the raw amount 123450 must give the text row10 shows, so that the find key and
    // the display agree.
    QCOMPARE(texts.at(row10).at(4), m.formatValue(4, Money::fromRaw(123450).toVariant()));
    for (const Case &c : cases) {
        const int expected = expectedFind(texts, c.columns, c.text, c.from, c.forward);
        Status error;
        // A failed query is reported through error, kept apart from a plain not-found −1.
        const int got = m.findRow(c.columns, c.text, c.from, c.forward, &error);
        QVERIFY2(error.ok(), qPrintable(QString::fromLatin1(c.name) + u' ' + error.error()));
        QVERIFY2(got == expected, qPrintable(QStringLiteral("%1: %2, expected %3").arg(QLatin1String(c.name)).arg(got).arg(expected)));
    }
    // The not-found case does expect −1 from the reference search as well.
    QCOMPARE(expectedFind(texts, all, QStringLiteral("不存在"), 0, true), -1);
    // Letters in numbers and dates: no row can show them, nothing is run.
    const int before = m.statementsRun();
    QCOMPARE(m.findRow({2, 3, 4, 5, 6}, QStringLiteral("12a"), 0, true), -1);
    QCOMPARE(m.statementsRun(), before);
    // From the last row going forward, the S0000 match lies before it, so this case really does
    // wrap.
    QVERIFY(expectedFind(texts, {0}, QStringLiteral("S0000"), n - 1, true) < n - 1);
    // Each number and date of many rows found by its own shown text: the
    // database writes them as the list does.
    for (int r = 11; r < n; r += 97)
        for (int c : {3, 4, 5, 6}) {
            const QString shown = texts.at(r).at(c);
            if (shown.isEmpty())
                continue;
            // Starting from r−1 going forward, row r is checked first and shows the text, so both
            // searches return r unless the shown text wrongly fails to match.
            const int got = m.findRow({c}, shown, r - 1, true);
            QVERIFY2(got == expectedFind(texts, {c}, shown, r - 1, true),
                     qPrintable(QStringLiteral("row %1 column %2 \"%3\": %4").arg(r).arg(c).arg(shown).arg(got)));
        }
}


void TestListModel::headServesFirstWindows_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("bound");    // the head: the codes below it
    QTest::addColumn<int>("firstStatements");
    QTest::addColumn<QString>("reference");
    for (Engine e : {Engine::SQLite, Engine::PostgreSQL}) {
        const QByteArray n = e == Engine::SQLite ? "SQLite" : "PostgreSQL";
        // The bound S00100 leaves 99 codes, S00001 to S00099, below it: enough for a window of 16,
        // so reload runs one statement.
        QTest::newRow(n + " in key order: the head alone") << e << 0 << int(Qt::AscendingOrder) << "S00100" << 1
                                                           << "SpCode ASC";
        // The bound S00010 leaves 9 codes, short of a window, so the first window takes a second
        // statement.
        QTest::newRow(n + " a head short of a window") << e << 0 << int(Qt::AscendingOrder) << "S00010" << 2 << "SpCode ASC";
        // Descending order, or another sort column, does not use the head; reload runs one
        // statement.
        QTest::newRow(n + " descending: no head") << e << 0 << int(Qt::DescendingOrder) << "S00100" << 1 << "SpCode DESC";
        QTest::newRow(n + " another column: no head") << e << 1 << int(Qt::AscendingOrder) << "S00100" << 1
                                                      << "SpName ASC, SpCode ASC";
    }
}

void TestListModel::headServesFirstWindows()
{
    QFETCH(Engine, engine);
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QString, bound);
    QFETCH(int, firstStatements);
    QFETCH(QString, reference);
    QH_OPEN_ACCOUNT_SET(db, engine);
    const int n = 300;
    fill(db.dm(), n);
    ListModel m(db.dm());
    m.setWindowSize(16);
    m.setColumns(goodsColumns());
    ListSource src{QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")};
    // The head is the derived table of rows whose code is below the bound, with the bound passed
    // as its parameter.
    src.headFrom = QStringLiteral("(SELECT * FROM ZlSpInfo WHERE SpCode < ?) h");
    src.headFromBinds = {bound};
    src.headExpr = QStringLiteral("SpCode");
    m.setSource(src);
    m.sort(column, Qt::SortOrder(order));
    QVERIFY(m.reload());
    // The statements run by reload must equal the count given for the row.
    QCOMPARE(m.statementsRun(), firstStatements);
    // The next window before the count: from the head too, where it holds one.
    m.fetchMore({});
    // The second window before the count brings the rows to 32, read from the head where it holds
    // enough rows.
    QCOMPARE(m.rowCount(), 32);
    const QStringList expected = referenceOrder(db.dm(), reference);
    for (int r = 0; r < 32; ++r)
        QCOMPARE(m.value(r, 0).toString(), expected.at(r));
    m.ensureTotals();
    QCOMPARE(m.rowCount(), n);
    // With the count known, every row still matches the full database order, so the rows served
    // from the head agree with the plain query.
    for (int r = 0; r < n; ++r)
        QCOMPARE(m.value(r, 0).toString(), expected.at(r));
}

QTEST_GUILESS_MAIN(TestListModel)
#include "tst_listmodel.moc"
