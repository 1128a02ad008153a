/*
 * Takes the backup made on exit. A SQLite account set is copied with VACUUM INTO, and a PostgreSQL
 * one is dumped by running pg_dump, into a timestamped file in the folder set in settings or else
 * AppPath + "Backup". run() checks the folder and the connection, then picks the file name and
 * method by dialect. A missing chosen folder comes back as FolderMissing. Other failures come back
 * as Failed with the common NotDone text, and success carries the new file's path.
 */
#include "data/backup/ExitBackup.h"

#include "data/Connection.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace ExitBackup {

namespace {

// Heads every failure message; failed() adds the detail on a second line when there is one.
const QString NotDone = QStringLiteral("本次备份不成功，请在系统管理页面手工备份数据。");

// A value of a libpq connection string, quoted so that no character of it
// can start another keyword.
QString connValue(const QString &value)
{
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again: it's becomes 'it\'s'.
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

Outcome failed(const QString &detail)
{
    Outcome o;
    o.kind = Outcome::Kind::Failed;
    o.message = detail.isEmpty() ? NotDone : NotDone + QLatin1Char('\n') + detail;
    return o;
}

Outcome backupSQLite(Tdm &dm, const QString &target)
{
    // Refuses a file that is already there instead of writing over it.
    if (QFileInfo::exists(target))
        return failed(QStringLiteral("文件已存在：%1").arg(target));
    if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("VACUUM INTO ?"), {target}); !s)
        return failed(s.error());
    // A result that does not look like a SQLite file counts as failed, with only the common text.
    if (!Connection::looksLikeSQLiteFile(target))
        return failed(QString());
    // A copy of the company's figures, like the account set: owner only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    Outcome o;
    o.path = target;
    return o;
}

Outcome backupPostgres(Tdm &dm, const QString &target)
{
    if (QFileInfo::exists(target))
        return failed(QStringLiteral("文件已存在：%1").arg(target));
    const QString pgDump = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (pgDump.isEmpty())
        return failed(QStringLiteral("找不到 pg_dump。"));
    const ConnectionConfig &c = dm.connectionConfig();
    // Every value except the port, a number, goes through connValue. dbname is always given; the
    // other keys are given only when set.
    QStringList conn{QStringLiteral("dbname=") + connValue(c.database)};
    if (!c.host.isEmpty())
        conn << QStringLiteral("host=") + connValue(c.host);
    if (c.port > 0)
        conn << QStringLiteral("port=") + QString::number(c.port);
    if (!c.user.isEmpty())
        conn << QStringLiteral("user=") + connValue(c.user);
    QProcess dump;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed through the environment, so the password is not among pg_dump's arguments.
    if (!c.password.isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), c.password);
    dump.setProcessEnvironment(env);
    dump.start(pgDump, {QStringLiteral("--format=custom"), QStringLiteral("--file=") + target,
                        QStringLiteral("--dbname=") + conn.join(QLatin1Char(' '))});
    // Waits up to 30 minutes (30 × 60 × 1000 ms). A time-out, crash or non-zero exit removes the
    // partial file and reports pg_dump's stderr, or Qt's process error when stderr is empty.
    if (!dump.waitForFinished(30 * 60 * 1000) || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        QFile::remove(target);
        return failed(err.isEmpty() ? dump.errorString() : err);
    }
    Outcome o;
    o.path = target;
    return o;
}

} // namespace

QString sqliteFileName(const QDateTime &now)
{
    // Underscores separate the time fields, so no colon reaches the file name.
    return now.toString(QStringLiteral("yyyy-MM-dd hh_mm_ss")) + QStringLiteral(".db");
}

QString postgresFileName(const QString &accountSet, const QDateTime &now)
{
    QString name = accountSet;
    // Slashes of either kind become underscores, so the name stays one file name: "a/b" gives
    // "a_b_Dbak", then the 14-digit timestamp and ".backup".
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    return name + QStringLiteral("_Dbak") + now.toString(QStringLiteral("yyyyMMddhhmmss"))
           + QStringLiteral(".backup");
}

QString targetFolder(const Tdm &dm)
{
    const QString autoDir = dm.settings().AutoDir.trimmed();
    if (!autoDir.isEmpty())
        return autoDir;
    return dm.appState().AppPath + QStringLiteral("Backup");
}

Outcome run(Tdm &dm, const QDateTime &now)
{
    // Read apart from targetFolder(): a missing folder that the user chose is reported, while the
    // default Backup folder is simply created.
    const bool autoDirSet = !dm.settings().AutoDir.trimmed().isEmpty();
    const QString folder = targetFolder(dm);
    if (!QFileInfo(folder).isDir()) {
        if (autoDirSet) {
            Outcome o;
            o.kind = Outcome::Kind::FolderMissing;
            o.message = QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。");
            return o;
        }
        QDir().mkpath(folder);
    }
    // Checked after the folder, so a missing chosen folder is reported even when the connection is
    // closed.
    if (!dm.isOpen())
        return failed(QStringLiteral("数据库连接已关闭。"));
    const QDir dir(folder);
    if (dm.dialect().isSQLite())
        return backupSQLite(dm, dir.filePath(sqliteFileName(now)));
    return backupPostgres(dm, dir.filePath(postgresFileName(dm.appState().AccountSetName, now)));
}

} // namespace ExitBackup
