#pragma once

#include "core/Status.h"
#include "data/backup/ExitBackup.h"

#include <QDateTime>
#include <QString>

class Tdm;

// The administrator's work on the account-set file — backup, restore and
// compaction (AccountSetCopy, Tdm::CompressDB) — each recorded in the
// operation log once it has succeeded. The program and qinghe-cli both come
// here, so neither can do one without its row.
namespace AccountSetMaintenance {

// A copy to `target` (AccountSetCopy::backup), then the 备份 row naming the
// file. The row is in the account set, not in the copy taken just before.
Status backup(Tdm &dm, const QString &target);

// AccountSetCopy::restore, then the 恢复 row written into the restored set:
// that is the set everyone works on from now on, and it must say that its
// newer history was replaced (a row written before the swap would go away
// with the file set aside). Gives the safety copy's path.
Result<QString> restore(Tdm &dm, const QString &source, const QDateTime &now = QDateTime::currentDateTime());

// Tdm::CompressDB, then the 压缩 row in the compacted file.
Status compact(Tdm &dm);

// "备份退出" (ExitBackup::run, either edition), then the 备份 row naming
// the file; a row that cannot be written turns the outcome into a failure
// that says the copy was taken.
ExitBackup::Outcome exitBackup(Tdm &dm, const QDateTime &now = QDateTime::currentDateTime());

} // namespace AccountSetMaintenance
