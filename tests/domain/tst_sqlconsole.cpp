// The administrator's SQL tool: queries only read, scripts apply wholly or
// not at all, and no one but admin uses it.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"
#include "data/Tdm.h"
#include "domain/admin/SqlConsole.h"

#include <QTest>

using TestDatabases::Engine;

namespace {

// Counts every row in ZlDW. The tests compare this count before and after a call to tell whether a
// statement really deleted or inserted anything.
int units(Tdm &dm)
{
    return TestSql::scalar(dm, QStringLiteral("SELECT count(*) FROM ZlDW")).toInt();
}

} // namespace

// Each test sets OperatorCode on the app state before calling SqlConsole, because both query and
// runScript decide who may use them from that value.
class TestSqlConsole : public QObject
{
    Q_OBJECT
private slots:
    void onlyAdmin_data() { TestDatabases::engineRows(); }
    void onlyAdmin();
    void queryShowsRows_data() { TestDatabases::engineRows(); }
    void queryShowsRows();
    void queryNeverWrites_data();
    void queryNeverWrites();
    void scriptIsAllOrNothing_data();
    void scriptIsAllOrNothing();
};

void TestSqlConsole::onlyAdmin()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    // Any code other than "admin" must be refused. Here "u1" gets AdminOnly from both query and
    // runScript, and the unchanged count proves the DELETE script was never executed.
    set.dm().appState().OperatorCode = QStringLiteral("u1");
    const int before = units(set.dm());
    const Result<SqlConsole::QueryResult> q = SqlConsole::query(set.dm(), QStringLiteral("SELECT 1"));
    QVERIFY(!q);
    QCOMPARE(q.status().error(), SqlConsole::AdminOnly);
    const Status s = SqlConsole::runScript(set.dm(), QStringLiteral("DELETE FROM ZlDW"));
    QCOMPARE(s.error(), SqlConsole::AdminOnly);
    QCOMPARE(units(set.dm()), before);
}

void TestSqlConsole::queryShowsRows()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    // The leading spaces and the SQL line comment before SELECT must not stop the text from being
    // accepted as a read-only query.
    const Result<SqlConsole::QueryResult> q =
        SqlConsole::query(dm, QStringLiteral("  -- the units\nSELECT DWName AS unit FROM ZlDW ORDER BY DWName"));
    QVERIFY2(q, qPrintable(q.status().error()));
    QCOMPARE(q->columns.size(), 1);
    // The alias is compared lower-cased, so the test does not depend on the case in which an
    // engine reports column names.
    QCOMPARE(q->columns.constFirst().toLower(), QStringLiteral("unit"));
    // One result row per unit and no truncation, since the seeded table is small.
    QCOMPARE(q->rows.size(), units(dm));
    QVERIFY(!q->truncated);
    // The connection is usable for writing afterwards (the read-only state ended).
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('查后')")));
}

// Every text here tries to write through query. Each one must be refused and leave ZlDW unchanged
// on both engines.
void TestSqlConsole::queryNeverWrites_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("sql");
    const QList<std::pair<const char *, Engine>> engines{{"SQLite", Engine::SQLite}, {"PostgreSQL", Engine::PostgreSQL}};
    for (const auto &[name, engine] : engines) {
        QTest::addRow("%s: delete", name) << engine << QStringLiteral("DELETE FROM ZlDW");
        QTest::addRow("%s: two statements", name) << engine << QStringLiteral("SELECT 1; DELETE FROM ZlDW");
        // A COMMIT in the middle would end any surrounding transaction before the DELETE runs, so
        // query must still refuse it.
        QTest::addRow("%s: commit then write", name) << engine << QStringLiteral("SELECT 1; COMMIT; DELETE FROM ZlDW");
        // The PostgreSQL row deletes inside a data-modifying WITH while returning a SELECT result;
        // the SQLite row is a DELETE that starts with WITH.
        QTest::addRow("%s: write in a query", name)
            << engine
            << (engine == Engine::PostgreSQL
                    ? QStringLiteral("WITH gone AS (DELETE FROM ZlDW RETURNING *) SELECT count(*) FROM gone")
                    : QStringLiteral("WITH x AS (SELECT 1) DELETE FROM ZlDW"));
    }
}

void TestSqlConsole::queryNeverWrites()
{
    QFETCH(Engine, engine);
    QFETCH(QString, sql);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    const int before = units(dm);
    // Rows must exist before the call; otherwise a DELETE that slipped through would leave the
    // count unchanged and the test could not catch it.
    QVERIFY(before > 0);
    QVERIFY(!SqlConsole::query(dm, sql));
    QCOMPARE(units(dm), before);
}

void TestSqlConsole::scriptIsAllOrNothing_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("added");      // units added afterwards
    // The expected error must begin with this text, which carries the number of the script line
    // that failed.
    QTest::addColumn<QString>("failure"); // empty: success
    const QList<std::pair<const char *, Engine>> engines{{"SQLite", Engine::SQLite}, {"PostgreSQL", Engine::PostgreSQL}};
    for (const auto &[name, engine] : engines) {
        // Blank lines and surrounding spaces are skipped, and each remaining line runs as one
        // statement, so two units are added.
        QTest::addRow("%s: two lines", name)
            << engine << QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('甲1')\n\n  INSERT INTO ZlDW (DWName) VALUES ('甲2')  \n")
            << 2 << QString();
        QTest::addRow("%s: second fails", name)
            << engine << QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('甲1')\nINSERT INTO NoSuchTable VALUES (1)")
            << 0 << QStringLiteral("第 2 行");
        QTest::addRow("%s: statement over two lines", name)
            << engine << QStringLiteral("INSERT INTO ZlDW (DWName)\nVALUES ('甲1')") << 0 << QStringLiteral("第 1 行");
        QTest::addRow("%s: commit inside", name)
            << engine << QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('甲1')\nCOMMIT") << 0 << QStringLiteral("第 2 行");
        QTest::addRow("%s: two statements on a line", name)
            << engine << QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('甲;1'); COMMIT") << 0 << QStringLiteral("第 1 行");
    }
}

void TestSqlConsole::scriptIsAllOrNothing()
{
    QFETCH(Engine, engine);
    QFETCH(QString, script);
    QFETCH(int, added);
    QFETCH(QString, failure);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    dm.appState().OperatorCode = QStringLiteral("admin");
    const int before = units(dm);
    const Status s = SqlConsole::runScript(dm, script);
    if (failure.isEmpty())
        QVERIFY2(s, qPrintable(s.error()));
    else
        QVERIFY2(!s && s.error().startsWith(failure), qPrintable(s.error()));
    // On failure "added" is 0, so this comparison shows that lines which ran before the failing
    // one were rolled back.
    QCOMPARE(units(dm), before + added);
}

QTEST_GUILESS_MAIN(TestSqlConsole)
#include "tst_sqlconsole.moc"
