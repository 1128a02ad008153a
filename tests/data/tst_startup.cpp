/*
 * Exercises the program's start-up path: StartUp::prepareHome builds or checks the home folder and
 * must run before StartUp::openAccountSet opens the chosen account set in a Tdm. The tests cover a
 * first run on an empty home, refused set names, missing and corrupt set files, unreachable
 * servers, repair of half-built homes, and compaction of an open SQLite set. The test binary also
 * serves as its own child process: main runs childStart instead of the tests when ChildHome is set
 * in the environment. That lets one test start eight programs on the same new home at once.
 */
#include "TestDatabases.h"

#include "core/FileNames.h"
#include "core/IniFile.h"
#include "core/SettingsFile.h"
#include "data/AccountSetFiles.h"
#include "data/StartUp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {
// A child process of this test (see main): one program starting on a home.
const char *const ChildHome = "QH_TEST_START_HOME";

// Runs the two start-up steps in order on the home named by the environment, writes any error to
// stderr for the parent to show, and returns 0 on success or 1 on failure as the process exit
// code.
int childStart()
{
    StartOptions options;
    options.home = qEnvironmentVariable(ChildHome);
    Tdm dm;
    Status s = StartUp::prepareHome(dm, options);
    // openAccountSet runs only after prepareHome succeeded, so s holds whichever step failed
    // first.
    if (s)
        s = StartUp::openAccountSet(dm, options);
    if (!s)
        std::fprintf(stderr, "%s\n", qPrintable(s.error()));
    return s ? 0 : 1;
}

// Returns the number of tables in the SQLite file at path, or -1 when the file is missing, does
// not open or the query fails.
int tableCount(const QString &path)
{
    if (!QFile::exists(path))
        return -1;
    int n = -1;
    {
        // The connection has a name of its own and opens read-only, so counting neither creates
        // the file nor changes it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")) && q.next())
                n = q.value(0).toInt();
        }
    }
    // The inner block has already destroyed db and the query, so no handle on the connection is
    // left when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

// SHA-256 of the whole file, or an empty array when the file cannot be opened, used to show that a
// file was left unchanged byte for byte.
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
        // Besides the settings file and the default set, the template, the list database and the
        // bundled help must all have been written under AppPath.
        for (const char *file : {"SysSet.ini", "data/默认账套.db", "data/qhSale.db", "data/MultiDB.db", "Help.html",
                                 "help-images/login.png"})
            QVERIFY2(QFile::exists(app + QString::fromUtf8(file)), file);
        QCOMPARE(dm.appState().AccountSetName, QStringLiteral("默认账套"));
        // The automatic backup folder defaults to Backup under the application path.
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
        // A refused start must not leave behind a file for the set it could not find.
        QVERIFY(!QFile::exists(AccountSetFiles::accountSetPath(home.appPath(), options.accountSet)));
    }

    // Programs starting at once on a new home: one builds it, all open it,
    // and every database of the home holds its tables.
    void programsStartingAtOnceBuildTheHomeOnce()
    {
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/new home/");
        QList<QProcess *> children;
        // All eight processes are started before any is waited on, so their starts overlap on the
        // same home, whose path contains a space.
        for (int i = 0; i < 8; ++i) {
            auto *p = new QProcess(this);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(ChildHome), home);
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
            children.append(p);
        }
        for (QProcess *p : children) {
            // Each child gets up to 120 seconds; on a failed exit the check shows the child's
            // stderr, where childStart wrote its error.
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
            delete p;
        }
        // Whichever child built them, the template and the default set must each hold a full
        // schema of more than 20 tables.
        QVERIFY(tableCount(AccountSetFiles::templatePath(home)) > 20);
        QVERIFY(tableCount(AccountSetFiles::accountSetPath(home, AccountSetFiles::DefaultSetName)) > 20);
        // The list of account sets holds exactly one table: it was built once, not once per child.
        QCOMPARE(tableCount(AccountSetFiles::listPath(home)), 1);
        // No half-written *.part file may remain in the data folder; QDir::Hidden is needed
        // because such names start with a dot.
        QCOMPARE(QDir(home + QStringLiteral("data")).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                 QStringList());
        // What holds the company's data, and the settings with the server's
        // password, only the owner reads.
        for (const QString &f : {AccountSetFiles::accountSetPath(home, AccountSetFiles::DefaultSetName),
                                 AccountSetFiles::templatePath(home), home + QStringLiteral("SysSet.ini")})
            QCOMPARE(QFile::permissions(f) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                     QFile::Permissions());
    }

    // A home left with empty databases by an interrupted start of an older
    // version, and a build that never finished: the next start repairs it.
    void emptyHomeDatabasesAreRebuilt()
    {
        TestDatabases::TempHome home;
        const QString templ = AccountSetFiles::templatePath(home.appPath());
        for (const QString &f : {templ, home.accountSetPath()}) {
            QFile file(f);
            // Opening with Truncate leaves each file present but empty, as an interrupted start
            // would.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        // An unfinished build shows up as a hidden .part file beside the set; start-up must delete
        // it.
        const QString unfinished = home.appPath() + QStringLiteral("data/.默认账套.db.123-456.part");
        QFile(unfinished).open(QIODevice::WriteOnly);
        // Confirms the precondition: the template exists but holds no tables.
        QVERIFY(AccountSetFiles::holdsNoTables(templ));
        StartOptions options;
        options.home = home.appPath();
        Tdm dm;
        QVERIFY(StartUp::prepareHome(dm, options));
        const Status opened = StartUp::openAccountSet(dm, options);
        QVERIFY2(opened.ok(), qPrintable(opened.error()));
        // After the start the template is usable again, with more than 20 tables, and the leftover
        // part file is gone.
        QVERIFY(!AccountSetFiles::holdsNoTables(templ));
        QVERIFY(tableCount(templ) > 20);
        QVERIFY(!QFile::exists(unfinished));
    }

    // Account-set names are names, never paths.
    void setNamesAreNeverPaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("分店账套 2024") << true;
        QTest::newRow("trimmed") << QStringLiteral("  分店  ") << true;
        QTest::newRow("up and out") << QStringLiteral("../../x") << false;
        QTest::newRow("up") << QStringLiteral("..") << false;
        QTest::newRow("absolute") << QStringLiteral("/tmp/x") << false;
        QTest::newRow("folder") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\x") << false;
        QTest::newRow("newline") << QStringLiteral("a\nb") << false;
        QTest::newRow("carriage return") << QStringLiteral("a\rb") << false;
        QTest::newRow("tab") << QStringLiteral("a\tb") << false;
        QTest::newRow("nul") << QString(QStringLiteral("a%1b")).arg(QChar(0)) << false;
        QTest::newRow("line separator") << QString(QStringLiteral("a%1b")).arg(QChar(0x2028)) << false;
        QTest::newRow("hidden") << QStringLiteral(".账套") << false;
        QTest::newRow("trailing dot") << QStringLiteral("账套.") << false;
        QTest::newRow("drive") << QStringLiteral("C:x") << false;
        QTest::newRow("wildcard") << QStringLiteral("a*") << false;
        QTest::newRow("device") << QStringLiteral("con") << false;
        QTest::newRow("empty") << QStringLiteral("   ") << false;
        // A name of exactly MaxNameLength characters is accepted; one character more is refused by
        // every check below.
        QTest::newRow("longest") << QString(FileNames::MaxNameLength, u'账') << true;
        QTest::newRow("too long") << QString(FileNames::MaxNameLength + 1, u'账') << false;
    }
    void setNamesAreNeverPaths()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/a/b/home/");
        // The three layers must agree: FileNames::isValidName, AccountSetFiles::checkSetName, and
        // accountSetPath, which returns an empty path for a refused name.
        QCOMPARE(FileNames::isValidName(name), valid);
        QCOMPARE(AccountSetFiles::checkSetName(name).ok(), valid);
        const QString path = AccountSetFiles::accountSetPath(home, name);
        QCOMPARE(path.isEmpty(), !valid);
        if (valid) {
            // A valid name maps to a file directly inside home/data, whatever characters it holds.
            QCOMPARE(QFileInfo(path).absolutePath(), QDir(home + QStringLiteral("data")).absolutePath());
            return;
        }
        QVERIFY(AccountSetFiles::checkSetName(name).error().contains(QStringLiteral("账套名称")));
        // Start-up refuses it before anything is created or opened.
        StartOptions options;
        options.home = home;
        // A blank name is replaced by a/b, another refused name, so that prepareHome still
        // receives an invalid set name to refuse.
        options.accountSet = name.trimmed().isEmpty() ? QStringLiteral("a/b") : name;
        Tdm dm;
        QVERIFY(!StartUp::prepareHome(dm, options));
        QVERIFY(!AccountSetFiles::createFromTemplate(home, name));
        // The home lies three folders deep inside dir, so any folder or file created on the way
        // would show up in this listing.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void corruptFilesAreRefusedUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("this is not a database\n").repeated(200);
        QTest::newRow("empty") << QByteArray();
        // The 16-byte SQLite file header followed by 4096 bytes of 0xff: a file that starts like a
        // database but has no readable content.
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
        // The hash is taken before the start attempt; afterwards the file must be unchanged in
        // both content and size.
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
        // A WAL file, if opening left one, must be empty, so nothing was written for the corrupt
        // set.
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")) || QFileInfo(path + QStringLiteral("-wal")).size() == 0);
    }

    void unreachableServerIsAClearError()
    {
        TestDatabases::TempHome home;
        StartOptions options;
        options.home = home.appPath();
        // Port 1 on the local host is expected to refuse the connection, and connect_timeout=2
        // keeps the attempt short, so the start fails quickly with a connection error.
        options.pgConnInfo = QStringLiteral("host=127.0.0.1 port=1 dbname=nothing user=nobody connect_timeout=2");
        Tdm dm;
        QVERIFY(StartUp::prepareHome(dm, options));
        const Status s = StartUp::openAccountSet(dm, options);
        QVERIFY(!s);
        QVERIFY(s.error().startsWith(QStringLiteral("连接到指定账套失败")));
    }

    // The network edition looks its server up before it connects: the
    // notice is up meanwhile and gone once the attempt is over.
    void networkEditionShowsANoticeWhileConnecting()
    {
        TestDatabases::TempHome home;
        StartOptions options;
        options.home = home.appPath();
        Tdm dm;
        QVERIFY(StartUp::prepareHome(dm, options));
        // Writes DBType into the SysSet section of the settings file before the set is opened, so
        // that openAccountSet reads it.
        QVERIFY(IniFile(dm.appState().settingsFile()).writeString(QStringLiteral("SysSet"), QStringLiteral("DBType"),
                                                                  QStringLiteral("929")));
        ServerConfig server;
        server.LinkFlag = 2;
        server.WEBURL = QStringLiteral("http://127.0.0.1:1/ip");
        server.WanUser = QStringLiteral("user");
        QString error;
        // The lookup URL points at port 1 on the local host, so the lookup fails; saveServerConfig
        // fills error when it cannot save.
        QVERIFY2(SettingsFile(dm.appState().settingsFile()).saveServerConfig(server, &error), qPrintable(error));
        QStringList shown;
        bool up = false;
        // The first callback records each notice text and marks it shown; the second marks it
        // hidden.
        dm.setProgressNotice([&](const QString &text) { shown.append(text); up = true; }, [&] { up = false; });
        QVERIFY(!StartUp::openAccountSet(dm, options));
        // Exactly one notice is shown for the attempt, and up must be false afterwards, so the
        // notice was hidden even though opening failed.
        QCOMPARE(shown, QStringList{QStringLiteral("正在连接服务器，请稍候……")});
        QVERIFY(!up);
    }

    void compactionKeepsDataAndReopens()
    {
        QH_OPEN_ACCOUNT_SET(set, TestDatabases::Engine::SQLite);
        QSqlQuery q = set.dm().query();
        QVERIFY(q.exec(QStringLiteral("INSERT INTO ZlDW (DWName) VALUES ('打')")));
        // Creating and then dropping a copy of a table leaves free pages in the file for
        // compaction to reclaim.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE scratch AS SELECT * FROM ZlFunModule")));
        QVERIFY(q.exec(QStringLiteral("DROP TABLE scratch")));
        // Assigning an empty QSqlQuery releases the statement the test still held on the
        // connection before CompressDB runs.
        q = QSqlQuery();
        QVERIFY(set.dm().CompressDB());
        // After compaction the set is open again and the row inserted beforehand is still there.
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
        // The query is released before the hash is taken and compaction is tried.
        q = QSqlQuery();
        const QByteArray before = fileHash(path);
        // CompressDB reports failure, yet the set stays open, the main file's hash is unchanged
        // and the committed row is still readable.
        QVERIFY(!set.dm().CompressDB());
        QVERIFY(set.dm().isOpen());
        QCOMPARE(fileHash(path), before);
        QSqlQuery after = set.dm().query();
        QVERIFY(after.exec(QStringLiteral("SELECT count(*) FROM ZlDW WHERE DWName = '双'")));
        QVERIFY(after.next());
        QCOMPARE(after.value(0).toInt(), 1);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A child started by programsStartingAtOnceBuildTheHomeOnce finds ChildHome set and runs one
    // start-up instead of the tests; its exit code is the result.
    if (qEnvironmentVariableIsSet(ChildHome))
        return childStart();
    TestStartUp test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
