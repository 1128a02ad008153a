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
    void documentsOfAnyLengthPostAlike_data();
    void documentsOfAnyLengthPostAlike();
    void aNewNumberOfLinesPreparesNothing_data();
    void aNewNumberOfLinesPreparesNothing();
};

namespace {

constexpr int Lines = 100;
// The reads (BEGIN with them), the stock rows locked, the writes (COMMIT
// with them).
constexpr int MostRoundTrips = 3;

// Round trips `work` makes on `dm`'s PostgreSQL connection, and the
// statement texts it had the server parse (extended protocol: Parse).
// `namedOnly`: only texts kept prepared by name count as parsed, not the
// unnamed ones planned for their values.
int roundTrips(Tdm &dm, const std::function<void()> &work, int *parsed = nullptr, bool namedOnly = false)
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
        if (parsed && fields.size() >= 5 && fields.at(1) == "F" && fields.at(3) == "Parse"
            && !(namedOnly && fields.at(4).startsWith(" \"\"")))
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

namespace {

// Goods beyond the fixture's 120, for documents of more lines.
bool seedMoreGoods(Tdm &dm, int upTo)
{
    bool ok = true;
    for (int i = 121; i <= upTo; ++i)
        ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor) VALUES (?, ?, '规格', '个', '红')"),
                            {goods(i), QStringLiteral("商品%1").arg(i)});
    return ok;
}

// `n` lines of distinct goods, line i taking i % 5 + 1 at `price`.
QList<LineInput> distinctLines(int n, const QString &price)
{
    QList<LineInput> out;
    for (int i = 1; i <= n; ++i)
        out.append({goods(i), QString::number(i % 5 + 1), price});
    return out;
}

// The stored lines of a document as "SH code quantity", in SH order.
QStringList storedLines(Tdm &dm, const DocumentKind &kind, const QString &code)
{
    QStringList out;
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT SH, SpCode, SpQty FROM %1 WHERE BillCode = ? ORDER BY SH").arg(kind.linesTable));
    q.addBindValue(code);
    if (!q.exec())
        return {q.lastError().text()};
    while (q.next())
        out.append(QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toString().trimmed(),
                                                    Money::fromVariant(q.value(2)).toString(-1)));
    return out;
}

// The statements the PostgreSQL session holds prepared (every name).
int preparedStatements(Tdm &dm)
{
    return TestSql::count(dm, QStringLiteral("SELECT count(*) FROM pg_prepared_statements"));
}

} // namespace

void TestDocumentsRoundTrips::documentsOfAnyLengthPostAlike_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<int>("lines");
    // Around the sizes statements of many rows are sent in (1, 8, 32, 128).
    for (Engine e : TestDatabases::allEngines())
        for (int n : {1, 7, 8, 9, 100, 129})
            QTest::addRow("%s, %d lines", TestDatabases::engineName(e), n) << e << n;
}

// A receipt and a delivery of any number of lines store every line and
// move every stock row once, saved and audited in one go; the cancel of
// the delivery puts every row back.
void TestDocumentsRoundTrips::documentsOfAnyLengthPostAlike()
{
    QFETCH(Engine, engine);
    QFETCH(int, lines);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    QVERIFY(seedMoreGoods(dm, lines));
    DocumentService service(dm);
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));

    Document receipt = makeDocument(dm, jh, MainWarehouse, distinctLines(lines, QStringLiteral("4.5")));
    const SaveAuditResult in = service.saveNewAndAudit(receipt);
    QVERIFY2(in.save.ok() && in.audit.ok(), qPrintable(in.save.message + in.audit.message));
    QStringList expected;
    for (int i = 1; i <= lines; ++i)
        expected.append(QStringLiteral("%1 %2 %3").arg(i).arg(goods(i)).arg(i % 5 + 1));
    QCOMPARE(storedLines(dm, jh, receipt.billCode), expected);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT count(*) FROM StockInfo")), lines);

    // One of each goods out again.
    QList<LineInput> out;
    for (int i = 1; i <= lines; ++i)
        out.append({goods(i), QStringLiteral("1"), QStringLiteral("9")});
    Document delivery = makeDocument(dm, sx, MainWarehouse, out);
    const SaveAuditResult sent = service.saveNewAndAudit(delivery);
    QVERIFY2(sent.save.ok() && sent.audit.ok(), qPrintable(sent.save.message + sent.audit.message));
    QCOMPARE(storedLines(dm, sx, delivery.billCode).size(), lines);
    for (int i = 1; i <= lines; ++i)
        QCOMPARE(*stockOf(dm, MainWarehouse, goods(i)),
                 (StockState{Money::fromInt(i % 5), Money::fromString(u"4.5")}));

    const DocResult undone = service.cancel(sx, delivery.billCode);
    QVERIFY2(undone.ok(), qPrintable(undone.message));
    for (int i = 1; i <= lines; ++i)
        QCOMPARE(*stockOf(dm, MainWarehouse, goods(i)),
                 (StockState{Money::fromInt(i % 5 + 1), Money::fromString(u"4.5")}));
}

void TestDocumentsRoundTrips::aNewNumberOfLinesPreparesNothing_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::newRow("PostgreSQL") << Engine::PostgreSQL;
}

// Once a document of every row-chunk size was saved and audited, a document
// of a number of lines not met before runs only statements the session has
// prepared: the line inserts, stock locks and stock updates of many rows
// are made of those sizes.
void TestDocumentsRoundTrips::aNewNumberOfLinesPreparesNothing()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    constexpr int AllSizes = 128 + 32 + 8 + 1;
    QVERIFY(seedMoreGoods(dm, AllSizes));
    DocumentService service(dm);
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    // Twice: the first creates the stock rows, the second moves them.
    for (int round = 0; round < 2; ++round) {
        Document warm = makeDocument(dm, jh, MainWarehouse, distinctLines(AllSizes, QStringLiteral("3")));
        const SaveAuditResult r = service.saveNewAndAudit(warm);
        QVERIFY2(r.save.ok() && r.audit.ok(), qPrintable(r.save.message + r.audit.message));
    }
    const int prepared = preparedStatements(dm);
    QVERIFY(prepared > 0);
    for (int lines : {100, 41, 2}) {
        Document doc = makeDocument(dm, jh, MainWarehouse, distinctLines(lines, QStringLiteral("3")));
        SaveAuditResult r;
        int parsed = -1;
        roundTrips(dm, [&] { r = service.saveNewAndAudit(doc); }, &parsed, true);
        QVERIFY2(r.save.ok() && r.audit.ok(), qPrintable(r.save.message + r.audit.message));
        QCOMPARE(storedLines(dm, jh, doc.billCode).size(), lines);
        QCOMPARE(parsed, 0);
        QCOMPARE(preparedStatements(dm), prepared);
    }
}

QTEST_GUILESS_MAIN(TestDocumentsRoundTrips)
#include "tst_documents_roundtrips.moc"
