#include "TestDatabases.h"

#include "data/AccountSetFiles.h"
#include "data/StartUp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}
} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void firstRunCreatesHomeAndOpensDefaultSet()
    {
        QTemporaryDir dir;
        StartOptions options;
        options.home = dir.path() + QStringLiteral("/home");
        Tdm dm;
        QVERIFY(StartUp::prepareHome(dm, options));
        QVERIFY(StartUp::openAccountSet(dm, options));
        const QString app = dm.appState().AppPath;
        QVERIFY(app.endsWith(u'/'));
        for (const char *file : {"SysSet.ini", "data/默认账套.db", "data/qhSale.db", "data/MultiDB.db"})
            QVERIFY2(QFile::exists(app + QString::fromUtf8(file)), file);
        QCOMPARE(dm.appState().AccountSetName, QStringLiteral("默认账套"));
        QCOMPARE(dm.settings().AutoDir, app + QStringLiteral("Backup"));
    }

    void missingAccountSetIsAnErrorAndCreatesNothing()
    {
        TestDatabases::TempHome home;
        StartOptions options;
        options.home = home.appPath();
        options.accountSet = QStringLiteral("不存在的账套");
        Tdm dm;
        QVERIFY(StartUp::prepareHome(dm, options));
        const Status s = StartUp::openAccountSet(dm, options);
        QVERIFY(!s);
        QVERIFY(s.error().startsWith(QStringLiteral("账套文件不存在，不能启动应用程序！")));
        QVERIFY(!QFile::exists(AccountSetFiles::accountSetPath(home.appPath(), options.accountSet)));
    }

    void corruptFilesAreRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("this is not a database\n").repeated(200);
        QTest::newRow("empty") << QByteArray();
        QByteArray damaged("SQLite format 3\0", 16);
        damaged.append(QByteArray(4096, '\xff'));
        QTest::newRow("damaged header") << damaged;
    }
    void corruptFilesAreRefusedUntouched()
    {
        QFETCH(QByteArray, content);
        TestDatabases::TempHome home;
        const QString path = AccountSetFiles::accountSetPath(home.appPath(), QStringLiteral("坏账套"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = fileHash(path);
        StartOptions options;
        options.home = home.appPath();
        options.accountSet = QStringLiteral("坏账套");
        Tdm dm;
        QVERIFY(StartUp::prepareHome(dm, options));
        const Status s = StartUp::openAccountSet(dm, options);
        QVERIFY(!s);
        QVERIFY2(s.error().startsWith(QStringLiteral("连接系统数据库发生错误")), qPrintable(s.error()));
        QCOMPARE(fileHash(path), before);
        QCOMPARE(QFileInfo(path).size(), qint64(content.size()));
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")) || QFileInfo(path + QStringLiteral("-wal")).size() == 0);
    }

    void unreachableServerIsAClearError()
    {
        TestDatabases::TempHome home;
        StartOptions options;
        options.home = home.appPath();
        options.pgConnInfo = QStringLiteral("host=127.0.0.1 port=1 dbname=nothing user=nobody connect_timeout=2");
        Tdm dm;
        QVERIFY(StartUp::prepareHome(dm, options));
        const Status s = StartUp::openAccountSet(dm, options);
        QVERIFY(!s);
        QVERIFY(s.error().startsWith(QStringLiteral("连接到指定账套失败")));
    }

    void compactionKeepsDataAndReopens()
    {
        QH_OPEN_ACCOUNT_SET(set, TestDatabases::Engine::SQLite);
        QSqlQuery q = set.dm().query();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('打')")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE scratch AS SELECT * FROM ZlFunModule")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE scratch")));
        q = QSqlQuery();
        QVERIFY(set.dm().CompressDB());
        QVERIFY(set.dm().isOpen());
        QSqlQuery after = set.dm().query();
        QVERIFY(after.exec(QStringLiteral("SELECT DWName FROM ZlDW WHERE DWName = '打'")));
        QVERIFY(after.next());
        QCOMPARE(after.value(0).toString(), QStringLiteral("打"));
    }

    void failedCompactionLeavesTheFileIntact()
    {
        QH_OPEN_ACCOUNT_SET(set, TestDatabases::Engine::SQLite);
        const QString path = set.config().sqlitePath;
        // The temporary file's name is taken by a folder: VACUUM INTO fails.
        QVERIFY(QDir().mkpath(path + QStringLiteral(".compact-tmp/x")));
        QSqlQuery q = set.dm().query();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('双')")));
        // Everything committed is in the main file before we take its hash.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        q = QSqlQuery();
        const QByteArray before = fileHash(path);
        QVERIFY(!set.dm().CompressDB());
        QVERIFY(set.dm().isOpen());
        QCOMPARE(fileHash(path), before);
        QSqlQuery after = set.dm().query();
        QVERIFY(after.exec(QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName = '双'")));
        QVERIFY(after.next());
        QCOMPARE(after.value(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_startup.moc"
