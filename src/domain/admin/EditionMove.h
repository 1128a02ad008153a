#pragma once

#include "core/Status.h"
#include "data/ConnectionConfig.h"
#include "data/transfer/AccountSetTransfer.h"

#include <QStringList>

class Tdm;

// The open account set copied into a new database of the other edition and
// proven equal before anyone is told to use it: rows and exact sums of
// every table compared, then the integrity check run on the copy. The open
// set is only read. The program's 一键升级到网络版 / 一键转换到单机版 and
// `qinghe-cli transfer` both go through here.
namespace EditionMove {

struct Outcome
{
    ConnectionConfig target;
    QStringList differences; // tables whose rows or sums differ
    QStringList findings;    // what the integrity check found in the copy
    qint64 elapsedMs = 0;
    bool ok() const { return differences.isEmpty() && findings.isEmpty(); }
};

// Only admin moves account sets.
Status checkOperator(const Tdm &dm);

// Into a database on a PostgreSQL server (created when missing, refused when
// it already holds goods, partners or documents); on success the set is
// added to the server's account-set list, where workstations choose it.
Result<Outcome> toPostgres(Tdm &dm, const ConnectionConfig &target, const AccountSetTransfer::Progress &progress = {});

// Into a new SQLite file (never over an existing one).
Result<Outcome> toSqliteFile(Tdm &dm, const QString &path, const AccountSetTransfer::Progress &progress = {});

} // namespace EditionMove
