#pragma once

#include "core/Status.h"
#include "data/Dialect.h"
#include "domain/documents/StockEffect.h"

#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The integrity check of an account set ("qinghe-cli check"): what a support
// person runs first. It only reads.
//
//  - Stock: StockInfo (quantity SpCount and average cost SpMoney of every
//    warehouse and goods) equals a replay of the audited documents through
//    their kinds' posting rules, in the order of the audit journal (audits
//    and cancels as they were committed). Audited documents without any
//    journal row (audited before the journal was kept) are replayed first,
//    in date order.
//  - Documents: every line belongs to a header; every goods document has
//    lines; no line number twice in one document; BillQty and BillMoney are
//    the sums of the lines; numbers carry their kind's prefix and no number
//    is used by two kinds.
//  - Audit state: a document is audited exactly when its journal says so.
//  - References: every goods of a line or stock row, every partner and
//    warehouse of a document and every warehouse of a stock row exists.
//
// Documents cancelled and then changed or deleted are replayed as they are
// stored now (the journal keeps the order, not old contents).
namespace Integrity {

struct Finding
{
    QString category; // "库存数量", "平均成本", "孤立明细", ...
    QString table;
    QString key;      // document number, or warehouse/goods of a stock row
    QString text;
    QString line() const;
};

struct Report
{
    QList<Finding> findings; // discrepancies: the check fails when there is any
    QStringList notes;       // facts worth knowing that are not errors
    qint64 documents = 0;
    qint64 lines = 0;
    qint64 journalRows = 0;
    qint64 replayed = 0;     // audits and cancels replayed
    qint64 stockRows = 0;
    bool ok() const { return findings.isEmpty(); }
};

// stage, done, total (total 0 when unknown).
using Progress = std::function<void(const QString &stage, qint64 done, qint64 total)>;

// Own: the check reads in a read-only transaction of its own (one
// snapshot). Caller: the caller's open transaction is used as it is.
enum class Snapshot { Own, Caller };

Result<Report> check(QSqlDatabase db, const Dialect &dialect, const Progress &progress = {},
                     Snapshot snapshot = Snapshot::Own);

// What StockInfo must hold by the same replay the check compares it with:
// quantity and average cost per warehouse and goods, from the audited
// documents in the order of the audit journal. Read in the caller's open
// transaction (whoever rewrites the stock from it does so in the same one).
using StockKey = QPair<int, QString>; // warehouse, goods code (trimmed)
Result<QMap<StockKey, StockState>> replayedStock(QSqlDatabase db, const Dialect &dialect);

// A SQLite account-set file opened for reading only, with SQLite's normal
// locking, so that other workstations may write meanwhile and a check reads
// one consistent snapshot. Opening refuses a file that is not a SQLite
// database and one whose pages are damaged (truncated, overwritten), with
// the reason; the connection writes nothing to it.
class ReadOnlyFile
{
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    Status open(const QString &path);
    QSqlDatabase database() const { return m_db; }

private:
    void close();
    QSqlDatabase m_db;
    QString m_name;
};

} // namespace Integrity
