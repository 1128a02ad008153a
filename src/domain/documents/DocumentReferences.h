#pragma once

#include "core/Status.h"

#include <QList>
#include <QString>

class Dialect;

#include <optional>

class SqlCache;
class StatementBatch;
struct Document;
struct DocumentKind;

// What a document names in the master data: the goods of its lines, its
// partner and its warehouses. A save and an audit (and a cancel) check
// inside their own write transaction that every one of them exists, so that
// a code change racing them can never leave lines or stock rows under a
// code that no longer exists. On PostgreSQL the rows found are taken
// FOR SHARE until the transaction ends: a code change takes its row
// FOR UPDATE before it rewrites anything, so it waits for the save, or the
// save waits for it and then finds the old code gone. On SQLite the write
// transaction (BEGIN IMMEDIATE) already keeps every other writer out.
// One statement per table, whatever the number of lines.
namespace DocumentReferences {

struct Missing
{
    QString message; // names the line and goods, the partner or the warehouse
    QString focus;   // the entry form's control
};

// The warehouse ids the document names, in its kind's column order; -1
// where a column is empty.
QList<int> warehousesOf(const Document &doc);

// nullopt when everything named exists. `needWarehouse`: a document of a
// kind with warehouses that names none is refused too (an audit must know
// where the stock moves).
// `first`, when given, is sent first with the checks (a transaction's BEGIN
// riding with them); it is always sent.
Result<std::optional<Missing>> verify(SqlCache &sql, const Document &doc, bool needWarehouse,
                                      const QString &first = {});

// The same check split in two for a batch that reads the stored document
// itself: queueStored() adds the reads (warehouses, partner, number of goods
// found) naming the stored document `code` of `kind` rather than values,
// so they ride with that document's own reads; judge() then answers as
// verify() does, from their outcomes and the document read by the batch.
struct Queued
{
    int warehouses = -1;
    int partner = -1;
    int goodsCount = -1;
};
Queued queueStored(StatementBatch &batch, const Dialect &dialect, const DocumentKind &kind, const QString &code);
Result<std::optional<Missing>> judge(SqlCache &sql, const Document &doc, bool needWarehouse,
                                     const StatementBatch &batch, const Queued &queued);

} // namespace DocumentReferences
