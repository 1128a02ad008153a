// The one way statements run (Sql::run and its row helpers), the cache of
// prepared statements, and the retry of transactions the database gave up.
#include "EngineRows.h"

#include "data/Dialect.h"
#include "data/sql/Retry.h"
#include "data/sql/SqlCache.h"
#include "data/sql/Statements.h"

#include <QSqlError>
#include <QTest>

using TestDatabases::Engine;

class TestStatements : public QObject
{
    Q_OBJECT

private slots:
    void engines_data();
    void rowsAndValues_data() { engines_data(); }
    void rowsAndValues();
    void failuresAreValues_data() { engines_data(); }
    void failuresAreValues();
    void cacheReusesAndReportsCodes_data() { engines_data(); }
    void cacheReusesAndReportsCodes();
    void retryableCodes_data();
    void retryableCodes();
    void retriedStopsWhenToldOrAtTheBound();
    void placeholders();
};

void TestStatements::engines_data()
{
    TestDatabases::engineRows();
}

void TestStatements::rowsAndValues()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    const QString hostile = QStringLiteral("x' OR '1'='1");
    QVERIFY(Sql::run(db, QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (?)"), {hostile}));
    QVERIFY(Sql::run(db, QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (?)"), {QStringLiteral("打")}));

    // The text travels as a value, never as SQL.
    const Result<Sql::Row> found = Sql::firstRow(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {hostile});
    QVERIFY2(found.ok(), qPrintable(found.error()));
    QVERIFY(found->found);
    QCOMPARE(found->value(0).toString().trimmed(), hostile);
    const Result<Sql::Row> missing = Sql::firstRow(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {"无"});
    QVERIFY(missing.ok());
    QVERIFY(!missing->found);

    const Result<QVariant> count = Sql::value(db, QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName IN (?, ?)"),
                                              {hostile, QStringLiteral("打")});
    QVERIFY(count.ok());
    QCOMPARE(count->toInt(), 2);
    const Result<QVariant> none = Sql::value(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {"无"});
    QVERIFY(none.ok());
    QVERIFY(none->isNull());

    const Result<int> changed = Sql::rowsAffected(db, QStringLiteral("UPDATE ZlDW SET DWName=? WHERE DWName IN (?, ?)"),
                                                  {QStringLiteral("箱子"), hostile, QStringLiteral("打")});
    QVERIFY(changed.ok());
    QCOMPARE(*changed, 2);

    Result<QSqlQuery> rows = Sql::rows(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {"箱子"});
    QVERIFY(rows.ok());
    QVERIFY(rows.value().isForwardOnly());
    int n = 0;
    while (rows.value().next())
        ++n;
    QCOMPARE(n, 2);
}

void TestStatements::failuresAreValues()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    // A statement that does not prepare, one that fails when run, and a
    // value too many: each a failure with the database's message.
    const Status bad = Sql::run(db, QStringLiteral("SELECT NoSuchColumn FROM ZlDW WHERE DWName=?"), {"x"});
    QVERIFY(!bad.ok());
    QVERIFY(!bad.error().isEmpty());
    QVERIFY(!Sql::firstRow(db, QStringLiteral("SELECT * FROM NoSuchTable")).ok());
    QVERIFY(!Sql::value(db, QStringLiteral("SELECT * FROM NoSuchTable")).ok());
    QVERIFY(!Sql::rowsAffected(db, QStringLiteral("DELETE FROM NoSuchTable")).ok());
    QVERIFY(!Sql::runFixed(db, QStringLiteral("NOT SQL AT ALL")).ok());

    const Status twice = Sql::run(db, QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName) VALUES (?, ?)"),
                                  {QStringLiteral("admin"), QStringLiteral("又一个")});
    QVERIFY2(!twice.ok(), "a new account set already has admin");
    QVERIFY(!twice.error().isEmpty());
}

void TestStatements::cacheReusesAndReportsCodes()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    SqlCache cache(set.dm().ADOCon(), set.dm().dialect());
    const QString sql = QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName=?");
    auto first = cache.exec(sql, {QStringLiteral("个")});
    QVERIFY2(first.ok(), qPrintable(first.error()));
    QSqlQuery *q = first.value();
    QVERIFY(q->isForwardOnly());
    QVERIFY(q->next());
    QCOMPARE(q->value(0).toInt(), 1);
    q->finish();
    // The same text runs on the same prepared statement, with new values.
    auto again = cache.exec(sql, {QStringLiteral("没有")});
    QVERIFY(again.ok());
    QCOMPARE(again.value(), q);
    QVERIFY(q->next());
    QCOMPARE(q->value(0).toInt(), 0);
    q->finish();

    // A duplicate key: a failure with the engine's code, not one to retry.
    auto dup = cache.exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName) VALUES (?, ?)"),
                          {QStringLiteral("admin"), QStringLiteral("又一个")});
    QVERIFY(!dup.ok());
    QVERIFY(!cache.lastNativeCode().isEmpty());
    QVERIFY2(Dialect::isUniqueViolation(cache.lastNativeCode(), dup.error()), qPrintable(cache.lastNativeCode()));
    QVERIFY(!cache.lastFailureRetryable());
    QVERIFY(cache.exec(sql, {QStringLiteral("个")}).ok());
    QVERIFY(cache.lastNativeCode().isEmpty());
    cache.exec(sql, {QStringLiteral("个")}).value()->finish();

    // Many different texts: the cache stays bounded and keeps working.
    for (int i = 0; i < 100; ++i) {
        auto r = cache.exec(QStringLiteral("SELECT %1 FROM ZlDW WHERE DWName=?").arg(i), {QStringLiteral("个")});
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QVERIFY(r.value()->next());
        QCOMPARE(r.value()->value(0).toInt(), i);
        r.value()->finish();
    }
}

void TestStatements::retryableCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("retryable");
    QTest::newRow("PostgreSQL deadlock") << "40P01" << true;
    QTest::newRow("PostgreSQL serialization failure") << "40001" << true;
    QTest::newRow("SQLite busy") << "5" << true;
    QTest::newRow("SQLite locked") << "6" << true;
    QTest::newRow("PostgreSQL unique violation") << "23505" << false;
    QTest::newRow("SQLite constraint") << "19" << false;
    QTest::newRow("none") << "" << false;
}

void TestStatements::retryableCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, retryable);
    QCOMPARE(Dialect::isRetryable(code), retryable);
}

void TestStatements::retriedStopsWhenToldOrAtTheBound()
{
    // Succeeds on the third run: three runs, the last outcome returned.
    int runs = 0;
    const Status third = Sql::retried([&](bool &retry) {
        ++runs;
        retry = runs < 3;
        return runs < 3 ? Status::failure(QStringLiteral("deadlock %1").arg(runs)) : Status::success();
    });
    QVERIFY(third.ok());
    QCOMPARE(runs, 3);

    // A failure not worth another try: one run.
    runs = 0;
    const Status once = Sql::retried([&](bool &) {
        ++runs;
        return Status::failure(QStringLiteral("refused"));
    });
    QCOMPARE(runs, 1);
    QCOMPARE(once.error(), QStringLiteral("refused"));

    // Always retryable: given up after the bound, with the last message.
    runs = 0;
    const Status never = Sql::retried([&](bool &retry) {
        retry = true;
        return Status::failure(QStringLiteral("deadlock %1").arg(++runs));
    });
    QCOMPARE(runs, Sql::TransactionAttempts);
    QCOMPARE(never.error(), QStringLiteral("deadlock %1").arg(Sql::TransactionAttempts));
}

void TestStatements::placeholders()
{
    QCOMPARE(Sql::rowsOfPlaceholders(1, {QString(), QString()}), QStringLiteral("(?, ?)"));
    QCOMPARE(Sql::rowsOfPlaceholders(2, {QStringLiteral("INTEGER"), QString()}),
             QStringLiteral("(CAST(? AS INTEGER), ?), (CAST(? AS INTEGER), ?)"));
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
