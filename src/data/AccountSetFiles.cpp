#include "data/AccountSetFiles.h"

#include "core/FileNames.h"
#include "data/Connection.h"
#include "data/SqliteFile.h"
#include "data/schema/SchemaBuilder.h"
#include "data/sql/Statements.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <functional>

namespace AccountSetFiles {

Status checkSetName(const QString &name)
{
    return FileNames::checkName(name, QStringLiteral("账套名称"));
}

QString accountSetPath(const QString &appPath, const QString &name)
{
    if (!checkSetName(name))
        return {};
    return appPath + QStringLiteral("data/") + name.trimmed() + QStringLiteral(".db");
}

QString templatePath(const QString &appPath)
{
    return appPath + QStringLiteral("data/qhSale.db");
}

QString listPath(const QString &appPath)
{
    return appPath + QStringLiteral("data/MultiDB.db");
}

// A name beside `finalPath` for building it: the same folder (so that the
// rename is atomic), a leading dot (no valid set name starts with one) and
// the process id and a random number (so that two builders never share it).
QString buildingPath(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName()
           + QStringLiteral(".%1-%2.part").arg(QCoreApplication::applicationPid()).arg(QRandomGenerator::global()->generate());
}

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

void removeUnfinishedBuilds(const QString &finalPath)
{
    const QFileInfo info(finalPath);
    const QDir dir = info.absoluteDir();
    const QString pattern = QStringLiteral(".") + info.fileName() + QStringLiteral(".*.part*");
    for (const QString &f : dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(f));
}

// Account-set files hold the company's figures: the owner only reads them.
static bool restrictToOwner(const QString &path)
{
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// Moves a finished file into place; never replaces an existing file.
Status publish(const QString &built, const QString &finalPath)
{
    if (QFileInfo::exists(built + QStringLiteral("-wal")) || !restrictToOwner(built)) {
        removeDatabaseFiles(built);
        return Status::failure(QStringLiteral("不能完成文件：%1").arg(finalPath));
    }
    if (!QFile::rename(built, finalPath)) {
        removeDatabaseFiles(built);
        return Status::failure(QFileInfo::exists(finalPath) ? QStringLiteral("文件已存在：%1").arg(finalPath)
                                                            : QStringLiteral("不能建立文件：%1").arg(finalPath));
    }
    return Status::success();
}

namespace {

// Runs `fill` on a new SQLite file built beside `path`, then moves it into
// place. A crash leaves only a hidden ".part" file, never a half-made `path`.
Status buildDatabase(const QString &path, const std::function<Status(Connection &)> &fill)
{
    if (QFileInfo::exists(path))
        return Status::failure(QStringLiteral("文件已存在：%1").arg(path));
    const QString built = buildingPath(path);
    Status s;
    {
        Connection con;
        s = con.open(ConnectionConfig::sqliteFile(built), true);
        if (s)
            s = fill(con);
        con.close(); // the last connection folds the log into the file
    }
    if (!s) {
        removeDatabaseFiles(built);
        return s;
    }
    return publish(built, path);
}

} // namespace

Status createSQLiteAccountSet(const QString &path)
{
    return buildDatabase(path, [](Connection &con) {
        return SchemaBuilder::createAccountSet(con.database(), con.dialect());
    });
}

Status copyTemplate(const QString &appPath, const QString &to)
{
    if (!QFile::copy(templatePath(appPath), to))
        return Status::failure(QStringLiteral("建立账套失败。"));
    return Status::success();
}

Status createFromTemplate(const QString &appPath, const QString &name)
{
    if (Status s = checkSetName(name); !s)
        return s;
    const QString target = accountSetPath(appPath, name);
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("该账套文件已存在，请重新输入。"));
    const QString built = buildingPath(target);
    if (!QFile::copy(templatePath(appPath), built))
        return Status::failure(QStringLiteral("建立账套失败。"));
    if (Status s = publish(built, target); !s)
        return QFileInfo::exists(target) ? Status::failure(QStringLiteral("该账套文件已存在，请重新输入。")) : s;
    return Status::success();
}

bool holdsNoTables(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (info.size() == 0)
        return true;
    if (!Connection::looksLikeSQLiteFile(path))
        return false;
    // Read the catalogue without the program's set-up (which writes pragmas).
    bool empty = false;
    SqliteFile file(path, SqliteFile::Mode::ReadOnly);
    if (file.isOpen()) {
        const Result<QVariant> count = Sql::value(file.database(), QStringLiteral("SELECT count(*) FROM sqlite_master"));
        empty = count && !count->isNull() && count->toInt() == 0;
    }
    return empty;
}

namespace {

Status createList(const QString &appPath)
{
    return buildDatabase(listPath(appPath), [](Connection &con) {
        if (Status s = SchemaBuilder::createAccountList(con.database(), con.dialect()); !s)
            return s;
        return Sql::run(con.database(),
                                 QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd, DBNote) VALUES (?, ?, '', ?)"),
                                 {DefaultSetName,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                  QStringLiteral("系统默认账套")});
    });
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFileInfo::exists(target))
            QFile::copy(source, target);
    }
}

// Creates a home file that is missing, and builds again one that holds no
// tables (left so by an interrupted start of an older version): such a
// file holds nothing of the user's.
Status repairHomeFile(const QString &path, const std::function<Status()> &create)
{
    if (QFileInfo::exists(path)) {
        if (!holdsNoTables(path))
            return Status::success();
        removeDatabaseFiles(path);
    }
    return create();
}

} // namespace

Status ensureHome(const QString &appPath, const QString &shippedResources, bool *created)
{
    if (created)
        *created = false;
    if (!QDir().mkpath(appPath))
        return Status::failure(QStringLiteral("不能建立程序目录：%1").arg(appPath));
    // Several programs may start on a new home at once: one builds it, the
    // others wait and then find it complete. The lock file serialises
    // processes; the mutex, threads of one process.
    static QMutex inProcess;
    const QMutexLocker inProcessLock(&inProcess);
    QLockFile lock(appPath + QStringLiteral(".home.lock"));
    lock.setStaleLockTime(0); // only the lock of a holder that died is taken over
    // QLockFile's own wait doubles its sleeps up to seconds; a start that
    // waits for another's first run (about a second) asks every 50 ms.
    QDeadlineTimer deadline(120000);
    while (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError && !deadline.hasExpired())
        QThread::msleep(50);
    if (!lock.isLocked())
        return Status::failure(QStringLiteral("程序目录正被另一个程序建立，请稍后再试：%1").arg(appPath));

    // The list is written last: without it the home is unfinished, whether
    // it is new or an earlier first start was interrupted.
    const QString dataDir = appPath + QStringLiteral("data");
    const bool firstRun = !QFileInfo::exists(listPath(appPath));
    if (!QDir().mkpath(dataDir))
        return Status::failure(QStringLiteral("不能建立数据目录：%1").arg(dataDir));
    // Builds of the home's files that never finished (a start killed while
    // it built them); only starts holding this lock build those.
    for (const QString &f : {templatePath(appPath), accountSetPath(appPath, DefaultSetName), listPath(appPath)})
        removeUnfinishedBuilds(f);
    for (const char *sub : {"GridDB", "Backup", "Reports", "Excel"})
        QDir().mkpath(appPath + QString::fromLatin1(sub));

    const QString templ = templatePath(appPath);
    if (Status s = repairHomeFile(templ, [&templ] { return createSQLiteAccountSet(templ); }); !s)
        return Status::failure(QStringLiteral("建立账套模板失败：") + s.error());
    // Later starts rebuild only an empty default set: the user may have
    // removed it on purpose.
    const QString defaultSet = accountSetPath(appPath, DefaultSetName);
    if (firstRun || QFileInfo::exists(defaultSet))
        if (Status s = repairHomeFile(defaultSet, [&] { return createFromTemplate(appPath, DefaultSetName); }); !s)
            return s;
    if (firstRun && !shippedResources.isEmpty()) {
        copyTree(shippedResources + QStringLiteral("/Reports/"), appPath + QStringLiteral("Reports/"));
        copyTree(shippedResources + QStringLiteral("/Excel/"), appPath + QStringLiteral("Excel/"));
    }
    // The operating manual (Help.html and its pictures) belongs to the
    // program: a home made before it was shipped gets it too.
    if (!shippedResources.isEmpty())
        copyTree(shippedResources + QStringLiteral("/Help/"), appPath);
    if (Status s = repairHomeFile(listPath(appPath), [&] { return createList(appPath); }); !s)
        return Status::failure(QStringLiteral("建立账套列表失败：") + s.error());
    if (created)
        *created = firstRun;
    return Status::success();
}

Status ensurePostgresDatabase(const ConnectionConfig &config)
{
    if (config.isSQLite() || config.database.trimmed().isEmpty())
        return Status::failure(QStringLiteral("请指定 PostgreSQL 数据库名 (dbname=...)。"));
    Connection server;
    if (Status s = server.open(config.withDatabase(QStringLiteral("postgres"))); !s)
        return Status::failure(QStringLiteral("连接到服务器失败：") + s.error());
    const Result<Sql::Row> known =
        Sql::firstRow(server.database(), QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {config.database});
    if (!known)
        return known.status();
    if (known->found)
        return Status::success();
    // CREATE DATABASE takes no parameters: quote the name as an identifier.
    QString quoted = config.database;
    quoted.replace(u'"', QStringLiteral("\"\""));
    if (Status s = Sql::runFixed(server.database(),
                                 QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(quoted));
        !s) {
        // Another workstation may have made it a moment ago.
        const Result<Sql::Row> now = Sql::firstRow(
            server.database(), QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {config.database});
        if (now && now->found)
            return Status::success();
        return Status::failure(QStringLiteral("建立数据库失败：") + s.error());
    }
    return Status::success();
}

Status initPostgresList(const ConnectionConfig &list)
{
    if (Status s = ensurePostgresDatabase(list); !s)
        return s;
    Connection con;
    if (Status s = con.open(list); !s)
        return s;
    const Result<QVariant> made = Sql::value(con.database(), QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                                                      "AND table_name = 'multidbtable'"));
    if (made && made->toInt() > 0)
        return Status::success();
    // Serialised, so that two workstations listing their first sets at
    // once do not both create the table.
    if (Status s = Sql::runFixed(con.database(), QStringLiteral("SELECT pg_advisory_lock(929326)")); !s)
        return s;
    const Result<QVariant> again = Sql::value(con.database(), QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                                                       "AND table_name = 'multidbtable'"));
    Status built = (again && again->toInt() > 0) ? Status::success() : SchemaBuilder::createAccountList(con.database(), con.dialect());
    Sql::runFixed(con.database(), QStringLiteral("SELECT pg_advisory_unlock(929326)"));
    return built;
}

Status initPostgres(const ConnectionConfig &config)
{
    if (Status s = ensurePostgresDatabase(config); !s)
        return s;
    Connection con;
    if (Status s = con.open(config); !s)
        return s;
    const Result<QVariant> made = Sql::value(con.database(), QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                                                      "AND table_name = 'zluserinfo'"));
    if (made && made->toInt() > 0)
        return Status::success();
    return SchemaBuilder::createAccountSet(con.database(), con.dialect());
}

} // namespace AccountSetFiles
