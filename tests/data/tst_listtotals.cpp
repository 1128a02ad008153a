// A list's row count and footer sums counted on the account set's counting
// thread, on both engines: they come back by the event loop and equal the
// ones counted here, an answer for a list since reloaded is dropped, a
// caller that needs them waits, rows only the list's own connection sees
// are counted on it, and closing the set stops a count still running.
#include "EngineRows.h"
#include "PricedGoods.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/TotalsWorker.h"
#include "data/Transaction.h"
#include "data/models/ListModel.h"
#include "data/sql/Statements.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

using TestDatabases::Engine;
using TestDatabases::engineRows;

namespace {

constexpr int Rows = 300;
using PricedGoods::AmountColumn;

void fill(Tdm &dm)
{
    PricedGoods::fill(dm, Rows);
}

// The sum of 1..Rows over the rows of one class (all when -1).
Money expectedSum(int classId = -1)
{
    Money sum;
    for (int i = 1; i <= Rows; ++i)
        if (classId < 0 || i % 5 == classId)
            sum += Money::fromInt(i);
    return sum;
}

void setUp(ListModel &m, const QString &from = QStringLiteral("ZlSpInfo"), bool connectionLocal = false)
{
    PricedGoods::showColumns(m);
    ListSource source{from, {}, QStringLiteral("SpCode")};
    source.connectionLocal = connectionLocal;
    m.setSource(source);
}

// Runs the event loop until the list has handed its count to the counting
// thread, and not a moment longer (the answer is left queued).
bool waitUntilCounting(ListModel &m)
{
    QEventLoop loop;
    QObject::connect(&m, &ListModel::totalsChanged, &loop, [&] {
        if (m.totalsPending() || m.totalsKnown())
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return m.totalsPending();
}

// Waits, without running the event loop, until `n` answers have left the
// counting thread.
bool waitForAnswers(const std::atomic<int> &answers, int n)
{
    QElapsedTimer t;
    t.start();
    while (answers.load() < n && t.elapsed() < 10000)
        QThread::msleep(5);
    return answers.load() >= n;
}

// The answer to one request, by the signal (queued to this thread).
std::optional<TotalsWorker::Answer> ask(TotalsWorker *worker, const SqlStatement &statement)
{
    std::optional<TotalsWorker::Answer> out;
    quint64 ticket = 0;
    QEventLoop loop;
    QObject::connect(worker, &TotalsWorker::answered, &loop,
                     [&](quint64 t, bool ok, const QString &error, const QVariantList &values) {
                         if (t != ticket)
                             return;
                         out = TotalsWorker::Answer{ok ? Status::success() : Status::failure(error), values};
                         loop.quit();
                     });
    const int owner = 0;
    ticket = worker->submit(&owner, statement);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return out;
}

} // namespace

class TestListTotals : public QObject
{
    Q_OBJECT
private slots:
    void arriveFromCountingThread_data() { engineRows(); }
    void arriveFromCountingThread();
    void staleAnswerDropped_data() { engineRows(); }
    void staleAnswerDropped();
    void newerRequestReplacesQueued_data() { engineRows(); }
    void newerRequestReplacesQueued();
    void ensureTotalsWaitsForAnswer_data() { engineRows(); }
    void ensureTotalsWaitsForAnswer();
    void countedOnOwnConnection_data();
    void countedOnOwnConnection();
    void memoryDatabaseNotServed();
    void closeWhileCounting_data() { engineRows(); }
    void closeWhileCounting();
    void compactAfterCounting();
    void sameSessionSettings_data() { engineRows(); }
    void sameSessionSettings();
};

void TestListTotals::arriveFromCountingThread()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm());
    const int connections = int(QSqlDatabase::connectionNames().size());

    ListModel m(db.dm());
    setUp(m);
    QStringList footers; // the amount's footer each time the totals change
    connect(&m, &ListModel::totalsChanged, this, [&] { footers.append(m.footerText(AmountColumn)); });
    QSignalSpy busy(&m, &ListModel::busy);
    QVERIFY(m.reload());
    QCOMPARE(m.rowCount(), 16);
    QTRY_VERIFY(m.totalsKnown());
    QCOMPARE(m.rowCount(), Rows);
    QCOMPARE(m.columnSum(AmountColumn), expectedSum());
    QCOMPARE(footers.size(), 3);
    QCOMPARE(footers.at(0), QString());
    QCOMPARE(footers.at(1), ListModel::countingText());
    QCOMPARE(footers.at(2), m.formatValue(AmountColumn, expectedSum().toVariant()));
    QCOMPARE(busy.count(), 0); // the window never waited

    // The same figures counted here; the counting connection is opened once
    // for all lists and reloads.
    ListModel here(db.dm());
    setUp(here);
    QVERIFY(here.reload());
    here.ensureTotals();
    QCOMPARE(here.totalRows(), m.totalRows());
    QCOMPARE(here.columnSum(AmountColumn), m.columnSum(AmountColumn));
    for (int i = 0; i < 3; ++i) {
        QVERIFY(m.reload());
        QTRY_VERIFY(m.totalsKnown());
    }
    QCOMPARE(int(QSqlDatabase::connectionNames().size()), connections + 1);
}

void TestListTotals::staleAnswerDropped()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm());
    ListModel m(db.dm());
    setUp(m);
    QVERIFY(m.reload());
    std::atomic<int> answers{0};
    TotalsWorker *worker = TotalsWorker::forConnection(db.dm().ADOCon(), db.dm().connectionConfig());
    QVERIFY(worker);
    connect(worker, &TotalsWorker::answered, worker, [&answers] { ++answers; }, Qt::DirectConnection);
    QVERIFY(waitUntilCounting(m));
    // The answer for every row is on its way when the filter changes.
    QVERIFY(waitForAnswers(answers, 1));
    m.setFilter(SqlCondition::text(QStringLiteral("ClassID = ?"), {3}));
    QVERIFY(m.reload());
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QTRY_VERIFY(m.totalsKnown());
    QCOMPARE(m.rowCount(), Rows / 5);
    QCOMPARE(m.columnSum(AmountColumn), expectedSum(3));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(answers.load(), 2);
}

void TestListTotals::newerRequestReplacesQueued()
{
    // A chooser asks again on every keystroke: only the last request
    // counts, the ones in between never run.
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm());
    TotalsWorker *worker = TotalsWorker::forConnection(db.dm().ADOCon(), db.dm().connectionConfig());
    QVERIFY(worker);
    std::atomic<int> answers{0};
    connect(worker, &TotalsWorker::answered, worker, [&answers] { ++answers; }, Qt::DirectConnection);
    const int owner = 0;
    quint64 last = 0;
    for (int i = 0; i < 40; ++i)
        last = worker->submit(&owner, {QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo WHERE ClassID <> ?"), {i % 5}});
    const std::optional<TotalsWorker::Answer> answer = worker->wait(last);
    if (!answer) // it had not started: the caller runs it itself
        QVERIFY(answers.load() <= 2);
    else
        QCOMPARE(answer->values.value(0).toInt(), Rows - Rows / 5);
    QVERIFY2(answers.load() <= 3, qPrintable(QString::number(answers.load())));
}

void TestListTotals::ensureTotalsWaitsForAnswer()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm());
    ListModel m(db.dm());
    setUp(m);
    QVERIFY(m.reload());
    QVERIFY(waitUntilCounting(m));
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    const int statements = m.statementsRun();
    m.ensureTotals();
    QVERIFY(m.totalsKnown());
    QVERIFY(!m.totalsPending());
    QCOMPARE(m.rowCount(), Rows);
    QCOMPARE(m.columnSum(AmountColumn), expectedSum());
    // The answer that still comes by the event loop changes nothing.
    QTest::qWait(100);
    QCOMPARE(inserted.count(), 1);
    QVERIFY(m.statementsRun() - statements <= 1); // counted once, there or here
}

void TestListTotals::countedOnOwnConnection_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("how");
    for (Engine e : TestDatabases::allEngines())
        for (const char *how : {"open transaction", "temp table", "temp table not declared"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(TestDatabases::engineName(e), how))) << e << QString::fromLatin1(how);
}

void TestListTotals::countedOnOwnConnection()
{
    QFETCH(Engine, engine);
    QFETCH(QString, how);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm());
    Tdm &dm = db.dm();
    ListModel m(dm);
    QSignalSpy failed(&m, &ListModel::loadFailed);
    std::unique_ptr<Transaction> tx;
    int expectedRows = Rows;
    Money sum = expectedSum();
    if (how == QLatin1String("open transaction")) {
        // A row not committed yet: only this connection sees it.
        tx = std::make_unique<Transaction>(dm.ADOCon(), dm.dialect());
        QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, SpOutPrice) VALUES (?, ?, ?, ?)"),
                              {QStringLiteral("G99999"), QStringLiteral("商品"), 0, Money::fromInt(1000).toVariant()}));
        ++expectedRows;
        sum += Money::fromInt(1000);
        setUp(m);
    } else {
        QVERIFY(Sql::runFixed(dm.ADOCon(), QStringLiteral("CREATE TEMP TABLE tmp_goods AS SELECT SpCode, SpOutPrice FROM ZlSpInfo WHERE ClassID = 2")));
        expectedRows = Rows / 5;
        sum = expectedSum(2);
        setUp(m, QStringLiteral("tmp_goods"), how == QLatin1String("temp table"));
    }
    QVERIFY(m.reload());
    bool counting = false;
    connect(&m, &ListModel::totalsChanged, this, [&] { counting = counting || m.totalsPending(); });
    QTRY_VERIFY(m.totalsKnown());
    QCOMPARE(m.rowCount(), expectedRows);
    QCOMPARE(m.columnSum(AmountColumn), sum);
    QCOMPARE(failed.count(), 0);
    // Declared or in a transaction: never handed to the counting thread.
    // Not declared: the other connection fails, and it is counted here.
    QCOMPARE(counting, how == QLatin1String("temp table not declared"));
}

void TestListTotals::memoryDatabaseNotServed()
{
    QVERIFY(!TotalsWorker::canServe(ConnectionConfig::sqliteFile(QStringLiteral(":memory:"))));
    QVERIFY(!TotalsWorker::canServe(ConnectionConfig::sqliteFile(QStringLiteral("file:x?mode=memory&cache=shared"))));
    QVERIFY(TotalsWorker::canServe(ConnectionConfig::sqliteFile(QStringLiteral("/tmp/a.db"))));
    QVERIFY(TotalsWorker::canServe(ConnectionConfig::fromConnInfo(QStringLiteral("host=/tmp dbname=x"))));
}

void TestListTotals::closeWhileCounting()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    fill(db.dm());
    const int connections = int(QSqlDatabase::connectionNames().size());
    ListModel m(db.dm());
    setUp(m);
    // The rows come quickly in key order; counting them all takes minutes.
    ListSource source = m.source();
    source.aggregateFrom = QStringLiteral("(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000000)"
                                          " SELECT x AS SpCode, 0 AS SpOutPrice FROM c) t");
    m.setSource(source);
    QSignalSpy failed(&m, &ListModel::loadFailed);
    QVERIFY(m.reload());
    QVERIFY(waitUntilCounting(m));
    QTRY_COMPARE(int(QSqlDatabase::connectionNames().size()), connections + 1);
    QTest::qWait(300); // well into the count
    // Writers go on meanwhile (SQLite: the log lets readers and a writer
    // work at once).
    if (engine == Engine::SQLite)
        QCOMPARE(TestSql::scalar(db.dm(), QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QElapsedTimer written;
    written.start();
    {
        Transaction tx(db.dm().ADOCon(), db.dm().dialect());
        QVERIFY(TestSql::exec(db.dm(), QStringLiteral("UPDATE ZlSpInfo SET SpName = ? WHERE SpCode = ?"),
                              {QStringLiteral("改名"), QStringLiteral("G00001")}));
        QVERIFY(tx.commit());
    }
    QVERIFY2(written.elapsed() < 3000, "the count held up a writer");
    QVERIFY(m.totalsPending());
    QElapsedTimer t;
    t.start();
    db.dm().close();
    QVERIFY2(t.elapsed() < 5000, "closing waited for the count");
    QCOMPARE(int(QSqlDatabase::connectionNames().size()), connections - 1); // neither connection is left
    QTest::qWait(50);                                                       // whatever was queued arrives
    QVERIFY(!m.totalsPending());
    QVERIFY(!m.totalsKnown());
    QCOMPARE(m.footerText(AmountColumn), QString());
}

void TestListTotals::compactAfterCounting()
{
    // Compacting replaces the file, which takes every connection to it
    // being closed: the counting thread's one goes with the set's.
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    fill(db.dm());
    {
        ListModel m(db.dm());
        setUp(m);
        QVERIFY(m.reload());
        QVERIFY(waitUntilCounting(m));
        QTRY_VERIFY(m.totalsKnown());
    }
    QVERIFY(TotalsWorker::forConnection(db.dm().ADOCon(), db.dm().connectionConfig())->isUsable());
    const Status compacted = db.dm().CompressDB();
    QVERIFY2(compacted.ok(), qPrintable(compacted.error()));
    QVERIFY(db.dm().isOpen());
    // Counted again on the reopened set, by a new counting connection.
    ListModel m(db.dm());
    setUp(m);
    QVERIFY(m.reload());
    QVERIFY(waitUntilCounting(m));
    QTRY_VERIFY(m.totalsKnown());
    QCOMPARE(m.rowCount(), Rows);
    QCOMPARE(m.columnSum(AmountColumn), expectedSum());
}

void TestListTotals::sameSessionSettings()
{
    // The counting connection is set up as the set's own: the same cache
    // and sorts in memory on SQLite, no compiling of long statements on
    // PostgreSQL.
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    TotalsWorker *worker = TotalsWorker::forConnection(db.dm().ADOCon(), db.dm().connectionConfig());
    QVERIFY(worker);
    const QList<QPair<QString, QString>> settings =
        engine == Engine::SQLite
            ? QList<QPair<QString, QString>>{{QStringLiteral("SELECT cache_size FROM pragma_cache_size()"), QStringLiteral("-65536")},
                                             {QStringLiteral("SELECT temp_store FROM pragma_temp_store()"), QStringLiteral("2")},
                                             {QStringLiteral("SELECT journal_mode FROM pragma_journal_mode()"), QStringLiteral("wal")}}
            : QList<QPair<QString, QString>>{{QStringLiteral("SELECT current_setting('jit')"), QStringLiteral("off")},
                                             {QStringLiteral("SELECT current_setting('client_min_messages')"), QStringLiteral("warning")}};
    for (const auto &[sql, expected] : settings) {
        const std::optional<TotalsWorker::Answer> answer = ask(worker, {sql, {}});
        QVERIFY2(answer && answer->status, qPrintable(sql));
        QCOMPARE(answer->values.value(0).toString(), expected);
        QCOMPARE(TestSql::scalar(db.dm(), sql).toString(), expected);
    }
}

QTEST_GUILESS_MAIN(TestListTotals)
#include "tst_listtotals.moc"
