#pragma once

#include "domain/documents/DocumentService.h"

#include <functional>

class SqlCache;

// The frame of a write that is one transaction (a save, a posting): begun,
// run again from the top after a deadlock or serialization failure (the
// database's verdict, as SqlCache reports it), committed when the body
// succeeds and rolled back when it fails. A database error reads
// `failurePrefix` followed by what the database said.
namespace RetriedTransaction {

// What the body answers a failed statement with: the prefixed message,
// marking the attempt for a retry when the failure allows one.
using DbError = std::function<DocResult(const QString &error)>;

DocResult run(SqlCache &sql, const QString &failurePrefix, const std::function<DocResult(const DbError &dbError)> &body);

} // namespace RetriedTransaction
