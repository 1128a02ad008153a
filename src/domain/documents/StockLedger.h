#pragma once

#include "core/Status.h"
#include "domain/documents/StockEffect.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class Dialect;
class SqlCache;
class StatementBatch;

// StockInfo, one row per (warehouse, goods), moved set-wise: the rows a
// document touches are locked in one fixed order (warehouse, goods), so two
// workstations never wait on each other in a circle, the movements are
// computed in memory in line order, and the rows are written back with one
// statement. Must run inside a write transaction.
namespace StockLedger {

using Key = QPair<int, QString>; // StockID, SpCode

// Stock rows read and locked ahead by the caller, with the pairs that read
// asked for: every (warehouse, goods) of `warehouses` x `goods`. A pair
// asked for and absent from `rows` has no row yet.
struct Locked
{
    QMap<Key, StockState> rows;
    QSet<int> warehouses;
    QSet<QString> goods;
    bool covers(const Key &k) const { return warehouses.contains(k.first) && goods.contains(k.second); }
};

// Queues the read of the stock rows of a stored document, locked on
// PostgreSQL in (warehouse, goods) order: every goods of its lines in every
// warehouse its header names in `warehouseColumns`. Returns the statement's
// number; rowsOf() reads its outcome.
int queueLockStored(StatementBatch &batch, const Dialect &dialect, const QString &headerTable,
                    const QString &linesTable, const QStringList &warehouseColumns, const QString &code);
QMap<Key, StockState> rowsOf(const QList<QVariantList> &rows);

// Applies the movements; missing rows are created (with the goods texts of
// their line). Goods texts are copied from the last line of each goods.
// `moved`, when given, receives each row's state before and after.
// `writes`, when given, receives the final writes of the rows instead of
// running them, for the caller to send with its own (one round trip).
// `locked`, when given, holds rows already locked: only rows it does not
// cover are locked here, and the missing ones created.
Status post(SqlCache &sql, const QList<StockEffect> &effects,
            QMap<Key, QPair<StockState, StockState>> *moved = nullptr, StatementBatch *writes = nullptr,
            const Locked *locked = nullptr);

// Current quantities and costs of the given keys, locked on PostgreSQL
// (SELECT ... FOR UPDATE ... ORDER BY StockID, SpCode). Keys without a row
// are absent from the result.
Result<QMap<Key, StockState>> lockRows(SqlCache &sql, const QList<Key> &sortedKeys, bool forUpdate);

} // namespace StockLedger
