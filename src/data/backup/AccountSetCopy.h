#pragma once

#include "core/Status.h"

#include <QDateTime>
#include <QString>

class Tdm;

// The stand-alone edition's own copies of its account-set file: the backup
// an operator takes by hand, the restore of an older copy, and the one safe
// way to put another file in the open account set's place (which the
// compaction uses too).
namespace AccountSetCopy {

// The backup file's name as typed, with ".db" added unless it already ends so.
QString withFileSuffix(const QString &chosen);

// A consistent copy of the open account set (VACUUM INTO, taken while the
// connection stays open and others keep working); never over an existing
// file. Owner-only permissions, like the account set itself.
Status backup(Tdm &dm, const QString &target);

// Success when `path` holds an account set that can be restored: a SQLite
// file that passes the integrity check and holds the account set's core
// tables. Never changes the file.
Status checkRestorable(const QString &path);

// Restores an older copy: checks it, keeps the current file in
// AppPath + "Backup/" as "恢复前 yyyy-MM-dd hh_mm_ss.db" (" (2)" … when taken), copies the chosen
// file beside the account set under a hidden name, then replaces the open
// file with it (replaceOpenFile). A refused or failed restore leaves the
// current file as it was. Gives the safety copy's path.
Result<QString> restore(Tdm &dm, const QString &source, const QDateTime &now = QDateTime::currentDateTime());

// Puts `replacement` (a finished file in the account set's folder) in place
// of the open SQLite account set: closes the connection, takes the file for
// itself (refused while another program has it open, whose work would
// otherwise go on in a file nobody opens again), renames atomically and
// reopens. The connection is open again in every case; on failure the
// replacement is removed and the current file stays.
Status replaceOpenFile(Tdm &dm, const QString &replacement);

// Removes an account-set file that no program has open (refused while one
// has: its work would go on in a file nobody sees again).
Status removeUnusedFile(const QString &path);

// The fixed texts of the three operations (the ui shows them).
inline const QString BackupDone = QStringLiteral("已成功备份当前账套。");
inline const QString BackupFailed = QStringLiteral("数据备份失败，可能指定目录下已存在相同文件名的数据文件。");
inline const QString RestoreDone = QStringLiteral("数据恢复成功，请重新启动本软件。");
inline const QString RestoreFailed = QStringLiteral("数据恢复失败，可能数据文件已经被占用，请稍后再试。");
inline const QString SourceMissing = QStringLiteral("源文件不存在。");

} // namespace AccountSetCopy
