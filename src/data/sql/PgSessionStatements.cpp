#include "data/sql/PgSessionStatements.h"

#include <QMutex>

#include <libpq-fe.h>

#include <map>

namespace {

QMutex registryMutex;
// A map: a record stays where it is while others come and go.
std::map<QString, PgSessionStatements> &registry()
{
    static std::map<QString, PgSessionStatements> r;
    return r;
}

} // namespace

PgSessionStatements &PgSessionStatements::of(const QSqlDatabase &db, pg_conn *conn)
{
    PgSessionStatements *s;
    {
        QMutexLocker lock(&registryMutex);
        s = &registry()[db.connectionName()];
    }
    // The same Qt connection name on a new session (reopened, or a new
    // connection under an old name, maybe at the same address): nothing
    // prepared there yet.
    const int backend = PQbackendPID(conn);
    if (s->m_conn != conn || s->m_backend != backend) {
        s->clear();
        s->m_conn = conn;
        s->m_backend = backend;
    }
    return *s;
}

void PgSessionStatements::forget(const QSqlDatabase &db)
{
    QMutexLocker lock(&registryMutex);
    registry().erase(db.connectionName());
}

PgSessionStatements::Use PgSessionStatements::use(const QString &sql)
{
    const auto found = m_bySql.constFind(sql);
    if (found != m_bySql.cend()) {
        const auto it = found.value();
        it->lastBatch = m_batch;
        if (it != m_entries.begin())
            m_entries.splice(m_entries.begin(), m_entries, it);
        // Prepared before, or queued for preparing earlier in this batch.
        return {it->name, false};
    }
    Entry e{sql, NamePrefix + QByteArray::number(++m_nextName), m_batch, false};
    m_entries.push_front(std::move(e));
    m_bySql.insert(sql, m_entries.begin());
    return {m_entries.front().name, true};
}

void PgSessionStatements::prepared(const QByteArray &name)
{
    for (Entry &e : m_entries)
        if (e.name == name) {
            e.confirmed = true;
            return;
        }
}

void PgSessionStatements::endBatch()
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->confirmed) {
            ++it;
            continue;
        }
        m_bySql.remove(it->sql);
        it = m_entries.erase(it);
    }
}

const QList<QByteArray> &PgSessionStatements::toDeallocate()
{
    evictBeyondCapacity();
    return m_toDeallocate;
}

void PgSessionStatements::evictBeyondCapacity()
{
    // Unconfirmed names are this batch's own and are never at the tail
    // while older ones exist; a statement this batch runs stays.
    while (int(m_entries.size()) > Capacity) {
        Entry &last = m_entries.back();
        if (last.lastBatch == m_batch)
            break;
        if (last.confirmed)
            m_toDeallocate.append(last.name);
        m_bySql.remove(last.sql);
        m_entries.pop_back();
    }
}

void PgSessionStatements::clear()
{
    m_entries.clear();
    m_bySql.clear();
    m_toDeallocate.clear();
}
