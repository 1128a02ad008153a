#pragma once

#include "core/Status.h"

#include <QString>

#include <optional>

class SqlCache;
struct Document;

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

// nullopt when everything named exists. `needWarehouse`: a document of a
// kind with warehouses that names none is refused too (an audit must know
// where the stock moves).
Result<std::optional<Missing>> verify(SqlCache &sql, const Document &doc, bool needWarehouse);

} // namespace DocumentReferences
