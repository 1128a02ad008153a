#pragma once

#include "core/Status.h"
#include "data/sql/StatementBatch.h"

#include <QDate>
#include <QString>

#include <functional>

class Tdm;

namespace BatchNumbering {

// Tdm::InsertWithNewBillCode with the header queued first on a batch by
// `queue`, together with whatever belongs with it (the lines): the
// savepoint, those statements and its release reach the database together,
// in one round trip on PostgreSQL. Only a duplicate key of the header's
// statement takes the next number; any other failure comes back as it is,
// undone to the savepoint, the transaction still usable.
using QueueFn = std::function<void(StatementBatch &batch, const QString &billCode)>;
Result<QString> insertWithNewBillCode(Tdm &dm, const QString &table, const QString &prefix, const QDate &date,
                                      const QueueFn &queue, const QString &column = QStringLiteral("BillCode"));

} // namespace BatchNumbering
