#pragma once

#include "data/sql/StatementBatch.h"

#include <QSqlDatabase>

// Statements sent to PostgreSQL in one go through libpq's pipeline mode on
// the connection Qt's QPSQL driver opened (its handle() is the PGconn):
// every statement runs as a named prepared statement of the session
// (prepared in the same pipeline the first time its text is met, see
// PgSessionStatements; one queued by addPlannedForValues runs unnamed, planned
// for its values) with its values as text parameters, one sync ends the
// batch, and only then are the answers read — one round trip for the lot,
// and no parsing or planning of a text the session has seen before. The connection's
// transaction is untouched: the statements run inside whatever BEGIN the
// caller sent through Qt, and a failure leaves that transaction aborted for
// the caller's rollback, as a failed statement through Qt does.
namespace PgPipeline {

Status run(const QSqlDatabase &db, const QList<StatementBatch::Statement> &statements,
           QList<StatementBatch::Outcome> &outcomes, QString *nativeCode, int *failed);

// A value as the text PostgreSQL reads for a parameter (null: not text).
QByteArray parameterText(const QVariant &value, bool *isNull);

} // namespace PgPipeline
