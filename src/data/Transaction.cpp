#include "data/Transaction.h"

#include "data/Dialect.h"

#include <QSqlError>
#include <QSqlQuery>

Transaction::Transaction(QSqlDatabase db, const Dialect &dialect)
    : m_db(std::move(db)), m_sqlite(dialect.isSQLite())
{
    if (m_sqlite) {
        QSqlQuery q(m_db);
        m_active = q.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!m_active)
            m_error = q.lastError().text();
    } else {
        m_active = m_db.transaction();
        if (!m_active)
            m_error = m_db.lastError().text();
    }
}

Transaction::~Transaction()
{
    rollback();
}

Status Transaction::commit()
{
    if (!m_active)
        return Status::failure(m_error.isEmpty() ? QStringLiteral("no transaction") : m_error);
    bool ok;
    if (m_sqlite) {
        QSqlQuery q(m_db);
        ok = q.exec(QStringLiteral("COMMIT"));
        if (!ok)
            m_error = q.lastError().text();
    } else {
        ok = m_db.commit();
        if (!ok)
            m_error = m_db.lastError().text();
    }
    if (!ok) {
        rollback();
        return Status::failure(m_error);
    }
    m_active = false;
    return Status::success();
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_sqlite)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    else
        m_db.rollback();
}
