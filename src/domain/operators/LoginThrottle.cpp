/*
 * Counts failed attempts per key, compared case-insensitively, and holds a not-before time in
 * milliseconds from an injectable clock. waitMs() reads that time, failed() extends it and
 * succeeded() forgets the key.
 */
#include "domain/operators/LoginThrottle.h"

#include <QDateTime>

LoginThrottle::LoginThrottle(Clock clock) : m_clock(std::move(clock))
{
    // An empty clock falls back to wall-clock milliseconds since the epoch.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

qint64 LoginThrottle::waitMs(const QString &key) const
{
    const auto it = m_entries.constFind(key.toLower());
    if (it == m_entries.constEnd())
        return 0;
    return qMax<qint64>(0, it->notBefore - m_clock());
}

void LoginThrottle::failed(const QString &key)
{
    Entry &e = m_entries[key.toLower()];
    ++e.failures;
    if (e.failures >= FreeAttempts) {
        // Steps are capped at 5, so the delay runs 1000, 2000, 4000 ms for failures three to five,
        // and so on, until it reaches the 30000 ms limit.
        const int steps = qMin(e.failures - FreeAttempts, 5);
        e.notBefore = m_clock() + qMin(MaxDelayMs, FirstDelayMs << steps);
    }
}

void LoginThrottle::succeeded(const QString &key) { m_entries.remove(key.toLower()); }
