#pragma once

#include "core/Status.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

class QSqlError;

// The one way a statement is run: prepared, its values bound in order to
// positional "?" placeholders, executed, and a failure returned as a value.
// Every entry point below (and StatementCache) goes through prepare() and
// exec(), so what the engines need of a prepared statement is done here once.
namespace Sql {

// The text a failure shows (the database's message with the driver's).
QString errorText(const QSqlError &error);

// A forward-only query on `db` (rows read once, front to back: what most
// statements need, and cheaper than a scrollable one).
QSqlQuery query(const QSqlDatabase &db);

// Prepares `sql` on `q`. The query's forward-only setting is left as the
// caller chose it (a grid that scrolls back asks for a scrollable one).
Status prepare(QSqlQuery &q, const QString &sql);
// Binds `values` in order and runs the statement prepared on `q`; the query
// is positioned before its first row.
Status exec(QSqlQuery &q, const QVariantList &values = {});
// prepare() and exec() at once.
Status run(QSqlQuery &q, const QString &sql, const QVariantList &values = {});
// The same on a query of its own, for a statement whose rows nobody reads.
Status run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// A statement that takes no values and that PostgreSQL does not prepare
// (SAVEPOINT, PRAGMA, VACUUM, DDL), run as it stands.
Status runFixed(QSqlQuery &q, const QString &sql);
Status runFixed(const QSqlDatabase &db, const QString &sql);

// A forward-only query on `db`, run and positioned before its first row.
Result<QSqlQuery> rows(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The first row of a statement, when there is one.
struct Row
{
    bool found = false;
    QSqlRecord record;

    QVariant value(int i) const { return record.value(i); }
    QVariant value(const QString &name) const { return record.value(name); }
};
Result<Row> firstRow(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// The first column of the first row; a null value when there is no row.
Result<QVariant> value(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
// The number of rows an INSERT, UPDATE or DELETE changed.
Result<int> rowsAffected(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// "(?, ?, ?), (?, ?, ?)" for `rows` rows of `casts.size()` values; each
// value wrapped as its cast says ("CAST(? AS INTEGER)"), or "?" when empty.
QString rowsOfPlaceholders(int rows, const QStringList &casts);

// The sizes in which `rows` rows of a many-row statement (an INSERT of
// lines, an UPDATE ... FROM (VALUES ...)) are sent, largest first, each one
// of RowChunkSizes. A text per size then serves every number of rows: a
// connection prepares at most four of them, where a text per number of rows
// would be prepared anew for every document of a new length.
inline constexpr int RowChunkSizes[] = {128, 32, 8, 1};
QList<int> rowChunks(qsizetype rows);

} // namespace Sql
