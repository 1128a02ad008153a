#pragma once

#include "core/Status.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class SqlCache;

// Statements queued and then run together, in order, inside the caller's
// transaction: "queue these, then wait". On PostgreSQL every queued
// statement is sent before the first answer is awaited (libpq's pipeline
// mode on the connection Qt's driver opened), so a posting costs one round
// trip instead of one or three per statement. On SQLite the same statements
// run one by one, their "?" bound by position. Values are always bound
// parameters, in order, as Sql::exec binds them.
//
// The first failing statement stops the batch: run() returns its message
// (what the database said), and nothing after it takes effect. Its effects
// and those before it are undone by the caller's transaction (or savepoint),
// as after any failed statement.
class StatementBatch
{
public:
    struct Statement
    {
        QString sql;
        QVariantList values;
        // When >= 0, the batch fails unless the statement changed exactly
        // this many rows; `mismatch` is then the failure's message.
        int expectRows = -1;
        QString mismatch;
        // Planned anew for each run's values instead of prepared once for
        // the session (see addPlannedForValues).
        bool planForValues = false;
    };
    struct Outcome
    {
        int rowsAffected = 0;
        // The rows of a statement that returns rows: PostgreSQL gives every
        // value as text, SQLite as stored (integer, real, text or blob);
        // a null is a null QVariant on both.
        QList<QVariantList> rows;
        // The names of those values' columns, as the engine reports them
        // (PostgreSQL folds unquoted names to lower case).
        QStringList columns;
    };

    explicit StatementBatch(QSqlDatabase db);
    // Failures also set `cache`'s native code, so lastFailureRetryable()
    // tells a deadlock on a batched statement as on any other.
    explicit StatementBatch(SqlCache &cache);

    // Queues a statement; returns its number in outcome().
    int add(const QString &sql, const QVariantList &values = {});
    int addExpecting(const QString &sql, const QVariantList &values, int expectRows, const QString &mismatch);
    // Queues a statement whose good plan depends on its values, so that
    // PostgreSQL plans it for them every time rather than running the
    // session's prepared statement, which may settle on one plan for any
    // value (a LIKE on a value: its fixed prefix finds the rows through an
    // index only in a plan made for that value).
    int addPlannedForValues(const QString &sql, const QVariantList &values);
    bool isEmpty() const { return m_statements.isEmpty(); }
    qsizetype size() const { return m_statements.size(); }

    // Runs every queued statement and empties the queue; the outcomes stay
    // readable until the next run().
    Status run();
    const Outcome &outcome(int statement) const { return m_outcomes.at(statement); }
    // The number of the statement that failed in the last run(), or -1.
    int failedStatement() const { return m_failed; }
    // The engine's code of the last failure (SQLSTATE; SQLite's extended
    // result code).
    const QString &nativeCode() const { return m_nativeCode; }

    // Statement texts with "?" turned into PostgreSQL's "$1", "$2"...;
    // question marks inside quotes or comments stay as they are.
    static QString numberedPlaceholders(const QString &sql);

    // Frees what batches keep prepared on `db`'s connection (SQLite refuses
    // to close a file with statements still open; PostgreSQL's record of its
    // session's statements is dropped): call before closing it.
    static void releaseStatements(const QSqlDatabase &db);

private:
    QSqlDatabase m_db;
    SqlCache *m_cache = nullptr;
    QList<Statement> m_statements;
    QList<Outcome> m_outcomes;
    int m_failed = -1;
    QString m_nativeCode;
};
