#pragma once

#include "core/Status.h"
#include "domain/oplog/DocumentDiff.h"

class SqlCache;
struct AppState;

// A stored row (and its lines) as the operation log records it, read from
// the database inside the caller's transaction: for the services whose
// records are not documents of the document service (settlements, cash
// bills, advances, opening balances, master data). Reading before and
// after a change gives both sides of its diff in the same form.
namespace StoredState {

struct Source
{
    QString table;
    QString keyColumn = QStringLiteral("BillCode");
    QString linesTable; // empty: no lines
    QString lineNumberColumn = QStringLiteral("SH");
};

// The row of `key` (locked until the transaction ends, on PostgreSQL,
// when `lock`), with its lines; an empty snapshot when there is none.
Result<DocumentDiff::Snapshot> read(SqlCache &sql, const Source &source, const QString &key, bool lock = false);

// The log rows of the services that keep such records, each written inside
// the caller's transaction: a save (新增 with the stored row, 修改 with what
// differs from `before`, read before the write), a delete (the last state)
// and an audit or cancel (by `operatorName`, when given).
Status logSaved(SqlCache &sql, const AppState &state, const Source &source, const QString &kind, const QString &key,
                const DocumentDiff::Snapshot &before, bool isNew);
Status logRemoved(SqlCache &sql, const AppState &state, const QString &kind, const QString &key,
                  const DocumentDiff::Snapshot &before);
Status logPosted(SqlCache &sql, const AppState &state, const QString &kind, const QString &key, bool audit,
                 const QString &operatorName = {});

} // namespace StoredState
