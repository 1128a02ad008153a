// The demo account set on both engines: a small generated set passes the
// integrity check and holds what it promises (barcodes, pinyin codes, class
// trees, numbers of their own day); the same seed gives the same data; an
// account set that holds data, or an existing demo file, is never touched.
#include "EngineRows.h"
#include "TestDatabases.h"

#include "core/Money.h"
#include "core/pinyin/IMCode.h"
#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "domain/demo/DemoGenerator.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using TestDatabases::Engine;
using TestDatabases::engineRows;

// Test slots for demo generation. Slots with a `_data` companion that calls engineRows run once
// per engine row fetched as `engine`; the others open a SQLite set or need no database.
class TestDemo : public QObject
{
    Q_OBJECT

private slots:
    void generatedSetIsConsistent_data() { engineRows(); }
    void generatedSetIsConsistent();
    void sameSeedSameData_data() { engineRows(); }
    void sameSeedSameData();
    void refusesAccountSetWithData();
    void createSetNeverOverwrites();
    void ean13_data();
    void ean13();
};

namespace {

// Returns the first column of the first row, or -1 after a warning when the statement fails or
// yields no row. A -1 then fails the caller's comparison or its `> 0` check.
qint64 count(Tdm &dm, const QString &sql)
{
    QSqlQuery q = dm.query();
    // next() runs only after exec succeeds, so a failed statement is never stepped.
    if (!q.exec(sql) || !q.next()) {
        qWarning("%s failed", qPrintable(sql));
        return -1;
    }
    return q.value(0).toLongLong();
}

// The generated content of an account set as one hash: master data,
// documents, lines and stock, each value normalised so that the engines'
// representations (REAL/NUMERIC, text/timestamp) do not matter.
QByteArray digest(Tdm &dm)
{
    // Each statement orders by its keys, and the journal by ID, so both engines feed rows to the
    // hash in the same order.
    const QStringList statements = {
        QStringLiteral("SELECT SpCode, SpSN, SpName, SpKg, SpDw, SpColor, SpPinPai, SpPrice, SpOutPrice, IMCode FROM ZlSpInfo ORDER BY SpCode"),
        QStringLiteral("SELECT CusCode, CusName, CusMan, CusPhone, CusAddr, CusPrice FROM ZlCustom ORDER BY CusCode"),
        QStringLiteral("SELECT EmpCode, EmpName, EmpPhone FROM ZlEmployee ORDER BY EmpCode"),
        QStringLiteral("SELECT BillCode, dDate, JhMan, UnitCode, CKid, BillQty, BillMoney, NotGetMoney, IsSH, FpCode FROM CKJH ORDER BY BillCode"),
        QStringLiteral("SELECT BillCode, dDate, SXMan, UnitCode, CKid, BillQty, BillMoney, NotGetMoney, IsSH, FpCode FROM SXCH ORDER BY BillCode"),
        QStringLiteral("SELECT BillCode, SH, SpCode, SpQty, SpPrice, JK, JKPrice, SpMoney FROM CKJH_2 ORDER BY BillCode, SH"),
        QStringLiteral("SELECT BillCode, SH, SpCode, SpQty, SpPrice, JK, JKPrice, SpMoney FROM SXCH_2 ORDER BY BillCode, SH"),
        QStringLiteral("SELECT StockID, SpCode, SpCount, SpMoney FROM StockInfo ORDER BY StockID, SpCode"),
        QStringLiteral("SELECT TableName, BillCode, Action FROM AuditJournal ORDER BY ID")};
    // Column names are matched in lower case, through toLower below, because the engines may
    // report names in different case.
    static const QSet<QString> numeric = {
        QStringLiteral("spprice"), QStringLiteral("spoutprice"), QStringLiteral("cusprice"), QStringLiteral("billqty"),
        QStringLiteral("billmoney"), QStringLiteral("notgetmoney"), QStringLiteral("spqty"), QStringLiteral("jk"),
        QStringLiteral("jkprice"), QStringLiteral("spmoney"), QStringLiteral("spcount")};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &sql : statements) {
        QSqlQuery q = dm.query();
        // A failing statement gives an empty digest. Callers check for emptiness, since two empty
        // digests would compare equal.
        if (!q.exec(sql))
            return {};
        while (q.next()) {
            const QSqlRecord rec = q.record();
            for (int i = 0; i < rec.count(); ++i) {
                const QVariant v = q.value(i);
                const QString name = rec.fieldName(i).toLower();
                QString text;
                // Dates are cut to their ISO day, so a text value and a timestamp of 2025-06-30
                // both hash as "2025-06-30".
                if (name == QLatin1String("ddate"))
                    text = Dialect::dateTimeFromDb(v).date().toString(Qt::ISODate);
                else if (numeric.contains(name))
                    text = Money::fromVariant(v).toString(4);
                else
                    text = v.toString().trimmed();
                // Numeric columns go through Money with four decimals, so a REAL and a NUMERIC of
                // the same amount hash alike. Other values are trimmed of surrounding spaces.
                hash.addData(text.toUtf8());
                // The separator byte after each value keeps "ab","c" and "a","bc" from hashing
                // alike. A newline closes each row.
                hash.addData("\x1f", 1);
            }
            hash.addData("\n", 1);
        }
    }
    return hash.result().toHex();
}

// Hashes the whole file's bytes, or returns empty if it cannot be opened. It is used to prove that
// a refused create left the file exactly as it was.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace

void TestDemo::generatedSetIsConsistent()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    Demo::Options options;
    options.documents = 200;
    options.seed = 11;
    // With the end date today, the newest documents fall on the current day.
    options.endDate = QDate::currentDate(); // today's documents go through the document service's save
    qint64 lastDone = 0;
    // The progress callback keeps the last done count, which must reach the requested 200 by the
    // end.
    auto r = Demo::generate(dm, options, [&lastDone](qint64 done, qint64) { lastDone = done; });
    QVERIFY2(r.ok(), qPrintable(r.error()));
    const Demo::Summary &s = r.value();
    QCOMPARE(s.documents, 200);
    QCOMPARE(lastDone, 200);
    // More than 180 of the 200 documents must be audited.
    QVERIFY(s.audited > 180); // most are audited
    QCOMPARE(s.warehouses, 3);
    QCOMPARE(s.banks, 3);

    // The outer ok is the check running at all. value().ok() is the absence of findings, and the
    // first ten findings are printed on failure.
    auto report = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(report.ok(), qPrintable(report.error()));
    QStringList lines;
    for (const auto &f : report.value().findings)
        lines.append(f.line());
    QVERIFY2(report.value().ok(), qPrintable(lines.mid(0, 10).join(u'\n')));
    // Receipts and payments settle the documents beyond them.
    QVERIFY(s.settlements > 0);
    QVERIFY(s.settlementsAudited > 0);
    // The settlements the summary reports are exactly the rows of SXSK plus JHFK.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXSK")) + count(dm, QStringLiteral("SELECT COUNT(*) FROM JHFK")),
             s.settlements);
    QVERIFY(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH WHERE GetedMoney > 0")) > 0);
    // Beyond the trade documents: daily income and expense, audited through the journal.
    const qint64 cash = count(dm, QStringLiteral("SELECT COUNT(*) FROM SRDJ")) + count(dm, QStringLiteral("SELECT COUNT(*) FROM ZCDJ"));
    const qint64 cashAudited = count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal WHERE TableName IN ('SRDJ', 'ZCDJ')"));
    QVERIFY(cash > 0 && cashAudited > 0);
    QVERIFY(count(dm, QStringLiteral("SELECT COUNT(*) FROM YSYFMoney WHERE ISSH = 1")) > 0);
    QVERIFY(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlInitMoney")) > 0);
    // The integrity check counts the 200 trade documents, the settlements and the income and
    // expense rows together.
    QCOMPARE(report.value().documents, 200 + s.settlements + cash);
    // Journal rows expected: one per audited document, two per cancelled one, plus the audited
    // settlements and the audited cash rows.
    QCOMPARE(report.value().journalRows, s.audited + 2 * s.cancelled + s.settlementsAudited + cashAudited);
    QVERIFY(report.value().stockRows > 0);

    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")), qint64(s.goods));
    // Receipts and deliveries (a few made from purchase or sales orders),
    // a few returns of each side and a few warehouse documents of each kind.
    qint64 all = 0, audited = 0;
    // All ten document kinds must be present, and their total must be exactly 200. So every
    // generated trade document falls in one of these tables.
    for (const char *table : {"CKJH", "SXCH", "CKTH", "SXTH", "CKJHD", "SXCHD", "SPRK", "SPCK", "KCPD", "CKDB"}) {
        const qint64 n = count(dm, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        QVERIFY2(n > 0, table);
        all += n;
        audited += count(dm, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IsSH = 1").arg(QLatin1String(table)));
    }
    QCOMPARE(all, 200);
    QCOMPARE(audited, s.audited);
    QVERIFY(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH WHERE DBillCode <> ''")) > 0);
    QVERIFY(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH WHERE DBillCode <> ''")) > 0);
    // Sales orders not delivered, delivered in part and in full, each one
    // made by audited deliveries (the integrity check above holds the sums).
    for (const QString state : {QStringLiteral("未到货"), QStringLiteral("部份到货"), QStringLiteral("全部到货")})
        QVERIFY2(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCHD WHERE IsSH = 1 AND DHState = '%1'").arg(state)) > 0,
                 qPrintable(state));
    // Every goods sits in a sub-class of the class tree.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo g JOIN ZlSpClass c ON c.MainID = g.ClassID"
                                      " JOIN ZlSpClass p ON p.MainID = c.ParentID")),
             qint64(s.goods));
    // Every partner must have an address, a telephone and a class.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlCustom WHERE CusAddr = '' OR CusPhone = '' OR ClassID IS NULL")), 0);
    QVERIFY(count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlEmployee")) >= 10);

    QSqlQuery q = dm.query();
    QVERIFY(q.exec(QStringLiteral("SELECT SpCode, SpSN, SpName, IMCode, SpKg, SpDw, SpPinPai FROM ZlSpInfo")));
    QSet<QString> barcodes;
    while (q.next()) {
        const QString code = q.value(0).toString();
        // Each barcode must pass the EAN-13 check and must not repeat; the set collects those
        // already seen.
        QVERIFY2(Demo::isValidEan13(q.value(1).toString()), qPrintable(code));
        QVERIFY2(!barcodes.contains(q.value(1).toString()), qPrintable(code));
        barcodes.insert(q.value(1).toString());
        // The stored pinyin code must equal the one computed from the name now, and must not be
        // empty. Model, unit and brand must be filled too.
        QCOMPARE(q.value(3).toString(), IMCode(q.value(2).toString()));
        QVERIFY(!q.value(3).toString().isEmpty());
        QVERIFY(!q.value(4).toString().isEmpty() && !q.value(5).toString().isEmpty() && !q.value(6).toString().isEmpty());
    }
    // Numbers carry the day of their document; dates span the last two years.
    for (const QString table : {QStringLiteral("CKJH"), QStringLiteral("SXCH")}) {
        // Characters 4 to 11 of a bill code must be its document's day. For dDate 2025-06-30 that
        // is "20250630".
        QVERIFY(q.exec(QStringLiteral("SELECT BillCode, dDate FROM %1").arg(table)));
        while (q.next()) {
            const QDate day = Dialect::dateTimeFromDb(q.value(1)).date();
            QCOMPARE(q.value(0).toString().mid(3, 8), day.toString(QStringLiteral("yyyyMMdd")));
            // The window runs from endDate minus 729 days up to endDate, so 730 days in all.
            QVERIFY(day <= options.endDate && day >= options.endDate.addDays(-729));
        }
    }
}

void TestDemo::sameSeedSameData()
{
    QFETCH(Engine, engine);
    Demo::Options options;
    options.documents = 60;
    options.seed = 4242;
    // A fixed end date makes both runs produce the same dates whatever day the test runs.
    options.endDate = QDate(2025, 6, 30);
    QByteArray first, second, other;
    {
        // Each run uses a fresh account set, so the digests compare two separate generations.
        QH_OPEN_ACCOUNT_SET(set, engine);
        auto r = Demo::generate(set.dm(), options);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        first = digest(set.dm());
    }
    {
        QH_OPEN_ACCOUNT_SET(set, engine);
        auto r = Demo::generate(set.dm(), options);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        second = digest(set.dm());
    }
    // Only SQLite checks that another seed changes the data. The other engine checks repeatability
    // alone.
    if (engine == Engine::SQLite) { // the seed's effect does not depend on the engine
        QH_OPEN_ACCOUNT_SET(set, engine);
        Demo::Options changed = options;
        changed.seed = 4243;
        auto r = Demo::generate(set.dm(), changed);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        other = digest(set.dm());
    }
    // Without this check, two failed digests (both empty) would pass the comparison below.
    QVERIFY(!first.isEmpty());
    QCOMPARE(second, first);
    if (engine == Engine::SQLite)
        QVERIFY(other != first);
}

void TestDemo::refusesAccountSetWithData()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    QSqlQuery q = set.dm().query();
    // A single goods row is enough for the set to count as holding data.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('S00001', '已有商品')")));
    Demo::Options options;
    options.documents = 10;
    auto r = Demo::generate(set.dm(), options);
    QVERIFY(!r.ok());
    // The refusal names the existing data. The checks below show that nothing was written: goods
    // stay at 1 and partners at 0.
    QVERIFY(r.error().contains(QStringLiteral("已有数据")));
    QCOMPARE(count(set.dm(), QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")), 1);
    QCOMPARE(count(set.dm(), QStringLiteral("SELECT COUNT(*) FROM ZlCustom")), 0);
}

void TestDemo::createSetNeverOverwrites()
{
    // A temporary home, so the list file and the set file are created fresh.
    TestDatabases::TempHome home;
    StartOptions start;
    start.home = home.appPath();
    Demo::Options options;
    options.documents = 40;
    options.endDate = QDate(2025, 1, 31);
    auto r = Demo::createSet(start, Demo::SetName, options);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    const QString path = AccountSetFiles::accountSetPath(home.appPath(), Demo::SetName);
    QVERIFY(QFile::exists(path));
    {
        Connection list;
        // The account set list is a SQLite file, and the new set must be registered in it exactly
        // once.
        QVERIFY(list.open(ConnectionConfig::sqliteFile(AccountSetFiles::listPath(home.appPath()))).ok());
        QSqlQuery q(list.database());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM MultiDBTable WHERE DBName = '演示账套'")) && q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    // The file's hash before the second attempt. Both the refused createSet and ensureSet must
    // leave it unchanged.
    const QByteArray before = fileHash(path);
    auto again = Demo::createSet(start, Demo::SetName, options);
    QVERIFY(!again.ok());
    // The second create fails with a message saying the set already exists.
    QVERIFY2(again.error().contains(QStringLiteral("已存在")), qPrintable(again.error()));
    QCOMPARE(fileHash(path), before);
    // The program's --demo start leaves an existing demo set alone.
    QVERIFY(Demo::ensureSet(start, 10).ok());
    QCOMPARE(fileHash(path), before);
}

void TestDemo::ean13_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");
    // Check digit worked through: the first twelve digits of 4006381333931 weigh 1,3,1,3,…, giving
    // 20 + 3×23 = 89, and (10 − 9) mod 10 = 1. The 69 row gives 26 + 3×34 = 128, so its check
    // digit is 2.
    QTest::newRow("valid") << QStringLiteral("4006381333931") << true;
    QTest::newRow("valid 69") << QStringLiteral("6901234567892") << true;
    QTest::newRow("wrong check digit") << QStringLiteral("4006381333932") << false;
    QTest::newRow("short") << QStringLiteral("400638133393") << false;
    QTest::newRow("letters") << QStringLiteral("40063813339A1") << false;
    // Full-width digits are rejected even though their values form a valid code.
    QTest::newRow("full-width digits") << QStringLiteral("４００６３８１３３３９３１") << false;
}

void TestDemo::ean13()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    // Each row gives a code and whether it must be accepted.
    QCOMPARE(Demo::isValidEan13(code), valid);
}

QTEST_GUILESS_MAIN(TestDemo)
#include "tst_demo.moc"
