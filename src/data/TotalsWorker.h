#pragma once

#include "core/Status.h"
#include "data/ConnectionConfig.h"
#include "data/models/ListQuery.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QVariantList>
#include <QWaitCondition>

#include <map>
#include <optional>

class QThread;
namespace ConnectionHandle {
class Interrupter;
}

// Runs the one-row statements of the open lists (their row count and footer
// sums, which over a large set take seconds) on a thread with a connection
// of its own to the account set, so the window stays usable meanwhile. One
// per open account-set connection, made by the first list that asks
// (forConnection) and stopped when that connection closes; its own
// connection is opened by the first request and kept until then.
//
// Each caller (a list) has at most one request in the queue: a newer one
// replaces it, and stops its request already running, so a chooser that
// reloads on every keystroke does not pile up work. Answers come back by
// the answered() signal, queued to the caller's thread, with the ticket
// submit() gave.
class TotalsWorker : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        Status status;
        QVariantList values; // the statement's one row
    };

    explicit TotalsWorker(ConnectionConfig config, QObject *parent = nullptr);
    ~TotalsWorker() override;

    // The worker of the open connection `db` (opened with `config`), made
    // on first use. Null when `db` is not open or canServe() says no.
    static TotalsWorker *forConnection(const QSqlDatabase &db, const ConnectionConfig &config);
    // Stops and deletes the worker of the connection of that name, if any
    // (Connection::close() calls it before the connection goes).
    static void release(const QString &connectionName);

    // Whether a second connection to `config` sees what the first one sees:
    // not so for a SQLite database held in memory (each connection has its
    // own).
    static bool canServe(const ConnectionConfig &config);
    // False once its connection could not be opened; callers then run their
    // statements on their own connection.
    bool isUsable() const;

    // Queues `statement` for `owner` (replacing the owner's request still
    // queued, stopping one running). Returns the ticket of its answer.
    quint64 submit(const void *owner, SqlStatement statement);
    // Drops the owner's queued request and stops its running one (whose
    // failed answer still comes, to be ignored).
    void withdraw(const void *owner);
    // Blocks until the answer of `ticket` is in and returns it. Nullopt when
    // the request had not started (it is dropped: the caller runs the
    // statement itself) or is not known. answered() still follows for a
    // request that ran.
    std::optional<Answer> wait(quint64 ticket);
    // Stops a running statement and the thread, and closes the connection.
    // The destructor calls it.
    void stop();

signals:
    // Emitted from the worker thread.
    void answered(quint64 ticket, bool ok, const QString &error, const QVariantList &values);

private:
    struct Request
    {
        quint64 ticket = 0;
        const void *owner = nullptr;
        SqlStatement statement;
    };

    void run();
    bool isUnusable() const;
    bool mayRunAgain(quint64 ticket) const; // after a failure not asked for
    void interruptRunning(); // under m_mutex

    const ConnectionConfig m_config;
    QThread *m_thread = nullptr;

    mutable QMutex m_mutex;
    QWaitCondition m_wake; // work queued, or stop
    QWaitCondition m_done; // a request finished
    QList<Request> m_queue;
    Request m_running;
    ConnectionHandle::Interrupter *m_interrupter = nullptr; // while the connection is open
    std::map<quint64, Answer> m_recent; // the last answers, for wait() on one not yet delivered
    quint64 m_nextTicket = 1;
    quint64 m_interrupted = 0; // the last request stopped on purpose
    bool m_stopping = false;
    bool m_unusable = false;
};
