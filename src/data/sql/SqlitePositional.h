#pragma once

#include "data/sql/StatementBatch.h"

#include <QSqlDatabase>

// Statements run on SQLite through its own interface with "?" bound by
// position. Qt's QSQLITE driver rewrites every "?" into a named placeholder
// (":0", ":1", ...), which SQLite resolves by a linear search per value: a
// 1,300-value line insert then prepares in milliseconds that grow with the
// square of its values. Prepared statements are kept per connection and
// finalized by releaseStatements() before the connection closes (a statement
// left open makes SQLite refuse to close the file).
namespace SqlitePositional {

// Runs the statements in order on `db` (a QSQLITE connection), stopping at
// the first failure: its message, its extended result code in `nativeCode`
// and its number in `failed`.
Status run(const QSqlDatabase &db, const QList<StatementBatch::Statement> &statements,
           QList<StatementBatch::Outcome> &outcomes, QString *nativeCode, int *failed);

// Finalizes every statement kept for `db`'s connection.
void releaseStatements(const QSqlDatabase &db);

} // namespace SqlitePositional
