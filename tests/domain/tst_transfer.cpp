// Moving an account set between the editions: a demo set goes to
// PostgreSQL and back with every row and sum equal and the integrity check
// clean; keys continue after the copied ones; a target with business data
// is refused, and a copy that fails half-way leaves the target as it was.
#include "TestDatabases.h"
#include "TestSql.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "data/Connection.h"
#include "data/transfer/AccountSetTransfer.h"
#include "domain/admin/AccountSetList.h"
#include "domain/admin/EditionMove.h"
#include "domain/demo/DemoGenerator.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QTest>

using TestDatabases::Engine;
using Side = AccountSetTransfer::Side;

namespace {

// Pairs an account set's connection with its dialect, as copy and compare take them.
Side sideOf(Tdm &dm)
{
    return {dm.ADOCon(), dm.dialect()};
}

// Returns an empty string when the check runs and finds nothing. Otherwise it returns the check's
// own error or its first five findings, so QCOMPARE against QString() fails with the reason.
QString checkFindings(Tdm &dm)
{
    const auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    if (!report)
        return report.status().error();
    QStringList lines;
    for (const auto &f : report->findings)
        lines << f.line();
    return lines.mid(0, 5).join(u'\n');
}

} // namespace

// Each slot opens its own sets; server sets use the PostgreSQL engine and local ones use SQLite.
class TestTransfer : public QObject
{
    Q_OBJECT
private slots:
    void toServerAndBack();
    void targetWithDataIsRefused();
    void failedCopyLeavesTargetAsItWas();
    void upgradeListsTheSetOnTheServer();
};

void TestTransfer::toServerAndBack()
{
    QH_OPEN_ACCOUNT_SET(original, Engine::SQLite);
    Demo::Options options;
    options.documents = 60;
    options.seed = 5;
    const auto made = Demo::generate(original.dm(), options);
    QVERIFY2(made, qPrintable(made.status().error()));

    QH_OPEN_ACCOUNT_SET(server, Engine::PostgreSQL);
    // Copies the generated demo set onto the empty server set.
    Status s = AccountSetTransfer::copy(sideOf(original.dm()), sideOf(server.dm()));
    QVERIFY2(s, qPrintable(s.error()));
    // An empty difference list means every compared row and sum is equal.
    Result<QStringList> differences = AccountSetTransfer::compare(sideOf(original.dm()), sideOf(server.dm()));
    QVERIFY2(differences && differences->isEmpty(), qPrintable(differences ? differences->join(u'\n') : differences.status().error()));
    QCOMPARE(checkFindings(server.dm()), QString());
    // Guards against an empty copy that would trivially compare equal.
    QVERIFY(TestSql::scalar(server.dm(), QStringLiteral("SELECT count(*) FROM SXCH")).toInt() > 0);

    // Keys given by the server continue after the copied ones.
    QVERIFY(Sql::run(server.dm().ADOCon(), QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('转换后')")));

    QH_OPEN_ACCOUNT_SET(back, Engine::SQLite);
    s = AccountSetTransfer::copy(sideOf(server.dm()), sideOf(back.dm()));
    QVERIFY2(s, qPrintable(s.error()));
    differences = AccountSetTransfer::compare(sideOf(server.dm()), sideOf(back.dm()));
    QVERIFY2(differences && differences->isEmpty(), qPrintable(differences ? differences->join(u'\n') : differences.status().error()));
    QCOMPARE(checkFindings(back.dm()), QString());
    // Apart from the one unit added on the server, the round trip is the original.
    QVERIFY(Sql::run(back.dm().ADOCon(), QStringLiteral("DELETE FROM ZlDW WHERE DWName = '转换后'")));
    differences = AccountSetTransfer::compare(sideOf(original.dm()), sideOf(back.dm()));
    QVERIFY2(differences && differences->isEmpty(), qPrintable(differences ? differences->join(u'\n') : differences.status().error()));
}

void TestTransfer::targetWithDataIsRefused()
{
    QH_OPEN_ACCOUNT_SET(source, Engine::SQLite);
    QH_OPEN_ACCOUNT_SET(target, Engine::SQLite);
    // One goods row counts as business data, so the target must refuse the copy and keep that row.
    QVERIFY(Sql::run(target.dm().ADOCon(), QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('S1', '已有商品')")));
    const Status s = AccountSetTransfer::copy(sideOf(source.dm()), sideOf(target.dm()));
    QVERIFY(!s);
    QVERIFY2(s.error().contains(QStringLiteral("已有业务数据")), qPrintable(s.error()));
    QCOMPARE(TestSql::scalar(target.dm(), QStringLiteral("SELECT count(*) FROM ZlSpInfo")).toInt(), 1);
}

void TestTransfer::failedCopyLeavesTargetAsItWas()
{
    QH_OPEN_ACCOUNT_SET(source, Engine::SQLite);
    // SQLite keeps any length; the server's column takes 100 characters.
    QVERIFY(Sql::run(source.dm().ADOCon(), QStringLiteral("UPDATE ZlCompany SET CompanyName = ?"), {QString(300, u'长')}));
    QH_OPEN_ACCOUNT_SET(server, Engine::PostgreSQL);
    // Snapshot of the server's company name and user count; both must be unchanged after the
    // failed copy.
    const QString before = TestSql::scalar(server.dm(), QStringLiteral("SELECT CompanyName FROM ZlCompany")).toString();
    const int users = TestSql::scalar(server.dm(), QStringLiteral("SELECT count(*) FROM ZlUserInfo")).toInt();
    const Status s = AccountSetTransfer::copy(sideOf(source.dm()), sideOf(server.dm()));
    QVERIFY(!s);
    // The error must name the table where the copy failed.
    QVERIFY2(s.error().contains(QStringLiteral("ZlCompany")), qPrintable(s.error()));
    QCOMPARE(TestSql::scalar(server.dm(), QStringLiteral("SELECT CompanyName FROM ZlCompany")).toString(), before);
    QCOMPARE(TestSql::scalar(server.dm(), QStringLiteral("SELECT count(*) FROM ZlUserInfo")).toInt(), users);
}


// The program's upgrade: admin only; the proven copy joins the server's
// account-set list, where the workstations choose it.
void TestTransfer::upgradeListsTheSetOnTheServer()
{
    QH_OPEN_ACCOUNT_SET(original, Engine::SQLite);
    QH_OPEN_ACCOUNT_SET(server, Engine::PostgreSQL);
    // A non-admin operator is refused with the admin-only message before anything is copied.
    original.dm().appState().OperatorCode = QStringLiteral("0001");
    QCOMPARE(EditionMove::toPostgres(original.dm(), server.config()).status().error(),
             QStringLiteral("只有系统管理员(admin)可以转换账套。"));
    original.dm().appState().OperatorCode = QStringLiteral("admin");
    const Result<EditionMove::Outcome> moved = EditionMove::toPostgres(original.dm(), server.config());
    QVERIFY2(moved, qPrintable(moved.status().error()));
    // The move reports its differences and integrity findings; both are printed when ok() is
    // false.
    QVERIFY2(moved->ok(), qPrintable((moved->differences + moved->findings).join(u'\n')));

    Connection list;
    // The account-set list lives in the MutilDB database on the same server.
    QVERIFY(list.open(server.config().withDatabase(QStringLiteral("MutilDB"))));
    QCOMPARE(Sql::value(list.database(), QStringLiteral("SELECT count(*) FROM MultiDBTable WHERE DBName = ?"),
                            {server.config().database})->toInt(),
             1);
    // Moving again lists it once.
    QVERIFY(AccountSetList::registerOnServer(server.config(), QString()));
    QCOMPARE(Sql::value(list.database(), QStringLiteral("SELECT count(*) FROM MultiDBTable WHERE DBName = ?"),
                            {server.config().database})->toInt(),
             1);
    // Removes the list row so the shared list database is left as it was before the slot.
    QVERIFY(Sql::run(list.database(), QStringLiteral("DELETE FROM MultiDBTable WHERE DBName = ?"), {server.config().database}));
}

QTEST_GUILESS_MAIN(TestTransfer)
#include "tst_transfer.moc"
