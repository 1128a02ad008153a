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
    // How BEGIN reaches PostgreSQL: at once, or in front of the caller's
    // first batch of statements (one round trip fewer): the caller then puts
    // pendingBegin() first into that batch. SQLite begins at once either way
    // (BEGIN IMMEDIATE waits for the write lock).
    enum class Begin { Now, WithFirstBatch };

    Transaction(QSqlDatabase db, const Dialect &dialect, Begin begin = Begin::Now);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // False when BEGIN itself failed (see error()).
    bool isActive() const { return m_active; }
    const QString &error() const { return m_error; }
    // "BEGIN" when it is the caller's to send with its first batch, else empty.
    const QString &pendingBegin() const { return m_pendingBegin; }
    // The same at the end (PostgreSQL; empty on SQLite): the caller may send
    // commitStatement() last in its last batch instead of calling commit(),
    // and calls committedWithBatch() once that batch ran without failure. A
    // batch stops at its first failure, so the COMMIT runs only after all
    // before it succeeded; otherwise the destructor rolls back as usual.
    QString commitStatement() const;
    void committedWithBatch() { m_active = false; }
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
    QString m_pendingBegin;
};
