#include "data/Transaction.h"

#include "data/Dialect.h"
#include "data/sql/Statements.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

QMutex noticeMutex;
QHash<QString, Transaction::WaitNotice> &notices()
{
    static QHash<QString, Transaction::WaitNotice> n;
    return n;
}

Transaction::WaitNotice noticeFor(const QString &connectionName)
{
    QMutexLocker lock(&noticeMutex);
    return notices().value(connectionName);
}

// SQLITE_BUSY: another connection holds the write lock.
bool isBusy(const QString &nativeCode)
{
    return nativeCode == QLatin1String("5");
}

// Each further attempt waits this long inside SQLite, so the notice
// counts up about four times a second.
constexpr int RetryTimeoutMs = 250;

} // namespace

void Transaction::setWaitNotice(const QString &connectionName, const WaitNotice &notice)
{
    QMutexLocker lock(&noticeMutex);
    if (notice.show)
        notices().insert(connectionName, notice);
    else
        notices().remove(connectionName);
}

Transaction::Transaction(QSqlDatabase db, const Dialect &dialect, Begin begin)
    : m_db(std::move(db)), m_sqlite(dialect.isSQLite())
{
    if (m_sqlite) {
        m_active = beginImmediate() || (isBusy(m_nativeCode) && waitForWriteLock());
    } else if (begin == Begin::WithFirstBatch) {
        // The batch that begins it stops at its first failure: whatever ran
        // is then inside the transaction that rollback() ends (and a ROLLBACK
        // without one is only a warning of the server).
        m_active = true;
        m_pendingBegin = QStringLiteral("BEGIN");
    } else {
        m_active = m_db.transaction();
        if (!m_active)
            m_error = m_db.lastError().text();
    }
}

bool Transaction::beginImmediate()
{
    QSqlQuery q(m_db);
    if (Sql::runFixed(q, QStringLiteral("BEGIN IMMEDIATE"))) {
        m_error.clear();
        m_nativeCode.clear();
        return true;
    }
    m_error = q.lastError().text();
    m_nativeCode = q.lastError().nativeErrorCode();
    return false;
}

// Under heavy write load SQLite's own busy handler can give up (it sleeps
// and polls; a steady stream of other writers may always get there first).
// A busy BEGIN has written nothing, so it is simply tried again, in short
// waits the user sees counted, until BusyWaitMs have passed in all.
bool Transaction::waitForWriteLock()
{
    QSqlQuery q(m_db);
    int savedTimeout = -1;
    if (Sql::runFixed(q, QStringLiteral("PRAGMA busy_timeout")) && q.next())
        savedTimeout = q.value(0).toInt();
    q.finish();
    const WaitNotice notice = noticeFor(m_db.connectionName());
    QElapsedTimer waited;
    waited.start();
    const qint64 alreadyWaited = std::max(savedTimeout, 0);
    Sql::runFixed(q, QStringLiteral("PRAGMA busy_timeout = %1").arg(RetryTimeoutMs));
    bool begun = false;
    while (!begun && isBusy(m_nativeCode) && alreadyWaited + waited.elapsed() < BusyWaitMs) {
        if (notice.show)
            notice.show(QStringLiteral("其他用户正在保存数据，正在等待（已等待%1秒）…")
                            .arg((alreadyWaited + waited.elapsed()) / 1000));
        begun = beginImmediate();
    }
    if (savedTimeout >= 0)
        Sql::runFixed(q, QStringLiteral("PRAGMA busy_timeout = %1").arg(savedTimeout));
    if (notice.hide)
        notice.hide();
    if (!begun && isBusy(m_nativeCode))
        m_error = QStringLiteral("其他用户正在保存数据，等待%1秒后数据库仍然忙，请稍后再试。（%2）")
                      .arg((alreadyWaited + waited.elapsed()) / 1000)
                      .arg(m_error);
    return begun;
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
        const Status s = Sql::runFixed(m_db, QStringLiteral("COMMIT"));
        ok = s.ok();
        if (!ok)
            m_error = s.error();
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

QString Transaction::commitStatement() const
{
    return m_active && !m_sqlite ? QStringLiteral("COMMIT") : QString();
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_sqlite)
        Sql::runFixed(m_db, QStringLiteral("ROLLBACK"));
    else
        m_db.rollback();
}
