// Two workstations on one PostgreSQL account set, as two qinghe-cli
// processes started together: saves get distinct numbers, audits of two
// deliveries of the same goods both count, and one delivery audited by both
// at once posts once (the other is refused).
#include "../domain/DocumentFixture.h"
#include "TestSql.h"

#include "data/Connection.h"
#include "data/StartUp.h"
#include "domain/operators/PasswordHash.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Test class that runs qinghe-cli as separate processes against one freshly created PostgreSQL
// database. It checks their effects through its own direct connection in m_dm.
class TestCliConcurrent : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoProcessesOnOneDatabase();

private:
    // Result of one CLI process. rc stays -1 when the process crashed or did not finish within the
    // wait, so a real exit code is always 0 or more.
    struct Run
    {
        int rc = -1;
        QString out, err;
    };
    // Starts every command at once and waits for all of them.
    QList<Run> together(const QList<QStringList> &commands);
    Run one(const QStringList &command) { return together({command}).constFirst(); }
    // Reads SpCount for the given goods in warehouse 1 only. That warehouse is the one every
    // document in the test uses.
    Money stockOf(const QString &goods);
    QString file(const QString &name, const QString &json);

    // Holds the CLI home directory and the JSON input files. It is removed when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_database;
    // Arguments placed before every command, so that each process uses the same home and the same
    // database.
    QStringList m_target;
    // Direct connection used to seed master data and to verify stock and journal rows.
    // cleanupTestCase treats it being null as "nothing to drop".
    std::unique_ptr<Tdm> m_dm;
};

namespace {

// Removes any dbname=... from the configured connection info and appends the wanted one. For
// example, "host=h dbname=x user=u" becomes "host=h user=u dbname=qh_test_two_42"; simplified()
// collapses the double space the removal leaves.
QString pgConnInfo(const QString &database)
{
    QString info = TestDatabases::postgresConnInfo();
    info.replace(QRegularExpression(QStringLiteral("dbname=\\S+")), QString());
    return info.simplified() + QStringLiteral(" dbname=") + database;
}

} // namespace

void TestCliConcurrent::initTestCase()
{
    PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    // Without a configured server the test is skipped, unless CI demands PostgreSQL, in which case
    // it fails.
    if (TestDatabases::postgresConnInfo().isEmpty()) {
        if (TestDatabases::ciRequiresPostgres())
            QFAIL("QINGHE_TEST_PG is not set");
        QSKIP("QINGHE_TEST_PG is not set");
    }
    // The random suffix (below 1e9) gives each run its own database name, apart from chance
    // collisions.
    m_database = QStringLiteral("qh_test_two_%1").arg(QRandomGenerator::global()->generate64() % 1000000000);
    QDir().mkpath(m_dir.filePath(QStringLiteral("home")));
    m_target = {QStringLiteral("--home"), m_dir.filePath(QStringLiteral("home/")), QStringLiteral("--pg"),
                pgConnInfo(m_database)};
    // The CLI creates the account set first, because the direct connection below needs the
    // database to exist.
    const Run init = one({QStringLiteral("init")});
    QVERIFY2(init.rc == 0, qPrintable(init.out + init.err));
    m_dm = std::make_unique<Tdm>();
    QVERIFY(m_dm->ConnToAccount(ConnectionConfig::fromConnInfo(pgConnInfo(m_database))).ok());
    QVERIFY(DocumentFixture::seedMasterData(*m_dm));
}

void TestCliConcurrent::cleanupTestCase()
{
    // Returns when setup never got as far as creating the direct connection, for example when the
    // test was skipped.
    if (!m_dm)
        return;
    // Closes this process's session first. The drop then runs from the postgres database, since a
    // session cannot drop the database it is connected to; FORCE ends any other remaining
    // sessions.
    m_dm->close();
    m_dm.reset();
    Connection con;
    if (con.open(ConnectionConfig::fromConnInfo(pgConnInfo(QStringLiteral("postgres")))))
        QSqlQuery(con.database()).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_database));
}

// Every process is started before any is waited on, so they overlap. Results come back in the same
// order as the commands.
QList<TestCliConcurrent::Run> TestCliConcurrent::together(const QList<QStringList> &commands)
{
    QList<QProcess *> processes;
    for (const QStringList &c : commands) {
        auto *p = new QProcess(this);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Keeps a password set in the outer environment from reaching the CLI.
        env.remove(QStringLiteral("QINGHE_PASSWORD"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(QINGHE_CLI), QStringList(m_target) << c);
        processes.append(p);
    }
    QList<Run> runs;
    for (QProcess *p : processes) {
        // Gives stdin end-of-file, so a process that reads input gets nothing instead of blocking.
        p->closeWriteChannel();
        Run r;
        // Each process gets up to 60 s. A timeout or crash leaves rc at -1, and deleting a
        // still-running QProcess kills it.
        if (p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit)
            r.rc = p->exitCode();
        r.out = QString::fromUtf8(p->readAllStandardOutput());
        r.err = QString::fromUtf8(p->readAllStandardError());
        runs.append(r);
        delete p;
    }
    return runs;
}

Money TestCliConcurrent::stockOf(const QString &goods)
{
    return Money::fromVariant(TestSql::scalar(*m_dm, QStringLiteral("SELECT SpCount FROM StockInfo WHERE StockID = 1 AND"
                                                                    " SpCode = ?"),
                                              {goods}));
}

QString TestCliConcurrent::file(const QString &name, const QString &json)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    // On a write failure the path is still returned, so the CLI call that reads it fails visibly.
    if (!f.open(QIODevice::WriteOnly) || f.write(json.toUtf8()) < 0)
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

void TestCliConcurrent::twoProcessesOnOneDatabase()
{
    const QString goods = QStringLiteral("S00001");
    // A receipt of 100 that is audited right away sets the starting stock to 100.
    const QString receipt = file(QStringLiteral("in.json"), QStringLiteral(R"({"kind": "CKJH", "partner": "K00002",
        "warehouse": 1, "person": "张三", "lines": [{"goods": "S00001", "qty": "100", "price": "3"}]})"));
    Run r = one({QStringLiteral("doc-save"), receipt, QStringLiteral("--audit")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    QCOMPARE(stockOf(goods), Money::fromInt(100));

    // Two saves at once: both succeed, under different numbers.
    auto delivery = [&](const char *name, int qty) {
        return file(QString::fromLatin1(name), QStringLiteral(R"({"kind": "SXCH", "partner": "K00001", "warehouse": 1,
            "person": "张三", "lines": [{"goods": "S00001", "qty": "%1", "price": "5"}]})").arg(qty));
    };
    // Deliveries of 3 and 4 are saved concurrently. Each process prints only the new document
    // number, which is trimmed below.
    const QList<Run> saved = together({{QStringLiteral("doc-save"), delivery("a.json", 3), QStringLiteral("--yes")},
                                       {QStringLiteral("doc-save"), delivery("b.json", 4), QStringLiteral("--yes")}});
    for (const Run &s : saved)
        QVERIFY2(s.rc == 0, qPrintable(s.err));
    const QString first = saved.at(0).out.trimmed();
    const QString second = saved.at(1).out.trimmed();
    QVERIFY(first.startsWith(QStringLiteral("SX.")) && second.startsWith(QStringLiteral("SX.")));
    QVERIFY2(first != second, qPrintable(first));

    // Both audited at once: both count.
    const QList<Run> audits = together({{QStringLiteral("doc-audit"), first}, {QStringLiteral("doc-audit"), second}});
    for (const Run &a : audits)
        QVERIFY2(a.rc == 0, qPrintable(a.err));
    // Both audits post: 100 − 3 − 4 = 93.
    QCOMPARE(stockOf(goods), Money::fromInt(93));

    // One delivery audited by both at once: it posts once.
    r = one({QStringLiteral("doc-save"), delivery("c.json", 5), QStringLiteral("--yes")});
    QVERIFY2(r.rc == 0, qPrintable(r.err));
    const QString third = r.out.trimmed();
    const QList<Run> twice = together({{QStringLiteral("doc-audit"), third}, {QStringLiteral("doc-audit"), third}});
    // Exactly one of the two audits of the same document may succeed.
    const int succeeded = int(twice.at(0).rc == 0) + int(twice.at(1).rc == 0);
    QVERIFY2(succeeded == 1, qPrintable(twice.at(0).err + u'|' + twice.at(1).err));
    const Run &refused = twice.at(0).rc == 0 ? twice.at(1) : twice.at(0);
    // rc > 0 means a normal exit with a refusal, not a crash or timeout (-1), and the refused run
    // must explain itself on stderr.
    QVERIFY2(refused.rc > 0 && !refused.err.trimmed().isEmpty(), qPrintable(refused.out + refused.err));
    // Only one posting happened: 93 − 5 = 88, and there is a single journal row for the document.
    QCOMPARE(stockOf(goods), Money::fromInt(88));
    QCOMPARE(TestSql::count(*m_dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal WHERE BillCode = ?"), {third}), 1);

    r = one({QStringLiteral("check")});
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));

    // The initialization through the tool: the deliveries go, the stock
    // they took comes back, and the set still checks clean.
    r = one({QStringLiteral("init-sys"), QStringLiteral("--tables"), QStringLiteral("SXCH")});
    QVERIFY2(r.rc == 0 && r.out.contains(QStringLiteral("已清除")), qPrintable(r.out + r.err));
    // Clearing the deliveries returns the 3 + 4 + 5 they took: 88 + 12 = 100.
    QCOMPARE(stockOf(goods), Money::fromInt(100));
    QCOMPARE(TestSql::count(*m_dm, QStringLiteral("SELECT COUNT(*) FROM SXCH_2")), 0);
    r = one({QStringLiteral("init-sys"), QStringLiteral("--tables"), QStringLiteral("ZlSpInfo")});
    // This clear is refused with exit code 1, and the error must contain the expected phrase. The
    // final check confirms the refusal left the set consistent.
    QCOMPARE(r.rc, 1);
    QVERIFY2(r.err.contains(QStringLiteral("清空采购入库表")), qPrintable(r.err));
    r = one({QStringLiteral("check")});
    QVERIFY2(r.rc == 0, qPrintable(r.out + r.err));
}

QTEST_GUILESS_MAIN(TestCliConcurrent)
#include "tst_cli_concurrent.moc"
