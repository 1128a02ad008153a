// The figures of the home page's "经营概况" over a small set of documents,
// on both engines: sales per day over 30 days (audited deliveries less
// returns, after the discount), the month's best customers, stock value per
// warehouse, and the same read on a connection of its own.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "reports/home/HomeFigures.h"

#include <QTest>

using TestDatabases::Engine;

class TestHomeFigures : public QObject
{
    Q_OBJECT
private slots:
    void figures_data() { TestDatabases::engineRows(); }
    void figures();
    void empty_data() { TestDatabases::engineRows(); }
    void empty();
};

namespace {

const QDate Today(2026, 6, 15);

// Dates are stored as the program stores them (the dialect's values).
bool seed(Tdm &dm)
{
    bool ok = TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName) VALUES"
                                               " ('K00001', '甲公司'), ('K00002', '乙公司'), ('K00003', '丙公司')"));
    struct Doc { const char *table, *code, *unit; QDateTime date; int bill, discount, audited; };
    const QList<Doc> docs = {
        {"SXCH", "SX.1", "K00001", QDateTime(QDate(2026, 6, 15), QTime(0, 0)), 1000, 100, 1},
        {"SXCH", "SX.2", "K00002", QDateTime(QDate(2026, 6, 1), QTime(0, 0)), 500, 0, 1},
        {"SXTH", "ST.1", "K00001", QDateTime(QDate(2026, 6, 10), QTime(0, 0)), 200, 0, 1},
        {"SXCH", "SX.3", "K00002", QDateTime(QDate(2026, 6, 15), QTime(0, 0)), 300, 0, 0},  // not audited
        {"SXCH", "SX.4", "K00003", QDateTime(QDate(2026, 5, 20), QTime(0, 0)), 400, 0, 1},  // last month, within 30 days
        {"SXCH", "SX.5", "K00003", QDateTime(QDate(2026, 5, 10), QTime(0, 0)), 100, 0, 1},  // before the 30 days
        {"SXCH", "SX.6", "K00001", QDateTime(QDate(2026, 6, 15), QTime(16, 30)), 50, 0, 1},
    };
    for (const Doc &d : docs)
        ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, BillMoney, NotGetMoney, GetedMoney, IsSH)"
                                               " VALUES (?, ?, ?, 'x', ?, ?, 0, ?)")
                                    .arg(QLatin1String(d.table)),
                            {QString::fromLatin1(d.code), dm.dialect().dateTimeValue(d.date), QString::fromLatin1(d.unit), d.bill, d.discount, d.audited});
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '分仓库')"));
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney) VALUES"
                                           " (1, 'S00001', 'a', 10, 8), (2, 'S00001', 'a', 5, 2), (1, 'S00002', 'b', 2, 0.5)"));
    return ok;
}

} // namespace

void TestHomeFigures::figures()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seed(dm));

    const auto sales = HomeFigures::dailySales(dm.ADOCon(), dm.dialect(), Today);
    QVERIFY2(sales.ok(), qPrintable(sales.error()));
    QCOMPARE(sales->size(), HomeFigures::SalesDays);
    QCOMPARE(sales->first().day, QDate(2026, 5, 17));
    QCOMPARE(sales->last().day, Today);
    QHash<QDate, Money> byDay;
    Money total;
    for (const HomeFigures::DayAmount &d : *sales) {
        byDay.insert(d.day, d.amount);
        total += d.amount;
    }
    // The day's delivery after its discount, and the later one that day.
    QCOMPARE(byDay.value(Today), Money::fromInt(950));
    QCOMPARE(byDay.value(QDate(2026, 6, 10)), Money::fromInt(-200)); // the return
    QCOMPARE(byDay.value(QDate(2026, 6, 1)), Money::fromInt(500));
    QCOMPARE(byDay.value(QDate(2026, 5, 20)), Money::fromInt(400));
    QCOMPARE(total, Money::fromInt(1650));

    const auto top = HomeFigures::topCustomers(dm.ADOCon(), dm.dialect(), Today);
    QVERIFY2(top.ok(), qPrintable(top.error()));
    QCOMPARE(top->size(), 2); // nothing of 丙公司 this month
    QCOMPARE(top->at(0).name, QStringLiteral("甲公司"));
    QCOMPARE(top->at(0).amount, Money::fromInt(750));
    QCOMPARE(top->at(1).name, QStringLiteral("乙公司"));
    QCOMPARE(top->at(1).amount, Money::fromInt(500));
    const auto first = HomeFigures::topCustomers(dm.ADOCon(), dm.dialect(), Today, 1);
    QVERIFY(first.ok());
    QCOMPARE(first->size(), 1);

    const auto stock = HomeFigures::stockValue(dm.ADOCon());
    QVERIFY2(stock.ok(), qPrintable(stock.error()));
    QCOMPARE(stock->size(), 2);
    QCOMPARE(stock->at(0).amount, Money::fromInt(81));
    QCOMPARE(stock->at(1).name, QStringLiteral("分仓库"));
    QCOMPARE(stock->at(1).amount, Money::fromInt(10));

    // The same on a connection of its own (what the home page's worker runs).
    const auto all = HomeFigures::computeOwnConnection(dm.connectionConfig(), Today);
    QVERIFY2(all.ok(), qPrintable(all.error()));
    QCOMPARE(all->dailySales.size(), HomeFigures::SalesDays);
    QCOMPARE(all->topCustomers.size(), 2);
    QCOMPARE(all->stockValue.size(), 2);
}

void TestHomeFigures::empty()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const auto all = HomeFigures::compute(dm.ADOCon(), dm.dialect(), Today);
    QVERIFY2(all.ok(), qPrintable(all.error()));
    QCOMPARE(all->dailySales.size(), HomeFigures::SalesDays);
    for (const HomeFigures::DayAmount &d : all->dailySales)
        QCOMPARE(d.amount, Money());
    QVERIFY(all->topCustomers.isEmpty());
}

QTEST_GUILESS_MAIN(TestHomeFigures)
#include "tst_homefigures.moc"
