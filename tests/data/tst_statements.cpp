// The one way statements run (Sql::run and its row helpers), the cache of
// prepared statements, and the retry of transactions the database gave up.
#include "EngineRows.h"

#include "data/Dialect.h"
#include "data/sql/Retry.h"
#include "data/sql/PgSessionStatements.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"

#include <QSqlError>
#include <QTest>

using TestDatabases::Engine;

// Several _data slots reuse engines_data to run once per engine, or postgresOnly_data for tests
// that read PostgreSQL's pg_prepared_statements.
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
    void rowChunks_data();
    void rowChunks();
    void batchRunsInOrder_data() { engines_data(); }
    void batchRunsInOrder();
    void batchFailureRollsBack_data();
    void batchFailureRollsBack();
    void batchManyValuesAndHostileText_data() { engines_data(); }
    void batchManyValuesAndHostileText();
    void numberedPlaceholders_data();
    void numberedPlaceholders();
    void postgresOnly_data();
    void batchReusesPreparedStatements_data() { postgresOnly_data(); }
    void batchReusesPreparedStatements();
    void batchPreparesAgainWhatAFailureAborted_data() { postgresOnly_data(); }
    void batchPreparesAgainWhatAFailureAborted();
    void batchKeepsABoundedNumberPrepared_data() { postgresOnly_data(); }
    void batchKeepsABoundedNumberPrepared();
    void batchOnAReopenedConnection_data() { postgresOnly_data(); }
    void batchOnAReopenedConnection();
    void batchFindingADroppedStatementGone_data() { postgresOnly_data(); }
    void batchFindingADroppedStatementGone();
};

namespace {
// A table of the tests' own: a key, a text and an amount.
void createBatchTable(const QSqlDatabase &db)
{
    // runFixed runs SQL that takes no values; a failing QVERIFY here records the failure and
    // returns only from this helper.
    QVERIFY(Sql::runFixed(db, QStringLiteral("CREATE TABLE BatchT (K INTEGER PRIMARY KEY, T VARCHAR(200), M NUMERIC(19,4))")));
}

int countRows(const QSqlDatabase &db)
{
    // -1 marks a failed count, so it cannot be confused with an empty table.
    const Result<QVariant> n = Sql::value(db, QStringLiteral("SELECT count(*) FROM BatchT"));
    return n ? n->toInt() : -1;
}

// The statements batches keep prepared in `db`'s PostgreSQL session whose
// text is like `textLike` (written with "?"), and how often they ran (the
// server counts each plan it used).
struct Prepared
{
    // -1 in both fields means the catalog query failed or found no row.
    int statements = -1;
    int runs = -1;
};
// Counts the session's prepared statements whose names start with PgSessionStatements::NamePrefix
// and whose text matches textLike, and sums their generic and custom plans as the number of runs.
// textLike goes through numberedPlaceholders so that its ? marks match the $1, $2 form the server
// stores; the default % matches every such statement.
Prepared batchPrepared(const QSqlDatabase &db, const QString &textLike = QStringLiteral("%"))
{
    const Result<Sql::Row> r = Sql::firstRow(
        db, QStringLiteral("SELECT count(*), COALESCE(SUM(generic_plans + custom_plans), 0) FROM pg_prepared_statements"
                           " WHERE starts_with(name, ?) AND statement LIKE ?"),
        {QString::fromLatin1(PgSessionStatements::NamePrefix), StatementBatch::numberedPlaceholders(textLike)});
    // On failure, or when no row comes back, the default Prepared of {-1, -1} is returned.
    if (!r || !r->found)
        return {};
    return {r->value(0).toInt(), r->value(1).toInt()};
}
} // namespace

void TestStatements::engines_data()
{
    TestDatabases::engineRows();
}

void TestStatements::rowsAndValues()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    // Text shaped to break out of a quoted string, used as a bound value throughout this test.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    QVERIFY(Sql::run(db, QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (?)"), {hostile}));
    QVERIFY(Sql::run(db, QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (?)"), {QStringLiteral("打")}));

    // The text travels as a value, never as SQL.
    const Result<Sql::Row> found = Sql::firstRow(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {hostile});
    QVERIFY2(found.ok(), qPrintable(found.error()));
    QVERIFY(found->found);
    // Compared after trimming surrounding blanks.
    QCOMPARE(found->value(0).toString().trimmed(), hostile);
    // A lookup with no match is still a success, with found set to false.
    const Result<Sql::Row> missing = Sql::firstRow(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {"无"});
    QVERIFY(missing.ok());
    QVERIFY(!missing->found);

    const Result<QVariant> count = Sql::value(db, QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName IN (?, ?)"),
                                              {hostile, QStringLiteral("打")});
    QVERIFY(count.ok());
    QCOMPARE(count->toInt(), 2);
    const Result<QVariant> none = Sql::value(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {"无"});
    QVERIFY(none.ok());
    // Sql::value on an empty result succeeds and yields a null QVariant.
    QVERIFY(none->isNull());

    const Result<int> changed = Sql::rowsAffected(db, QStringLiteral("UPDATE ZlDW SET DWName=? WHERE DWName IN (?, ?)"),
                                                  {QStringLiteral("箱子"), hostile, QStringLiteral("打")});
    QVERIFY(changed.ok());
    // Both rows inserted above are renamed, so rowsAffected reports 2 and the query below finds
    // two rows named 箱子.
    QCOMPARE(*changed, 2);

    Result<QSqlQuery> rows = Sql::rows(db, QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName=?"), {"箱子"});
    QVERIFY(rows.ok());
    // Sql::rows hands back a forward-only query, which is read once with next().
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
    // The pointer is kept so it can be compared with the next exec; finish() releases the result
    // before the same text runs again.
    QSqlQuery *q = first.value();
    QVERIFY(q->isForwardOnly());
    QVERIFY(q->next());
    QCOMPARE(q->value(0).toInt(), 1);
    q->finish();
    // The same text runs on the same prepared statement, with new values.
    auto again = cache.exec(sql, {QStringLiteral("没有")});
    QVERIFY(again.ok());
    // The same SQL text gives back the same QSqlQuery object, rebound to the new value; 没有 matches
    // no row, so the count is 0.
    QCOMPARE(again.value(), q);
    QVERIFY(q->next());
    QCOMPARE(q->value(0).toInt(), 0);
    q->finish();

    // A duplicate key: a failure with the engine's code, not one to retry.
    auto dup = cache.exec(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName) VALUES (?, ?)"),
                          {QStringLiteral("admin"), QStringLiteral("又一个")});
    QVERIFY(!dup.ok());
    QVERIFY(!cache.lastNativeCode().isEmpty());
    // The native code and the message must identify a unique-key violation, and the cache must not
    // mark that failure as retryable.
    QVERIFY2(Dialect::isUniqueViolation(cache.lastNativeCode(), dup.error()), qPrintable(cache.lastNativeCode()));
    QVERIFY(!cache.lastFailureRetryable());
    QVERIFY(cache.exec(sql, {QStringLiteral("个")}).ok());
    // A successful exec clears the native code left by the earlier failure.
    QVERIFY(cache.lastNativeCode().isEmpty());
    // The previous line left its result open; this run finishes it so that the statement is idle.
    cache.exec(sql, {QStringLiteral("个")}).value()->finish();

    // Many different texts: the cache stays bounded and keeps working.
    for (int i = 0; i < 100; ++i) {
        // There are 100 different texts, each selecting its own number i; each must still prepare
        // and return i beyond any bound the cache keeps.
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
    // Deadlocks, serialization failures and SQLite busy or locked codes are worth another try;
    // constraint violations and an empty code are not.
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
    // The callback sets retry to ask for another run: runs 1 and 2 fail and ask for a retry, run 3
    // succeeds, so retried returns success after exactly three runs.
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
    // With retry set on every run, the runs stop at Sql::TransactionAttempts and the error is the
    // one from the last run, deadlock N for N attempts.
    QCOMPARE(runs, Sql::TransactionAttempts);
    QCOMPARE(never.error(), QStringLiteral("deadlock %1").arg(Sql::TransactionAttempts));
}

void TestStatements::placeholders()
{
    // One row of two bare placeholders; given a type name, a placeholder is wrapped in CAST(? AS
    // type), and rows are joined with commas.
    QCOMPARE(Sql::rowsOfPlaceholders(1, {QString(), QString()}), QStringLiteral("(?, ?)"));
    QCOMPARE(Sql::rowsOfPlaceholders(2, {QStringLiteral("INTEGER"), QString()}),
             QStringLiteral("(CAST(? AS INTEGER), ?), (CAST(? AS INTEGER), ?)"));
}

void TestStatements::rowChunks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("chunks");
    QTest::newRow("none") << 0 << QList<int>{};
    QTest::newRow("1") << 1 << QList<int>{1};
    QTest::newRow("7") << 7 << QList<int>(7, 1);
    QTest::newRow("8") << 8 << QList<int>{8};
    QTest::newRow("9") << 9 << QList<int>{8, 1};
    // The fixed sizes seen here are 128, 32, 8 and 1, taken largest first: 100 is 3×32 = 96 with 4
    // left over, too few for an 8, so four 1s follow. Likewise 7 becomes seven 1s.
    QTest::newRow("100") << 100 << QList<int>{32, 32, 32, 1, 1, 1, 1};
    QTest::newRow("129") << 129 << QList<int>{128, 1};
    // 400 splits into 3×128 = 384 plus 2×8 = 16.
    QTest::newRow("400") << 400 << QList<int>{128, 128, 128, 8, 8};
}

// A run of rows goes in a few fixed sizes, largest first, adding up to it.
void TestStatements::rowChunks()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, chunks);
    QCOMPARE(Sql::rowChunks(rows), chunks);
}

void TestStatements::batchRunsInOrder()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    createBatchTable(db);
    SqlCache cache(db, set.dm().dialect());
    {
        Transaction tx(db, set.dm().dialect());
        QVERIFY(tx.isActive());
        StatementBatch batch(cache);
        // Each statement sees what the ones before it did.
        batch.add(QStringLiteral("INSERT INTO BatchT (K, T, M) VALUES (?, ?, ?), (?, ?, ?)"),
                  {1, QStringLiteral("一"), QStringLiteral("1.5000"), 2, QStringLiteral("二"), QStringLiteral("2.2500")});
        // add returns the statement's index in the batch, which is used afterwards to read its
        // outcome.
        const int update = batch.add(QStringLiteral("UPDATE BatchT SET M = M * 2 WHERE K <= ?"), {2});
        const int removed = batch.add(QStringLiteral("DELETE FROM BatchT WHERE T = ?"), {QStringLiteral("一")});
        const int read = batch.add(QStringLiteral("SELECT K, T, M FROM BatchT ORDER BY K"));
        // addExpecting fails the batch with the given message unless exactly the given number of
        // rows changed; key 2 exists here, so it passes.
        batch.addExpecting(QStringLiteral("UPDATE BatchT SET T = ? WHERE K = ?"), {QStringLiteral("贰"), 2}, 1,
                           QStringLiteral("not one row"));
        const Status s = batch.run();
        QVERIFY2(s.ok(), qPrintable(s.error()));
        // After run the batch is empty again, and failedStatement gives -1 because nothing failed.
        QVERIFY(batch.isEmpty());
        QCOMPARE(batch.failedStatement(), -1);
        QCOMPARE(batch.outcome(update).rowsAffected, 2);
        QCOMPARE(batch.outcome(removed).rowsAffected, 1);
        // The update doubled both amounts (1.5 to 3, 2.25 to 4.5), then the delete removed key 1,
        // so the SELECT sees the single row 2, 二, 4.5.
        QCOMPARE(batch.outcome(read).rows.size(), 1);
        QCOMPARE(batch.outcome(read).rows.at(0).at(0).toInt(), 2);
        QCOMPARE(batch.outcome(read).rows.at(0).at(1).toString(), QStringLiteral("二"));
        QCOMPARE(Money::fromVariant(batch.outcome(read).rows.at(0).at(2)), Money::fromString(u"4.5"));
        QVERIFY(tx.commit());
    }
    // Qt's own statements go on on the same connection, committed data seen.
    QCOMPARE(Sql::value(db, QStringLiteral("SELECT T FROM BatchT WHERE K = ?"), {2})->toString(), QStringLiteral("贰"));
    // The cache still works on the connection after the batch has used it.
    QVERIFY(cache.exec(QStringLiteral("SELECT count(*) FROM BatchT WHERE K > ?"), {0}).ok());

    // Right after a forward-only query of Qt's (read row by row), a batch
    // that starts with rows of its own gets all of them.
    QVERIFY(Sql::run(db, QStringLiteral("INSERT INTO BatchT (K, T) VALUES (?, ?), (?, ?)"), {5, "五", 6, "六"}));
    // Every row of a forward-only Qt query is read before the batch starts.
    Result<QSqlQuery> qtRows = Sql::rows(db, QStringLiteral("SELECT K FROM BatchT ORDER BY K"));
    QVERIFY(qtRows.ok());
    while (qtRows.value().next()) {
    }
    // A batch can also be built on the connection alone, without a cache.
    StatementBatch after(db);
    const int all = after.add(QStringLiteral("SELECT K FROM BatchT WHERE K >= ? ORDER BY K"), {2});
    const int count = after.add(QStringLiteral("SELECT count(*) FROM BatchT"));
    QVERIFY(after.run());
    // Keys 2, 5 and 6 remain, so the query returns three rows with 6 last and the count is 3.
    QCOMPARE(after.outcome(all).rows.size(), 3);
    QCOMPARE(after.outcome(all).rows.at(2).at(0).toInt(), 6);
    QCOMPARE(after.outcome(count).rows.size(), 1);
    QCOMPARE(after.outcome(count).rows.at(0).at(0).toInt(), 3);
}

void TestStatements::batchFailureRollsBack_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<bool>("rowCountMismatch");
    // Each engine gets two rows: a duplicate key, and an addExpecting whose UPDATE matches no row
    // (key 99).
    for (const auto &[name, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}}) {
        QTest::addRow("%s duplicate key", name) << engine << false;
        QTest::addRow("%s rows changed", name) << engine << true;
    }
}

void TestStatements::batchFailureRollsBack()
{
    QFETCH(Engine, engine);
    QFETCH(bool, rowCountMismatch);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    createBatchTable(db);
    const QString insert = QStringLiteral("INSERT INTO BatchT (K, T) VALUES (?, ?)");
    QVERIFY(Sql::run(db, insert, {1, QStringLiteral("stored before")}));
    // What a failed statement says when Qt runs it on its own.
    const Status alone = Sql::run(db, insert, {1, QStringLiteral("dup")});
    QVERIFY(!alone.ok());

    SqlCache cache(db, set.dm().dialect());
    {
        Transaction tx(db, set.dm().dialect());
        QVERIFY(tx.isActive());
        StatementBatch batch(cache);
        batch.add(insert, {2, QStringLiteral("written first")});
        if (rowCountMismatch)
            batch.addExpecting(QStringLiteral("UPDATE BatchT SET T = ? WHERE K = ?"), {QStringLiteral("x"), 99}, 1,
                               QStringLiteral("单据不存在"));
        else
            batch.add(insert, {1, QStringLiteral("dup")});
        batch.add(insert, {3, QStringLiteral("after the failure")});
        const Status s = batch.run();
        QVERIFY(!s.ok());
        // In both rows the failing statement is at index 1: the duplicate insert or the UPDATE
        // that matches no row.
        QCOMPARE(batch.failedStatement(), 1);
        if (rowCountMismatch) {
            // For a row-count mismatch, the batch's error is exactly the message given to
            // addExpecting.
            QCOMPARE(s.error(), QStringLiteral("单据不存在"));
        } else {
            // The database's own message, and its code for the callers that
            // tell a duplicate number or a deadlock.
            QVERIFY2(alone.error().contains(s.error().section(u'\n', 0, 0).trimmed()),
                     qPrintable(s.error() + QStringLiteral(" / ") + alone.error()));
            // The first line of the batch's message must appear in Qt's message for the same
            // statement, and the batch's native code must identify the duplicate.
            QVERIFY(Dialect::isUniqueViolation(batch.nativeCode(), s.error()));
            // The batch's code also shows through the cache, so callers that read the cache see
            // the same code.
            QCOMPARE(cache.lastNativeCode(), batch.nativeCode());
            QVERIFY(!cache.lastFailureRetryable());
        }
        // The caller's transaction ends as after any failed statement.
    }
    // tx left scope without a commit, so key 2 was not kept and only the row stored before
    // remains.
    QCOMPARE(countRows(db), 1);
    // The connection is usable again, through Qt and through a batch.
    {
        Transaction tx(db, set.dm().dialect());
        QVERIFY(tx.isActive());
        StatementBatch batch(db);
        batch.add(insert, {4, QStringLiteral("later")});
        QVERIFY(batch.run());
        QVERIFY(tx.commit());
    }
    // Key 4 is committed, so two rows remain.
    QCOMPARE(countRows(db), 2);
}

void TestStatements::batchManyValuesAndHostileText()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    createBatchTable(db);
    // Thousands of values in one statement: bound by position on SQLite.
    constexpr int Rows = 1500;
    QVariantList values;
    for (int i = 1; i <= Rows; ++i)
        values << i << QStringLiteral("行%1").arg(i) << QStringLiteral("%1.0001").arg(i);
    const QString hostile = QStringLiteral("x'); DELETE FROM BatchT; -- ? $1 :a");
    StatementBatch batch(db);
    // rowsOfPlaceholders writes 1500 rows of (?, ?, ?) into a single INSERT.
    const int many = batch.add(QStringLiteral("INSERT INTO BatchT (K, T, M) VALUES %1")
                                   .arg(Sql::rowsOfPlaceholders(Rows, {QString(), QString(), QString()})),
                               values);
    // The hostile text holds a quote, a comment marker and each placeholder style; as a bound
    // value it must be stored unchanged.
    batch.add(QStringLiteral("INSERT INTO BatchT (K, T, M) VALUES (?, ?, NULL)"), {0, hostile});
    // A question mark inside quotes is text, not a value to bind.
    const int read = batch.add(QStringLiteral("SELECT T, '?' FROM BatchT WHERE T = ? AND K < ?"), {hostile, 1});
    const int sum = batch.add(QStringLiteral("SELECT SUM(K), COUNT(M) FROM BatchT"));
    const Status s = batch.run();
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(batch.outcome(many).rowsAffected, Rows);
    QCOMPARE(batch.outcome(read).rows.size(), 1);
    QCOMPARE(batch.outcome(read).rows.at(0).at(0).toString(), hostile);
    QCOMPARE(batch.outcome(read).rows.at(0).at(1).toString(), QStringLiteral("?"));
    // Keys 1 to 1500 sum to 1500×1501/2 = 1125750, and the hostile row adds key 0; COUNT(M) skips
    // that row's NULL amount, leaving 1500.
    QCOMPARE(batch.outcome(sum).rows.at(0).at(0).toLongLong(), qlonglong(Rows) * (Rows + 1) / 2);
    QCOMPARE(batch.outcome(sum).rows.at(0).at(1).toInt(), Rows);
    QCOMPARE(countRows(db), Rows + 1);
}

void TestStatements::numberedPlaceholders_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("numbered");
    QTest::newRow("plain") << "SELECT ? + ?" << "SELECT $1 + $2";
    // A ? inside single-quoted strings, double-quoted identifiers, doubled quotes or comments
    // stays as it is; only the others are numbered from $1.
    QTest::newRow("quoted") << "SELECT '?', \"a?\", ?" << "SELECT '?', \"a?\", $1";
    QTest::newRow("doubled quote") << "SELECT 'it''s ?', ?" << "SELECT 'it''s ?', $1";
    QTest::newRow("comments") << "SELECT ? -- ?\n, /* ? */ ?" << "SELECT $1 -- ?\n, /* ? */ $2";
    // An unterminated quote runs to the end of the text, so the ? inside it is left alone.
    QTest::newRow("unterminated") << "SELECT ?, 'x?" << "SELECT $1, 'x?";
}

void TestStatements::numberedPlaceholders()
{
    QFETCH(QString, sql);
    QFETCH(QString, numbered);
    QCOMPARE(StatementBatch::numberedPlaceholders(sql), numbered);
}

void TestStatements::postgresOnly_data()
{
    QTest::addColumn<Engine>("engine");
    // Only the PostgreSQL row, because these tests read pg_prepared_statements.
    QTest::newRow("PostgreSQL") << Engine::PostgreSQL;
}

void TestStatements::batchReusesPreparedStatements()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    createBatchTable(db);
    const QString insert = QStringLiteral("INSERT INTO BatchT (K, T) VALUES (?, ?)");
    const QString read = QStringLiteral("SELECT T FROM BatchT WHERE K = ?");
    // The count taken before the loop, so the checks allow for statements the session already
    // holds.
    const Prepared before = batchPrepared(db);
    QVERIFY(before.statements >= 0);
    for (int round = 0; round < 3; ++round) {
        StatementBatch batch(db);
        // The same text twice in one batch: prepared once, run twice.
        batch.add(insert, {2 * round, QStringLiteral("偶%1").arg(round)});
        batch.add(insert, {2 * round + 1, QStringLiteral("奇%1").arg(round)});
        // Reads key 2*round+1, which the second insert of the same round wrote.
        const int found = batch.add(read, {2 * round + 1});
        // Planned for its values each time: never prepared.
        const int like = batch.addPlannedForValues(QStringLiteral("SELECT count(*) FROM BatchT WHERE T LIKE ?"),
                                                   {QStringLiteral("奇%")});
        const Status s = batch.run();
        QVERIFY2(s.ok(), qPrintable(s.error()));
        QCOMPARE(batch.outcome(found).rows.value(0).value(0).toString(), QStringLiteral("奇%1").arg(round));
        // Round r sees the rows 奇0 to 奇r, so the LIKE count is r+1.
        QCOMPARE(batch.outcome(like).rows.value(0).value(0).toInt(), round + 1);
        // Two texts prepared by the first round, none by the later ones.
        QCOMPARE(batchPrepared(db).statements, before.statements + 2);
    }
    // The insert text ran twice in each of three rounds, 6 runs; the read ran once per round, 3
    // runs.
    QCOMPARE(batchPrepared(db, QStringLiteral("INSERT INTO BatchT%")).runs, 6);
    QCOMPARE(batchPrepared(db, QStringLiteral("SELECT T FROM BatchT%")).runs, 3);
    QCOMPARE(countRows(db), 6);
}

void TestStatements::batchPreparesAgainWhatAFailureAborted()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    createBatchTable(db);
    const QString insert = QStringLiteral("INSERT INTO BatchT (K, T) VALUES (?, ?)");
    const QString update = QStringLiteral("UPDATE BatchT SET T = ? WHERE K = ?");
    // A SELECT that fails when it is prepared.
    const QString broken = QStringLiteral("SELECT NoSuchColumn FROM BatchT WHERE K = ?");
    QVERIFY(Sql::run(db, insert, {1, QStringLiteral("stored before")}));
    {
        // The duplicate fails; the update's prepare behind it is aborted.
        Transaction tx(db, set.dm().dialect());
        StatementBatch batch(db);
        batch.add(insert, {2, QStringLiteral("new")});
        batch.add(insert, {1, QStringLiteral("dup")});
        batch.add(update, {QStringLiteral("never"), 2});
        QVERIFY(!batch.run().ok());
        // Index 1 is the duplicate; the update at index 2 never ran.
        QCOMPARE(batch.failedStatement(), 1);
    }
    {
        // A statement that does not prepare fails where it stands, and
        // aborts what follows.
        Transaction tx(db, set.dm().dialect());
        StatementBatch batch(db);
        batch.add(broken, {1});
        batch.add(update, {QStringLiteral("never"), 1});
        QVERIFY(!batch.run().ok());
        QCOMPARE(batch.failedStatement(), 0);
    }
    // After these failures, neither the update nor the broken SELECT is still prepared.
    QCOMPARE(batchPrepared(db, QStringLiteral("UPDATE%")).statements, 0);
    QCOMPARE(batchPrepared(db, QStringLiteral("%NoSuchColumn%")).statements, 0);
    // The insert prepared before the failure survives the rollback, as
    // prepared statements do; the update is prepared now.
    QCOMPARE(batchPrepared(db, QStringLiteral("INSERT%")).statements, 1);
    Transaction tx(db, set.dm().dialect());
    StatementBatch batch(db);
    batch.add(insert, {2, QStringLiteral("new")});
    // Renames the row for key 1 stored before; key 2 is inserted again because the first attempt
    // was rolled back, which leaves 2 rows.
    const int updated = batch.add(update, {QStringLiteral("changed"), 1});
    const Status s = batch.run();
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(batch.outcome(updated).rowsAffected, 1);
    QVERIFY(tx.commit());
    QCOMPARE(countRows(db), 2);
    QCOMPARE(batchPrepared(db, QStringLiteral("UPDATE%")).statements, 1);
}

void TestStatements::batchKeepsABoundedNumberPrepared()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    const int base = batchPrepared(db).statements;
    QVERIFY(base >= 0);
    auto text = [](int i) { return QStringLiteral("SELECT CAST(? AS INTEGER) + %1").arg(i); };
    constexpr int PerBatch = 40;
    // Capacity plus room for two more batches, added in batches of 40 texts each.
    const int texts = PgSessionStatements::Capacity + 2 * PerBatch;
    for (int from = 0; from < texts; from += PerBatch) {
        StatementBatch batch(db);
        for (int i = from; i < from + PerBatch; ++i)
            batch.add(text(i), {1});
        const Status s = batch.run();
        QVERIFY2(s.ok(), qPrintable(s.error()));
    }
    // The least recently used ones were deallocated on the server.
    QCOMPARE(batchPrepared(db).statements, PgSessionStatements::Capacity);
    // text(0) came in the first batch, so it is among the least recently used and is gone, while
    // the last text is still prepared.
    QCOMPARE(batchPrepared(db, text(0)).statements, 0);
    QCOMPARE(batchPrepared(db, text(texts - 1)).statements, 1);
    // An evicted text is prepared again when it comes back.
    StatementBatch again(db);
    const int first = again.add(text(0), {1});
    QVERIFY(again.run());
    // CAST(1 AS INTEGER) + 0 gives 1.
    QCOMPARE(again.outcome(first).rows.value(0).value(0).toInt(), 1);
    QCOMPARE(batchPrepared(db, text(0)).statements, 1);
    // Bringing text(0) back evicts another statement, so the total stays at Capacity.
    QCOMPARE(batchPrepared(db).statements, PgSessionStatements::Capacity);
}

void TestStatements::batchOnAReopenedConnection()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    QSqlDatabase db = set.dm().ADOCon();
    const QString sql = QStringLiteral("SELECT CAST(? AS INTEGER) * 2, pg_backend_pid()");
    // run returns the first row of the batch, or on failure a one-element list holding the error,
    // so a size check tells the two apart.
    auto run = [&](int value) {
        StatementBatch batch(db);
        const int n = batch.add(sql, {value});
        const Status s = batch.run();
        return s.ok() ? batch.outcome(n).rows.value(0) : QVariantList{s.error()};
    };
    const QVariantList first = run(2);
    QCOMPARE(first.value(0).toInt(), 4);
    // Closed and opened again under the same name without a word to the
    // batches: a new server session that has none of the old statements.
    db.close();
    QVERIFY(db.open());
    const QVariantList second = run(3);
    QVERIFY2(second.size() == 2, qPrintable(second.value(0).toString()));
    QCOMPARE(second.value(0).toInt(), 6);
    // pg_backend_pid differs, which shows that this is a new server session.
    QVERIFY(second.value(1) != first.value(1));
    // The statement is prepared once in the new session.
    QCOMPARE(batchPrepared(db, sql).statements, 1);
}

void TestStatements::batchFindingADroppedStatementGone()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    const QSqlDatabase db = set.dm().ADOCon();
    createBatchTable(db);
    // The record full: the next new texts make it drop the oldest ones.
    auto text = [](int i) { return QStringLiteral("SELECT CAST(? AS INTEGER) - %1").arg(i); };
    const int base = batchPrepared(db).statements;
    QVERIFY(base >= 0);
    // Fills the session's record up to Capacity in batches of 64; std::min keeps the last batch
    // from going past Capacity.
    for (int from = 0; from < PgSessionStatements::Capacity; from += 64) {
        StatementBatch batch(db);
        for (int i = from; i < std::min(from + 64, int(PgSessionStatements::Capacity)); ++i)
            batch.add(text(i), {1});
        QVERIFY(batch.run());
    }
    // The oldest one deallocated behind the record's back (as DISCARD ALL
    // typed into the SQL console would).
    const Result<QVariant> oldest = Sql::value(
        db, QStringLiteral("SELECT name FROM pg_prepared_statements WHERE statement = ?"),
        {StatementBatch::numberedPlaceholders(text(0))});
    // text(0) is looked up by the numbered form the server stores; it is deallocated directly, so
    // the server no longer has it while the batch's record still lists it.
    QVERIFY(oldest && oldest->isValid());
    QVERIFY(Sql::runFixed(db, QStringLiteral("DEALLOCATE ") + oldest->toString()));

    // A batch that commits: its drop of that statement fails. The failure
    // must be true of the whole batch — no row committed — and the next
    // try goes through.
    const QString insert = QStringLiteral("INSERT INTO BatchT (K, T) VALUES (?, ?)");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // With WithFirstBatch the begin statement is not sent on its own: begin, insert and commit
        // go together in one batch.
        Transaction tx(db, set.dm().dialect(), Transaction::Begin::WithFirstBatch);
        StatementBatch batch(db);
        // pendingBegin() gives the statement the batch runs first, and commitStatement() below the
        // one it runs last.
        batch.add(tx.pendingBegin(), {});
        batch.add(insert, {1, QStringLiteral("一")});
        batch.add(tx.commitStatement(), {});
        const Status s = batch.run();
        if (attempt == 0) {
            QVERIFY(!s.ok());
            // The first attempt fails on the missing statement, and nothing is committed.
            QCOMPARE(countRows(db), 0);
        } else {
            QVERIFY2(s.ok(), qPrintable(s.error()));
            // The batch ran the commit itself, so the Transaction is told it is already committed.
            tx.committedWithBatch();
            QCOMPARE(countRows(db), 1);
        }
    }
}

QTEST_GUILESS_MAIN(TestStatements)
#include "tst_statements.moc"
