// Lookups, reminder counts, calculated money fields and footer sums of the
// data module, on both engines.
#include "EngineRows.h"
#include "SharedAccountSets.h"
#include "TestDatabases.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using TestDatabases::Engine;
using TestDatabases::engineName;
using TestDatabases::engineRows;

namespace {

Money m(const char *text)
{
    return Money::fromString(QString::fromLatin1(text));
}

// Runs an INSERT with named values; money goes in as exact text.
bool insert(Tdm &dm, const QString &table, const QVariantMap &values)
{
    // Builds the column list and the matching placeholder list in one pass over the map. The
    // prepare and bind loops both walk the same QVariantMap in key order, so names and
    // placeholders line up. For example, {"CKName": "x"} gives INSERT INTO ZlCKInfo (CKName)
    // VALUES (:CKName).
    QStringList names, params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names.append(it.key());
        params.append(u':' + it.key());
    }
    QSqlQuery q = dm.query();
    // The table and column names go into the SQL text as they are; only the values are bound.
    q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), params.join(u',')));
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QVariant v = it.value();
        // A value stored as Money is unwrapped through toVariant(), so the driver receives Money's
        // own variant form. Every other variant is bound unchanged. This includes a typed null
        // QVariant, which makes the column NULL.
        q.bindValue(u':' + it.key(), v.canConvert<Money>() && v.typeId() == qMetaTypeId<Money>()
                                         ? v.value<Money>().toVariant()
                                         : v);
    }
    // A failed exec is only logged here; the caller learns of it through the return value.
    if (!q.exec())
        qWarning() << q.lastError().text();
    // The result comes from lastError() rather than from exec(), so a failed prepare also returns
    // false.
    return q.lastError().type() == QSqlError::NoError;
}

// Wraps Money in a QVariant whose type id is Money's, so that insert() recognises it and binds it
// through toVariant().
QVariant money(const char *text)
{
    return QVariant::fromValue(m(text));
}

// Stops at the first DELETE that fails and leaves the remaining tables untouched.
bool clear(Tdm &dm, const QStringList &tables)
{
    for (const QString &t : tables)
        if (!dm.query().exec(QStringLiteral("DELETE FROM %1").arg(t)))
            return false;
    return true;
}

// Returns the key of the first matching row, or -1 when the query fails or no row has that name.
// Callers check for a positive key before using it.
int idOf(Tdm &dm, const QString &table, const QString &keyColumn, const QString &nameColumn, const QString &name)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3=:n").arg(keyColumn, table, nameColumn));
    q.bindValue(QStringLiteral(":n"), name);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

} // namespace

// Each slot whose _data function calls engineRows() runs once for each engine row. Every run works
// on the account set m_sets keeps for that engine, so state left by one slot can reach the next.
class TestLookups : public QObject
{
    Q_OBJECT

    // Table-driven cases share one account set per engine and empty the
    // tables they use first.
    TestDatabases::SharedAccountSets m_sets;

private slots:
    // Releases the shared account sets after the last slot has run.
    void cleanupTestCase() { m_sets.clear(); }

    void warehouses_data() { engineRows(); }
    void warehouses();
    void classes_data() { engineRows(); }
    void classes();
    void stock_data();
    void stock();
    void haveValue_data() { engineRows(); }
    void haveValue();
    void stockWarning_data() { engineRows(); }
    void stockWarning();
    void openOrders_data() { engineRows(); }
    void openOrders();
    void reminderCounts_data() { engineRows(); }
    void reminderCounts();
    void caleField_data();
    void caleField();
    void footerSums_data() { engineRows(); }
    void footerSums();
};

void TestLookups::warehouses()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(clear(dm, {"ZlCKInfo"}));
    // The second name is stored with trailing spaces, so the lookups below must return it trimmed.
    QVERIFY(insert(dm, "ZlCKInfo", {{"CKName", "主仓库"}}));
    QVERIFY(insert(dm, "ZlCKInfo", {{"CKName", "北仓  "}}));
    const int main = idOf(dm, "ZlCKInfo", "ID", "CKName", "主仓库");
    const int north = idOf(dm, "ZlCKInfo", "ID", "CKName", "北仓  ");
    QVERIFY(main > 0 && north > 0);

    QCOMPARE(*dm.GetCKName(main), QStringLiteral("主仓库"));
    QCOMPARE(*dm.GetCKName(north), QStringLiteral("北仓"));
    // An unknown id is not an error: the result is ok and holds an empty string.
    QCOMPARE(*dm.GetCKName(north + 1000), QString());
    // GetCKInfo joins the id and the trimmed name as "id)name".
    QCOMPARE(*dm.GetCKInfo(north), QStringLiteral("%1)北仓").arg(north));
    QCOMPARE(*dm.GetCKInfo(-5), QString());

    // GetDefaultCK finds the default warehouse by name in the settings and returns it in the same
    // "id)name" form. A name with no matching row, or an empty setting, gives an empty string.
    dm.settings().DefaultCK = QStringLiteral("主仓库");
    QCOMPARE(*dm.GetDefaultCK(), QStringLiteral("%1)主仓库").arg(main));
    dm.settings().DefaultCK = QStringLiteral("没有这个仓库");
    QCOMPARE(*dm.GetDefaultCK(), QString());
    dm.settings().DefaultCK.clear();
    QCOMPARE(*dm.GetDefaultCK(), QString());
}

void TestLookups::classes()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(clear(dm, {"ZlSpClass", "ZlCustomClass"}));
    // Stored with a space on each side, so the code-and-name result must come back trimmed.
    QVERIFY(insert(dm, "ZlSpClass", {{"ParentID", 0}, {"ClassName", " 饮料 "}}));
    QVERIFY(insert(dm, "ZlCustomClass", {{"ParentID", 0}, {"ClassName", "批发客户"}}));
    const int drinks = idOf(dm, "ZlSpClass", "MainID", "ClassName", " 饮料 ");
    const int wholesale = idOf(dm, "ZlCustomClass", "MainID", "ClassName", "批发客户");

    QCOMPARE(*dm.GetZlClassCodeAndName("ZlSpClass", drinks), QStringLiteral("%1)饮料").arg(drinks));
    // The class table name is matched without regard to case.
    QCOMPARE(*dm.GetZlClassCodeAndName("zlcustomclass", wholesale), QStringLiteral("%1)批发客户").arg(wholesale));
    QCOMPARE(*dm.GetZlClassCodeAndName("ZlSpClass", drinks + 100), QString());
    // Only class tables are accepted; a goods table gives an error instead of a lookup.
    QVERIFY(!dm.GetZlClassCodeAndName("ZlSpInfo", drinks).ok());
    // A table name carrying a second statement is refused. The count query below confirms that
    // ZlSpClass still exists afterwards.
    QVERIFY(!dm.GetZlClassCodeAndName("ZlSpClass WHERE 1=1; DROP TABLE ZlSpClass --", drinks).ok());
    QVERIFY(dm.query().exec("SELECT count(*) FROM ZlSpClass"));
}

void TestLookups::stock_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("spCode");
    QTest::addColumn<int>("warehouse");
    QTest::addColumn<Money>("cost");
    // Costs are written as decimal text and turned into Money with m(), so the expected values are
    // exact.
    struct Case { const char *name; const char *code; int ck; const char *cost; };
    // Stock: warehouse 1 holds S1 3 at 12.3456, S2 10 at 8, S3 4.9999;
    // warehouse 2 holds S1 with an empty count.
    const QList<Case> cases = {
        {"stocked", "S1", 1, "12.3456"},
        {"another goods", "S2", 1, "8"},
        {"stocked at no cost", "S3", 1, "0"},
        {"never stocked there", "S2", 2, "0"},
        {"unknown goods", "S9", 1, "0"},
        {"empty cost is zero", "S1", 2, "0"},
        {"code is trimmed", " S1 ", 1, "12.3456"},
    };
    // Makes one row for each engine and case pair, named "engine: case".
    for (Engine e : TestDatabases::allEngines())
        for (const Case &c : cases)
            QTest::addRow("%s: %s", engineName(e), c.name)
                << e << QString::fromLatin1(c.code) << c.ck << m(c.cost);
}

void TestLookups::stock()
{
    QFETCH(Engine, engine);
    QFETCH(QString, spCode);
    QFETCH(int, warehouse);
    QFETCH(Money, cost);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(clear(dm, {"StockInfo"}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "S1"}, {"SpCount", money("3")}, {"SpMoney", money("12.3456")}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "S2"}, {"SpCount", money("10")}, {"SpMoney", money("8")}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "S3"}, {"SpCount", money("4.9999")}, {"SpMoney", money("0")}}));
    // Inserts a row with a null SpCount. The UPDATE below then sets both amounts to NULL, which is
    // what the "empty cost is zero" case reads.
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 2}, {"SpCode", "S1"}, {"SpCount", QVariant(QMetaType(QMetaType::QString))}}));
    QVERIFY(dm.query().exec("UPDATE StockInfo SET SpCount=NULL, SpMoney=NULL WHERE StockID=2"));

    // The expected values show GetCosPrice returning the stored SpMoney of that goods and
    // warehouse. A missing row and a NULL amount both give zero rather than an error, and the code
    // is trimmed before the lookup.
    const Result<Money> price = dm.GetCosPrice(spCode, warehouse);
    QVERIFY2(price.ok(), qPrintable(price.error()));
    QCOMPARE(*price, cost);
}

void TestLookups::haveValue()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(clear(dm, {"ZlSpInfo"}));
    QVERIFY(insert(dm, "ZlSpInfo", {{"SpCode", "S00001"}, {"SpName", "可乐"}, {"ClassID", 7}}));
    // expected is 1 for found, 0 for not found, and -1 when the call must fail.
    struct Case { const char *table, *column, *value; int expected; }; // -1: an error
    // The cases cover these rules. Table and column names are matched without regard to case, and
    // the value is trimmed. The integer ClassID matches the text "7". A value full of quotes is
    // compared as plain text and finds nothing. An unknown column, or a name with extra SQL
    // attached, is an error.
    const QList<Case> cases = {
        {"ZlSpInfo", "SpCode", "S00001", 1},
        {"zlspinfo", "spcode", "  S00001  ", 1},
        {"ZlSpInfo", "SpName", "可乐", 1},
        {"ZlSpInfo", "SpCode", "S00002", 0},
        {"ZlSpInfo", "ClassID", "7", 1},
        {"ZlSpInfo", "SpCode", "x' OR '1'='1", 0},
        {"ZlSpInfo", "NoSuchColumn", "S00001", -1},
        {"ZlSpInfo; DELETE FROM ZlSpInfo", "SpCode", "S00001", -1},
        {"ZlSpInfo", "SpCode FROM ZlSpInfo --", "S00001", -1},
    };
    for (const Case &c : cases) {
        const Result<bool> got = dm.HaveValue(c.table, c.column, QString::fromUtf8(c.value));
        const QString what = QStringLiteral("%1.%2 = %3").arg(c.table, c.column, QString::fromUtf8(c.value));
        // ok() must agree with whether an error was expected; the value is only checked when the
        // call succeeded.
        QVERIFY2(got.ok() == (c.expected >= 0), qPrintable(what));
        if (got.ok())
            QVERIFY2(*got == (c.expected == 1), qPrintable(what));
    }
    // Runs after all cases, so it shows that none of the injected text deleted the row.
    QCOMPARE(*dm.HaveValue("ZlSpInfo", "SpCode", "S00001"), true);
}

void TestLookups::stockWarning()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(clear(dm, {"ZlSpInfo", "StockInfo"}));
    // Both tables are empty here, so there is nothing to warn about and the result is false.
    QCOMPARE(*dm.IfShowStockWarning(), false);

    // The expected rows below treat a limit of 0 as no limit on that side: NOLIMIT at -4 is not
    // warned.
    QVERIFY(insert(dm, "ZlSpInfo", {{"SpCode", "LOW"}, {"SpName", "低"}, {"SpLow", 5.0}, {"SpHi", 0.0}}));
    QVERIFY(insert(dm, "ZlSpInfo", {{"SpCode", "HIGH"}, {"SpName", "高"}, {"SpLow", 0.0}, {"SpHi", 100.0}}));
    QVERIFY(insert(dm, "ZlSpInfo", {{"SpCode", "NOLIMIT"}, {"SpName", "无"}, {"SpLow", 0.0}, {"SpHi", 0.0}}));
    QVERIFY(insert(dm, "ZlSpInfo", {{"SpCode", "OK"}, {"SpName", "正常"}, {"SpLow", 1.0}, {"SpHi", 10.0}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "LOW"}, {"SpCount", money("3")}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 2}, {"SpCode", "LOW"}, {"SpCount", money("5")}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "HIGH"}, {"SpCount", money("150")}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "NOLIMIT"}, {"SpCount", money("-4")}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "OK"}, {"SpCount", money("5")}}));
    QVERIFY(insert(dm, "StockInfo", {{"StockID", 1}, {"SpCode", "GONE"}, {"SpCount", money("-1")}}));

    // IfShowStockWarning fills this query with the warned rows when it is given a pointer to it.
    QSqlQuery rows;
    const Result<bool> any = dm.IfShowStockWarning(&rows);
    QVERIFY2(any.ok(), qPrintable(any.error()));
    QVERIFY(*any);
    QStringList fields;
    // Field names are lowered before the comparison because engines may report their case
    // differently.
    for (int i = 0; i < rows.record().count(); ++i)
        fields.append(rows.record().fieldName(i).toLower());
    QCOMPARE(fields, QStringList({"spcode", "spname", "spkg", "spdw", "spcolor", "sppinpai", "splow", "sphi",
                                  "stockid", "spcount"}));
    QStringList warned;
    // seek(0) must succeed, since at least one row is expected. The do-while then reads every row
    // from the first.
    QVERIFY(rows.seek(0));
    do
        warned.append(QStringLiteral("%1/%2").arg(rows.value("StockID").toInt()).arg(rows.value("SpCode").toString()));
    while (rows.next());
    // Warnings are per warehouse. LOW is warned in warehouse 1 (3 is below 5) but not in warehouse
    // 2 (5 is not below 5). HIGH at 150 is above 100. OK at 5 lies inside 1..10. GONE has no goods
    // row, so it is left out.
    QCOMPARE(warned, QStringList({"1/HIGH", "1/LOW"}));
}

void TestLookups::openOrders()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(clear(dm, {"CKJHD", "SXCHD"}));
    auto order = [&](const char *table, const char *code, int audited, const char *unit, const char *qty,
                     const char *delivered) {
        // The person column is JhMan in CKJHD and SXMan in SXCHD; both hold the same name.
        const QString person = QString::fromLatin1(table) == "CKJHD" ? "JhMan" : "SXMan";
        return insert(dm, table, {{"BillCode", code}, {"IsSH", audited}, {"UnitCode", unit}, {"TheUnit", "单位"},
                                  {person, "张三"}, {"BillQty", money(qty)}, {"BillDHQty", money(delivered)},
                                  {"BillMoney", money("100")}});
    };
    QVERIFY(order("CKJHD", "JD.20160315-00001", 1, "K00001", "10", "4"));
    QVERIFY(order("CKJHD", "JD.20160315-00002", 1, "K00001", "10", "10"));
    QVERIFY(order("CKJHD", "JD.20160315-00003", 0, "K00001", "10", "0"));
    QVERIFY(order("CKJHD", "JD.20160315-00004", 1, "K00002", "5", "0"));
    QVERIFY(order("SXCHD", "SD.20160315-00001", 1, "K00001", "3", "0"));
    // Fully delivered, though 0.1 + 0.2 as REAL is not 0.3 bit for bit.
    QVERIFY(order("SXCHD", "SD.20160315-00002", 1, "K00001", "0.3", "0"));
    {
        QSqlQuery q = dm.query();
        // Stores 0.1 + 0.2 computed by the engine as the ordered quantity. The order must still
        // count as fully delivered against 0.3.
        QVERIFY(q.exec(QStringLiteral("UPDATE SXCHD SET BillQty = 0.1 + 0.2, BillDHQty = 0.3 "
                                      "WHERE BillCode = 'SD.20160315-00002'")));
    }

    // Collects the first column of every row. If seek(0) fails, meaning there are no rows, the
    // list is empty.
    auto codes = [](QSqlQuery &q) {
        QStringList out;
        if (q.seek(0))
            do
                out.append(q.value(0).toString());
            while (q.next());
        return out;
    };
    QSqlQuery rows;
    // For type 1 and unit K00001, only order 00001 is open. 00002 is fully delivered (10 of 10),
    // 00003 is not audited, and 00004 belongs to unit K00002.
    QCOMPARE(*dm.ShowDBill("K00001", 1, &rows), true);
    QCOMPARE(codes(rows), QStringList({"JD.20160315-00001"}));
    // Columns come back under their display headers; column 3 is the person column, which is
    // checked against the stored name below.
    QCOMPARE(rows.record().fieldName(0), QStringLiteral("订货单号"));
    QCOMPARE(rows.record().fieldName(3), QStringLiteral("经办人"));
    QCOMPARE(rows.record().fieldName(12), QStringLiteral("到货总数量"));
    QVERIFY(rows.seek(0));
    QCOMPARE(rows.value(3).toString(), QStringLiteral("张三"));

    // A blank unit code drops the unit filter: every open audited order of type 1 is listed,
    // including K00002's.
    QCOMPARE(*dm.ShowDBill(" ", 1, &rows), true);
    QCOMPARE(codes(rows), QStringList({"JD.20160315-00001", "JD.20160315-00004"}));
    // Type 2 reads SXCHD, where SD-00002 counts as fully delivered, so only SD-00001 remains.
    QCOMPARE(*dm.ShowDBill("K00001", 2, &rows), true);
    QCOMPARE(codes(rows), QStringList({"SD.20160315-00001"}));
    // When nothing matches the result is false; the rows pointer is optional.
    QCOMPARE(*dm.ShowDBill("K00002", 2), false);
    // The quoted text is matched as a literal unit code, so it finds nothing.
    QCOMPARE(*dm.ShowDBill("x' OR '1'='1", 1), false);
    // Only types 1 and 2 exist; any other type is an error.
    QVERIFY(!dm.ShowDBill("K00001", 3).ok());
}

void TestLookups::reminderCounts()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    // Each of these twelve tables gets one unaudited document, and SXCH gets a second one.
    const QStringList tables = {"SXCH", "SXTH", "CKDB", "CKJH", "CKTH", "SPRK", "SPCK", "KCPD", "SXSK", "JHFK",
                                "SXCHD", "CKJHD"};
    QVERIFY(clear(dm, tables));
    // One unaudited document per table, one more for SXCH.
    for (const QString &t : tables)
        QVERIFY(insert(dm, t, {{"BillCode", t + "-open"}, {"IsSH", 0}}));
    QVERIFY(insert(dm, "SXCH", {{"BillCode", "SXCH-open2"}, {"IsSH", 0}}));
    // Adds an audited document with its amount, discount and settled amount.
    auto doc = [&](const char *table, const char *code, const char *bill, const char *discount, const char *settled) {
        return insert(dm, table, {{"BillCode", code}, {"IsSH", 1}, {"BillMoney", money(bill)},
                                  {"NotGetMoney", money(discount)}, {"GetedMoney", money(settled)}});
    };
    // Settled: the settled amount equals the amount after discount, also where
    // binary floating point would see 0.3-0.1 and 0.2 as different.
    QVERIFY(doc("SXCH", "SXCH-a", "0.3", "0.1", "0.2"));
    // The expected amounts show that a document is open when the settled amount differs from the
    // amount after discount. SXCH-d (100 - 0.0001 = 99.9999, not 100) and SXTH-b (45, not 50) are
    // open. CKJH-a (1234567.89 - 0.89 = 1234567) is settled.
    QVERIFY(doc("SXCH", "SXCH-b", "100", "0", "100"));
    QVERIFY(doc("SXCH", "SXCH-c", "100", "0", "40"));         // open
    QVERIFY(doc("SXCH", "SXCH-d", "100", "0.0001", "100"));   // open by a ten-thousandth
    QVERIFY(doc("SXTH", "SXTH-a", "50", "5", "45"));
    QVERIFY(doc("SXTH", "SXTH-b", "50", "5", "50"));          // open (paid too much)
    QVERIFY(doc("CKJH", "CKJH-a", "1234567.89", "0.89", "1234567"));
    QVERIFY(doc("CKTH", "CKTH-a", "10", "0", "0"));            // open
    // Empty amounts count as zero.
    QVERIFY(dm.query().exec("UPDATE SXCH SET GetedMoney=NULL, BillMoney=NULL, NotGetMoney=NULL WHERE BillCode='SXCH-open'"));

    QStringList shown;
    int hidden = 0;
    // The first callback receives the text to show and the second is the hide notice. The checks
    // below expect exactly one of each.
    dm.setProgressNotice([&](const QString &text) { shown.append(text); }, [&] { ++hidden; });
    // Sets every count to -1 first, so any slot that GetSysTip leaves unset fails the comparison.
    dm.SysTipCounts.fill(-1);
    const Status s = dm.GetSysTip();
    // The callbacks capture locals of this function. dm outlives it through the shared account
    // set, so they are cleared before any check can return early.
    dm.setProgressNotice(nullptr, nullptr);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(shown, QStringList({QStringLiteral("正在载入系统提醒信息，请稍后...")}));
    QCOMPARE(hidden, 1);
    // One expected count per SysTipCounts slot, in the slot order Tdm defines.
    const std::array<int, Tdm::SysTipCount> expected = {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 0, 1};
    for (int i = 0; i < Tdm::SysTipCount; ++i)
        QVERIFY2(dm.SysTipCounts[i] == expected[i],
                 qPrintable(QStringLiteral("count %1: %2, expected %3").arg(i).arg(dm.SysTipCounts[i]).arg(expected[i])));
}

// The rows show GetPay = bill - discount and NoPay = GetPay - settled. For example, 100 - 5.5 =
// 94.5 and 94.5 - 40 = 54.5. Overpaying gives a negative NoPay: 10 - 12.0001 = -2.0001. A return
// gives -20 - (-5) = -15.
void TestLookups::caleField_data()
{
    QTest::addColumn<Money>("bill");
    QTest::addColumn<Money>("discount");
    QTest::addColumn<Money>("settled");
    QTest::addColumn<Money>("getPay");
    QTest::addColumn<Money>("noPay");
    QTest::newRow("plain") << m("100") << m("0") << m("0") << m("100") << m("100");
    QTest::newRow("discount and part paid") << m("100") << m("5.5") << m("40") << m("94.5") << m("54.5");
    QTest::newRow("settled") << m("0.3") << m("0.1") << m("0.2") << m("0.2") << m("0");
    QTest::newRow("overpaid") << m("10") << m("0") << m("12.0001") << m("10") << m("-2.0001");
    QTest::newRow("return (negative)") << m("-20") << m("0") << m("-5") << m("-20") << m("-15");
}

// CaleField is static, so this test needs no database or engine row.
void TestLookups::caleField()
{
    QFETCH(Money, bill);
    QFETCH(Money, discount);
    QFETCH(Money, settled);
    QFETCH(Money, getPay);
    QFETCH(Money, noPay);
    const Tdm::PayFields f = Tdm::CaleField(bill, discount, settled);
    QCOMPARE(f.GetPay, getPay);
    QCOMPARE(f.NoPay, noPay);

    // From a record, empty values counting as 0.
    QSqlRecord record;
    // The fields are typed as text and filled with Money's variant form, as a query result might
    // deliver them.
    record.append(QSqlField("BillMoney", QMetaType(QMetaType::QString)));
    record.append(QSqlField("NotGetMoney", QMetaType(QMetaType::QString)));
    record.setValue("BillMoney", bill.toVariant());
    record.setValue("NotGetMoney", discount.toVariant());
    // The record has no settled-amount field, so settled counts as 0 and NoPay is expected to
    // equal GetPay.
    const Tdm::PayFields r = Tdm::CaleField(record);
    QCOMPARE(r.GetPay, getPay);
    QCOMPARE(r.NoPay, getPay);
}

void TestLookups::footerSums()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(clear(dm, {"SXCH_2"}));
    // Inserts ten rows: seven with code A and three with code B. Each has the same quantity,
    // amount and price.
    for (int i = 0; i < 10; ++i)
        QVERIFY(insert(dm, "SXCH_2", {{"BillCode", i < 7 ? "A" : "B"}, {"SH", i}, {"SpCode", "S1"},
                                      {"SpQty", 0.1}, {"SpMoney", money("0.1")}, {"SpPrice", money("1234567.8901")}}));
    // The aliases are what DBGridEhSum is asked to sum; the plain column name SpQty is not a field
    // of this statement.
    const QString sql = QStringLiteral("SELECT BillCode, SpQty AS 销售数量, SpMoney AS 销售金额, SpPrice FROM SXCH_2 WHERE BillCode=?");

    // Fields are found by name in the statement's result, without regard to case ("spprice"). For
    // the seven A rows: 7 × 0.1 = 0.7 for both the REAL quantity and the amount, and 7 ×
    // 1234567.8901 = 8641975.2307.
    const Result<QList<Money>> sums = dm.DBGridEhSum(sql, {QStringLiteral("A")}, {"销售数量", "销售金额", "spprice"});
    QVERIFY2(sums.ok(), qPrintable(sums.error()));
    QCOMPARE(*sums, QList<Money>({m("0.7"), m("0.7"), m("8641975.2307")}));

    // The table form sums over all ten rows: 10 × 0.1 = 1 for both columns.
    const Result<QList<Money>> whole = dm.DBGridEhSum("SXCH_2", {"SpMoney", "spqty"});
    QVERIFY2(whole.ok(), qPrintable(whole.error()));
    QCOMPARE(*whole, QList<Money>({m("1"), m("1")}));

    // When no row matches, each requested field sums to a default Money.
    const Result<QList<Money>> none = dm.DBGridEhSum(sql, {QStringLiteral("nothing")}, {"销售金额"});
    QCOMPARE(*none, QList<Money>({Money()}));
    QVERIFY(!dm.DBGridEhSum(sql, {QStringLiteral("A")}, {"SpQty"}).ok()); // not a field of the statement
    // Field names carrying SQL, and an unknown table, are errors rather than sums.
    QVERIFY(!dm.DBGridEhSum(sql, {QStringLiteral("A")}, {"1) FROM SXCH_2; --"}).ok());
    QVERIFY(!dm.DBGridEhSum("SXCH_2", {"SpMoney)+(1"}).ok());
    QVERIFY(!dm.DBGridEhSum("NoTable", {"SpMoney"}).ok());
}

QTEST_GUILESS_MAIN(TestLookups)
#include "tst_lookups.moc"
