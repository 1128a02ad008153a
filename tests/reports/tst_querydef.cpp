// The report descriptions run headless: filters bound (never spliced into
// the statement), the statement's own conditions kept, footer sums from the
// database, empty results; the stock view and the movement reports over a
// small set of documents, on both engines.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Transaction.h"
#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"
#include "reports/query/StockColours.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <algorithm>

using TestDatabases::Engine;
using Query::Filter;

// Checks the report catalogue entries for stock and stock movement: that filters are bound and
// checked rather than pasted into the SQL, that footer sums and sorting agree between the
// statements a report can choose from, that a long detail list is read in windows, that every
// report returns no rows on an empty account set, and how stock rows are coloured.
class TestQueryDef : public QObject
{
    Q_OBJECT
private slots:
    void catalogue();
    void filters_data();
    void filters();
    void summary_data() { TestDatabases::engineRows(); }
    void summary();
    void detail_data() { TestDatabases::engineRows(); }
    void detail();
    void detailHead_data();
    void detailHead();
    void noData_data() { TestDatabases::engineRows(); }
    void noData();
    void colours_data();
    void colours();
};

namespace {

// Three warehouses, two of them named alike; goods S00001 renamed after
// its first receipt; receipts, a delivery, a transfer and an unaudited
// delivery this month, and one receipt last year.
bool seed(Tdm &dm)
{
    bool ok = true;
    // Warehouses 2 and 3 are added here, and warehouse 1 is used by the documents as well. A
    // filter on warehouse 3 therefore has to select it by id, not by name.
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库'), (3, '主仓库')"));
    // S00001 is enabled and in class 1, while S00002 is disabled and in class 2. The "class=2" and
    // "enabled" filter cases below depend on exactly this difference.
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor, ClassID, SpLow, SpHi, SpState)"
                                           " VALUES ('S00001', '螺丝', 'M3', '个', '黑', 1, 0, 0, '启用'),"
                                           " ('S00002', '螺母', 'M4', '个', '白', 2, 0, 0, '停用')"));
    // Dates are stored as plain yyyy-MM-dd text. Today falls inside thisMonth(), while the date a
    // year back falls outside it, so JH.9 never counts.
    const QString d = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString old = QDate::currentDate().addYears(-1).toString(QStringLiteral("yyyy-MM-dd"));
    struct Doc { const char *table, *code, *whCols; QString date; int wh1, wh2, sh; const char *name; int qty; };
    const QList<Doc> docs = {
        {"CKJH", "JH.1", "CKid", d, 1, 0, 1, "旧名称", 10},
        {"CKJH", "JH.2", "CKid", d, 1, 0, 1, "螺丝", 5},
        {"CKJH", "JH.3", "CKid", d, 3, 0, 1, "螺丝", 7},
        {"CKJH", "JH.9", "CKid", old, 1, 0, 0, "螺丝", 50},
        {"SXCH", "SX.1", "CKid", d, 1, 0, 1, "螺丝", 3},
        {"SXCH", "SX.2", "CKid", d, 1, 0, 0, "螺丝", 100},
        {"CKDB", "DB.1", "OutCK, InCK", d, 1, 2, 1, "螺丝", 2},
    };
    for (const Doc &doc : docs) {
        const bool transfer = QLatin1String(doc.table) == QLatin1String("CKDB");
        // The audit flag comes from the document code alone: SX.2 is the only document stored
        // unaudited, so the Audited and Unaudited runs in detail() differ by that one delivery.
        const bool audited = QLatin1String(doc.code) != QLatin1String("SX.2");
        QVariantList values{QString::fromLatin1(doc.code), doc.date, doc.wh1};
        if (transfer)
            values.append(doc.wh2);
        values.append(audited ? 1 : 0);
        // The "%3" slot adds one more placeholder for transfers only. For DB.1 the statement
        // becomes "(BillCode, dDate, OutCK, InCK, IsSH) VALUES (?, ?, ?, ?, ?)" and is bound with
        // {DB.1, d, 1, 2, 1}.
        ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, %2, IsSH) VALUES (?, ?, ?, %3?)")
                                    .arg(QLatin1String(doc.table), QLatin1String(doc.whCols),
                                         transfer ? QStringLiteral("?, ") : QString()),
                            values);
        // Every document carries one line of S00001 with money equal to ten times the quantity.
        // JH.1 uses the goods' old name, which is how the renamed goods get into the data.
        ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpKg, SpColor, SpQty, SpMoney)"
                                               " VALUES (?, 1, 'S00001', ?, 'M3', '黑', ?, ?)")
                                    .arg(QLatin1String(doc.table)),
                            {QString::fromLatin1(doc.code), QString::fromUtf8(doc.name), doc.qty, doc.qty * 10});
    }
    // Stock of S00001 is 10, 2 and 7 in warehouses 1 to 3, which gives the total of 19 used in
    // summary(). S09999 has no entry in ZlSpInfo, so stock-view leaves that row out and lists 4
    // rows.
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney) VALUES"
                                           " (1, 'S00001', '螺丝', 'M3', '个', '黑', 10, 8), (2, 'S00001', '螺丝', 'M3', '个', '黑', 2, 8),"
                                           " (3, 'S00001', '螺丝', 'M3', '个', '黑', 7, 8), (2, 'S00002', '螺母', 'M4', '个', '白', 0, 1),"
                                           " (1, 'S09999', '已删除商品', '', '', '', 4, 1)"));
    return ok;
}

// The name must be in the catalogue. Only the assert checks this, before the pointer is
// dereferenced.
const Query::Report &report(const char *name)
{
    const Query::Report *r = Query::find(QString::fromLatin1(name));
    Q_ASSERT(r);
    return *r;
}

// Covers the first to the last day of the current month, so it includes every document seeded with
// today's date.
Query::Params thisMonth()
{
    Query::Params p;
    const QDate today = QDate::currentDate();
    p.begin = QDate(today.year(), today.month(), 1);
    p.end = p.begin.addMonths(1).addDays(-1);
    return p;
}

// Returns an invalid QVariant when no column has the field name. It does the same when the row is
// out of range, because value() on the row list then gives an empty list.
QVariant cell(const Query::Rows &rows, int row, const QString &field)
{
    for (int i = 0; i < rows.columns.size(); ++i)
        if (rows.columns.at(i).field == field)
            return rows.values.value(row).value(i);
    return {};
}

} // namespace

void TestQueryDef::catalogue()
{
    for (const char *name : {"stock-view", "stock-movement-detail", "stock-movement-summary"}) {
        const Query::Report *r = Query::find(QString::fromLatin1(name));
        QVERIFY2(r, name);
        QVERIFY(!r->shapes.isEmpty());
        QVERIFY(!r->noData.isEmpty());
        QVERIFY(!r->errorPrefix.isEmpty());
        // The page class also finds the report, and it must return the same catalogue entry, not a
        // copy of it.
        QVERIFY(Query::find(r->pageClass) == r);
    }
    // The key is the text before ')' with the leading space dropped, so " 3)主仓库" gives "3".
    QCOMPARE(Query::keyOf(QStringLiteral(" 3)主仓库")), QStringLiteral("3"));
}

void TestQueryDef::filters_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("setup"); // filter=value;... or search:field:key[:exact]; zero; enabled
    QTest::addColumn<int>("rows");      // -1: refused
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        // The four rows are S00001 in warehouses 1, 2 and 3, plus S00002 in warehouse 2.
        QTest::newRow(n + " stock: every row of known goods") << e << "stock-view" << "" << 4;
        QTest::newRow(n + " stock: warehouse by id") << e << "stock-view" << "wh=2)分仓库" << 2;
        QTest::newRow(n + " stock: same-named warehouse apart") << e << "stock-view" << "wh=3)主仓库" << 1;
        QTest::newRow(n + " stock: warehouse text with SQL refused") << e << "stock-view" << "wh=1 OR 1=1" << -1;
        QTest::newRow(n + " stock: class text with SQL refused") << e << "stock-view" << "class=1 OR 1=1" << -1;
        QTest::newRow(n + " stock: class by id") << e << "stock-view" << "class=2)五金" << 1;
        // Warehouse 2 has S00001 at 2 and S00002 at 0. Hiding zero stock leaves one row, which
        // shows the warehouse condition still applies alongside the zero-stock one.
        QTest::newRow(n + " stock: zero rows hidden, join kept") << e << "stock-view" << "zero;wh=2)分仓库" << 1;
        QTest::newRow(n + " stock: disabled goods hidden") << e << "stock-view" << "enabled" << 3;
        QTest::newRow(n + " stock: key without field ignored") << e << "stock-view" << "search::nothing" << 4;
        QTest::newRow(n + " stock: like by name") << e << "stock-view" << "search:商品名称:螺" << 4;
        QTest::newRow(n + " stock: exact code") << e << "stock-view" << "search:商品编码:S00002:exact" << 1;
        // The key containing a quote is treated as a literal value: it matches no name and gives 0
        // rows, where pasting it into the SQL would have matched every row.
        QTest::newRow(n + " stock: quote in key is a value") << e << "stock-view" << "search:商品名称:x' OR '1'='1" << 0;
        QTest::newRow(n + " summary: name with quote") << e << "stock-movement-summary" << "name=a'b" << 0;
        QTest::newRow(n + " detail: warehouse text with SQL refused") << e << "stock-movement-detail" << "wh=1 OR 1=1)主仓库" << -1;
    }
}

void TestQueryDef::filters()
{
    QFETCH(Engine, engine);
    QFETCH(QString, reportName);
    QFETCH(QString, setup);
    QFETCH(int, rows);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    Query::Params p = thisMonth();
    // Setting All here keeps the audit state from affecting the row counts of these cases.
    p.audit = Query::Audit::All;
    for (const QString &part : setup.split(u';', Qt::SkipEmptyParts)) {
        if (part == u"zero")
            p.hideZeroStock = true;
        else if (part == u"enabled")
            p.enabledGoodsOnly = true;
        else if (part.startsWith(u"search:")) {
            p.searchField = part.section(u':', 1, 1);
            p.searchKey = part.section(u':', 2, 2);
            p.searchExact = part.section(u':', 3, 3) == u"exact";
        } else {
            const QString name = part.section(u'=', 0, 0), value = part.section(u'=', 1);
            // Any name other than "wh" or "class" maps to the goods-name filter, which the
            // "name=a'b" case relies on.
            const Filter f = name == u"wh" ? Filter::Warehouse : name == u"class" ? Filter::GoodsClass : Filter::SpName;
            p.values.insert(f, value);
        }
    }
    const Result<Query::Rows> r = Query::run(dm, report(qPrintable(reportName)), p);
    // A refused filter has to fail the run with an error message containing "无效"; an empty result
    // does not count as refused.
    if (rows < 0) {
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(QStringLiteral("无效")), qPrintable(r.error()));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(int(r->values.size()), rows);
}

void TestQueryDef::summary()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    const Query::Report &sum = report("stock-movement-summary");
    // Both statements the summary chooses between give the same rows, in
    // key order and sorted by a column, with the same count and sums.
    QStringList summed;
    // The first pass saves the grid text it reads. The row-wise pass must then reproduce that text
    // cell for cell, including the find result and the rows after sorting.
    for (const bool rowWise : {false, true}) {
        Query::Params p = thisMonth();
        p.rowWise = rowWise;
        const Result<ListSource> src = Query::source(sum, p, dm.dialect());
        QVERIFY(src.ok());
        // Only the summed statement reuses its FROM clause for the aggregates. The row-wise one
        // has a separate aggregate source.
        QCOMPARE(src->from == src->aggregateFrom, !rowWise);
        ListModel model(dm);
        // The tester checks the model's signals and indexes on each reset and sort during this
        // pass.
        QAbstractItemModelTester tester(&model);
        model.setColumns(sum.shapes.first().columns);
        model.setSource(*src);
        QVERIFY(model.reload().ok());
        model.ensureTotals();
        // One row per stock row: the renamed goods once, the two warehouses
        // named alike apart, the transfer's target with its own row.
        QCOMPARE(model.rowCount(), 3);
        const int stock = model.columnOf(QStringLiteral("StockQty"));
        const int in = model.columnOf(QStringLiteral("InQty"));
        const int out = model.columnOf(QStringLiteral("OutQty"));
        const int net = model.columnOf(QStringLiteral("NetQty"));
        // Stock is 10 + 2 + 7 = 19. Net is 24 in minus 5 out, which is also 19.
        QCOMPARE(model.columnSum(stock), Money::fromInt(19));
        QCOMPARE(model.columnSum(in), Money::fromInt(24));   // 10 + 5 + 7 + 2 in
        QCOMPARE(model.columnSum(out), Money::fromInt(5));   // 3 sold + 2 out
        QCOMPARE(model.columnSum(net), Money::fromInt(19));
        // SpCode is a text column, so its footer stays empty while the quantity columns show sums.
        QCOMPARE(model.footerText(model.columnOf(QStringLiteral("SpCode"))), QString());
        QStringList cells;
        const auto read = [&] {
            for (int r = 0; r < model.rowCount(); ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    cells.append(model.index(r, c).data().toString());
        };
        read();
        // The grid's find numbers every row: it reads the summed statement.
        cells.append(QString::number(model.findRow({model.columnOf(QStringLiteral("CKName"))}, QStringLiteral("主仓库"), -1, true)));
        model.sort(in, Qt::DescendingOrder);
        read();
        // The summed pass runs first, so `summed` already holds its cells by the time the row-wise
        // pass compares against it.
        if (rowWise)
            QCOMPARE(cells, summed);
        else
            summed = cells;
    }

    // No audit setting is given here, and the checks below expect SX.2 to be left out.
    const Result<Query::Rows> rows = Query::run(dm, sum, thisMonth());
    QVERIFY(rows.ok());
    for (int i = 0; i < rows->values.size(); ++i) {
        QCOMPARE(cell(*rows, i, QStringLiteral("SpName")).toString(), QStringLiteral("螺丝"));
        // Only warehouse 1 has stock 10, so this check picks its row. Its 15 is JH.1's 10 plus
        // JH.2's 5, and 150 is their money, 100 + 50.
        if (cell(*rows, i, QStringLiteral("StockQty")).toDouble() == 10) {
            QCOMPARE(cell(*rows, i, QStringLiteral("Q0")).toDouble(), 15.0); // both names of the goods
            QCOMPARE(cell(*rows, i, QStringLiteral("Q2")).toDouble(), 3.0);  // the unaudited delivery is out
            QCOMPARE(cell(*rows, i, QStringLiteral("Q7")).toDouble(), 2.0);
            QCOMPARE(cell(*rows, i, QStringLiteral("A0")).toDouble(), 150.0);
        }
    }
    // The filter on a warehouse id keeps the join conditions: one row.
    Query::Params p = thisMonth();
    p.values.insert(Filter::Warehouse, QStringLiteral("3)主仓库"));
    // Only JH.3 was received into warehouse 3, which gives its quantity of 7.
    const Result<Query::Rows> third = Query::run(dm, sum, p);
    QVERIFY(third.ok());
    QCOMPARE(third->values.size(), 1);
    QCOMPARE(cell(*third, 0, QStringLiteral("Q0")).toDouble(), 7.0);
}

void TestQueryDef::detail()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    const Query::Report &detail = report("stock-movement-detail");
    // Audited rows are JH.1 10, JH.2 5, JH.3 7, SX.1 −3, and DB.1 −2 out and +2 in: 6 rows
    // totalling 19. Unaudited is SX.2 alone at −100. All is 7 rows totalling 19 − 100 = −81.
    for (const auto &[audit, count, total] : QList<std::tuple<Query::Audit, int, int>>{
             {Query::Audit::Audited, 6, 19}, {Query::Audit::Unaudited, 1, -100}, {Query::Audit::All, 7, -81}}) {
        Query::Params p = thisMonth();
        p.audit = audit;
        const Result<ListSource> src = Query::source(detail, p, dm.dialect());
        QVERIFY(src.ok());
        ListModel model(dm);
        model.setColumns(detail.shapes.first().columns);
        model.setSource(*src);
        QVERIFY(model.reload().ok());
        model.ensureTotals();
        QCOMPARE(model.rowCount(), count);
        QCOMPARE(model.columnSum(model.columnOf(QStringLiteral("Qty"))), Money::fromInt(total));
    }
    // A transfer shows twice: into one warehouse and out of the other.
    Query::Params p = thisMonth();
    // Warehouse 2 only receives the transfer, so its one row is the +2 coming in.
    p.values.insert(Filter::Warehouse, QStringLiteral("2)分仓库"));
    const Result<Query::Rows> rows = Query::run(dm, detail, p);
    QVERIFY(rows.ok());
    QCOMPARE(rows->values.size(), 1);
    QCOMPARE(cell(*rows, 0, QStringLiteral("KindName")).toString(), QStringLiteral("仓库调拨单"));
    QCOMPARE(cell(*rows, 0, QStringLiteral("Qty")).toDouble(), 2.0);
    QCOMPARE(cell(*rows, 0, QStringLiteral("ShState")).toString(), QStringLiteral("已审核"));
}

namespace {

// Thirty days of March 2026, each with a receipt at midnight (unaudited
// every third day) and a delivery late in the evening, both of warehouse 1,
// and on odd days a transfer at noon from warehouse 1 to 2.
bool seedDays(Tdm &dm)
{
    // All the inserts run in one transaction. The commit is attempted only when every insert
    // succeeded, because `ok` is checked first.
    Transaction tx(dm.ADOCon(), dm.dialect());
    bool ok = true;
    for (int d = 1; d <= 30; ++d) {
        const QDate day(2026, 3, d);
        struct Doc { QString table, code; QTime time; bool audited; };
        // Receipts on days 3, 6, 9 and so on are unaudited, which makes ten unaudited rows across
        // the month.
        QList<Doc> docs = {{QStringLiteral("CKJH"), QStringLiteral("JH.%1").arg(d), QTime(0, 0), d % 3 != 0},
                           {QStringLiteral("SXCH"), QStringLiteral("SX.%1").arg(d), QTime(23, 0), true}};
        if (d % 2 == 1)
            docs.append({QStringLiteral("CKDB"), QStringLiteral("DB.%1").arg(d), QTime(12, 0), true});
        for (const Doc &doc : docs) {
            const bool transfer = doc.table == u"CKDB";
            const QVariant when = dm.dialect().dateTimeValue(QDateTime(day, doc.time));
            ok &= transfer ? TestSql::exec(dm, QStringLiteral("INSERT INTO CKDB (BillCode, dDate, OutCK, InCK, IsSH) VALUES (?, ?, 1, 2, ?)"),
                                           {doc.code, when, doc.audited ? 1 : 0})
                           : TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, CKid, IsSH) VALUES (?, ?, 1, ?)").arg(doc.table),
                                           {doc.code, when, doc.audited ? 1 : 0});
            // The goods code cycles with the day: day 7 gives d % 4 = 3, padded to "S00003".
            // Quantity is d and money is 10·d.
            ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpKg, SpColor, SpQty, SpMoney)"
                                                   " VALUES (?, 1, ?, '螺丝', 'M3', '黑', ?, ?)").arg(doc.table),
                                {doc.code, QStringLiteral("S%1").arg(d % 4, 5, 10, QChar(u'0')), d, d * 10});
        }
    }
    return ok && tx.commit();
}

} // namespace

void TestQueryDef::detailHead_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<int>("audit");      // Query::Audit
    QTest::addColumn<QString>("warehouse");
    QTest::addColumn<QDate>("headEnd");
    QTest::addColumn<bool>("headSuffices");
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        const int all = int(Query::Audit::All), audited = int(Query::Audit::Audited), unaudited = int(Query::Audit::Unaudited);
        // Two rows a day and two more on odd days: 22 in the first week.
        QTest::newRow(n + " a week: midnight after the bound left out") << e << all << "" << QDate(2026, 3, 8) << true;
        // Days 1–4 give 8 receipt and delivery rows plus 4 transfer rows for days 1 and 3, so 12
        // rows. That is under the window of 16, so a second statement is needed.
        QTest::newRow(n + " four days: short of a window") << e << all << "" << QDate(2026, 3, 5) << false;
        QTest::newRow(n + " audited") << e << audited << "" << QDate(2026, 3, 8) << true;
        // Up to the 8th only the receipts of days 3 and 6 are unaudited, which is 2 rows, far
        // short of a window.
        QTest::newRow(n + " unaudited: two receipts") << e << unaudited << "" << QDate(2026, 3, 8) << false;
        // Warehouse 2 only sees incoming transfers, 4 rows by the 8th, so the head cannot fill a
        // window.
        QTest::newRow(n + " warehouse 2: transfers in") << e << all << "2)分仓库" << QDate(2026, 3, 8) << false;
        // Days 1–10 give 10 receipts, 10 deliveries and 5 outgoing transfers, so 25 rows, which
        // fills the window of 16.
        QTest::newRow(n + " warehouse 1, ten days") << e << all << "1)总仓" << QDate(2026, 3, 11) << true;
    }
}

void TestQueryDef::detailHead()
{
    // Read from the first days, the first windows are the rows the whole
    // range gives there, and the rest follow in the same order.
    QFETCH(Engine, engine);
    QFETCH(int, audit);
    QFETCH(QString, warehouse);
    QFETCH(QDate, headEnd);
    QFETCH(bool, headSuffices);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedDays(dm));
    const Query::Report &detail = report("stock-movement-detail");
    Query::Params p;
    p.begin = QDate(2026, 3, 1);
    p.end = QDate(2026, 3, 31);
    p.audit = Query::Audit(audit);
    if (!warehouse.isEmpty())
        p.values.insert(Filter::Warehouse, warehouse);
    // The run over the whole range with no headEnd is the reference that the windowed model has to
    // match row by row.
    const Result<Query::Rows> whole = Query::run(dm, detail, p);
    QVERIFY2(whole.ok(), qPrintable(whole.error()));
    p.headEnd = headEnd;
    const Result<ListSource> src = Query::source(detail, p, dm.dialect());
    QVERIFY(src.ok());
    QVERIFY(!src->headFrom.isEmpty());
    const Query::Shape &shape = detail.shapes.first();
    ListModel model(dm);
    // The value 16 is the window size that the headSuffices counts in detailHead_data() are worked
    // out against.
    model.setWindowSize(16);
    model.setColumns(shape.columns);
    model.setSource(*src);
    model.sort(shape.sortColumn, shape.sortOrder);
    QVERIFY(model.reload().ok());
    // One statement means the head's rows filled the first window. Otherwise the model had to run
    // the statement over the whole range as well.
    QCOMPARE(model.statementsRun(), headSuffices ? 1 : 2);
    model.ensureTotals();
    // After the totals are loaded, the model has to hold every row of the whole run, in the same
    // order and with equal values.
    QCOMPARE(model.rowCount(), whole->values.size());
    for (int row = 0; row < whole->values.size(); ++row)
        for (int c = 0; c < whole->columns.size(); ++c)
            QCOMPARE(model.value(row, c), whole->values.at(row).at(c));
}

void TestQueryDef::noData()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    // Nothing at all, not even the first run's cash account (the balance
    // view lists accounts, not documents).
    QVERIFY(TestSql::exec(dm, QStringLiteral("DELETE FROM ZlBank")));
    Query::Params p = thisMonth();
    // Every report in the catalogue goes through both the row run and the print data source.
    for (const Query::Report &r : Query::all()) {
        const Result<Query::Rows> rows = Query::run(dm, r, p);
        QVERIFY2(rows.ok(), qPrintable(r.name + u' ' + rows.error()));
        QCOMPARE(rows->values.size(), 0);
        // The print source has to expose its columns even with zero rows; it is checked through
        // the caption of the first visible column.
        const auto source = Query::dataSource(dm, r, p, QStringLiteral("主表"));
        QVERIFY(source.ok());
        QCOMPARE((*source)->rowCount(), 0);
        const ListColumns &columns = r.shapes.first().columns;
        const auto firstShown = std::find_if(columns.begin(), columns.end(), [](const ListColumn &c) { return c.visible; });
        QVERIFY(firstShown != columns.end());
        QVERIFY((*source)->columns().contains(firstShown->caption));
    }
}

void TestQueryDef::colours_data()
{
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<bool>("blue");
    QTest::addColumn<bool>("green");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::addColumn<int>("colour");
    using C = StockColours::Colour;
    // A blue result needs both the blue rule switched on and a count above the upper limit; the
    // next row shows that with the rule off the same count stays normal.
    QTest::newRow("above the upper limit") << "" << true << false << 120 << 0 << 100 << int(C::Blue);
    QTest::newRow("blue rule off") << "" << false << false << 120 << 0 << 100 << int(C::Normal);
    QTest::newRow("below the lower limit") << "" << false << true << 5 << 10 << 0 << int(C::Green);
    QTest::newRow("below the threshold") << "8" << false << false << 5 << 0 << 0 << int(C::Red);
    // A count of 5 is under both the threshold 8 and the lower limit 10, and the green rule wins
    // over the red threshold.
    QTest::newRow("green overrides red") << "8" << false << true << 5 << 10 << 0 << int(C::Green);
    // With both limits at 0 and no threshold, no rule applies even when both rules are switched
    // on.
    QTest::newRow("no limits") << "" << true << true << 5 << 0 << 0 << int(C::Normal);
}

void TestQueryDef::colours()
{
    QFETCH(QString, threshold);
    QFETCH(bool, blue);
    QFETCH(bool, green);
    QFETCH(int, count);
    QFETCH(int, lower);
    QFETCH(int, upper);
    QFETCH(int, colour);
    StockColours::Rules rules;
    // An empty threshold leaves rules.threshold unset, so the red rule is only tested in the rows
    // that supply one.
    if (!threshold.isEmpty())
        rules.threshold = Money::parse(threshold);
    rules.blueAboveUpper = blue;
    rules.greenBelowLower = green;
    QCOMPARE(int(StockColours::of(rules, Money::fromInt(count), Money::fromInt(lower), Money::fromInt(upper))), colour);
}

QTEST_GUILESS_MAIN(TestQueryDef)
#include "tst_querydef.moc"
