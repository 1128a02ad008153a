// The document count reports on both engines: every grouping of a report
// totals the same documents (dates with the whole last day, the audit
// choice, money receipts and payments included), quantities and amounts from
// the lines even where a header's totals are stale, a document's discount
// once; the worked examples of the groupings.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/models/ListModel.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"

#include <QAbstractItemModelTester>
#include <QTest>

using TestDatabases::Engine;

class TestCountReports : public QObject
{
    Q_OBJECT
private slots:
    // For every kind, checks that the catalogue entry has the page class, menu item and
    // error-prefix patterns, that errors are warnings, and that it neither opens nor prints a
    // document. It also checks the number of groupings and that the entry can be found by its page
    // class as well as by its name. The sales delivery report's captions are then compared in
    // full.
    void catalogue();
    // One row per engine and kind. The kind is passed as an index into kinds(), and the row is
    // named after the engine and the report.
    void groupingsAgree_data();
    void groupingsAgree();
    // One row per engine; examples seeds three of the kinds itself.
    void examples_data() { TestDatabases::engineRows(); }
    void examples();
};

namespace {

// Chooses which INSERT statements seed uses and which sums groupingsAgree checks. Trade and Order
// headers carry a partner and a discount, and Order lines also carry an arrived quantity. Stock
// headers have no partner. Money lines carry only an amount.
enum class Family { Trade, Order, Stock, Money };

// report is the catalogue name given to Query::find; header is the header table, whose lines table
// is the same name with "_2" appended; man is the header column that holds the employee.
struct Kind
{
    const char *report, *header, *man;
    Family family;
};

// Built once as a function-local static. catalogue walks all ten entries, and groupingsAgree
// addresses them by index.
const QList<Kind> &kinds()
{
    static const QList<Kind> k = {
        {"sales-delivery-count", "SXCH", "SXMan", Family::Trade},
        {"purchase-order-count", "CKJHD", "JhMan", Family::Order},
        {"purchase-receipt-count", "CKJH", "JhMan", Family::Trade},
        {"purchase-return-count", "CKTH", "ThMan", Family::Trade},
        {"sales-order-count", "SXCHD", "SXMan", Family::Order},
        {"sales-return-count", "SXTH", "SXMan", Family::Trade},
        {"other-receipt-count", "SPRK", "RKMan", Family::Stock},
        {"other-issue-count", "SPCK", "CKMan", Family::Stock},
        {"sales-receipt-count", "SXSK", "SKMan", Family::Money},
        {"purchase-payment-count", "JHFK", "FKMan", Family::Money},
    };
    return k;
}

// done goes to SpDHQty and is written only for Order lines. Money lines leave spCode, color and
// qty unused and store only money.
struct Line
{
    const char *spCode, *color;
    int qty, money, done;
};

// date is a QVariant because the engine's dialect supplies the stored form. discount is written to
// NotGetMoney only for Trade and Order headers.
struct Doc
{
    QString code;
    QVariant date;
    bool audited;
    const char *man;
    int discount;
    QList<Line> lines;
};

// Takes the first and last day of the current month. For example, 14 February 2026 gives
// 2026-02-01, and 2026-03-01 minus one day gives 2026-02-28. seed and every query call this
// separately, so they agree only when run on the same day. end is a bare date, so reports must
// still take in that day's 23:30 document.
Query::Params thisMonth()
{
    Query::Params p;
    const QDate today = QDate::currentDate();
    p.begin = QDate(today.year(), today.month(), 1);
    p.end = p.begin.addMonths(1).addDays(-1);
    return p;
}

// Each kind: an audited document on the first day with two lines of one
// goods in two colours (its header totals left at 0, as a document written
// by other means may have them), an unaudited one late on the last day of
// the range for the same partner, and an audited one of last year. Money
// documents: a receipt with a settled return (a negative line).
bool seed(Tdm &dm, const Kind &k)
{
    const Query::Params month = thisMonth();
    const QVariant first = dm.dialect().dateValue(month.begin);
    // Stored with a time so that the range is shown to include the whole last day, not only its
    // midnight.
    const QVariant lastEvening = dm.dialect().dateTimeValue(QDateTime(month.end, QTime(23, 30)));
    // One year before the range starts, so it is outside the range under every audit choice.
    const QVariant lastYear = dm.dialect().dateValue(month.begin.addYears(-1));
    const QString table = QString::fromLatin1(k.header);
    QList<Doc> docs;
    if (k.family == Family::Money) {
        docs = {{table + QStringLiteral(".1"), first, true, "张三", 0, {{"", "", 0, 100, 0}, {"", "", 0, -30, 0}}},
                {table + QStringLiteral(".2"), lastEvening, false, "李四", 0, {{"", "", 0, 40, 0}}},
                {table + QStringLiteral(".3"), lastYear, true, "张三", 0, {{"", "", 0, 500, 0}}}};
    } else {
        // Document 1: quantity 2+3=5, amount 20+30=50, arrived 1+6=7, discount 5. Document 2: 5,
        // 50, 0 and 1. So "all" gives 10, 100, 7 and 6. The blue line's 6 arrived against 3
        // ordered makes its open quantity -3.
        docs = {{table + QStringLiteral(".1"), first, true, "张三", 5, {{"S00001", "红", 2, 20, 1}, {"S00001", "蓝", 3, 30, 6}}},
                {table + QStringLiteral(".2"), lastEvening, false, "李四", 1, {{"S00002", "白", 5, 50, 0}}},
                {table + QStringLiteral(".3"), lastYear, true, "张三", 0, {{"S00001", "红", 100, 1000, 0}}}};
    }
    // Combined with &= so that every statement still runs after a failure, while any failure makes
    // the result false.
    bool ok = true;
    for (const Doc &d : docs) {
        // The four values every header insert begins with, in the order of its column list: code,
        // date, employee, and audit state as 1 or 0.
        const QVariantList head{d.code, d.date, QString::fromUtf8(d.man), d.audited ? 1 : 0};
        // The header's totals are the sums of its lines, as the document
        // service writes them.
        int billQty = 0, billMoney = 0;
        for (const Line &l : d.lines) {
            billQty += l.qty;
            billMoney += l.money;
        }
        // Trade and Order headers share one column list, with the fixed partner K00001 and the
        // discount in NotGetMoney. Stock headers have no partner. Money headers carry no totals,
        // and GetedMoney is 0.
        switch (k.family) {
        case Family::Trade:
        case Family::Order:
            ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, %2, IsSH, UnitCode, TheUnit, BillQty, BillMoney, NotGetMoney)"
                                                   " VALUES (?, ?, ?, ?, 'K00001', '甲公司', ?, ?, ?)")
                                        .arg(table, QLatin1String(k.man)),
                                head + QVariantList{billQty, billMoney, d.discount});
            break;
        case Family::Stock:
            ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, %2, IsSH, BillQty, BillMoney) VALUES (?, ?, ?, ?, ?, ?)")
                                        .arg(table, QLatin1String(k.man)),
                                head + QVariantList{billQty, billMoney});
            break;
        case Family::Money:
            ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, %2, IsSH, UnitCode, TheUnit, GetedMoney)"
                                                   " VALUES (?, ?, ?, ?, 'K00001', '甲公司', 0)")
                                        .arg(table, QLatin1String(k.man)),
                                head);
            break;
        }
        // Line numbers restart at 1 in each document.
        int sh = 0;
        for (const Line &l : d.lines) {
            ++sh;
            // Money lines record only ThisGet, against the fixed business code 'SX.0'. The Order
            // branch adds SpDHQty, and the other families insert the same goods columns without
            // it.
            if (k.family == Family::Money)
                ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, BusBillCode, ThisGet) VALUES (?, ?, 'SX.0', ?)").arg(table),
                                    {d.code, sh, l.money});
            else if (k.family == Family::Order)
                ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpKg, SpDw, SpColor, SpQty, SpMoney, SpDHQty)"
                                                       " VALUES (?, ?, ?, '螺丝', 'M3', '个', ?, ?, ?, ?)").arg(table),
                                    {d.code, sh, QString::fromLatin1(l.spCode), QString::fromUtf8(l.color), l.qty, l.money, l.done});
            else
                ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpName, SpKg, SpDw, SpColor, SpQty, SpMoney)"
                                                       " VALUES (?, ?, ?, '螺丝', 'M3', '个', ?, ?, ?)").arg(table),
                                    {d.code, sh, QString::fromLatin1(l.spCode), QString::fromUtf8(l.color), l.qty, l.money});
        }
    }
    return ok;
}

// Accepts a catalogue name. catalogue shows that every name in kinds() resolves.
const Query::Report &report(const char *name)
{
    const Query::Report *r = Query::find(QString::fromLatin1(name));
    Q_ASSERT(r);
    return *r;
}

// rows is -1 when the source cannot be built or loaded, which fails the rows > 0 check. sums holds
// only columns flagged for summing, keyed by field.
struct Totals
{
    int rows = 0;
    QHash<QString, Money> sums; // by field
};

// The grouping's rows and its footer sums, as the page computes them.
Totals totals(Tdm &dm, const Query::Report &r, const Query::Params &p)
{
    Totals t;
    // p.shape picks the grouping and p.audit the audit state. A failure is logged and reported as
    // rows = -1.
    const Result<ListSource> src = Query::source(r, p, dm.dialect());
    if (!src) {
        qWarning("%s", qPrintable(src.error()));
        t.rows = -1;
        return t;
    }
    ListModel model(dm);
    // Checks the model's consistency throughout the reload below.
    QAbstractItemModelTester tester(&model);
    const Query::Shape &shape = r.shape(p.shape);
    // Columns must be set before the source, and reload must succeed before ensureTotals and
    // columnSum give footer sums.
    model.setColumns(shape.columns);
    model.setSource(*src);
    if (!model.reload().ok()) {
        t.rows = -1;
        return t;
    }
    model.ensureTotals();
    t.rows = model.rowCount();
    // A grouping without a Discount column leaves that key out, which groupingsAgree relies on.
    for (const ListColumn &c : shape.columns)
        if (c.sum)
            t.sums.insert(c.field, model.columnSum(model.columnOf(c.field)));
    return t;
}

// Finds the column by field name. It returns an invalid QVariant when the field is absent or when
// the row is past the end.
QVariant cell(const Query::Rows &rows, int row, const QString &field)
{
    for (int i = 0; i < rows.columns.size(); ++i)
        if (rows.columns.at(i).field == field)
            return rows.values.value(row).value(i);
    return {};
}

} // namespace

void TestCountReports::catalogue()
{
    for (const Kind &k : kinds()) {
        const Query::Report &r = report(k.report);
        QVERIFY(r.pageClass.startsWith(QStringLiteral("Tfrm")));
        QVERIFY(r.menuItem.startsWith(QStringLiteral("mm")));
        QVERIFY(r.errorPrefix.endsWith(QStringLiteral("请重试：")));
        QVERIFY(r.errorIsWarning);
        // Count pages neither open a document nor print.
        QVERIFY(r.viewField.isEmpty());
        QVERIFY(r.printKind.isEmpty());
        // Trade and Order reports have three groupings, the others two. For sales these are
        // partner, employee and goods, as the captions below show.
        QCOMPARE(r.shapes.size(), k.family == Family::Trade || k.family == Family::Order ? 3 : 2);
        // Lookup by page class must return the very same entry, so the addresses are compared.
        QCOMPARE(Query::find(r.pageClass), &r);
    }
    const Query::Report &sales = report("sales-delivery-count");
    QCOMPARE(sales.caption, QStringLiteral("销售出库单统计报表"));
    QCOMPARE(sales.shapes.at(0).caption, QStringLiteral("按销售客户统计"));
    QCOMPARE(sales.shapes.at(1).caption, QStringLiteral("按经手人统计"));
    QCOMPARE(sales.shapes.at(2).caption, QStringLiteral("按商品统计"));
    QStringList captions;
    for (const ListColumn &c : sales.shapes.at(0).columns)
        captions.append(c.caption);
    QCOMPARE(captions, QStringList({QStringLiteral("客户编码"), QStringLiteral("客户名称"), QStringLiteral("销售总数量"),
                                    QStringLiteral("销售总金额"), QStringLiteral("优惠总金额")}));
    QCOMPARE(report("purchase-order-count").shapes.at(0).caption, QStringLiteral("按供应商统计"));
    QCOMPARE(report("other-receipt-count").shapes.at(0).caption, QStringLiteral("按经手人统计"));
    QCOMPARE(report("sales-receipt-count").shapes.at(0).columns.last().caption, QStringLiteral("收款总额"));
    QCOMPARE(report("purchase-payment-count").shapes.at(0).columns.first().caption, QStringLiteral("供应商编码"));
}

void TestCountReports::groupingsAgree_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<int>("kind");
    for (Engine e : TestDatabases::allEngines())
        for (int i = 0; i < kinds().size(); ++i)
            QTest::newRow(QByteArray(TestDatabases::engineName(e)) + ' ' + kinds().at(i).report) << e << i;
}

// Every grouping of a report gives the same grand totals for each audit
// choice: the documents of the date range (the last day's evening
// included) in that audit state, their lines' quantities and amounts, and
// in the partner and employee groupings each document's discount once.
void TestCountReports::groupingsAgree()
{
    QFETCH(Engine, engine);
    QFETCH(int, kind);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const Kind &k = kinds().at(kind);
    QVERIFY(seed(dm, k));
    const Query::Report &r = report(k.report);
    // Money: audited 100-30=70, unaudited 40, all 110. Others: audited quantity 2+3, amount 20+30,
    // arrived 1+6, discount 5; unaudited 5, 50, 0, 1; all the sums of both. Last year's document
    // is in none of them.
    struct Expect { Query::Audit audit; int qty, amount, done, discount; };
    const QList<Expect> expected = k.family == Family::Money
        ? QList<Expect>{{Query::Audit::Audited, 0, 70, 0, 0}, {Query::Audit::Unaudited, 0, 40, 0, 0},
                        {Query::Audit::All, 0, 110, 0, 0}}
        : QList<Expect>{{Query::Audit::Audited, 5, 50, 7, 5}, {Query::Audit::Unaudited, 5, 50, 0, 1},
                        {Query::Audit::All, 10, 100, 7, 6}};
    for (const Expect &e : expected) {
        // Each grouping of the report must reach the same grand totals.
        for (int shape = 0; shape < r.shapes.size(); ++shape) {
            Query::Params p = thisMonth();
            p.audit = e.audit;
            p.shape = shape;
            const Totals t = totals(dm, r, p);
            const QByteArray what = r.shapes.at(shape).caption.toUtf8() + " audit " + QByteArray::number(int(e.audit));
            QVERIFY2(t.rows > 0, what.constData());
            QVERIFY2(t.sums.value(QStringLiteral("Amount")) == Money::fromInt(e.amount), what.constData());
            // Money reports have no quantity, so only the amount is compared.
            if (k.family == Family::Money)
                continue;
            QVERIFY2(t.sums.value(QStringLiteral("Qty")) == Money::fromInt(e.qty), what.constData());
            if (k.family == Family::Order) {
                QVERIFY2(t.sums.value(QStringLiteral("DoneQty")) == Money::fromInt(e.done), what.constData());
                // Open is ordered less arrived. For audited documents that is 5-7=-2, a negative
                // total.
                QVERIFY2(t.sums.value(QStringLiteral("OpenQty")) == Money::fromInt(e.qty - e.done), what.constData());
            }
            // The goods grouping has no discount: it belongs to no line.
            if (t.sums.contains(QStringLiteral("Discount")))
                QVERIFY2(t.sums.value(QStringLiteral("Discount")) == Money::fromInt(e.discount), what.constData());
        }
    }
}

void TestCountReports::examples()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    // The three kinds use different tables, so seeding them into one account set keeps their
    // documents apart.
    for (const char *kind : {"sales-delivery-count", "purchase-order-count", "sales-receipt-count"})
        for (const Kind &k : kinds())
            if (QLatin1String(k.report) == QLatin1String(kind))
                QVERIFY(seed(dm, k));

    // On failure, logs the error and returns empty rows, so the comparisons that follow fail
    // instead of reading a missing result.
    auto run = [&](const char *name, int shape, Query::Audit audit) {
        Query::Params p = thisMonth();
        p.shape = shape;
        p.audit = audit;
        const Result<Query::Rows> rows = Query::run(dm, report(name), p);
        if (!rows)
            qWarning("%s", qPrintable(rows.error()));
        return rows ? *rows : Query::Rows();
    };
    // All documents: the partner's audited and unaudited deliveries together.
    Query::Rows rows = run("sales-delivery-count", 0, Query::Audit::All);
    QCOMPARE(rows.values.size(), 1);
    QCOMPARE(cell(rows, 0, QStringLiteral("UnitCode")).toString(), QStringLiteral("K00001"));
    QCOMPARE(cell(rows, 0, QStringLiteral("Qty")).toDouble(), 10.0);
    QCOMPARE(cell(rows, 0, QStringLiteral("Discount")).toDouble(), 6.0);
    // One row per employee.
    QCOMPARE(run("sales-delivery-count", 1, Query::Audit::All).values.size(), 2);
    // By goods: the same goods in two colours gives two rows.
    rows = run("sales-delivery-count", 2, Query::Audit::Audited);
    QCOMPARE(rows.values.size(), 2);
    QCOMPARE(cell(rows, 0, QStringLiteral("SpCode")).toString(), QStringLiteral("S00001"));
    QCOMPARE(cell(rows, 1, QStringLiteral("SpCode")).toString(), QStringLiteral("S00001"));
    QVERIFY(cell(rows, 0, QStringLiteral("SpColor")) != cell(rows, 1, QStringLiteral("SpColor")));
    // Orders: ordered less arrived, negative where more arrived.
    rows = run("purchase-order-count", 2, Query::Audit::Audited);
    QCOMPARE(rows.values.size(), 2);
    double open = 0;
    for (int i = 0; i < rows.values.size(); ++i)
        open += cell(rows, i, QStringLiteral("OpenQty")).toDouble();
    QCOMPARE(open, -2.0);
    bool negative = false;
    for (int i = 0; i < rows.values.size(); ++i)
        negative |= cell(rows, i, QStringLiteral("OpenQty")).toDouble() < 0;
    QVERIFY(negative);
    // An order line nothing has arrived for yet: all of it is open.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO CKJHD (BillCode, dDate, JhMan, IsSH, UnitCode, TheUnit)"
                                             " VALUES ('CKJHD.9', ?, '王五', 1, 'K00009', '丙公司')"),
                          {dm.dialect().dateValue(thisMonth().begin)}));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO CKJHD_2 (BillCode, SH, SpCode, SpName, SpQty, SpMoney)"
                                             " VALUES ('CKJHD.9', 1, 'S00009', '垫片', 4, 8)")));
    // Shape 0 groups by partner and shape 2 by goods. Each must show exactly one row for the new
    // order.
    for (int shape : {0, 2}) {
        rows = run("purchase-order-count", shape, Query::Audit::Audited);
        const QString key = shape == 0 ? QStringLiteral("UnitCode") : QStringLiteral("SpCode");
        const QString value = shape == 0 ? QStringLiteral("K00009") : QStringLiteral("S00009");
        int found = 0;
        for (int i = 0; i < rows.values.size(); ++i) {
            if (cell(rows, i, key).toString() != value)
                continue;
            ++found;
            QCOMPARE(cell(rows, i, QStringLiteral("DoneQty")).toDouble(), 0.0);
            QCOMPARE(cell(rows, i, QStringLiteral("OpenQty")).toDouble(), 4.0);
        }
        QCOMPARE(found, 1);
    }
    // Receipts: the lines' amounts, a settled return reducing them; last
    // year's receipt and the unaudited one are not among the audited.
    rows = run("sales-receipt-count", 0, Query::Audit::Audited);
    QCOMPARE(rows.values.size(), 1);
    QCOMPARE(cell(rows, 0, QStringLiteral("Amount")).toDouble(), 70.0);
    // Shape 1 groups by employee; the only unaudited receipt belongs to 李四.
    rows = run("sales-receipt-count", 1, Query::Audit::Unaudited);
    QCOMPARE(rows.values.size(), 1);
    QCOMPARE(cell(rows, 0, QStringLiteral("Man")).toString(), QStringLiteral("李四"));
}

QTEST_GUILESS_MAIN(TestCountReports)
#include "tst_countreports.moc"
