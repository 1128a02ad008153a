// Sales by day, month and year, the customer ranking and the profit
// reports over a few deliveries and returns, on both engines; the quick
// date-range choices as a table.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Transaction.h"
#include "data/models/ListModel.h"
#include "reports/query/ChartData.h"
#include "reports/query/FirstPeriods.h"
#include "reports/query/Periods.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"

#include <QAbstractItemModelTester>
#include <QTest>

using TestDatabases::Engine;
using Query::Filter;

// Checks the sales report catalogue, the quick date-range choices and the sales, ranking, chart
// and profit queries on each engine. Each engine row opens an account set with QH_OPEN_ACCOUNT_SET
// and seeds it with seed, seedDays or insert. insert writes one header to SXCH or SXTH and one
// line to its _2 table. A test then finds a report by name, builds Query::Params with range or
// fetchedPeriodParams, and runs Query::run, Query::chartPoints or Query::source feeding a
// ListModel. Results are read through cell and rowOf by field name, without regard to case, so
// tests never depend on column positions.
class TestSalesReports : public QObject
{
    Q_OBJECT
private slots:
    void catalogue();
    void periods_data();
    void periods();
    void profit_data();
    void profit();
    // The rows come from the shared engine table; the test fetches only the engine column from it.
    void profitRounding_data() { TestDatabases::engineRows(); }
    void profitRounding();
    void periodSales_data();
    void periodSales();
    void periodHead_data();
    void periodHead();
    void firstPeriods_data() { TestDatabases::engineRows(); }
    void firstPeriods();
    void ranking_data() { TestDatabases::engineRows(); }
    void ranking();
    void charts_data() { TestDatabases::engineRows(); }
    void charts();
    void footer_data() { TestDatabases::engineRows(); }
    void footer();
};

namespace {

// One sales document with exactly one line: insert turns each field into both a header column and
// a line column.
struct Line
{
    const char *table; // SXCH or SXTH
    const char *code;
    QDateTime when;
    // Written as the header's CKID; the profit tests look up a stock row for this warehouse.
    int warehouse;
    // Written as IsSH, 1 for audited and 0 otherwise.
    bool audited;
    // Used as UnitCode and, prefixed, as TheUnit, so the partner filter value for K2 is "K2)客户K2".
    const char *customer;
    const char *employee;
    const char *goods;
    // qty and amount go into both the header totals and the line, so the two always agree.
    double qty;
    double amount;
};

// Returns true only if both statements succeed; with &= the line is still inserted when the header
// fails, and the caller sees false.
bool insert(Tdm &dm, const Line &l)
{
    // The table name is put into the SQL text because a bound placeholder cannot name a table; the
    // line table is the same name with "_2".
    const QString table = QString::fromLatin1(l.table);
    const QString customer = QString::fromLatin1(l.customer);
    // The header's totals are its one line's, as the document service writes them.
    bool ok = TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, CKID, IsSH, UnitCode, TheUnit, SXMan, BillQty, BillMoney)"
                                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(table),
                            {QString::fromLatin1(l.code), dm.dialect().dateTimeValue(l.when), l.warehouse, l.audited ? 1 : 0,
                             customer, QStringLiteral("客户") + customer, QString::fromUtf8(l.employee), l.qty, l.amount});
    // The line's size, colour, unit and SH are fixed, and its goods name is "商品" plus the code.
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpKg, SpColor, SpDW, SpQty, SpMoney)"
                                           " VALUES (?, 1, ?, ?, 'M3', '黑', '个', ?, ?)").arg(table),
                        {QString::fromLatin1(l.code), QString::fromLatin1(l.goods), QStringLiteral("商品") + QString::fromLatin1(l.goods),
                         l.qty, l.amount});
    return ok;
}

// Only the hour can be set; minutes are zero and the default is midnight.
QDateTime at(int y, int m, int d, int hour = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, 0));
}

// The worked example: 10 delivered at 12.00 and 2 returned at 12.00 in
// warehouse 1 with an average cost of 7.50; goods G2 sold from warehouse 1
// where it has no stock row; an unaudited delivery of G1; one delivery on
// the range's last day late in the evening; one of last year.
bool seed(Tdm &dm)
{
    // G1 sells at 12 a unit and G2 at 10, so for SX.1 the amount is 10 × 12 = 120.
    const QList<Line> lines = {
        {"SXCH", "SX.1", at(2026, 3, 2), 1, true, "K1", "张三", "G1", 10, 120},
        {"SXTH", "TH.1", at(2026, 3, 5), 1, true, "K1", "张三", "G1", 2, 24},
        {"SXCH", "SX.2", at(2026, 3, 5), 1, true, "K2", "李四", "G2", 3, 30},
        {"SXCH", "SX.3", at(2026, 3, 6), 1, false, "K1", "张三", "G1", 100, 1200},
        {"SXCH", "SX.4", at(2026, 3, 31, 18), 1, true, "K2", "李四", "G1", 1, 12},
        {"SXCH", "SX.5", at(2025, 3, 10), 1, true, "K2", "李四", "G1", 4, 48},
    };
    bool ok = true;
    for (const Line &l : lines)
        ok &= insert(dm, l);
    // StockInfo's SpMoney is read as the average cost, so G1 in warehouse 1 costs 7.5; G2's stock
    // row is in warehouse 2 only.
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney)"
                                           " VALUES (1, 'G1', '商品G1', 50, 7.5), (2, 'G2', '商品G2', 5, 9)"));
    return ok;
}

// Audit is set to All; tests that narrow by state add an AuditState filter value on top.
Query::Params range(const QDate &begin, const QDate &end)
{
    Query::Params p;
    p.begin = begin;
    p.end = end;
    p.audit = Query::Audit::All;
    return p;
}

Query::Params march2026()
{
    return range(QDate(2026, 3, 1), QDate(2026, 3, 31));
}

// The range, grouping and audit choice of the current row of a period
// report's table.
Query::Params fetchedPeriodParams()
{
    // QFETCH reads the current test's data, so this helper may only be called from a test whose
    // table has shape, audit, begin and end columns.
    QFETCH(int, shape);
    QFETCH(QString, audit);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    Query::Params p = range(begin, end);
    p.shape = shape;
    // An empty audit column means no state filter, so every state is counted.
    if (!audit.isEmpty())
        p.values.insert(Filter::AuditState, audit);
    return p;
}

const Query::Report &report(const char *name)
{
    // Callers pass only names that catalogue() checks are in the catalogue.
    const Query::Report *r = Query::find(QString::fromLatin1(name));
    Q_ASSERT(r);
    return *r;
}

// Field names are matched without regard to case because the reports spell the same column
// differently, such as SpLr, SPLR and SpLR; the first match wins, and an unknown field or an
// out-of-range row gives an invalid QVariant.
QVariant cell(const Query::Rows &rows, int row, const QString &field)
{
    for (int i = 0; i < rows.columns.size(); ++i)
        if (rows.columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return rows.values.value(row).value(i);
    return {};
}

// The row whose `field` is `value`, or -1.
int rowOf(const Query::Rows &rows, const QString &field, const QString &value, const QString &field2 = {},
          const QString &value2 = {})
{
    // With field2 empty only the first field is compared; the first matching row is returned.
    for (int i = 0; i < rows.values.size(); ++i)
        if (cell(rows, i, field).toString() == value && (field2.isEmpty() || cell(rows, i, field2).toString() == value2))
            return i;
    return -1;
}

Money money(const QVariant &v)
{
    return Money::fromVariant(v);
}

} // namespace

// Every listed report must have a menu item and an error prefix, and looking it up by its page
// class must return the same report.
void TestSalesReports::catalogue()
{
    for (const char *name : {"day-sales", "month-sales", "year-sales", "customer-sales", "goods-profit", "customer-profit",
                             "employee-profit"}) {
        const Query::Report *r = Query::find(QString::fromLatin1(name));
        QVERIFY2(r, name);
        QVERIFY(!r->menuItem.isEmpty());
        QVERIFY(!r->errorPrefix.isEmpty());
        // Query::find accepts page class names as well as report names.
        QVERIFY(Query::find(r->pageClass) == r);
    }
    // The day report has a second shape for returns, which periodSales selects with shape 1.
    QCOMPARE(report("day-sales").shapes.size(), 2);
    QCOMPARE(report("day-sales").shapes.at(1).caption, QStringLiteral("销售退货日报表"));
    QVERIFY(report("day-sales").chart.isSet());
    QVERIFY(report("customer-sales").chart.isSet());
    QVERIFY(!report("goods-profit").chart.isSet());
    QCOMPARE(report("month-sales").periods.first(), QStringLiteral("本月"));
    QCOMPARE(report("year-sales").periods.last(), QStringLiteral("近10年"));
}

// shownEnd is the end of the range currently shown, which month steps start from; year and profit
// choices pass an invalid shownEnd. An invalid expected begin means the choice gives no range.
void TestSalesReports::periods_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("shownEnd");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    const QDate jan(2026, 1, 15), jun(2026, 6, 10), dec(2026, 12, 3);
    QTest::newRow("本月") << "本月" << jun << QDate(2026, 6, 30) << QDate(2026, 6, 1) << QDate(2026, 6, 30);
    QTest::newRow("上月 in January") << "上月" << jan << QDate(2026, 1, 31) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    QTest::newRow("近2月 in January") << "近2月" << jan << QDate(2026, 1, 31) << QDate(2025, 12, 1) << QDate(2026, 1, 31);
    // Today is in June, but the shown end of 31 March makes the previous month February, ending on
    // the 28th.
    QTest::newRow("上月 steps from the shown end") << "上月" << jun << QDate(2026, 3, 31) << QDate(2026, 2, 1) << QDate(2026, 2, 28);
    QTest::newRow("下月 in December") << "下月" << dec << QDate(2026, 12, 31) << QDate(2027, 1, 1) << QDate(2027, 1, 31);
    // Six months ending with January 2026 start on 1 August 2025, so the count crosses the year
    // boundary.
    QTest::newRow("近6月 in January") << "近6月" << jan << QDate(2026, 1, 31) << QDate(2025, 8, 1) << QDate(2026, 1, 31);
    QTest::newRow("近6月 in June") << "近6月" << jun << QDate(2026, 6, 30) << QDate(2026, 1, 1) << QDate(2026, 6, 30);
    QTest::newRow("今年") << "今年" << jun << QDate() << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("上半年") << "上半年" << dec << QDate() << QDate(2026, 1, 1) << QDate(2026, 6, 30);
    QTest::newRow("下半年") << "下半年" << jan << QDate() << QDate(2026, 7, 1) << QDate(2026, 12, 31);
    QTest::newRow("去年") << "去年" << jun << QDate() << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    // Three years counted back from 2026 are 2024, 2025 and 2026.
    QTest::newRow("近3年 in 2026") << "近3年" << jun << QDate() << QDate(2024, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("近10年") << "近10年" << jun << QDate() << QDate(2017, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("统计今日利润") << "统计今日利润" << jun << QDate() << jun << jun;
    QTest::newRow("统计本月利润") << "统计本月利润" << jan << QDate() << QDate(2026, 1, 1) << QDate(2026, 1, 31);
    QTest::newRow("统计今年利润") << "统计今年利润" << jan << QDate() << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    // A label that is not a known choice gives an empty optional.
    QTest::newRow("no choice") << "近11年" << jun << QDate() << QDate() << QDate();
}

void TestSalesReports::periods()
{
    QFETCH(QString, choice);
    QFETCH(QDate, today);
    QFETCH(QDate, shownEnd);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    const auto span = Periods::range(choice, today, shownEnd);
    // has_value must match the validity of the expected begin, which covers the "no choice" row.
    QCOMPARE(span.has_value(), begin.isValid());
    if (span) {
        QCOMPARE(span->begin, begin);
        QCOMPARE(span->end, end);
    }
}

// The same seeded numbers must come out of all three profit reports; each names its profit column
// differently, which cell matches without regard to case.
void TestSalesReports::profit_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("keyField"); // a row is found by goods code and this field
    QTest::addColumn<QString>("keyValue");
    QTest::addColumn<QString>("profitField");
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        QTest::newRow(n + " goods") << e << "goods-profit" << "CKID" << "1" << "SpLr";
        QTest::newRow(n + " customer") << e << "customer-profit" << "CusCode" << "K1" << "SPLR";
        QTest::newRow(n + " employee") << e << "employee-profit" << "EmpName" << "张三" << "SpLR";
    }
}

void TestSalesReports::profit()
{
    QFETCH(Engine, engine);
    QFETCH(QString, reportName);
    QFETCH(QString, keyField);
    QFETCH(QString, keyValue);
    QFETCH(QString, profitField);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    const Query::Report &r = report(qPrintable(reportName));
    // The range of 1 to 5 March leaves out the unaudited SX.3 of the 6th and SX.4 of the 31st.
    Query::Params p = range(QDate(2026, 3, 1), QDate(2026, 3, 5));
    const Result<Query::Rows> rows = Query::run(dm, r, p);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // 10 delivered, 2 returned; the unaudited 100 never count.
    const int g1 = rowOf(*rows, QStringLiteral("SpCode"), QStringLiteral("G1"), keyField, keyValue);
    QVERIFY(g1 >= 0);
    QCOMPARE(money(cell(*rows, g1, QStringLiteral("SXSumQty"))), Money::fromInt(8));
    QCOMPARE(money(cell(*rows, g1, QStringLiteral("SXSumMoney"))), Money::fromInt(96));
    // The profit is 96 − 8 × 7.5 = 36.
    QCOMPARE(money(cell(*rows, g1, profitField)), Money::fromInt(36));
    QCOMPARE(cell(*rows, g1, QStringLiteral("NoCost")).toString(), QString());
    // G2 has no stock row in warehouse 1: cost 0, and the row says so.
    const int g2 = rowOf(*rows, QStringLiteral("SpCode"), QStringLiteral("G2"));
    QVERIFY(g2 >= 0);
    QCOMPARE(money(cell(*rows, g2, QStringLiteral("AvgPrice"))), Money());
    // Without a cost the whole amount of 30 is profit.
    QCOMPARE(money(cell(*rows, g2, profitField)), Money::fromInt(30));
    QCOMPARE(cell(*rows, g2, QStringLiteral("NoCost")).toString(), QStringLiteral("无成本"));
    // Exactly G1 and G2, so the return of G1 was netted into G1's row and not listed apart.
    QCOMPARE(rows->values.size(), 2);

    // The unaudited delivery of the 6th adds nothing.
    const Result<Query::Rows> withUnaudited = Query::run(dm, r, range(QDate(2026, 3, 6), QDate(2026, 3, 6)));
    QVERIFY(withUnaudited.ok());
    QCOMPARE(withUnaudited->values.size(), 0);
    // A warehouse filter is bound.
    p.values.insert(Filter::Warehouse, QStringLiteral("2)分仓"));
    const Result<Query::Rows> none = Query::run(dm, r, p);
    QVERIFY(none.ok());
    QCOMPARE(none->values.size(), 0);
}

void TestSalesReports::profitRounding()
{
    // 1.5 at a cost of 0.0001 costs 0.00015: rounded half away from zero
    // to 0.0002 on both engines; 3 at 0.3333 costs 0.9999 exactly.
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(insert(dm, {"SXCH", "SX.1", at(2026, 3, 2), 1, true, "K1", "张三", "G1", 1.5, 1}));
    QVERIFY(insert(dm, {"SXCH", "SX.2", at(2026, 3, 2), 1, true, "K1", "张三", "G2", 3, 1}));
    // Both stock rows are in warehouse 1, where both deliveries were made.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney)"
                                             " VALUES (1, 'G1', 0, 0.0001), (1, 'G2', 0, 0.3333)")));
    const Result<Query::Rows> rows = Query::run(dm, report("goods-profit"), march2026());
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    const int g1 = rowOf(*rows, QStringLiteral("SpCode"), QStringLiteral("G1"));
    const int g2 = rowOf(*rows, QStringLiteral("SpCode"), QStringLiteral("G2"));
    // G1's profit is 1 − 0.0002 = 0.9998, and G2's is 1 − 0.9999 = 0.0001.
    QCOMPARE(money(cell(*rows, g1, QStringLiteral("SpLr"))), Money::fromString(u"0.9998"));
    QCOMPARE(money(cell(*rows, g2, QStringLiteral("SpLr"))), Money::fromString(u"0.0001"));
}

// The expected text is compared after sorting, and the period labels sort by date, so the order of
// the report's own rows is not tested.
void TestSalesReports::periodSales_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<int>("shape");  // 0 deliveries, 1 returns
    QTest::addColumn<QString>("audit"); // the "审核状态" filter, or empty
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("expected"); // "period:code:qty:amount;..." in period order
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        const QDate b(2026, 3, 1), eom(2026, 3, 31);
        QTest::newRow(n + " day: every state, last day's evening included")
            << e << "day-sales" << 0 << "" << b << eom
            << "2026-03-02:G1:10:120;2026-03-05:G2:3:30;2026-03-06:G1:100:1200;2026-03-31:G1:1:12";
        QTest::newRow(n + " day: audited only") << e << "day-sales" << 0 << "已审核" << b << eom
                                               << "2026-03-02:G1:10:120;2026-03-05:G2:3:30;2026-03-31:G1:1:12";
        QTest::newRow(n + " day: unaudited only") << e << "day-sales" << 0 << "未审核" << b << eom << "2026-03-06:G1:100:1200";
        QTest::newRow(n + " day: returns negated") << e << "day-sales" << 1 << "" << b << eom << "2026-03-05:G1:-2:-24";
        // March 2026 audited G1 is SX.1 and SX.4 (10 + 1, 120 + 12), and March 2025 stays a row of
        // its own.
        QTest::newRow(n + " month: March of two years apart")
            << e << "month-sales" << 0 << "已审核" << QDate(2025, 1, 1) << eom
            << "2025-03:G1:4:48;2026-03:G1:11:132;2026-03:G2:3:30";
        QTest::newRow(n + " year: by year") << e << "year-sales" << 0 << "已审核" << QDate(2025, 1, 1) << QDate(2026, 12, 31)
                                           << "2025:G1:4:48;2026:G1:11:132;2026:G2:3:30";
        QTest::newRow(n + " year: returns") << e << "year-sales" << 1 << "" << QDate(2025, 1, 1) << QDate(2026, 12, 31)
                                           << "2026:G1:-2:-24";
    }
}

void TestSalesReports::periodSales()
{
    QFETCH(Engine, engine);
    QFETCH(QString, reportName);
    QFETCH(QString, expected);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    const Query::Report &r = report(qPrintable(reportName));
    const Query::Params p = fetchedPeriodParams();
    const Result<Query::Rows> rows = Query::run(dm, r, p);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // The period column is the first column of the chosen shape.
    const QString periodField = r.shape(p.shape).columns.first().field;
    QStringList got;
    for (int i = 0; i < rows->values.size(); ++i)
        got.append(QStringList{cell(*rows, i, periodField).toString(), cell(*rows, i, QStringLiteral("SpCode")).toString(),
                               money(cell(*rows, i, QStringLiteral("SumQty"))).toString(0),
                               money(cell(*rows, i, QStringLiteral("SumMoney"))).toString(0)}
                       .join(u':'));
    std::sort(got.begin(), got.end());
    QCOMPARE(got.join(u';'), expected);
}

namespace {

// Fifty-one days from 1 March 2026, each with a delivery of G1 from
// warehouse 1 at midnight and another at noon (unaudited every third day),
// one of that day's own goods from warehouse 2 late in the evening
// (audited on even days), and on odd days an audited return of G1.
bool seedDays(Tdm &dm)
{
    // The inserts for all 51 days run in one transaction; commit is reached only when every insert
    // succeeded.
    Transaction tx(dm.ADOCon(), dm.dialect());
    bool ok = true;
    for (int i = 0; i < 51; ++i) {
        const QDate day = QDate(2026, 3, 1).addDays(i);
        const int d = i + 1;
        const QByteArray n = QByteArray::number(d);
        // Warehouse 2's goods are G101 to G151, a different code each day, so each day adds its
        // own row in the day report.
        const QByteArray own = "G" + QByteArray::number(100 + d);
        const QDateTime midnight(day, QTime(0, 0)), noon(day, QTime(12, 0)), evening(day, QTime(23, 0));
        ok &= insert(dm, {"SXCH", ("SX." + n + ".1").constData(), midnight, 1, true, "K1", "张三", "G1", 1, 10});
        ok &= insert(dm, {"SXCH", ("SX." + n + ".2").constData(), evening, 2, d % 2 == 0, "K2", "李四", own.constData(), 2, 30});
        ok &= insert(dm, {"SXCH", ("SX." + n + ".3").constData(), noon, 1, d % 3 != 0, "K1", "张三", "G1", 3, 36});
        if (d % 2 == 1)
            ok &= insert(dm, {"SXTH", ("TH." + n).constData(), noon, 1, true, "K1", "张三", "G1", 1, 12});
    }
    return ok && tx.commit();
}

} // namespace

void TestSalesReports::periodHead_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("audit");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    // headEnd bounds the head statement's periods; headSuffices says whether one statement fills
    // the first window of 16.
    QTest::addColumn<QDate>("headEnd");
    QTest::addColumn<bool>("headSuffices"); // a full first window from the head alone
    const QDate march(2026, 3, 1), april(2026, 4, 30);
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        // Two rows a day: nine days hold a window of 16.
        QTest::newRow(n + " day: midnight and evening beside the bound")
            << e << "day-sales" << 0 << "" << march << april << QDate(2026, 3, 10) << true;
        // Thirteen audited rows in the same days: the whole range decides.
        QTest::newRow(n + " day: audited rows short of a window")
            << e << "day-sales" << 0 << "已审核" << march << april << QDate(2026, 3, 10) << false;
        // The unaudited rows of the first nine days are the noon G1 of days 3, 6 and 9 and the
        // evening goods of the odd days: eight rows, short of 16.
        QTest::newRow(n + " day: unaudited only") << e << "day-sales" << 0 << "未审核" << march << april
                                                  << QDate(2026, 3, 10) << false;
        QTest::newRow(n + " day: unaudited, a longer head") << e << "day-sales" << 0 << "未审核" << march << april
                                                            << QDate(2026, 4, 20) << true;
        // Returns give one row on each odd day, twenty of them by the 10 April bound.
        QTest::newRow(n + " day: returns") << e << "day-sales" << 1 << "" << march << april << QDate(2026, 4, 10) << true;
        // From the 15th to the 25th, two rows a day give about twenty rows.
        QTest::newRow(n + " day: range begins mid-month") << e << "day-sales" << 0 << "" << QDate(2026, 3, 15) << april
                                                         << QDate(2026, 3, 25) << true;
        // March: G1 and 31 goods of warehouse 2.
        QTest::newRow(n + " month: G1 on both sides of the bound")
            << e << "month-sales" << 0 << "" << QDate(2026, 2, 1) << april << QDate(2026, 4, 1) << true;
        // Audited March rows are G1 and the 15 even-day goods of warehouse 2: exactly 16, one full
        // window.
        QTest::newRow(n + " month: audited") << e << "month-sales" << 0 << "已审核" << march << april << QDate(2026, 4, 1)
                                             << true;
        // The head ends as 2026 begins, so it covers only the empty 2025 and a second statement
        // must run.
        QTest::newRow(n + " year: an empty first year") << e << "year-sales" << 0 << "" << QDate(2025, 1, 1)
                                                       << QDate(2026, 12, 31) << QDate(2026, 1, 1) << false;
    }
}

void TestSalesReports::periodHead()
{
    // The first windows read from the first periods are the rows the whole
    // range gives there, and the rows after them follow as before.
    QFETCH(Engine, engine);
    QFETCH(QString, reportName);
    QFETCH(QDate, headEnd);
    QFETCH(bool, headSuffices);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedDays(dm));
    const Query::Report &r = report(qPrintable(reportName));
    Query::Params p = fetchedPeriodParams();
    const int shape = p.shape;
    // The whole run without a head is the reference every model cell is compared against.
    const Result<Query::Rows> whole = Query::run(dm, r, p);
    QVERIFY2(whole.ok(), qPrintable(whole.error()));

    p.headEnd = headEnd;
    const Result<ListSource> src = Query::source(r, p, dm.dialect());
    QVERIFY2(src.ok(), qPrintable(src.error()));
    QVERIFY(!src->headFrom.isEmpty());
    ListModel model(dm);
    // The window of 16 is the count the head must fill for headSuffices to hold.
    model.setWindowSize(16);
    model.setColumns(r.shape(shape).columns);
    model.setSource(*src);
    // The shape's default sort is applied so the model's order matches Query::run's.
    model.sort(r.shape(shape).sortColumn, r.shape(shape).sortOrder);
    QVERIFY(model.reload().ok());
    // One statement means the head alone filled the window; two means the full range was also
    // read.
    QCOMPARE(model.statementsRun(), headSuffices ? 1 : 2);
    // More than 16 rows ensures the rows after the first window are compared as well.
    QVERIFY(whole->values.size() > 16);
    model.ensureTotals();
    // After ensureTotals the model's row count must equal the whole run's.
    QCOMPARE(model.rowCount(), whole->values.size());
    for (int row = 0; row < whole->values.size(); ++row)
        for (int c = 0; c < whole->columns.size(); ++c)
            QCOMPARE(model.value(row, c), whole->values.at(row).at(c));
}

void TestSalesReports::firstPeriods()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedDays(dm));
    const QDate april(2026, 4, 30);
    using SalesSql::Period;
    // Three deliveries a day: the fifth is the noon one of the second day.
    const struct
    {
        const char *what;
        Period period;
        QDate begin, end, expected;
    } cases[] = {
        {"day", Period::Day, QDate(2026, 3, 1), april, QDate(2026, 3, 3)},
        {"month", Period::Month, QDate(2026, 3, 1), april, QDate(2026, 4, 1)},
        {"day, from mid-March", Period::Day, QDate(2026, 3, 15), april, QDate(2026, 3, 17)},
        {"year: reaches the end", Period::Year, QDate(2026, 1, 1), QDate(2026, 12, 31), QDate()},
        {"month: the range's only month", Period::Month, QDate(2026, 3, 1), QDate(2026, 3, 31), QDate()},
        {"fewer documents than asked", Period::Day, QDate(2026, 3, 1), QDate(2026, 3, 1), QDate()},
    };
    for (const auto &c : cases)
        QVERIFY2(FirstPeriods::end(dm, QStringLiteral("SXCH"), range(c.begin, c.end), c.period, 5) == c.expected, c.what);
}

void TestSalesReports::ranking()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // A document without lines sells nothing, whatever its header says.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO SXCH (BillCode, dDate, CKID, IsSH, UnitCode, TheUnit, BillQty, BillMoney)"
                                             " VALUES ('SX.8', ?, 1, 1, 'K3', '客户K3', 5, 50)"),
                          {dm.dialect().dateTimeValue(at(2026, 3, 3))}));
    const Query::Report &r = report("customer-sales");
    const Result<Query::Rows> rows = Query::run(dm, r, march2026());
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // K1 twice (audited net of the return, and unaudited), K2 once; the
    // largest amount first.
    QCOMPARE(rows->values.size(), 3);
    // The unaudited K1 row of 1200 ranks above audited K1 at 96 and K2 at 42.
    QCOMPARE(cell(*rows, 0, QStringLiteral("CusCode")).toString(), QStringLiteral("K1"));
    QCOMPARE(cell(*rows, 0, QStringLiteral("ShState")).toString(), QStringLiteral("未审核"));
    // Audited K1 is 120 − 24 = 96 for 10 − 2 = 8 units.
    const int k1 = rowOf(*rows, QStringLiteral("CusCode"), QStringLiteral("K1"), QStringLiteral("ShState"), QStringLiteral("已审核"));
    QVERIFY(k1 >= 0);
    QCOMPARE(money(cell(*rows, k1, QStringLiteral("SumQty"))), Money::fromInt(8));
    QCOMPARE(money(cell(*rows, k1, QStringLiteral("SumMoney"))), Money::fromInt(96));
    Query::Params p = march2026();
    p.values.insert(Filter::AuditState, QStringLiteral("已审核"));
    // K2's audited documents in March are SX.2 and SX.4: 30 + 12 = 42.
    p.values.insert(Filter::Partner, QStringLiteral("K2)客户K2"));
    const Result<Query::Rows> k2 = Query::run(dm, r, p);
    QVERIFY(k2.ok());
    QCOMPARE(k2->values.size(), 1);
    QCOMPARE(money(cell(*k2, 0, QStringLiteral("SumMoney"))), Money::fromInt(42));
    // A state that is no state is refused, not compared.
    p.values.insert(Filter::AuditState, QStringLiteral("-1"));
    // A failed run, not an empty result, is expected.
    QVERIFY(!Query::run(dm, r, p).ok());
}

void TestSalesReports::charts()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    // One point per day, summed over goods.
    QVERIFY(insert(dm, {"SXCH", "SX.9", at(2026, 3, 2, 9), 2, true, "K2", "李四", "G2", 1, 5}));
    const Result<QList<Query::ChartPoint>> days = Query::chartPoints(dm, report("day-sales"), march2026());
    QVERIFY2(days.ok(), qPrintable(days.error()));
    // The four days are 2, 5, 6 and 31 March; the return on the 5th is not a delivery in this
    // shape.
    QCOMPARE(days->size(), 4);
    QCOMPARE(days->first().label, QStringLiteral("2026-03-02"));
    QCOMPARE(days->first().value, Money::fromInt(125));
    // Customers by amount, largest first, each customer once.
    const Result<QList<Query::ChartPoint>> top = Query::chartPoints(dm, report("customer-sales"), march2026());
    QVERIFY(top.ok());
    QCOMPARE(top->size(), 2);
    QCOMPARE(top->first().label, QStringLiteral("客户K1"));
    // K1 nets every state and the return: 120 + 1200 − 24 = 1296; K2 is 30 + 12 + 5 = 47.
    QCOMPARE(top->first().value, Money::fromInt(1296));
    QCOMPARE(top->last().value, Money::fromInt(47));
    // Months of two years stay apart in the chart too.
    Query::Params years = range(QDate(2025, 1, 1), QDate(2026, 12, 31));
    const Result<QList<Query::ChartPoint>> months = Query::chartPoints(dm, report("month-sales"), years);
    QVERIFY(months.ok());
    QCOMPARE(months->size(), 2);
    // The chart's first month is March 2025, from SX.5, before March 2026.
    QCOMPARE(months->first().label, QStringLiteral("2025-03"));
}

void TestSalesReports::footer()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));
    const Query::Report &r = report("goods-profit");
    const Result<ListSource> src = Query::source(r, march2026(), dm.dialect());
    QVERIFY(src.ok());
    ListModel model(dm);
    // QAbstractItemModelTester checks the model's signals and indexes while it loads and sorts.
    QAbstractItemModelTester tester(&model);
    model.setColumns(r.shapes.first().columns);
    model.setSource(*src);
    QVERIFY(model.reload().ok());
    model.ensureTotals();
    QCOMPARE(model.rowCount(), 2);
    // G1: 8 + 1 at 7.50 (36 + 4.50); G2: 30 without cost.
    QCOMPARE(model.columnSum(model.columnOf(QStringLiteral("SXSumQty"))), Money::fromInt(12));
    // G1's profit is 9 × (12 − 7.5) = 40.5; adding G2's 30 gives 70.5.
    QCOMPARE(model.columnSum(model.columnOf(QStringLiteral("SpLr"))), Money::fromString(u"70.5"));
    // Sorting by profit runs in the database.
    model.sort(model.columnOf(QStringLiteral("SpLr")), Qt::DescendingOrder);
    // The sort takes effect only after reload, since it is done in the query; G1's 40.5 then comes
    // before G2's 30.
    QVERIFY(model.reload().ok());
    QCOMPARE(model.value(0, QStringLiteral("SpCode")).toString(), QStringLiteral("G1"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSalesReports)
#include "tst_salesreports.moc"
