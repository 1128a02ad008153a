#pragma once

#include "core/Status.h"
#include "data/Dialect.h"
#include "data/sql/Statements.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <map>
#include <memory>

// Prepared statements of one connection, kept for reuse: on PostgreSQL a
// statement prepared once costs one round trip per execution instead of
// three (prepare, execute, deallocate). Values are always bound, through
// the same Sql::prepare / Sql::exec every other statement uses.
class SqlCache
{
public:
    SqlCache(QSqlDatabase db, Dialect dialect) : m_db(std::move(db)), m_dialect(dialect) {}

    const Dialect &dialect() const { return m_dialect; }
    // Drops every prepared statement and works on `db` from now on (the
    // data module reopens its connection after compacting, for example).
    void reset(QSqlDatabase db, Dialect dialect)
    {
        m_prepared.clear();
        m_db = std::move(db);
        m_dialect = dialect;
    }
    QSqlDatabase database() const { return m_db; }

    // Runs `sql` with the values bound in order. The query stays positioned
    // before the first row for reading; call finish() when done with it.
    Result<QSqlQuery *> exec(const QString &sql, const QVariantList &values);

    // A fixed statement without values (SAVEPOINT and the like, which
    // PostgreSQL does not prepare).
    Status execFixed(const QString &sql);

    // The native code of the last failure of exec().
    const QString &lastNativeCode() const { return m_lastCode; }
    // Whether that failure may be cured by running the whole transaction
    // again (Dialect::isRetryable).
    bool lastFailureRetryable() const { return Dialect::isRetryable(m_lastCode); }
    // Records the outcome of statements run beside the cache (a
    // StatementBatch): empty after success, the native code after a failure.
    void noteOutcome(const QString &nativeCode) { m_lastCode = nativeCode; }

private:
    QSqlDatabase m_db;
    Dialect m_dialect;
    std::map<QString, std::unique_ptr<QSqlQuery>> m_prepared;
    QString m_lastCode;
};
