/*
 * Queues statements and hands the whole queue to one engine's runner: PgPipeline on QPSQL
 * connections and SqlitePositional on every other driver. Each runner fills the outcome list in
 * queue order and reports the failing statement's number and native code. When built from a
 * SqlCache, the cache learns each run's outcome, so its retry check covers batched statements too.
 * numberedPlaceholders rewrites "?" for PostgreSQL, skipping quoted text and comments.
 */
#include "data/sql/StatementBatch.h"

#include "data/sql/PgPipeline.h"
#include "data/sql/PgSessionStatements.h"
#include "data/sql/SqlCache.h"
#include "data/sql/SqlitePositional.h"

#include <utility>

StatementBatch::StatementBatch(QSqlDatabase db) : m_db(std::move(db)) {}

StatementBatch::StatementBatch(SqlCache &cache) : m_db(cache.database()), m_cache(&cache) {}

int StatementBatch::add(const QString &sql, const QVariantList &values)
{
    m_statements.append({sql, values, -1, {}});
    return int(m_statements.size()) - 1;
}

int StatementBatch::addExpecting(const QString &sql, const QVariantList &values, int expectRows,
                                 const QString &mismatch)
{
    m_statements.append({sql, values, expectRows, mismatch});
    return int(m_statements.size()) - 1;
}

int StatementBatch::addPlannedForValues(const QString &sql, const QVariantList &values)
{
    m_statements.append({sql, values, -1, {}, true});
    return int(m_statements.size()) - 1;
}

Status StatementBatch::run()
{
    // The queue is taken before anything can fail, so it is empty after run() whatever the
    // outcome.
    const QList<Statement> statements = std::exchange(m_statements, {});
    // One outcome per statement, default-built, so a runner can write outcomes[i] by index.
    m_outcomes = QList<Outcome>(statements.size());
    m_failed = -1;
    m_nativeCode.clear();
    if (statements.isEmpty())
        return Status::success();
    // Any driver other than QPSQL is run as SQLite.
    const bool postgres = m_db.driverName() == QLatin1String("QPSQL");
    const Status s = postgres ? PgPipeline::run(m_db, statements, m_outcomes, &m_nativeCode, &m_failed)
                              : SqlitePositional::run(m_db, statements, m_outcomes, &m_nativeCode, &m_failed);
    // An empty code after success clears a failure left in the cache by an earlier statement.
    if (m_cache)
        m_cache->noteOutcome(s.ok() ? QString() : m_nativeCode);
    return s;
}

void StatementBatch::releaseStatements(const QSqlDatabase &db)
{
    if (db.driverName() == QLatin1String("QSQLITE"))
        SqlitePositional::releaseStatements(db);
    else if (db.driverName() == QLatin1String("QPSQL"))
        PgSessionStatements::forget(db); // the server frees them with the session
}

QString StatementBatch::numberedPlaceholders(const QString &sql)
{
    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    int number = 0;
    const qsizetype n = sql.size();
    // Example: "a = ? AND b = '?' -- ?" becomes "a = $1 AND b = '?' -- ?".
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        // A doubled quote ('it''s') is stepped over as part of the text; the loop ends on the
        // closing quote or at the end of the text.
        if (c == u'\'' || c == u'"') {
            // A quoted text or name, its doubled quotes included.
            const qsizetype start = i;
            for (++i; i < n; ++i)
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c)
                        ++i;
                    else
                        break;
                }
            // For an unterminated quote, i reaches n, and min(i, n - 1) keeps the copy inside the
            // text.
            out += QStringView(sql).mid(start, std::min(i, n - 1) - start + 1);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // A line comment runs to its newline (copied with it), or to the end of the text.
            qsizetype end = sql.indexOf(u'\n', i);
            if (end < 0)
                end = n - 1;
            out += QStringView(sql).mid(i, end - i + 1);
            i = end;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n - 1 : end + 1;
            out += QStringView(sql).mid(i, end - i + 1);
            i = end;
        } else if (c == u'?') {
            out += u'$';
            out += QString::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}
