// A SQLite write transaction that meets a busy database waits (shown through
// the connection's wait notice) instead of failing with "database is
// locked": one writer held up by another, and several writers at once whose
// busy handlers give up almost at once.
#include "TestDatabases.h"

#include "data/Connection.h"
#include "data/Transaction.h"

#include <QSemaphore>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

class TestTransaction : public QObject
{
    Q_OBJECT

private slots:
    void busyBeginWaitsWithNotice();
    void severalWritersAllCommit();
};

namespace {

bool run(Connection &c, const QString &sql)
{
    QSqlQuery q(c.database());
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// A file with one table, made through the program's own connection set-up
// (WAL, synchronous=FULL).
QString makeFile(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("busy.db"));
    Connection c;
    if (!c.open(ConnectionConfig::sqliteFile(path), true) || !run(c, QStringLiteral("CREATE TABLE T (W INTEGER, N INTEGER)")))
        return {};
    return path;
}

} // namespace

void TestTransaction::busyBeginWaitsWithNotice()
{
    QTemporaryDir dir;
    const QString path = makeFile(dir);
    QVERIFY(!path.isEmpty());

    // The other workstation holds the write lock until the waiting one has
    // shown its notice.
    QSemaphore locked, release;
    std::atomic<bool> otherOk{false};
    std::thread other([&] {
        Connection c;
        bool ok = bool(c.open(ConnectionConfig::sqliteFile(path))) && run(c, QStringLiteral("BEGIN IMMEDIATE"))
                  && run(c, QStringLiteral("INSERT INTO T VALUES (1, 1)"));
        locked.release();
        release.acquire();
        otherOk = ok && run(c, QStringLiteral("COMMIT"));
    });
    locked.acquire();

    Connection c;
    QStringList shown;
    int hidden = 0;
    QVERIFY(c.open(ConnectionConfig::sqliteFile(path)));
    Transaction::setWaitNotice(c.database().connectionName(), {[&](const QString &text) {
                                                                   shown.append(text);
                                                                   if (shown.size() == 1)
                                                                       release.release();
                                                               },
                                                               [&] { ++hidden; }});
    QVERIFY(run(c, QStringLiteral("PRAGMA busy_timeout = 50")));
    QString failure;
    {
        Transaction tx(c.database(), c.dialect());
        if (!tx.isActive())
            failure = tx.error();
        else if (!run(c, QStringLiteral("INSERT INTO T VALUES (2, 1)")) || !tx.commit())
            failure = QStringLiteral("insert or commit failed");
    }
    if (shown.isEmpty())
        release.release();
    other.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(otherOk);
    QVERIFY(!shown.isEmpty());
    QVERIFY2(shown.first().contains(QStringLiteral("正在等待")), qPrintable(shown.first()));
    QCOMPARE(hidden, 1);
    // The connection's own busy time-out is back.
    QSqlQuery q(c.database());
    QVERIFY(q.exec(QStringLiteral("PRAGMA busy_timeout")) && q.next());
    QCOMPARE(q.value(0).toInt(), 50);
    q.finish();
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM T")) && q.next());
    QCOMPARE(q.value(0).toInt(), 2);
}

void TestTransaction::severalWritersAllCommit()
{
    QTemporaryDir dir;
    const QString path = makeFile(dir);
    QVERIFY(!path.isEmpty());
    constexpr int Writers = 6;
    constexpr int Rounds = 40;
    QString failures[Writers];
    std::vector<std::thread> writers;
    for (int w = 0; w < Writers; ++w)
        writers.emplace_back([&, w] {
            Connection c;
            if (Status s = c.open(ConnectionConfig::sqliteFile(path)); !s) {
                failures[w] = s.error();
                return;
            }
            // SQLite's own handler gives up after a millisecond: under this
            // load nearly every BEGIN meets a busy database at first.
            run(c, QStringLiteral("PRAGMA busy_timeout = 1"));
            QSqlQuery insert(c.database());
            insert.prepare(QStringLiteral("INSERT INTO T VALUES (?, ?)"));
            for (int r = 0; r < Rounds; ++r) {
                Transaction tx(c.database(), c.dialect());
                if (!tx.isActive()) {
                    failures[w] += tx.error() + u'\n';
                    continue;
                }
                insert.bindValue(0, w);
                insert.bindValue(1, r);
                if (!insert.exec()) {
                    failures[w] += insert.lastError().text() + u'\n';
                    continue;
                }
                if (Status s = tx.commit(); !s)
                    failures[w] += s.error() + u'\n';
            }
            insert.finish();
        });
    for (std::thread &t : writers)
        t.join();
    for (int w = 0; w < Writers; ++w)
        QVERIFY2(failures[w].isEmpty(), qPrintable(failures[w]));
    Connection c;
    QVERIFY(c.open(ConnectionConfig::sqliteFile(path)));
    QSqlQuery q(c.database());
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM T")) && q.next());
    QCOMPARE(q.value(0).toInt(), Writers * Rounds);
}

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
