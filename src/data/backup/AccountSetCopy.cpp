#include "data/backup/AccountSetCopy.h"

#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/SqliteFile.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace AccountSetCopy {

namespace {

// Tables every account set has held since its first version; a file without
// them is something else, whatever its name says.
const QStringList CoreTables{QStringLiteral("ZlUserInfo"), QStringLiteral("ZlCompany"), QStringLiteral("ZlSpInfo"),
                             QStringLiteral("ZlCustom"),   QStringLiteral("ZlCKInfo"),  QStringLiteral("StockInfo"),
                             QStringLiteral("CKJH"),       QStringLiteral("SXCH")};

// How long the replacement waits for another program to let go of the file.
constexpr int TakeOverWaitMs = 1500;

Status sqliteOnly(const Tdm &dm)
{
    if (!dm.connectionConfig().isSQLite())
        return Status::failure(QStringLiteral("网络版账套由数据库服务器的管理员维护。"));
    return Status::success();
}

Status renameOver(const QString &from, const QString &to)
{
    // rename(2) replaces the target in one step: no moment without a file.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Status::failure(QStringLiteral("替换账套文件失败：%1").arg(QString::fromLocal8Bit(strerror(errno))));
    return Status::success();
}

// With the connection closed: makes sure no other program has the file open
// and renames `replacement` over it while holding it. Leaving WAL mode needs
// every other connection gone, and the exclusive lock taken then keeps new
// ones out until the new file is in place.
Status takeOver(SqliteFile &file)
{
    if (!file.isOpen())
        return Status::failure(file.errorText());
    const Result<QVariant> mode = Sql::value(file.database(), QStringLiteral("PRAGMA journal_mode = DELETE"));
    if (!mode || mode->toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        return Status::failure(QStringLiteral("账套文件正被其它程序使用。"));
    if (Status s = Sql::runFixed(file.database(), QStringLiteral("BEGIN EXCLUSIVE")); !s)
        return Status::failure(QStringLiteral("账套文件正被其它程序使用。"));
    return Status::success();
}

Status takeOverAndRename(const QString &path, const QString &replacement)
{
    SqliteFile file(path, SqliteFile::Mode::ReadWrite, TakeOverWaitMs);
    if (Status s = takeOver(file); !s)
        return s;
    Status renamed = renameOver(replacement, path);
    if (renamed) {
        // The old file's log files must not be read as the new file's.
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
        QFile::remove(path + QStringLiteral("-journal"));
    }
    Sql::runFixed(file.database(), QStringLiteral("ROLLBACK"));
    return renamed;
}

// A consistent copy of a SQLite file through VACUUM INTO on a read-only
// connection: the source is never changed and its log is included.
Status copyConsistently(const QString &source, const QString &target)
{
    SqliteFile file(source, SqliteFile::Mode::ReadOnly);
    if (!file.isOpen())
        return Status::failure(file.errorText());
    return Sql::run(file.database(), QStringLiteral("VACUUM INTO ?"), {target});
}

} // namespace

QString withFileSuffix(const QString &chosen)
{
    if (chosen.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".db");
}

Status backup(Tdm &dm, const QString &target)
{
    if (Status s = sqliteOnly(dm); !s)
        return s;
    if (!QFileInfo(dm.connectionConfig().sqlitePath).isFile())
        return Status::failure(QStringLiteral("源数据文件已经不存在，备份数据失败。"));
    if (QFileInfo::exists(target))
        return Status::failure(BackupFailed);
    if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("VACUUM INTO ?"), {target}); !s) {
        QFile::remove(target);
        return Status::failure(BackupFailed + QLatin1Char('\n') + s.error());
    }
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return Status::success();
}

Status checkRestorable(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return Status::failure(SourceMissing);
    if (!Connection::looksLikeSQLiteFile(path))
        return Status::failure(QStringLiteral("所选文件不是账套文件。"));
    SqliteFile file(path, SqliteFile::Mode::ReadOnly);
    if (!file.isOpen())
        return Status::failure(QStringLiteral("所选文件无法打开：%1").arg(file.errorText()));
    const Result<QVariant> verdict = Sql::value(file.database(), QStringLiteral("PRAGMA integrity_check"));
    if (!verdict)
        return Status::failure(QStringLiteral("所选文件已损坏：%1").arg(verdict.status().error()));
    if (verdict->toString() != QLatin1String("ok"))
        return Status::failure(QStringLiteral("所选文件已损坏：%1").arg(verdict->toString()));
    for (const QString &table : CoreTables) {
        const Result<QVariant> found = Sql::value(
            file.database(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
        if (!found || found->toInt() != 1)
            return Status::failure(QStringLiteral("所选文件不是账套文件（缺少数据表 %1）。").arg(table));
    }
    return Status::success();
}

Result<QString> restore(Tdm &dm, const QString &source, const QDateTime &now)
{
    if (Status s = sqliteOnly(dm); !s)
        return s;
    if (!QFileInfo(source).isFile())
        return Result<QString>::failure(SourceMissing);
    const QString path = dm.connectionConfig().sqlitePath;
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        return Result<QString>::failure(QStringLiteral("所选文件就是当前账套。"));
    if (Status s = checkRestorable(source); !s)
        return Result<QString>::failure(RestoreFailed + QLatin1Char('\n') + s.error());

    // The current figures are kept first: a restore can be undone by the next.
    const QString folder = dm.appState().AppPath + QStringLiteral("Backup");
    QDir().mkpath(folder);
    const QString stem = folder + QStringLiteral("/恢复前 ") + now.toString(QStringLiteral("yyyy-MM-dd hh_mm_ss"));
    QString safety = stem + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(safety); ++n)
        safety = stem + QStringLiteral(" (%1).db").arg(n);
    if (Status s = backup(dm, safety); !s)
        return Result<QString>::failure(QStringLiteral("恢复前备份当前账套失败，未做恢复。\n") + s.error());

    const QString building = AccountSetFiles::buildingPath(path);
    Status copied = copyConsistently(source, building);
    if (copied)
        copied = checkRestorable(building);
    if (!copied) {
        AccountSetFiles::removeDatabaseFiles(building);
        return Result<QString>::failure(RestoreFailed + QLatin1Char('\n') + copied.error());
    }
    QFile::setPermissions(building, QFile::ReadOwner | QFile::WriteOwner);
    if (Status s = replaceOpenFile(dm, building); !s)
        return Result<QString>::failure(RestoreFailed + QLatin1Char('\n') + s.error());
    return safety;
}

Status replaceOpenFile(Tdm &dm, const QString &replacement)
{
    if (Status s = sqliteOnly(dm); !s) {
        AccountSetFiles::removeDatabaseFiles(replacement);
        return s;
    }
    const ConnectionConfig config = dm.connectionConfig();
    dm.close();
    Status result = takeOverAndRename(config.sqlitePath, replacement);
    if (!result)
        AccountSetFiles::removeDatabaseFiles(replacement);
    if (Status reopened = dm.ConnToAccount(config); !reopened && result.ok())
        result = reopened;
    return result;
}

Status removeUnusedFile(const QString &path)
{
    {
        SqliteFile file(path, SqliteFile::Mode::ReadWrite, TakeOverWaitMs);
        if (Status s = takeOver(file); !s)
            return s;
        // Removed while the lock is held, so no program opens it meanwhile.
        if (!QFile::remove(path))
            return Status::failure(QStringLiteral("无法删除文件：%1").arg(path));
        Sql::runFixed(file.database(), QStringLiteral("ROLLBACK"));
    }
    AccountSetFiles::removeDatabaseFiles(path);
    return Status::success();
}

} // namespace AccountSetCopy
