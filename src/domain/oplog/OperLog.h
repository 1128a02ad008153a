#pragma once

#include "core/Status.h"
#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

struct AppState;
class SqlCache;
class StatementBatch;

// One row of the operation log: who (operator and workstation) did what to
// which object, and what changed (compact JSON, see DocumentDiff). The time
// is the database's clock at insert.
struct OperLogEntry
{
    QString operCode;
    QString operName;
    QString workstation;
    QString action;  // one of OperLog's action texts
    QString objKind; // a document kind's code ("SXCH") or a master table ("ZlSpInfo")
    QString objKey;  // "SX.20261213-00001", "S00001"
    QString detail;  // compact JSON; empty when there is nothing more to say
};

// The append-only operation log. Rows are written by the domain services in
// the same transaction as the change they record, so a change that rolls
// back leaves no row and a committed one always has its row.
namespace OperLog {

enum class Action { Add, Modify, Delete, Audit, Cancel, CodeChange, Import, RightsChange, Login, LoginFailed,
                    Backup, Restore, Compact, Initialize, SqlRun, Purge };
QString actionText(Action a);
// The object of the administrator's actions on the account set as a whole
// (backup, restore, compaction, SQL runs, initialization); their key is the
// account set's name.
inline const QString AccountSetKind = QStringLiteral("账套");
// Every action text, in menu order (filters offer them).
QStringList actionTexts();

// An entry by the signed-in operator of `state` on this workstation;
// `operatorName`, when given, names who acted (an audit on someone's behalf).
OperLogEntry entry(const AppState &state, Action action, const QString &kind, const QString &key,
                   const QString &detail = {}, const QString &operatorName = {});

// The insert statement and its values (the time is taken by the database).
QString insertSql(const Dialect &dialect);
QVariantList insertValues(const OperLogEntry &e);

// Queued on a batch that runs inside the caller's transaction: no round
// trip of its own.
void queue(StatementBatch &batch, const Dialect &dialect, const OperLogEntry &e);
// Written now, inside the caller's transaction.
Status append(SqlCache &sql, const OperLogEntry &e);
Status append(const QSqlDatabase &db, const Dialect &dialect, const OperLogEntry &e);

} // namespace OperLog
