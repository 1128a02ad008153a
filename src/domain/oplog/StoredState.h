#pragma once

#include "core/Status.h"
#include "domain/oplog/DocumentDiff.h"

class SqlCache;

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

} // namespace StoredState
