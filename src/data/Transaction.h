#pragma once

#include "core/Status.h"

#include <QSqlDatabase>

#include <functional>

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

    // How long a BEGIN IMMEDIATE waits in all for a busy SQLite database
    // (other workstations writing) before the transaction fails. The first
    // attempt waits the connection's busy time-out without a word; after
    // that the wait is shown through the connection's wait notice.
    static constexpr int BusyWaitMs = 120000;
    // The notice that shows such a wait ("正在等待…" with the seconds so far)
    // for the connection of that name; an empty `show` removes it. The data
    // module registers its progress notice here for its connection.
    struct WaitNotice
    {
        std::function<void(const QString &text)> show;
        std::function<void()> hide;
    };
    static void setWaitNotice(const QString &connectionName, const WaitNotice &notice);

private:
    bool beginImmediate();
    bool waitForWriteLock();

    QSqlDatabase m_db;
    bool m_sqlite;
    bool m_active = false;
    QString m_error;
    QString m_nativeCode;
};
