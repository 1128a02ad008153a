/*
 * Runs SQL on m_db and stores each statement's native error code in m_lastCode, clearing it on
 * success, so a caller can pass that code to isRetryable. exec keeps one forward-only prepared
 * query per distinct SQL text and rebinds it on every call. execFixed runs a text unprepared.
 * rowsOfPlaceholders builds the VALUES lists for multi-row statements.
 */
#include "domain/documents/SqlCache.h"

#include <QSqlError>

Result<QSqlQuery *> SqlCache::exec(const QString &sql, const QVariantList &values)
{
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // The cache owns its queries, and at 64 texts all of them are destroyed at once. A pointer
        // returned by exec must therefore not be kept across a later exec of a new text.
        if (m_prepared.size() >= 64)
            m_prepared.clear();
        auto q = std::make_unique<QSqlQuery>(m_db);
        q->setForwardOnly(true);
        // A text that fails to prepare is not cached, so the next call prepares it again.
        if (!q->prepare(sql)) {
            m_lastCode = q->lastError().nativeErrorCode();
            return Result<QSqlQuery *>::failure(q->lastError().text());
        }
        it = m_prepared.emplace(sql, std::move(q)).first;
    }
    QSqlQuery *q = it->second.get();
    for (int i = 0; i < values.size(); ++i)
        q->bindValue(i, values.at(i));
    if (!q->exec()) {
        m_lastCode = q->lastError().nativeErrorCode();
        const QString text = q->lastError().text();
        // finish releases the failed statement's result before the cached query is used again.
        q->finish();
        return Result<QSqlQuery *>::failure(text);
    }
    m_lastCode.clear();
    return q;
}

Status SqlCache::execFixed(const QString &sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql)) {
        m_lastCode = q.lastError().nativeErrorCode();
        return Status::failure(q.lastError().text());
    }
    m_lastCode.clear();
    return Status::success();
}

QString SqlCache::rowsOfPlaceholders(int rows, const QStringList &casts)
{
    // Example: rows 2 and casts {INTEGER, empty} give (CAST(? AS INTEGER), ?), (CAST(? AS
    // INTEGER), ?). Rows 0 give an empty string.
    QString row = QStringLiteral("(");
    for (int c = 0; c < casts.size(); ++c) {
        if (c > 0)
            row += QStringLiteral(", ");
        row += casts.at(c).isEmpty() ? QStringLiteral("?") : QStringLiteral("CAST(? AS %1)").arg(casts.at(c));
    }
    row += u')';
    QString out;
    out.reserve((row.size() + 2) * rows);
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            out += QStringLiteral(", ");
        out += row;
    }
    return out;
}

bool SqlCache::isRetryable(const QString &code)
{
    return code == QLatin1String("40P01") || code == QLatin1String("40001") || code == QLatin1String("5")
        || code == QLatin1String("6");
}

