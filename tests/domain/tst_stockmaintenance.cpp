// The stock page's maintenance: costs per row, deleting a stock row, and the
// recompute of quantities from the audited documents.
#include "DocumentFixture.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/DocumentService.h"
#include "domain/integrity/IntegrityCheck.h"
#include "domain/stock/StockMaintenance.h"

#include <QTest>

using namespace DocumentFixture;
using TestDatabases::Engine;
using StockMaintenance::RowKey;

class TestStockMaintenance : public QObject
{
    Q_OBJECT
private slots:
    void costs_data();
    void costs();
    void deleteRow_data();
    void deleteRow();
    void recompute_data() { TestDatabases::engineRows(); }
    void recompute();
};

namespace {

// Writes a StockInfo row straight into the table, bypassing documents. The code serves as both
// SpCode and SpName, and count and cost are passed as text.
bool stockRow(Tdm &dm, int warehouse, const QString &code, const QString &count, const QString &cost)
{
    return TestSql::exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpCount, SpMoney) VALUES (?, ?, ?, ?, ?)"),
                         {warehouse, code, code, count, cost});
}

// Renders the row's cost to two decimals, or "none" when the row is missing, so every case
// compares plain strings.
QString costText(Tdm &dm, int warehouse, const QString &code)
{
    const auto s = stockOf(dm, warehouse, code);
    return s ? s->cost.toString(2) : QStringLiteral("none");
}

} // namespace

// The seeded costs are 5 in warehouse 1 and 6 in warehouse 2. A refused action therefore expects
// "5.00" and "6.00", and warehouse 2 stays at "6.00" in every case.
void TestStockMaintenance::costs_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("main"); // costs after, warehouse 1 and 2
    QTest::addColumn<QString>("second");
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        QTest::newRow(n + " typed cost sets only its row") << e << "typed" << "7.5" << true << "7.50" << "6.00";
        QTest::newRow(n + " negative cost refused") << e << "typed" << "-1" << false << "5.00" << "6.00";
        QTest::newRow(n + " letters refused") << e << "typed" << "abc" << false << "5.00" << "6.00";
        // Text that carries an SQL fragment must be rejected as not a number, leaving both costs
        // as seeded.
        QTest::newRow(n + " SQL text is no number") << e << "typed" << "1, SpCount=0" << false << "5.00" << "6.00";
        // 8.00 matches none of the purchase lines seeded in costs() (4, 9, 11, 13), so this action
        // does not take its price from those documents.
        QTest::newRow(n + " purchase price in the row's warehouse only") << e << "price" << "" << true << "8.00" << "6.00";
        // The expected 9.00 comes from JH.2. JH.1 is older at 4, JH.3 goes into warehouse 2 at 11,
        // and JH.4 is newer at 13 but has IsSH 0.
        QTest::newRow(n + " last audited purchase of the warehouse") << e << "last" << "" << true << "9.00" << "6.00";
    }
}

void TestStockMaintenance::costs()
{
    QFETCH(Engine, engine);
    QFETCH(QString, action);
    QFETCH(QString, typed);
    QFETCH(bool, succeeds);
    QFETCH(QString, main);
    QFETCH(QString, second);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    QVERIFY(stockRow(dm, MainWarehouse, goods(1), "3", "5"));
    QVERIFY(stockRow(dm, SecondWarehouse, goods(1), "4", "6"));
    // An audited purchase at 9 into the main warehouse, an older one at 4,
    // and one into the second warehouse at 11.
    QVERIFY(TestSql::exec(dm, QStringLiteral(
        "INSERT INTO CKJH (BillCode, dDate, CKid, IsSH, InputDate) VALUES"
        " ('JH.1', '2026-01-01', 1, 1, '2026-01-01 08:00:00'), ('JH.2', '2026-01-02', 1, 1, '2026-01-02 08:00:00'),"
        " ('JH.3', '2026-01-03', 2, 1, '2026-01-03 08:00:00'), ('JH.4', '2026-01-04', 1, 0, '2026-01-04 08:00:00')")));
    // Line prices follow the bills in order: JH.1 at 4, JH.2 at 9, JH.3 at 11, JH.4 at 13. Every
    // line carries SH 1 and quantity 1.
    QVERIFY(TestSql::exec(dm, QStringLiteral(
        "INSERT INTO CKJH_2 (BillCode, SH, SpCode, SpQty, JKPrice) VALUES ('JH.1', 1, ?, 1, 4), ('JH.2', 1, ?, 1, 9),"
        " ('JH.3', 1, ?, 1, 11), ('JH.4', 1, ?, 1, 13)"), {goods(1), goods(1), goods(1), goods(1)}));
    // Only the warehouse-1 row is passed to each action, which is why the warehouse-2 cost must
    // never change.
    const RowKey row{MainWarehouse, goods(1)};
    bool ok = false;
    if (action == u"typed")
        ok = StockMaintenance::setCost(dm, row, typed).ok();
    else if (action == u"price")
        ok = StockMaintenance::setCostToPurchasePrice(dm, {row}).ok();
    else {
        const Result<int> changed = StockMaintenance::setCostToLastPurchase(dm, {row});
        // The last-purchase action counts as success only when it reports exactly one changed row.
        ok = changed.ok() && *changed == 1;
    }
    QCOMPARE(ok, succeeds);
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), main);
    QCOMPARE(costText(dm, SecondWarehouse, goods(1)), second);
}

void TestStockMaintenance::deleteRow_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("count");
    // "table column" names the document table and the column that points at a warehouse. The value
    // "other" instead puts the document on warehouse 2.
    QTest::addColumn<QString>("document"); // "" or table + warehouse columns
    QTest::addColumn<bool>("deleted");
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        QTest::newRow(n + " unused and empty") << e << "0" << "" << true;
        // A nonzero count, positive or negative, blocks deletion even when no document uses the
        // row.
        QTest::newRow(n + " quantity on hand") << e << "2" << "" << false;
        QTest::newRow(n + " negative quantity") << e << "-1" << "" << false;
        QTest::newRow(n + " transfer out of it") << e << "0" << "CKDB OutCK" << false;
        QTest::newRow(n + " transfer into it") << e << "0" << "CKDB InCK" << false;
        QTest::newRow(n + " unaudited purchase order") << e << "0" << "CKJHD CKid" << false;
        QTest::newRow(n + " stock take") << e << "0" << "KCPD CKid" << false;
        // An unaudited delivery that refers to warehouse 2 does not block deleting the warehouse-1
        // row.
        QTest::newRow(n + " other warehouse's delivery") << e << "0" << "SXCH other" << true;
    }
}

void TestStockMaintenance::deleteRow()
{
    QFETCH(Engine, engine);
    QFETCH(QString, count);
    QFETCH(QString, document);
    QFETCH(bool, deleted);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    QVERIFY(stockRow(dm, MainWarehouse, goods(1), count, "5"));
    if (!document.isEmpty()) {
        // Splits "CKDB OutCK" into the table "CKDB" and the column "OutCK".
        const QString table = document.section(u' ', 0, 0);
        const QString column = document.section(u' ', 1, 1);
        if (column == u"other") {
            QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, CKid, IsSH) VALUES ('D.1', 2, 0)").arg(table)));
        } else if (table == u"CKDB") {
            // The other side of the transfer is the second warehouse.
            const QString other = column == u"OutCK" ? QStringLiteral("InCK") : QStringLiteral("OutCK");
            // The tested column gets warehouse 1 and the opposite column gets warehouse 2, so only
            // one side of the transfer touches the row under test.
            QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO CKDB (BillCode, %1, %2, IsSH) VALUES ('D.1', 1, 2, 0)").arg(column, other)));
        } else {
            QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, %2, IsSH) VALUES ('D.1', 1, 0)").arg(table, column)));
        }
        // The detail table is the header table plus "_2". It gets one line for goods(1) under the
        // same bill code, so the document really involves this item.
        QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO %1_2 (BillCode, SH, SpCode, SpQty) VALUES ('D.1', 1, ?, 1)").arg(table),
                              {goods(1)}));
    }
    const RowKey row{MainWarehouse, goods(1)};
    const Status s = StockMaintenance::deleteRow(dm, row);
    QCOMPARE(s.ok(), deleted);
    // The row must remain exactly when deletion was refused, and a refusal must carry a message.
    QCOMPARE(stockOf(dm, MainWarehouse, goods(1)).has_value(), !deleted);
    if (!deleted)
        QVERIFY(!s.error().isEmpty());
}

void TestStockMaintenance::recompute()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    // Goods 1 should end at 10 − 3 = 7, goods 2 at 2, and goods 3 in warehouse 2 at 0. The
    // unaudited delivery of 4 does not count.
    DocumentService service(dm);
    // Audited: 10 in at 8, 3 out; a delivery of 4 stays unaudited.
    Document in = makeDocument(dm, DocumentKinds::purchaseReceipt(), MainWarehouse, {{goods(1), "10", "8"}, {goods(2), "2", "8"}});
    QVERIFY(service.saveNewAndAudit(in).audit.ok());
    Document out = makeDocument(dm, DocumentKinds::salesDelivery(), MainWarehouse, {{goods(1), "3", "12"}});
    QVERIFY(service.saveNewAndAudit(out).audit.ok());
    Document open = makeDocument(dm, DocumentKinds::salesDelivery(), SecondWarehouse, {{goods(3), "4", "12"}});
    QVERIFY(service.saveNew(open).ok());
    // Damage: wrong quantities, and a row no audited document moved.
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE StockInfo SET SpCount=99 WHERE SpCode=?"), {goods(1)}));
    // A hand-made row (count 5, cost 2) that no audited document explains; recompute must bring
    // both count and cost to zero.
    QVERIFY(stockRow(dm, SecondWarehouse, goods(3), "5", "2"));
    const auto before = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY(before.ok());
    // The check itself must run, yet it must report problems, which proves the damage is
    // detectable before the repair.
    QVERIFY(!before->ok());

    const auto outcome = StockMaintenance::recompute(dm);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
    // Three stock rows exist. Only goods 1 (99 to 7) and goods 3 (5 to 0) change; goods 2 already
    // held its correct count of 2.
    QCOMPARE(outcome->rows, 3);
    QCOMPARE(outcome->changed, 2);
    QCOMPARE(stockOf(dm, MainWarehouse, goods(1))->count, Money::fromInt(7));
    QCOMPARE(stockOf(dm, MainWarehouse, goods(2))->count, Money::fromInt(2));
    QCOMPARE(stockOf(dm, SecondWarehouse, goods(3))->count, Money());
    QCOMPARE(stockOf(dm, SecondWarehouse, goods(3))->cost, Money());
    const auto after = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY(after.ok());
    QString findings;
    // Collects every finding into one text so that a failing check shows what it found.
    for (const auto &f : after->findings)
        findings += f.line() + u'\n';
    QVERIFY2(after->ok(), qPrintable(findings));
    // Nothing left to mend: a second run changes nothing.
    QCOMPARE(StockMaintenance::recompute(dm)->changed, 0);
}

QTEST_GUILESS_MAIN(TestStockMaintenance)
#include "tst_stockmaintenance.moc"
