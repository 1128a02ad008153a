// The stand-alone edition's backup, restore and compaction of its account-set
// file: a restore brings back exactly the copy and keeps the current figures
// aside; anything that is not a sound account set is refused and the current
// file stays; nothing replaces a file another program has open.
#include "TestDatabases.h"
#include "TestSql.h"
#include "data/SqliteFile.h"
#include "data/Tdm.h"
#include "data/backup/AccountSetCopy.h"
#include "data/sql/Statements.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using TestDatabases::Engine;

namespace {

// Hashes the whole file with SHA-256. A file that cannot be opened gives an empty array, so two
// missing files compare equal.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Counts ZlDW rows with the given DWName, passed as a bound parameter.
int unitCount(Tdm &dm, const QString &name)
{
    return TestSql::scalar(dm, QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName = ?"), {name}).toInt();
}

// Inserts one ZlDW row and reports only whether the statement succeeded.
bool addUnit(Tdm &dm, const QString &name)
{
    return Sql::run(dm.ADOCon(), QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (?)"), {name}).ok();
}

// Everything committed is in the main file (hashes compare files, not logs).
void checkpoint(Tdm &dm)
{
    QVERIFY(Sql::runFixed(dm.ADOCon(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
}

} // namespace

class TestAccountSetCopy : public QObject
{
    Q_OBJECT
private slots:
    void fileSuffix_data();
    void fileSuffix();
    void backupThenRestoreBringsTheCopyBack();
    void backupNeverOverwrites();
    void unsoundFilesAreRefused_data();
    void unsoundFilesAreRefused();
    void nothingReplacesAFileInUse();
    void networkEditionIsTheServersBusiness();
};

void TestAccountSetCopy::fileSuffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("file");
    // withFileSuffix adds .db unless the name already ends with it, in any case. Another suffix
    // such as .bak is kept and .db follows it.
    QTest::newRow("plain") << "/b/月底" << "/b/月底.db";
    QTest::newRow("has it") << "/b/月底.db" << "/b/月底.db";
    QTest::newRow("upper case") << "/b/月底.DB" << "/b/月底.DB";
    QTest::newRow("other suffix") << "/b/月底.bak" << "/b/月底.bak.db";
}

void TestAccountSetCopy::fileSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QCOMPARE(AccountSetCopy::withFileSuffix(chosen), file);
}

void TestAccountSetCopy::backupThenRestoreBringsTheCopyBack()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QTemporaryDir out;
    QVERIFY(addUnit(dm, QStringLiteral("甲件")));
    const QString copy = out.filePath(QStringLiteral("月底.db"));
    QVERIFY(AccountSetCopy::backup(dm, copy));
    // The copy must have no read permission for its group or for others.
    QCOMPARE(QFile::permissions(copy) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // 乙件 must be gone after the restore while 甲件, added before the backup, must remain.
    QVERIFY(addUnit(dm, QStringLiteral("乙件"))); // after the backup
    const QByteArray copyBefore = fileHash(copy);
    // restore returns the path of the file holding the data from before the restore; its name is
    // built from the QDateTime passed in, as the comparison below shows.
    const Result<QString> safety = AccountSetCopy::restore(dm, copy, QDateTime(QDate(2026, 12, 13), QTime(9, 30)));
    QVERIFY2(safety, qPrintable(safety.status().error()));
    QVERIFY(dm.isOpen());
    QCOMPARE(unitCount(dm, QStringLiteral("甲件")), 1);
    QCOMPARE(unitCount(dm, QStringLiteral("乙件")), 0);
    // An insert after the restore shows dm is connected to the restored file and can write to it.
    QVERIFY(Sql::run(dm.ADOCon(), QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('丙件')")));

    // The figures before the restore are kept aside, whole.
    QCOMPARE(*safety, dm.appState().AppPath + QStringLiteral("Backup/恢复前 2026-12-13 09_30_00.db"));
    // Opened read-only, so inspecting the kept file cannot change it.
    SqliteFile kept(*safety, SqliteFile::Mode::ReadOnly);
    QVERIFY(kept.isOpen());
    QCOMPARE(Sql::value(kept.database(), QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName = '乙件'"))->toInt(), 1);
    QCOMPARE(fileHash(copy), copyBefore); // the chosen copy is read, never changed
}

void TestAccountSetCopy::backupNeverOverwrites()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    QTemporaryDir out;
    const QString existing = out.filePath(QStringLiteral("旧.db"));
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("someone's file");
    }
    // A backup aimed at an existing file fails with BackupFailed and leaves that file's bytes as
    // they were.
    const Status s = AccountSetCopy::backup(set.dm(), existing);
    QVERIFY(!s);
    QCOMPARE(s.error(), AccountSetCopy::BackupFailed);
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("someone's file"));
}

void TestAccountSetCopy::unsoundFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // Each kind prepares a different source at the chosen path. "missing" creates nothing there.
    QTest::newRow("missing") << "missing" << "源文件不存在。";
    QTest::newRow("text file") << "text" << "不是账套文件";
    QTest::newRow("database of something else") << "foreign" << "缺少数据表";
    QTest::newRow("damaged pages") << "damaged" << "已损坏";
}

void TestAccountSetCopy::unsoundFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(addUnit(dm, QStringLiteral("甲件")));
    QTemporaryDir out;
    const QString chosen = out.filePath(QStringLiteral("选中.db"));
    if (kind == QLatin1String("text")) {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database at all");
    } else if (kind == QLatin1String("foreign")) {
        SqliteFile other(chosen, SqliteFile::Mode::ReadWrite);
        QVERIFY(Sql::runFixed(other.database(), QStringLiteral("CREATE TABLE notes (x TEXT)")));
    } else if (kind == QLatin1String("damaged")) {
        QVERIFY(AccountSetCopy::backup(dm, chosen));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        // More than 8 pages of 4096 bytes ensures several pages are overwritten.
        QVERIFY(size > 8 * 4096);
        // Scribble over the pages after the first: the header still says SQLite.
        for (qint64 at = 4096; at < size; at += 4096) {
            f.seek(at);
            f.write(QByteArray(64, '\x5a'));
        }
    }
    // Checkpointing before hashing puts all committed data in the main file, so the file's state
    // after the refused restore can be compared byte for byte.
    checkpoint(dm);
    const QByteArray before = fileHash(set.config().sqlitePath);

    const Result<QString> restored = AccountSetCopy::restore(dm, chosen);
    QVERIFY(!restored);
    QVERIFY2(restored.status().error().contains(reason), qPrintable(restored.status().error()));
    QVERIFY(dm.isOpen());
    // A refused restore leaves the current file's bytes unchanged, dm open, and 甲件 still present.
    QCOMPARE(fileHash(set.config().sqlitePath), before);
    QCOMPARE(unitCount(dm, QStringLiteral("甲件")), 1);
}

void TestAccountSetCopy::nothingReplacesAFileInUse()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QTemporaryDir out;
    const QString copy = out.filePath(QStringLiteral("月底.db"));
    QVERIFY(AccountSetCopy::backup(dm, copy));
    QVERIFY(addUnit(dm, QStringLiteral("乙件")));

    // Another workstation has the account set open.
    Tdm other;
    // A second Tdm on the same config opens the same SQLite file and sees the row dm just added.
    QVERIFY(other.ConnToAccount(set.config()));
    QCOMPARE(unitCount(other, QStringLiteral("乙件")), 1);

    const Result<QString> restored = AccountSetCopy::restore(dm, copy);
    QVERIFY(!restored);
    // While another connection holds the file, restore fails with a message starting with
    // RestoreFailed, and CompressDB fails too.
    QVERIFY2(restored.status().error().startsWith(AccountSetCopy::RestoreFailed), qPrintable(restored.status().error()));
    QVERIFY(!dm.CompressDB());
    QVERIFY(dm.isOpen());
    // Both still work on the one file.
    QVERIFY(addUnit(other, QStringLiteral("丙件")));
    QCOMPARE(unitCount(dm, QStringLiteral("丙件")), 1);
    QCOMPARE(unitCount(dm, QStringLiteral("乙件")), 1);
    // Neither failed operation may leave temporary files: hidden names matching .*.part or names
    // ending in .compact-tmp in the account file's folder.
    const QStringList leftovers = QDir(QFileInfo(set.config().sqlitePath).absolutePath())
                                      .entryList({QStringLiteral(".*.part"), QStringLiteral("*.compact-tmp")},
                                                 QDir::Files | QDir::Hidden);
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(u' ')));

    // Once the other has gone, the restore goes through.
    other.close();
    // With the other connection closed, the restore succeeds and 乙件, added after the backup, is
    // gone.
    QVERIFY(AccountSetCopy::restore(dm, copy));
    QCOMPARE(unitCount(dm, QStringLiteral("乙件")), 0);
}

void TestAccountSetCopy::networkEditionIsTheServersBusiness()
{
    // On PostgreSQL, backup and restore both fail, nothing is created at the target path, and the
    // connection stays open.
    QH_OPEN_ACCOUNT_SET(set, Engine::PostgreSQL);
    QTemporaryDir out;
    QVERIFY(!AccountSetCopy::backup(set.dm(), out.filePath(QStringLiteral("x.db"))));
    QVERIFY(!AccountSetCopy::restore(set.dm(), out.filePath(QStringLiteral("x.db"))));
    QVERIFY(!QFileInfo::exists(out.filePath(QStringLiteral("x.db"))));
    QVERIFY(set.dm().isOpen());
}

QTEST_GUILESS_MAIN(TestAccountSetCopy)
#include "tst_accountsetcopy.moc"
