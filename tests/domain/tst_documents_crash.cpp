// A workstation killed (SIGKILL) in the middle of auditing a 100-line
// delivery: afterwards the delivery is either fully posted and audited or
// untouched, on both engines. The child process is this program itself.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestSql::count;
using TestDatabases::engineRows;

namespace {

constexpr int Lines = 100;

// Child: audit and cancel the delivery over and over until killed.
int runChild()
{
    const QString target = qEnvironmentVariable("QH_CRASH_TARGET");
    const ConnectionConfig config = qEnvironmentVariable("QH_CRASH_ENGINE") == QLatin1String("sqlite")
                                        ? ConnectionConfig::sqliteFile(target)
                                        : ConnectionConfig::fromConnInfo(TestDatabases::postgresConnInfo()).withDatabase(target);
    Tdm dm;
    if (!dm.ConnToAccount(config))
        return 3;
    DocumentService service(dm);
    const QString code = qEnvironmentVariable("QH_CRASH_BILL");
    const DocumentKind &kind = DocumentKinds::salesDelivery();
    // One round before "ready": the parent's kill then always lands on a
    // workstation that has been posting (on a loaded machine the first audit
    // alone can outlast the parent's wait).
    service.audit(kind, code, QStringLiteral("child"));
    service.cancel(kind, code, QStringLiteral("child"));
    fputs("ready\n", stdout);
    fflush(stdout);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 60000) {
        service.audit(kind, code, QStringLiteral("child"));
        service.cancel(kind, code, QStringLiteral("child"));
    }
    return 0;
}

} // namespace

class TestDocumentsCrash : public QObject
{
    Q_OBJECT

private slots:
    void killedAuditIsAllOrNothing_data() { engineRows(); }
    void killedAuditIsAllOrNothing();
};

void TestDocumentsCrash::killedAuditIsAllOrNothing()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const DocumentKind &SX = DocumentKinds::salesDelivery();
    const DocumentKind &JH = DocumentKinds::purchaseReceipt();

    QList<LineInput> lines;
    for (int i = 1; i <= Lines; ++i)
        lines.append({goods(i), "1000", "2"});
    Document receipt = makeDocument(dm, JH, MainWarehouse, lines);
    QVERIFY(service.saveNewAndAudit(receipt).audit.ok());
    lines.clear();
    for (int i = 1; i <= Lines; ++i)
        lines.append({goods(i), "1", "3"});
    Document delivery = makeDocument(dm, SX, MainWarehouse, lines);
    QVERIFY(service.saveNew(delivery).ok());

    const ConnectionConfig config = set.config();
    for (int round = 0; round < 4; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QH_CRASH_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("QH_CRASH_ENGINE"), config.isSQLite() ? QStringLiteral("sqlite") : QStringLiteral("pg"));
        env.insert(QStringLiteral("QH_CRASH_TARGET"), config.isSQLite() ? config.sqlitePath : config.database);
        env.insert(QStringLiteral("QH_CRASH_BILL"), delivery.billCode);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QVERIFY(child.waitForReadyRead(20000));
        QCOMPARE(child.readLine().trimmed(), QByteArray("ready"));
        QThread::msleep(60 + QRandomGenerator::global()->bounded(250));
        child.kill(); // SIGKILL: no destructor, no rollback by the program
        QVERIFY(child.waitForFinished(20000));
        // The killed program may have sent its whole audit, commit included,
        // before it died: the server finishes (or rolls back) that work on its
        // own. Read only once the dead program's session is gone, or the
        // state and the stock could be read on either side of its commit.
        if (!config.isSQLite()) {
            QElapsedTimer waited;
            waited.start();
            while (count(dm, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database()"
                                            " AND pid <> pg_backend_pid()"))
                       > 0
                   && waited.elapsed() < 20000)
                QThread::msleep(20);
        }

        // Stock agrees with the stored audit state, line by line.
        const auto stored = service.load(SX, delivery.billCode);
        QVERIFY(stored.ok());
        const int posted = stored->isSH ? 1 : 0;
        for (int i = 1; i <= Lines; ++i) {
            const auto s = stockOf(dm, MainWarehouse, goods(i));
            QVERIFY(s.has_value());
            QCOMPARE(s->count.toString(-1), QString::number(1000 - posted));
            QCOMPARE(s->cost.toString(-1), QStringLiteral("2"));
        }
        QCOMPARE(count(dm, QStringLiteral("SELECT COALESCE(SUM(Action), 0) FROM AuditJournal WHERE BillCode = ?"),
                       {delivery.billCode}),
                 posted);
        QVERIFY(count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal WHERE BillCode = ?"), {delivery.billCode}) > 0);
    }
    // The delivery still works normally afterwards.
    if (!service.load(SX, delivery.billCode)->isSH)
        QVERIFY(service.audit(SX, delivery.billCode).ok());
    QCOMPARE(stockOf(dm, MainWarehouse, goods(7))->count.toString(-1), QStringLiteral("999"));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("QH_CRASH_CHILD"))
        return runChild();
    TestDocumentsCrash test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documents_crash.moc"
