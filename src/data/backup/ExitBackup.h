#pragma once

#include <QDateTime>
#include <QString>

class Tdm;

// "备份退出": a consistent copy of the open account set taken while the
// connection stays open. A SQLite account set is copied with VACUUM INTO
// (a transaction-consistent snapshot, never a plain copy of a live file)
// to AutoDir (or AppPath + "Backup/") as "yyyy-MM-dd hh_mm_ss.db"; a
// PostgreSQL account set is dumped with pg_dump to the same folder as
// <account set> + "_Dbak" + yyyyMMddhhmmss + ".backup".
namespace ExitBackup {

struct Outcome
{
    enum class Kind {
        Done,           // path holds the backup
        FolderMissing,  // AutoDir is set but does not exist (information)
        Failed          // message says why (warning)
    };
    Kind kind = Kind::Done;
    QString path;
    QString message;
    bool ok() const { return kind == Kind::Done; }
};

QString sqliteFileName(const QDateTime &now);
QString postgresFileName(const QString &accountSet, const QDateTime &now);
// The folder the backup goes to: Settings.AutoDir, or AppPath + "Backup/".
QString targetFolder(const Tdm &dm);

Outcome run(Tdm &dm, const QDateTime &now = QDateTime::currentDateTime());

} // namespace ExitBackup
