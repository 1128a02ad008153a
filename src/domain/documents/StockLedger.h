#pragma once

#include "core/Status.h"
#include "domain/documents/StockEffect.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class SqlCache;
class StatementBatch;

// StockInfo, one row per (warehouse, goods), moved set-wise: the rows a
// document touches are locked in one fixed order (warehouse, goods), so two
// workstations never wait on each other in a circle, the movements are
// computed in memory in line order, and the rows are written back with a
// few statements (Sql::rowChunks). Must run inside a write transaction.
namespace StockLedger {

using Key = QPair<int, QString>; // StockID, SpCode

// Applies the movements; missing rows are created (with the goods texts of
// their line). Goods texts are copied from the last line of each goods.
// `moved`, when given, receives each row's state before and after.
// `writes`, when given, receives the final writes of the rows instead of
// running them, for the caller to send with its own (one round trip).
Status post(SqlCache &sql, const QList<StockEffect> &effects,
            QMap<Key, QPair<StockState, StockState>> *moved = nullptr, StatementBatch *writes = nullptr);

// Current quantities and costs of the given keys, locked on PostgreSQL
// (SELECT ... FOR UPDATE ... ORDER BY StockID, SpCode). Keys without a row
// are absent from the result.
Result<QMap<Key, StockState>> lockRows(SqlCache &sql, const QList<Key> &sortedKeys, bool forUpdate);

} // namespace StockLedger
