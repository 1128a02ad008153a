// How often an audit and its cancel wait for PostgreSQL: the reads that need
// no earlier answer go together, the writes together, whatever the number
// of lines. Counted from libpq's own trace of the connection (each simple
// Query message and each Sync of the extended protocol is one wait). The
// postings themselves are checked on both engines.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"

#include <QFile>
#include <QSqlDriver>
#include <QTemporaryFile>
#include <QTest>

#include <libpq-fe.h>

#include <cstdio>
#include <functional>
#include <unistd.h>

using TestDatabases::Engine;
using namespace DocumentFixture;
using Outcome = DocResult::Outcome;

class TestDocumentsRoundTrips : public QObject
{
    Q_OBJECT

private slots:
    void auditAndCancelOfManyLines_data() { TestDatabases::engineRows(); }
    void auditAndCancelOfManyLines();
};

namespace {

constexpr int Lines = 100;
// The reads (BEGIN with them), the stock rows locked, the writes (COMMIT
// with them).
constexpr int MostRoundTrips = 3;

// Round trips `work` makes on `dm`'s PostgreSQL connection, and the
// statement texts it had the server parse (extended protocol: Parse).
int roundTrips(Tdm &dm, const std::function<void()> &work, int *parsed = nullptr)
{
    const QVariant handle = dm.ADOCon().driver()->handle();
    PGconn *conn = *static_cast<PGconn *const *>(handle.data());
    QTemporaryFile trace;
    if (!trace.open())
        return -1;
    FILE *f = fdopen(dup(trace.handle()), "w");
    PQtrace(conn, f);
    work();
    PQuntrace(conn);
    fclose(f);
    QFile read(trace.fileName());
    if (!read.open(QIODevice::ReadOnly))
        return -1;
    int trips = 0;
    if (parsed)
        *parsed = 0;
    for (const QByteArray &line : read.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 4 && fields.at(1) == "F" && (fields.at(3) == "Query" || fields.at(3) == "Sync"))
            ++trips;
        if (parsed && fields.size() >= 4 && fields.at(1) == "F" && fields.at(3) == "Parse")
            ++*parsed;
    }
    return trips;
}

QList<LineInput> lines(const QString &qty, const QString &price)
{
    QList<LineInput> out;
    for (int i = 1; i <= Lines; ++i)
        out.append({goods(i), qty, price});
    return out;
}

} // namespace

void TestDocumentsRoundTrips::auditAndCancelOfManyLines()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));

    // Stock of every goods first (its rows then exist), then a delivery
    // of 2 of each, audited, audited again, cancelled, cancelled again.
    Document receipt = makeDocument(dm, jh, MainWarehouse, lines(QStringLiteral("10"), QStringLiteral("5")));
    QVERIFY(service.saveNew(receipt).ok());
    QVERIFY(service.audit(jh, receipt.billCode).ok());
    Document delivery = makeDocument(dm, sx, MainWarehouse, lines(QStringLiteral("2"), QStringLiteral("9")));
    QVERIFY(service.saveNew(delivery).ok());

    const bool postgres = engine == Engine::PostgreSQL;
    auto step = [&](const std::function<DocResult()> &action, DocResult *result) {
        return postgres ? roundTrips(dm, [&] { *result = action(); }) : (*result = action(), 0);
    };
    DocResult r;
    const int audit = step([&] { return service.audit(sx, delivery.billCode); }, &r);
    QVERIFY2(r.ok(), qPrintable(r.message));
    for (int i : {1, Lines})
        QCOMPARE(stockOf(dm, MainWarehouse, goods(i))->count.toString(-1), QStringLiteral("8"));
    const int again = step([&] { return service.audit(sx, delivery.billCode); }, &r);
    QCOMPARE(r.outcome, Outcome::AlreadyAudited);
    QCOMPARE(r.message, sx.messages.alreadyAudited);
    const int cancel = step([&] { return service.cancel(sx, delivery.billCode); }, &r);
    QVERIFY2(r.ok(), qPrintable(r.message));
    for (int i : {1, Lines})
        QCOMPARE(*stockOf(dm, MainWarehouse, goods(i)), (StockState{Money::fromInt(10), Money::fromInt(5)}));
    step([&] { return service.cancel(sx, delivery.billCode); }, &r);
    QCOMPARE(r.outcome, Outcome::NotAudited);
    QCOMPARE(r.message, sx.messages.alreadyNotAudited);
    // Audited again: every statement text was met by the first audit, and
    // the session runs them prepared, parsing none of them again.
    int parsed = -1;
    const int reaudit = postgres ? roundTrips(dm, [&] { r = service.audit(sx, delivery.billCode); }, &parsed)
                                 : (r = service.audit(sx, delivery.billCode), 0);
    QVERIFY2(r.ok(), qPrintable(r.message));
    for (int i : {1, Lines})
        QCOMPARE(stockOf(dm, MainWarehouse, goods(i))->count.toString(-1), QStringLiteral("8"));
    step([&] { return service.audit(sx, QStringLiteral("XS.20000101-99999")); }, &r);
    QCOMPARE(r.outcome, Outcome::NotFound);
    QCOMPARE(r.message, sx.messages.noDocumentForAudit);

    if (postgres) {
        QVERIFY2(audit > 0 && audit <= MostRoundTrips, qPrintable(QString::number(audit)));
        QVERIFY2(cancel > 0 && cancel <= MostRoundTrips, qPrintable(QString::number(cancel)));
        QVERIFY2(again > 0 && again <= MostRoundTrips, qPrintable(QString::number(again)));
        QVERIFY2(reaudit > 0 && reaudit <= MostRoundTrips, qPrintable(QString::number(reaudit)));
        QCOMPARE(parsed, 0);
    }
}

QTEST_GUILESS_MAIN(TestDocumentsRoundTrips)
#include "tst_documents_roundtrips.moc"
