#pragma once

#include "core/Status.h"

#include <QSqlDatabase>

class Dialect;

// One scoped database transaction. It rolls back in its destructor unless
// commit() succeeded. On SQLite it starts with BEGIN IMMEDIATE so that a
// second writer waits for the lock instead of failing half-way.
class Transaction
{
public:
    Transaction(QSqlDatabase db, const Dialect &dialect);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when BEGIN itself failed (see error()).
    bool isActive() const { return m_active; }
    const QString &error() const { return m_error; }
    Status commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_sqlite;
    bool m_active = false;
    QString m_error;
};
