// Document numbers and master-data codes on both engines: the documented
// examples, the limits, and two workstations saving at the same time.
#include "EngineRows.h"
#include "SharedAccountSets.h"
#include "TestDatabases.h"

#include "data/Transaction.h"
#include "data/numbering/CodeFormat.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

using TestDatabases::Engine;
using TestDatabases::allEngines;
using TestDatabases::engineName;
using TestDatabases::engineRows;

namespace {

// A fixed day, so every expected bill code carries 20160315.
const QDate Day(2016, 3, 15);

// Runs on the given query, so the insert joins that query's connection and any open transaction on
// it. It returns whether exec succeeded.
bool insertBill(QSqlQuery &q, const QString &table, const QString &code)
{
    q.prepare(QStringLiteral("INSERT INTO %1 (BillCode, IsSH) VALUES (:code, 0)").arg(table));
    q.bindValue(QStringLiteral(":code"), code);
    return q.exec();
}

// Runs on dm's own connection and returns the error, so callers can check its type.
QSqlError insertBill(Tdm &dm, const QString &table, const QString &code)
{
    QSqlQuery q = dm.query();
    insertBill(q, table, code);
    return q.lastError();
}

// The name is built from the code, so every goods row has a name.
bool insertGoods(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES (:code, :name)"));
    q.bindValue(QStringLiteral(":code"), code);
    q.bindValue(QStringLiteral(":name"), QStringLiteral("商品") + code);
    return q.exec();
}

// Sorting by the text of fixed-width codes gives numeric order. If the query fails, the list is
// empty.
QStringList storedCodes(Tdm &dm, const QString &table)
{
    QSqlQuery q = dm.query();
    QStringList out;
    if (q.exec(QStringLiteral("SELECT BillCode FROM %1 ORDER BY BillCode").arg(table)))
        while (q.next())
            out.append(q.value(0).toString());
    return out;
}

} // namespace

// Each slot runs against the account set m_sets keeps for its engine. Every slot empties the
// tables it uses before it starts.
class TestNumbering : public QObject
{
    Q_OBJECT

    // Table-driven cases share one account set per engine and empty the
    // tables they use first.
    TestDatabases::SharedAccountSets m_sets;

private slots:
    void cleanupTestCase() { m_sets.clear(); }
    void billCode_data();
    void billCode();
    void billCodeArguments_data();
    void billCodeArguments();
    void autoCode_data();
    void autoCode();
    void insertRetriesWithNextNumber_data();
    void insertRetriesWithNextNumber();
    void otherErrorsKeepTheTransactionUsable_data();
    void otherErrorsKeepTheTransactionUsable();
    void numberTakenByAnotherWorkstation();
    void twoWorkstationsSavingAtOnce_data();
    void twoWorkstationsSavingAtOnce();
};

// A bill code is prefix + yyyyMMdd + "-" + five digits, and the next code is the highest
// well-formed number of that day plus one. Codes of other days, other prefixes, letters or other
// widths are skipped. For example, 00002 and 000099 give 00003.
void TestNumbering::billCode_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("next"); // empty: an error is expected
    struct Case { const char *name; QStringList stored; QString next; };
    const QList<Case> cases = {
        {"first of the day", {}, "JH.20160315-00001"},
        {"after the first", {"JH.20160315-00001"}, "JH.20160315-00002"},
        {"text order is numeric order", {"JH.20160315-00009", "JH.20160315-00010"}, "JH.20160315-00011"},
        {"the next day starts again", {"JH.20160314-00005", "JH.20160314-00006"}, "JH.20160315-00001"},
        {"the next day after some", {"JH.20160314-00005", "JH.20160315-00003"}, "JH.20160315-00004"},
        {"other prefixes do not count", {"TH.20160315-00007"}, "JH.20160315-00001"},
        {"hand-made numbers are skipped", {"JH.20160315-00007", "JH.20160315-0001A"}, "JH.20160315-00008"},
        {"longer numbers are skipped", {"JH.20160315-00002", "JH.20160315-000099"}, "JH.20160315-00003"},
        {"the last number of a day", {"JH.20160315-99998"}, "JH.20160315-99999"},
        {"no room after 99999", {"JH.20160315-99999"}, ""},
    };
    for (Engine e : allEngines())
        for (const Case &c : cases)
            QTest::addRow("%s: %s", engineName(e), c.name) << e << c.stored << c.next;
}

void TestNumbering::billCode()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, stored);
    QFETCH(QString, next);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    // The day's codes are counted from whatever CKJH holds, so the table is emptied first.
    QVERIFY(db.dm().query().exec(QStringLiteral("DELETE FROM CKJH")));
    for (const QString &code : stored)
        QCOMPARE(insertBill(db.dm(), QStringLiteral("CKJH"), code).type(), QSqlError::NoError);
    const Result<QString> got = db.dm().NextBillCode(QStringLiteral("CKJH"), QStringLiteral("JH."), Day);
    if (next.isEmpty()) {
        QVERIFY(!got.ok());
        QVERIFY2(got.error().contains(QLatin1String("99999")), qPrintable(got.error()));
        // The error text comes from CodeFormat and names the prefix plus the date, since that day
        // has no number left.
        QCOMPARE(got.error(), CodeFormat::billCodesExhausted(QStringLiteral("JH.20160315")));
    } else {
        QVERIFY2(got.ok(), qPrintable(got.error()));
        QCOMPARE(*got, next);
    }
}

void TestNumbering::billCodeArguments_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("prefix");
    // Blank arguments give an empty code without an error; names are trimmed and matched without
    // regard to case.
    QTest::addColumn<int>("outcome"); // 0 empty, 1 today's first number, 2 error
    QTest::newRow("blank table") << "" << "BillCode" << "SX." << 0;
    QTest::newRow("blank column") << "SXCH" << " " << "SX." << 0;
    QTest::newRow("blank prefix") << "SXCH" << "BillCode" << "  " << 0;
    QTest::newRow("names in any case, trimmed") << " sxch " << "billcode" << " SX. " << 1;
    QTest::newRow("opening balances") << "ZlInitMoney" << "BillCode" << "YS." << 1;
    QTest::newRow("advances") << "YSYFMoney" << "BillCode" << "RS." << 1;
    QTest::newRow("unknown table") << "SXCH; DROP TABLE SXCH" << "BillCode" << "SX." << 2;
    QTest::newRow("column of another table") << "SXCH" << "SpCode" << "SX." << 2;
    QTest::newRow("wildcard prefix") << "SXCH" << "BillCode" << "S%" << 2;
}

void TestNumbering::billCodeArguments()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, prefix);
    QFETCH(int, outcome);
    // These cases check only arguments, so one engine is enough.
    QH_SHARED_ACCOUNT_SET(db, m_sets, Engine::SQLite);
    const Result<QString> got = db.dm().GetBillCode(table, column, prefix);
    QCOMPARE(got.ok(), outcome != 2);
    if (outcome == 0)
        QCOMPARE(*got, QString());
    if (outcome == 1)
        QCOMPARE(*got, prefix.trimmed() + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + "-00001");
}

// An auto code is prefix + five digits, one past the highest stored number with that prefix.
// Unlike bill codes, a hand-typed code with the same prefix (letters or too few digits) makes the
// call fail instead of being skipped.
void TestNumbering::autoCode_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("error");
    const QString failed = CodeFormat::autoCodeFailed();
    struct Case { const char *name; QStringList stored; QString prefix, next, error; };
    const QList<Case> cases = {
        {"empty table", {}, "S", "S00001", {}},
        {"after S00099", {"S00099", "S00007"}, "S", "S00100", {}},
        {"other prefixes do not count", {"S00005", "K00009"}, "S", "S00006", {}},
        {"partners", {"K00041"}, "K", "K00042", {}},
        {"blank prefix gives nothing", {"S00001"}, " ", "", {}},
        {"hand-typed letters", {"S00003", "SABC"}, "S", {}, failed},
        {"hand-typed short number", {"S00003", "S1"}, "S", {}, failed},
        {"no wrap after S99999", {"S99999"}, "S", {}, CodeFormat::autoCodesExhausted("S")},
    };
    // Makes one row for each engine and case pair.
    for (Engine e : allEngines())
        for (const Case &c : cases)
            QTest::addRow("%s: %s", engineName(e), c.name) << e << c.stored << c.prefix << c.next << c.error;
}

void TestNumbering::autoCode()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, stored);
    QFETCH(QString, prefix);
    QFETCH(QString, next);
    QFETCH(QString, error);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    QVERIFY(db.dm().query().exec(QStringLiteral("DELETE FROM ZlSpInfo")));
    for (const QString &code : stored)
        QVERIFY(insertGoods(db.dm(), code));
    const Result<QString> got = db.dm().GetAutoCode(QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), prefix);
    if (!error.isEmpty()) {
        QVERIFY(!got.ok());
        QCOMPARE(got.error(), error);
    } else {
        QVERIFY2(got.ok(), qPrintable(got.error()));
        QCOMPARE(*got, next);
    }
}

// Used as the _data function of three more slots, so all four run once per engine.
void TestNumbering::insertRetriesWithNextNumber_data()
{
    engineRows();
}

// The first attempt meets a duplicate key (here made by the insert itself);
// the helper undoes it and stores the document under the next number.
void TestNumbering::insertRetriesWithNextNumber()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(dm.query().exec(QStringLiteral("DELETE FROM SXCH")));
    // Stored outside the transaction, so the first number offered is 00002.
    QCOMPARE(insertBill(dm, "SXCH", "SX.20160315-00001").type(), QSqlError::NoError);
    Transaction t(dm.ADOCon(), dm.dialect());
    QVERIFY2(t.isActive(), qPrintable(t.error()));
    QStringList tried;
    // On the first call the callback inserts c twice, so its second insert meets a duplicate key.
    // tried records every code offered. The helper must undo the first insert of 00002 and offer
    // 00003.
    const Result<QString> code = dm.InsertWithNewBillCode("SXCH", "SX.", Day, [&](QSqlQuery &q, const QString &c) {
        tried.append(c);
        if (tried.size() == 1 && !insertBill(q, "SXCH", c))
            return false;
        return insertBill(q, "SXCH", c); // the first time a duplicate
    });
    QVERIFY2(code.ok(), qPrintable(code.error()));
    QCOMPARE(tried, QStringList({"SX.20160315-00002", "SX.20160315-00003"}));
    QCOMPARE(*code, QStringLiteral("SX.20160315-00003"));
    QVERIFY(t.commit().ok());
    // 00002 is absent, which shows the first attempt's insert was undone and not only abandoned.
    QCOMPARE(storedCodes(dm, "SXCH"), QStringList({"SX.20160315-00001", "SX.20160315-00003"}));
}

void TestNumbering::otherErrorsKeepTheTransactionUsable_data()
{
    insertRetriesWithNextNumber_data();
}

void TestNumbering::otherErrorsKeepTheTransactionUsable()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    Tdm &dm = db.dm();
    QVERIFY(dm.query().exec(QStringLiteral("DELETE FROM SXCH")));
    Transaction t(dm.ADOCon(), dm.dialect());
    int calls = 0;
    const Result<QString> failed = dm.InsertWithNewBillCode("SXCH", "SX.", Day, [&](QSqlQuery &q, const QString &) {
        ++calls;
        // The unknown column fails with an error other than a duplicate key.
        return q.exec(QStringLiteral("INSERT INTO SXCH (NoSuchColumn) VALUES (1)"));
    });
    QVERIFY(!failed.ok());
    // A single call shows that only duplicates lead to a retry.
    QCOMPARE(calls, 1);
    // The same transaction is used again and must still accept inserts and commit.
    const Result<QString> code = dm.InsertWithNewBillCode("SXCH", "SX.", Day,
                                                          [&](QSqlQuery &q, const QString &c) { return insertBill(q, "SXCH", c); });
    QVERIFY2(code.ok(), qPrintable(code.error()));
    QVERIFY(t.commit().ok());
    // Nothing from the failed attempt remains.
    QCOMPARE(storedCodes(dm, "SXCH"), QStringList({"SX.20160315-00001"}));
}

// PostgreSQL: another workstation stores the number this save computed, in
// between; the duplicate is met and the next number is used.
void TestNumbering::numberTakenByAnotherWorkstation()
{
    // Runs on PostgreSQL only.
    QH_SHARED_ACCOUNT_SET(db, m_sets, Engine::PostgreSQL);
    // A second Tdm with its own connection to the same account set stands in for another
    // workstation.
    Tdm other;
    QVERIFY(other.ConnToAccount(db.config()).ok());
    Tdm &dm = db.dm();
    QVERIFY(dm.query().exec(QStringLiteral("DELETE FROM CKJH")));
    Transaction t(dm.ADOCon(), dm.dialect());
    int calls = 0;
    const Result<QString> code = dm.InsertWithNewBillCode("CKJH", "JH.", Day, [&](QSqlQuery &q, const QString &c) {
        if (++calls == 1)
            insertBill(other, "CKJH", c); // committed at once
        return insertBill(q, "CKJH", c);
    });
    QVERIFY2(code.ok(), qPrintable(code.error()));
    QCOMPARE(calls, 2);
    QCOMPARE(*code, QStringLiteral("JH.20160315-00002"));
    QVERIFY(t.commit().ok());
    QCOMPARE(storedCodes(dm, "CKJH"), QStringList({"JH.20160315-00001", "JH.20160315-00002"}));
}

void TestNumbering::twoWorkstationsSavingAtOnce_data()
{
    insertRetriesWithNextNumber_data();
}

// Two connections on the same account set, each saving documents in its
// own thread as fast as it can: every stored number is distinct and the
// numbers of the day run from 00001 without a gap.
void TestNumbering::twoWorkstationsSavingAtOnce()
{
    QFETCH(Engine, engine);
    QH_SHARED_ACCOUNT_SET(db, m_sets, engine);
    QVERIFY(db.dm().query().exec(QStringLiteral("DELETE FROM SXCH")));
    // Each thread saves this many documents, so 50 codes are expected in all.
    constexpr int PerWorkstation = 25;
    // Copied into each thread, which opens its own Tdm and connection from it.
    const ConnectionConfig config = db.config();
    struct Outcome { QStringList codes; QStringList errors; int attempts = 0; };
    // Each thread writes only its own Outcome. The main thread reads both only after wait() has
    // returned.
    Outcome outcomes[2];
    QList<QThread *> threads;
    for (Outcome &outcome : outcomes) {
        threads.append(QThread::create([config, &outcome] {
            Tdm dm;
            if (Status s = dm.ConnToAccount(config); !s) {
                outcome.errors.append(s.error());
                return;
            }
            for (int i = 0; i < PerWorkstation; ++i) {
                // One transaction per document, committed before the code counts as saved.
                Transaction t(dm.ADOCon(), dm.dialect());
                if (!t.isActive()) {
                    outcome.errors.append(t.error());
                    continue;
                }
                const Result<QString> code = dm.InsertWithNewBillCode(
                    "SXCH", "SX.", Day, [&outcome](QSqlQuery &q, const QString &c) {
                        ++outcome.attempts;
                        return insertBill(q, "SXCH", c);
                    });
                // A failed code or commit is recorded and the loop goes on, so the checks below
                // report every error.
                if (!code) {
                    outcome.errors.append(code.error());
                    continue;
                }
                if (Status s = t.commit(); !s) {
                    outcome.errors.append(s.error());
                    continue;
                }
                outcome.codes.append(*code);
            }
            dm.close();
        }));
    }
    // Both threads are started before either is waited for, so their saves overlap.
    for (QThread *t : threads)
        t->start();
    for (QThread *t : threads) {
        // Waits up to 120 seconds per thread; the thread is deleted only after it has finished.
        QVERIFY(t->wait(120000));
        delete t;
    }
    for (const Outcome &o : outcomes)
        QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join('\n')));
    // Attempts above 50 show how many inserts met a number already taken.
    qInfo("%d inserts for %d documents", outcomes[0].attempts + outcomes[1].attempts, 2 * PerWorkstation);
    const QStringList all = outcomes[0].codes + outcomes[1].codes;
    QCOMPARE(all.size(), 2 * PerWorkstation);
    // Converting to a set drops duplicates, so equal sizes mean every code is distinct.
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    QStringList expected;
    // Codes 00001 to 00050 in order: all 50 numbers are present with no gap.
    for (int i = 1; i <= 2 * PerWorkstation; ++i)
        expected.append(CodeFormat::billCode("SX.20160315", i));
    QCOMPARE(storedCodes(db.dm(), "SXCH"), expected);
}

QTEST_GUILESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
