/*
 * Keeps one prepared query per statement text, so a text seen again skips preparing, and records
 * the native code of the last failure for lastFailureRetryable().
 */
#include "data/sql/SqlCache.h"

#include "data/sql/Statements.h"

#include <QSqlError>

Result<QSqlQuery *> SqlCache::exec(const QString &sql, const QVariantList &values)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // Once 64 texts are kept, a new text drops them all at once, which bounds what the
        // connection holds prepared.
        if (m_prepared.size() >= 64)
            m_prepared.clear();
        auto q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        // A text that fails to prepare is not kept, so its next use prepares it again.
        if (Status s = Sql::prepare(*q, sql); !s) {
            m_lastCode = q->lastError().nativeErrorCode();
            return s;
        }
        it = m_prepared.emplace(sql, std::move(q)).first;
    }
    QSqlQuery *q = it->second.get();
    if (Status s = Sql::exec(*q, values); !s) {
        m_lastCode = q->lastError().nativeErrorCode();
        // finish() leaves the kept query ready for its next execution.
        q->finish();
        return s;
    }
    m_lastCode.clear();
    // The query stays owned by the map; it is destroyed by reset() or by the clear at 64 texts.
    return q;
}

Status SqlCache::execFixed(const QString &sql)
{
    QSqlQuery q(m_db);
    if (Status s = Sql::runFixed(q, sql); !s) {
        m_lastCode = q.lastError().nativeErrorCode();
        return s;
    }
    m_lastCode.clear();
    return Status::success();
}
