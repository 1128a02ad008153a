/*
 * Wraps backup, restore, compaction and exit backup so that each first does its file operation
 * and, only when that succeeds, appends an operation-log row through logged. A failed operation is
 * returned unchanged and writes no row. The row goes through dm's current connection, so after a
 * restore it lands in the set that is now open.
 */
#include "domain/admin/AccountSetMaintenance.h"

#include "data/Tdm.h"
#include "data/backup/AccountSetCopy.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

#include <QFileInfo>

namespace AccountSetMaintenance {

namespace {

// After the file operation succeeded: a failure to log is said as such,
// never as a failure of the operation itself.
Status logged(Tdm &dm, OperLog::Action action, const QString &detail)
{
    // The entry takes the operator and the set's name from dm.appState(); the detail text comes
    // from each caller.
    const Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                     OperLog::entry(dm.appState(), action, OperLog::AccountSetKind,
                                                    dm.appState().AccountSetName, detail));
    if (!s)
        return Status::failure(QStringLiteral("操作已完成，但写入操作日志失败：") + s.error());
    return s;
}

} // namespace

Status backup(Tdm &dm, const QString &target)
{
    if (Status s = AccountSetCopy::backup(dm, target); !s)
        return s;
    return logged(dm, OperLog::Action::Backup,
                  DocumentDiff::facts({{QStringLiteral("备份文件"), QFileInfo(target).absoluteFilePath()}}));
}

Result<QString> restore(Tdm &dm, const QString &source, const QDateTime &now)
{
    // kept holds the safety copy's path; it is returned to the caller only after the row has been
    // written.
    Result<QString> kept = AccountSetCopy::restore(dm, source, now);
    if (!kept)
        return kept;
    const QString detail = DocumentDiff::facts({{QStringLiteral("恢复自"), QFileInfo(source).absoluteFilePath()},
                                                 {QStringLiteral("恢复前数据另存为"), kept.value()}});
    if (Status s = logged(dm, OperLog::Action::Restore, detail); !s)
        return s;
    return kept;
}

Status compact(Tdm &dm)
{
    if (Status s = dm.CompressDB(); !s)
        return s;
    return logged(dm, OperLog::Action::Compact, QString());
}

ExitBackup::Outcome exitBackup(Tdm &dm, const QDateTime &now)
{
    // A failed exit backup is returned as it is; logging is tried only after a copy exists.
    ExitBackup::Outcome outcome = ExitBackup::run(dm, now);
    if (!outcome.ok())
        return outcome;
    if (Status s = logged(dm, OperLog::Action::Backup, DocumentDiff::facts({{QStringLiteral("备份文件"), outcome.path}}));
        !s) {
        // The message still begins with the backup path, so the user learns the copy was taken
        // even though the outcome now reads as a failure.
        outcome.kind = ExitBackup::Outcome::Kind::Failed;
        outcome.message = QStringLiteral("已备份到 %1。\n").arg(outcome.path) + s.error();
    }
    return outcome;
}

} // namespace AccountSetMaintenance
