/*
 * Keeps one background statement runner per open connection name in a process-wide registry
 * guarded by registryMutex, and runs its queued one-row statements on a low-priority thread that
 * the first submit() starts. Callers submit(), withdraw() or wait() under m_mutex. run() takes one
 * request at a time and records it in m_running, so that a newer request from the same owner can
 * interrupt it. It then stores the answer in the bounded m_recent map, wakes waiters on m_done and
 * emits answered(). stop() sets m_stopping, clears the queue and joins the thread, which drops its
 * interrupter and closes its own connection.
 */
#include "data/TotalsWorker.h"

#include "data/Connection.h"
#include "data/sql/ConnectionHandle.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <memory>

namespace {
// Answers kept for wait() after they were sent (a few lists at most are
// open at once).
constexpr size_t RecentKept = 16;

// Guards the registry map. release() lets go of it before a worker is destroyed.
QMutex registryMutex;
std::map<QString, std::unique_ptr<TotalsWorker>> &registry()
{
    // Keyed by the QSqlDatabase connection name, and owns each worker.
    static std::map<QString, std::unique_ptr<TotalsWorker>> workers;
    return workers;
}

// Reads the first row only. A failed exec passes its Status through, and an empty result is a
// failure that carries the driver error if there is one; otherwise every column of that row goes
// into values in column order.
TotalsWorker::Answer runOne(const QSqlDatabase &db, const SqlStatement &statement)
{
    TotalsWorker::Answer answer;
    QSqlQuery q(db);
    if (Status s = statement.exec(q); !s) {
        answer.status = s;
    } else if (!q.next()) {
        answer.status = Status::failure(q.lastError().isValid() ? q.lastError().text() : QStringLiteral("统计没有结果。"));
    } else {
        const int n = q.record().count();
        for (int i = 0; i < n; ++i)
            answer.values.append(q.value(i));
    }
    return answer;
}
} // namespace

TotalsWorker::TotalsWorker(ConnectionConfig config, QObject *parent) : QObject(parent), m_config(std::move(config)) {}

// The thread must be joined before the members go, since run() uses m_mutex, m_queue and the other
// fields.
TotalsWorker::~TotalsWorker()
{
    stop();
}

TotalsWorker *TotalsWorker::forConnection(const QSqlDatabase &db, const ConnectionConfig &config)
{
    if (!db.isOpen() || !canServe(config))
        return nullptr;
    QMutexLocker lock(&registryMutex);
    // operator[] inserts an empty slot for a new name, so the first caller creates the worker with
    // its config; later callers get that same worker whatever config they pass.
    std::unique_ptr<TotalsWorker> &worker = registry()[db.connectionName()];
    if (!worker)
        worker = std::make_unique<TotalsWorker>(config);
    return worker.get();
}

void TotalsWorker::release(const QString &connectionName)
{
    // The worker is moved out under the lock and destroyed after the lock is released; its
    // destructor runs stop(), which joins the thread.
    std::unique_ptr<TotalsWorker> worker;
    {
        QMutexLocker lock(&registryMutex);
        const auto it = registry().find(connectionName);
        if (it == registry().end())
            return;
        worker = std::move(it->second);
        registry().erase(it);
    }
    // Outside the lock: the worker's own connection closes on its thread,
    // and comes here too.
    worker.reset();
}

bool TotalsWorker::canServe(const ConnectionConfig &config)
{
    if (!config.isSQLite())
        return true;
    // Example: " :memory: " trims to ":memory:" and is refused, as are an empty path and any path
    // containing "mode=memory"; a plain file path is accepted.
    const QString path = config.sqlitePath.trimmed();
    return !path.isEmpty() && path != QLatin1String(":memory:") && !path.contains(QLatin1String("mode=memory"));
}

bool TotalsWorker::isUsable() const
{
    QMutexLocker lock(&m_mutex);
    return !m_unusable && !m_stopping;
}

quint64 TotalsWorker::submit(const void *owner, SqlStatement statement)
{
    QMutexLocker lock(&m_mutex);
    if (m_stopping)
        return 0;
    // The older queued request of this owner is dropped before the new one is appended, so no
    // answer ever comes for its ticket.
    m_queue.removeIf([owner](const Request &r) { return r.owner == owner; });
    if (m_running.owner == owner)
        interruptRunning();
    // Tickets start at 1 and only grow, so 0, which is also an idle m_running's ticket and the
    // refusal after stop, names no request.
    const quint64 ticket = m_nextTicket++;
    m_queue.append({ticket, owner, std::move(statement)});
    if (!m_thread) {
        m_thread = QThread::create([this] { run(); });
        m_thread->setObjectName(QStringLiteral("qinghe-totals"));
        m_thread->start(QThread::LowPriority);
    }
    m_wake.wakeOne();
    return ticket;
}

void TotalsWorker::withdraw(const void *owner)
{
    QMutexLocker lock(&m_mutex);
    m_queue.removeIf([owner](const Request &r) { return r.owner == owner; });
    if (m_running.owner == owner)
        interruptRunning();
}

void TotalsWorker::interruptRunning()
{
    // m_interrupted keeps this ticket, so that run() does not retry the failure the interrupt
    // causes.
    if (m_running.ticket != 0 && m_interrupter) {
        m_interrupted = m_running.ticket;
        m_interrupter->interrupt();
    }
}

bool TotalsWorker::mayRunAgain(quint64 ticket) const
{
    QMutexLocker lock(&m_mutex);
    return !m_stopping && m_interrupted != ticket;
}

std::optional<TotalsWorker::Answer> TotalsWorker::wait(quint64 ticket)
{
    QMutexLocker lock(&m_mutex);
    if (m_queue.removeIf([ticket](const Request &r) { return r.ticket == ticket; }) > 0)
        return std::nullopt;
    // m_done.wait() releases m_mutex while it sleeps. run() clears m_running before it wakes all
    // waiters, which ends the loop. Ticket 0 is excluded because an idle m_running also has ticket
    // 0.
    while (m_running.ticket == ticket && ticket != 0)
        m_done.wait(&m_mutex);
    // With RecentKept = 16, an answer is evicted once sixteen newer ones have been stored, and
    // wait() then gives nullopt.
    const auto it = m_recent.find(ticket);
    if (it == m_recent.end())
        return std::nullopt;
    return it->second;
}

void TotalsWorker::stop()
{
    QThread *thread = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_queue.clear();
        interruptRunning();
        m_wake.wakeAll();
        // Taken out under the lock, so a second stop() (the destructor after an explicit call)
        // finds null and does not join or delete twice.
        thread = m_thread;
        m_thread = nullptr;
    }
    if (thread) {
        // Joined outside the lock, because run() needs m_mutex to see m_stopping and to store its
        // last answer.
        thread->wait();
        delete thread;
    }
}

void TotalsWorker::run()
{
    // Opened on the first request, and used only on this thread.
    Connection connection;
    std::unique_ptr<ConnectionHandle::Interrupter> interrupter;
    for (;;) {
        Request request;
        {
            QMutexLocker lock(&m_mutex);
            while (!m_stopping && m_queue.isEmpty())
                m_wake.wait(&m_mutex);
            if (m_stopping)
                break;
            request = m_queue.takeFirst();
            m_running = request;
        }
        Answer answer;
        // A failed open marks the worker unusable and is not retried; every later request then
        // gets the failure text below.
        if (!connection.isOpen() && !isUnusable()) {
            if (Status s = connection.open(m_config); s) {
                interrupter = std::make_unique<ConnectionHandle::Interrupter>(connection.database());
                QMutexLocker lock(&m_mutex);
                // Published under the lock, because interruptRunning() reads it from the callers'
                // threads.
                m_interrupter = interrupter.get();
            } else {
                QMutexLocker lock(&m_mutex);
                m_unusable = true;
            }
        }
        if (connection.isOpen()) {
            answer = runOne(connection.database(), request.statement);
            // PostgreSQL stops a statement when the server gets round to it:
            // a stop meant for the one before may catch this one.
            if (!answer.status && mayRunAgain(request.ticket))
                answer = runOne(connection.database(), request.statement);
        } else {
            answer.status = Status::failure(QStringLiteral("统计连接未能打开。"));
        }
        {
            QMutexLocker lock(&m_mutex);
            // m_running is cleared and the answer stored in one locked step, so a waiter woken on
            // m_done finds the answer in m_recent.
            m_running = Request();
            m_recent[request.ticket] = answer;
            // std::map orders by ticket, so begin() is the oldest answer.
            while (m_recent.size() > RecentKept)
                m_recent.erase(m_recent.begin());
            m_done.wakeAll();
        }
        // Emitted outside the lock for every request taken from the queue, interrupted ones
        // included.
        emit answered(request.ticket, answer.status.ok(), answer.status.error(), answer.values);
    }
    {
        QMutexLocker lock(&m_mutex);
        // Cleared before the interrupter is destroyed, so interruptRunning() cannot reach a freed
        // object.
        m_interrupter = nullptr;
    }
    interrupter.reset();
    connection.close();
}


bool TotalsWorker::isUnusable() const
{
    QMutexLocker lock(&m_mutex);
    return m_unusable;
}
