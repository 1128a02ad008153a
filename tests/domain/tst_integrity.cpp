// The integrity check finds each kind of planted discrepancy in a small
// generated account set (one table of cases, each planted inside a
// transaction that is rolled back), passes on the untouched set, and reports
// damaged files without writing to them.
#include "EngineRows.h"
#include "TestDatabases.h"

#include "data/AccountSetFiles.h"
#include "data/Transaction.h"
#include "domain/demo/DemoGenerator.h"
#include "domain/documents/DocumentService.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <thread>

using TestDatabases::Engine;
using TestDatabases::engineRows;

// Each slot plants data in, or damages, an account set and runs Integrity::check against it. The
// slots are defined below the helpers.
class TestIntegrity : public QObject
{
    Q_OBJECT

private slots:
    void plantedDiscrepanciesAreFound_data();
    void plantedDiscrepanciesAreFound();
    void damagedFilesAreReportedAndLeftAlone();
    void checkWhileAnotherWorkstationWrites();
};

namespace {

// Returns the first column of the first row, trimmed, or an empty string if the query fails or
// finds nothing. The callers treat empty as "not found".
QString first(Tdm &dm, const QString &sql)
{
    QSqlQuery q = dm.query();
    if (!q.exec(sql) || !q.next())
        return {};
    return q.value(0).toString().trimmed();
}

// Turns each finding into its report line, so that failure messages show everything the check
// found.
QStringList findingLines(const Integrity::Report &r)
{
    QStringList lines;
    for (const auto &f : r.findings)
        lines.append(f.line());
    return lines;
}

// SHA-256 of the whole file as hex, or an empty array if the file cannot be opened. Comparing the
// hash before and after a check shows that the check wrote nothing to the file.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// One planted fault: the statements (with "?" values) and the category the
// check must report.
struct Corruption
{
    const char *name;
    QString category;
    QList<QPair<QString, QVariantList>> statements;
};

} // namespace

// engineRows supplies the engine column fetched below.
void TestIntegrity::plantedDiscrepanciesAreFound_data()
{
    engineRows();
}

// Generates a demo set, adds one audited transfer and one audited stock take, and confirms the
// check finds nothing. It then plants each fault inside its own transaction, expects the fault's
// category, and rolls it back.
void TestIntegrity::plantedDiscrepanciesAreFound()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    Demo::Options options;
    options.documents = 80;
    // A fixed seed and end date, so each run generates from the same inputs.
    options.seed = 99;
    options.endDate = QDate(2025, 3, 31);
    auto generated = Demo::generate(dm, options);
    QVERIFY2(generated.ok(), qPrintable(generated.error()));
    QVERIFY(generated.value().cancelled >= 0);

    {
        // The set must be clean before anything is planted. Each case only asks whether its
        // category appears among the findings, so an existing finding of that category would hide
        // a missing detection.
        auto clean = Integrity::check(dm.ADOCon(), dm.dialect());
        QVERIFY2(clean.ok(), qPrintable(clean.error()));
        QVERIFY2(clean.value().ok(), qPrintable(findingLines(clean.value()).join(u'\n')));
    }

    QSqlQuery q = dm.query();
    // The first stock row with a positive quantity gives the warehouse and goods code used by the
    // stock cases and by the transfer. finish() releases the query before other queries run on the
    // same connection.
    QVERIFY(q.exec(QStringLiteral("SELECT StockID, SpCode FROM StockInfo WHERE SpCount > 0 ORDER BY StockID, SpCode")));
    QVERIFY(q.next());
    const int stockId = q.value(0).toInt();
    const QString spCode = q.value(1).toString();
    q.finish();
    // The cases need an audited SXCH document, an audited CKJH document, and a CKJH document with
    // more than one line, which the duplicate-line-number case needs. The generated data must
    // contain all three.
    const QString sx = first(dm, QStringLiteral("SELECT BillCode FROM SXCH WHERE IsSH = 1 ORDER BY BillCode"));
    const QString jh = first(dm, QStringLiteral("SELECT BillCode FROM CKJH WHERE IsSH = 1 ORDER BY BillCode"));
    const QString multiLine = first(dm, QStringLiteral("SELECT BillCode FROM CKJH_2 GROUP BY BillCode HAVING COUNT(*) > 1"
                                                       " ORDER BY BillCode"));
    QVERIFY(!sx.isEmpty() && !jh.isEmpty() && !multiLine.isEmpty());
    // The warehouse documents are replayed too: a transfer moves goods
    // between two warehouses, a stock take books its stored difference.
    QString db, pd;
    {
        DocumentService service(dm);
        Document transfer;
        transfer.kind = DocumentKinds::find(QStringLiteral("CKDB"));
        transfer.person = QStringLiteral("测试");
        QSqlQuery other = dm.query();
        // The transfer's receiving warehouse is the lowest warehouse ID other than the sending
        // one.
        QVERIFY(other.prepare(QStringLiteral("SELECT MIN(ID) FROM ZlCKInfo WHERE ID <> ?")));
        other.addBindValue(stockId);
        QVERIFY(other.exec() && other.next());
        transfer.extra = {{QStringLiteral("OutCK"), stockId}, {QStringLiteral("InCK"), other.value(0).toInt()}};
        other.finish();
        DocumentLine line;
        line.sh = 1;
        line.spCode = spCode;
        line.spName = QStringLiteral("调拨");
        line.spQty = Money::fromInt(1);
        transfer.lines = {line};
        // The stock take starts as a copy of the transfer, so it reuses the same single line. It
        // then gets its own kind and warehouse, and the transfer's OutCK and InCK are cleared.
        Document take = transfer;
        take.kind = DocumentKinds::find(QStringLiteral("KCPD"));
        take.ckId = stockId;
        take.extra.clear();
        take.lines[0].extra.insert(QStringLiteral("SpPDQty"), Money::fromInt(1000).toVariant());
        for (Document *d : {&transfer, &take}) {
            // Each document is saved and then audited. Auditing is what books it into stock, so
            // the check has both documents to compare against StockInfo.
            QVERIFY2(service.saveNew(*d).ok(), qPrintable(d->kind->code));
            const DocResult r = service.audit(*d->kind, d->billCode);
            QVERIFY2(r.ok(), qPrintable(r.message));
        }
        db = transfer.billCode;
        pd = take.billCode;
        // With both documents audited the set must still check clean. The replay of transfers and
        // stock takes has to agree with stock before it can be tested by tampering.
        auto clean = Integrity::check(dm.ADOCon(), dm.dialect());
        QVERIFY2(clean.ok() && clean.value().ok(), qPrintable(findingLines(clean.value()).join(u'\n')));
    }
    // Date values are converted by the dialect, so the same bound values work on every engine.
    const QVariant day = dm.dialect().dateValue(QDate(2025, 1, 2));
    const QVariant now = dm.dialect().dateTimeValue(QDateTime(QDate(2025, 1, 2), QTime(10, 0)));
    // Bound positionally as StockID then SpCode, the order of the placeholders in every stock
    // statement.
    const QVariantList key = {stockId, spCode};

    // Several cases share a category. Changing an audited line, a transfer's receiving warehouse,
    // or a stock take's booked difference must each show up as a stock quantity mismatch, so the
    // check must replay audited documents against StockInfo. Deleting a header must show up as
    // orphan lines. The "two kinds" case inserts a CKJH header that reuses the SXCH number.
    const QList<Corruption> cases = {
        {"stock quantity changed", QStringLiteral("库存数量"),
         {{QStringLiteral("UPDATE StockInfo SET SpCount = SpCount + 1 WHERE StockID = ? AND SpCode = ?"), key}}},
        {"average cost changed", QStringLiteral("平均成本"),
         {{QStringLiteral("UPDATE StockInfo SET SpMoney = SpMoney + 0.01 WHERE StockID = ? AND SpCode = ?"), key}}},
        {"stock row lost", QStringLiteral("缺少库存记录"),
         {{QStringLiteral("DELETE FROM StockInfo WHERE StockID = ? AND SpCode = ?"), key}}},
        {"orphan line", QStringLiteral("孤立明细"),
         {{QStringLiteral("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpQty, SpPrice, JK, JKPrice, SpMoney)"
                          " VALUES (?, 1, ?, '无主明细', 1, 1, 1, 1, 1)"),
           {QStringLiteral("SX.20200101-00001"), spCode}}}},
        {"header deleted", QStringLiteral("孤立明细"),
         {{QStringLiteral("DELETE FROM SXCH WHERE BillCode = ?"), {sx}}}},
        {"BillMoney is not the sum of the lines", QStringLiteral("单据金额"),
         {{QStringLiteral("UPDATE SXCH SET BillMoney = BillMoney + 1 WHERE BillCode = ?"), {sx}}}},
        {"BillQty is not the sum of the lines", QStringLiteral("单据数量"),
         {{QStringLiteral("UPDATE CKJH SET BillQty = BillQty + 1 WHERE BillCode = ?"), {jh}}}},
        {"audited line changed", QStringLiteral("库存数量"),
         {{QStringLiteral("UPDATE CKJH_2 SET SpQty = SpQty + 1 WHERE BillCode = ? AND SH = 1"), {jh}}}},
        {"audited transfer line changed", QStringLiteral("库存数量"),
         {{QStringLiteral("UPDATE CKDB_2 SET SpQty = SpQty + 1 WHERE BillCode = ? AND SH = 1"), {db}}}},
        {"transfer's receiving warehouse changed", QStringLiteral("库存数量"),
         {{QStringLiteral("UPDATE CKDB SET InCK = (SELECT MIN(w.ID) FROM ZlCKInfo w WHERE w.ID <> CKDB.OutCK"
                          " AND w.ID <> CKDB.InCK) WHERE BillCode = ?"),
           {db}}}},
        {"stock take's booked difference changed", QStringLiteral("库存数量"),
         {{QStringLiteral("UPDATE KCPD_2 SET SpQty = SpQty + 1 WHERE BillCode = ?"), {pd}}}},
        {"line number twice", QStringLiteral("明细序号重复"),
         {{QStringLiteral("UPDATE CKJH_2 SET SH = 1 WHERE BillCode = ?"), {multiLine}}}},
        {"number used by two kinds", QStringLiteral("编号重复"),
         {{QStringLiteral("INSERT INTO CKJH (BillCode, dDate, IsSH, BillQty, BillMoney, NotGetMoney, GetedMoney)"
                          " VALUES (?, ?, 0, 0, 0, 0, 0)"),
           {sx, day}}}},
        {"lines lost", QStringLiteral("无明细"),
         {{QStringLiteral("DELETE FROM SXCH_2 WHERE BillCode = ?"), {sx}}}},
        {"audit mark cleared", QStringLiteral("审核记录"),
         {{QStringLiteral("UPDATE SXCH SET IsSH = 0 WHERE BillCode = ?"), {sx}}}},
        {"goods code gone from under lines and stock", QStringLiteral("商品不存在"),
         {{QStringLiteral("UPDATE ZlSpInfo SET SpCode = 'GONE-S' WHERE SpCode = ?"), {spCode}}}},
        {"partner code gone", QStringLiteral("往来单位不存在"),
         {{QStringLiteral("UPDATE ZlCustom SET CusCode = 'GONE-K' WHERE CusCode = (SELECT UnitCode FROM SXCH WHERE BillCode = ?)"),
           {sx}}}},
        {"document in a warehouse that does not exist", QStringLiteral("仓库不存在"),
         {{QStringLiteral("UPDATE SXCH SET CKid = 999 WHERE BillCode = ?"), {sx}}}},
        {"stock row in a warehouse that does not exist", QStringLiteral("仓库不存在"),
         {{QStringLiteral("UPDATE StockInfo SET StockID = 998 WHERE StockID = ? AND SpCode = ?"), key}}},
        {"cancel without audit state", QStringLiteral("审核记录"),
         {{QStringLiteral("INSERT INTO AuditJournal (TableName, BillCode, Action, OperMan, ActDate) VALUES ('SXCH', ?, -1, '测试', ?)"),
           {sx, now}}}},
    };

    for (const Corruption &c : cases) {
        // Each case runs in its own transaction and is rolled back at the end, so no case sees
        // another case's fault.
        Transaction tx(dm.ADOCon(), dm.dialect());
        QVERIFY2(tx.isActive(), qPrintable(tx.error()));
        for (const auto &[sql, values] : c.statements) {
            QSqlQuery w = dm.query();
            QVERIFY2(w.prepare(sql), qPrintable(w.lastError().text()));
            // Values are bound by position, in the order the "?" marks appear in the statement.
            for (int i = 0; i < values.size(); ++i)
                w.bindValue(i, values.at(i));
            QVERIFY2(w.exec(), qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(c.name), w.lastError().text())));
            // A statement that matched no row would plant nothing. The case could then fail or
            // pass for reasons unrelated to its fault.
            QVERIFY2(w.numRowsAffected() > 0, c.name);
        }
        // The check runs on the same connection while the case's transaction is still open and
        // uncommitted. Snapshot::Caller is passed only here, where such a transaction exists.
        auto r = Integrity::check(dm.ADOCon(), dm.dialect(), {}, Integrity::Snapshot::Caller);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        // Other findings may appear as well; the case only requires that its own category is among
        // them.
        const bool found = std::any_of(r.value().findings.cbegin(), r.value().findings.cend(),
                                       [&](const Integrity::Finding &f) { return f.category == c.category; });
        QVERIFY2(found, qPrintable(QStringLiteral("%1: expected [%2], got:\n%3")
                                       .arg(QString::fromLatin1(c.name), c.category,
                                            findingLines(r.value()).join(u'\n'))));
        tx.rollback();
    }

    // After every rollback the set must check clean again, showing that each rollback undid its
    // fault.
    auto after = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(after.ok() && after.value().ok(), "the rolled-back faults left traces");
}

void TestIntegrity::damagedFilesAreReportedAndLeftAlone()
{
    // Creates a 30-document demo set in a temporary home directory, then checks it as a file
    // opened read-only, both sound and in damaged forms.
    TestDatabases::TempHome home;
    StartOptions start;
    start.home = home.appPath();
    Demo::Options options;
    options.documents = 30;
    options.endDate = QDate(2025, 3, 31);
    auto created = Demo::createSet(start, Demo::SetName, options);
    QVERIFY2(created.ok(), qPrintable(created.error()));
    const QString good = AccountSetFiles::accountSetPath(home.appPath(), Demo::SetName);

    // A sound file passes, opened for reading only.
    {
        // Hashed before opening, so the comparison after the check covers both the open and the
        // check.
        const QByteArray before = fileHash(good);
        Integrity::ReadOnlyFile file;
        const Status s = file.open(good);
        QVERIFY2(s.ok(), qPrintable(s.error()));
        // The file is checked through ReadOnlyFile's own connection, with the SQLite dialect given
        // explicitly.
        auto r = Integrity::check(file.database(), Dialect(Dialect::Engine::SQLite));
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QVERIFY2(r.value().ok(), qPrintable(findingLines(r.value()).join(u'\n')));
        // The trade documents, their receipts and payments, and the demo's
        // daily income and expense.
        QSqlQuery cash(file.database());
        QVERIFY(cash.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM SRDJ) + (SELECT COUNT(*) FROM ZCDJ)")) && cash.next());
        QVERIFY(cash.value(0).toInt() > 0);
        // The check's document count must match exactly: the 30 generated documents, plus the
        // settlements the demo made, plus the income and expense rows counted above.
        QCOMPARE(r.value().documents, 30 + created.value().settlements + cash.value(0).toInt());
        // finish() releases the statement before the file's hash is compared.
        cash.finish();
        QCOMPARE(fileHash(good), before);
    }
    // The log's files, if reading made them, went with the connection.
    QVERIFY(!QFile::exists(good + QStringLiteral("-wal")));

    QFile source(good);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    source.close();
    // The source must be over 64 KiB, so the 60% cut leaves a file of real size that is still
    // incomplete. The 100-byte cut keeps only the start of the file.
    QVERIFY(bytes.size() > 65536);

    // Four damaged contents: repeated text that is not a database, an empty file, the first 60% of
    // a sound file, and its first 100 bytes.
    const QList<QPair<const char *, QByteArray>> damaged = {
        {"not a database", QByteArray("这不是账套文件，只是一段文字。\n").repeated(200)},
        {"empty", QByteArray()},
        {"truncated", bytes.left(bytes.size() * 6 / 10)},
        {"header only", bytes.left(100)},
    };
    // Each variant replaces the last one at the same path. Every variant must be refused with a
    // non-empty message, keep its bytes, and leave no "-wal" file behind.
    for (const auto &[name, content] : damaged) {
        const QString path = home.appPath() + QStringLiteral("data/damaged.db");
        QFile::remove(path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const QByteArray before = fileHash(path);
        Integrity::ReadOnlyFile file;
        const Status s = file.open(path);
        // The empty file must be refused too, even though SQLite itself opens an empty file as a
        // database with no tables.
        QVERIFY2(!s.ok(), name);
        QVERIFY2(!s.error().isEmpty(), name);
        QCOMPARE(fileHash(path), before);
        QVERIFY2(!QFile::exists(path + QStringLiteral("-wal")), name);
    }
}

// The file is opened for the check while nobody else has it open; then
// another workstation starts saving and auditing deliveries (and copying
// its log into the file) while the check reads. Every check sees one
// consistent state: no discrepancy, no "malformed".
void TestIntegrity::checkWhileAnotherWorkstationWrites()
{
    TestDatabases::TempHome home;
    StartOptions start;
    start.home = home.appPath();
    Demo::Options options;
    options.documents = 60;
    options.endDate = QDate(2025, 3, 31);
    auto created = Demo::createSet(start, Demo::SetName, options);
    QVERIFY2(created.ok(), qPrintable(created.error()));
    const QString path = AccountSetFiles::accountSetPath(home.appPath(), Demo::SetName);
    // No log file exists yet, so the check's read-only open is the first connection to the file.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));

    Integrity::ReadOnlyFile file;
    const Status opened = file.open(path);
    QVERIFY2(opened.ok(), qPrintable(opened.error()));
    // A few pages of cache, as for a set far larger than the cache: the
    // check reads the file (and the log) while the other writes.
    QVERIFY(QSqlQuery(file.database()).exec(QStringLiteral("PRAGMA cache_size = 8")));

    // posted counts committed deliveries. writerFailure is written only by the writer thread and
    // read only after join().
    std::atomic<bool> stop{false};
    QSemaphore posted;
    QString writerFailure;
    // The writer has its own Tdm connection to the same file, standing in for the other
    // workstation.
    std::thread writer([&] {
        Tdm ws;
        if (Status s = ws.ConnToAccount(ConnectionConfig::sqliteFile(path)); !s) {
            writerFailure = s.error();
            // Releasing 1000 permits on failure means the main loop's acquires, at most 4 × 2 = 8,
            // can never block after the writer gives up.
            posted.release(1000);
            return;
        }
        ws.appState().OperatorName = QStringLiteral("站2");
        // Held in a unique_ptr so the service can be destroyed by reset() before ws.close().
        auto service = std::make_unique<DocumentService>(ws);
        const QString goods = first(ws, QStringLiteral("SELECT SpCode FROM ZlSpInfo ORDER BY SpCode"));
        const QString partner = first(ws, QStringLiteral("SELECT CusCode FROM ZlCustom ORDER BY CusCode"));
        const int warehouse = first(ws, QStringLiteral("SELECT ID FROM ZlCKInfo ORDER BY ID")).toInt();
        // Stops after 2000 rounds, or sooner once the main thread sets stop.
        for (int round = 0; !stop && round < 2000; ++round) {
            Document doc;
            doc.kind = &DocumentKinds::salesDelivery();
            doc.dDate = QDate(2025, 3, 31);
            doc.person = QStringLiteral("张三");
            doc.unitCode = partner;
            doc.ckId = warehouse;
            // Each of the 20 lines has quantity 1, price 2, discount 1 and money 2, so 1 × 2 = 2.
            // The totals are consistent, and the check has no real discrepancy to find.
            for (int sh = 1; sh <= 20; ++sh) {
                DocumentLine line;
                line.sh = sh;
                line.spCode = goods;
                line.spName = QStringLiteral("商品");
                line.spQty = Money::fromInt(1);
                line.spPrice = line.jkPrice = line.spMoney = Money::fromInt(2);
                line.jk = Money::fromInt(1);
                doc.lines.append(line);
            }
            // Both the save and the audit must succeed; either failure stops the writer and is
            // reported after join().
            const SaveAuditResult r = service->saveNewAndAudit(doc);
            if (!r.save.ok() || !r.audit.ok()) {
                writerFailure = r.save.message + r.audit.message;
                posted.release(1000);
                break;
            }
            // What the log holds goes into the file as the check reads it.
            QSqlQuery(ws.ADOCon()).exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            // One permit per committed and checkpointed delivery.
            posted.release();
        }
        service.reset();
        ws.close();
    });
    // Four checks, each after two more deliveries have been posted.
    for (int i = 0; i < 4; ++i) {
        posted.acquire(2);
        auto r = Integrity::check(file.database(), Dialect(Dialect::Engine::SQLite));
        // The writer is stopped and joined before QVERIFY2 or QFAIL returns from the function.
        // Destroying a std::thread that is still joinable calls std::terminate.
        if (!r.ok() || !r.value().ok()) {
            stop = true;
            writer.join();
            QVERIFY2(r.ok(), qPrintable(r.error()));
            QFAIL(qPrintable(findingLines(r.value()).join(u'\n')));
        }
    }
    stop = true;
    writer.join();
    // Read only after join(), so the writer's last write to it is visible here.
    QVERIFY2(writerFailure.isEmpty(), qPrintable(writerFailure));
}

QTEST_GUILESS_MAIN(TestIntegrity)
#include "tst_integrity.moc"
