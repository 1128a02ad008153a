#pragma once

#include <QHash>
#include <QString>

#include <functional>

// Slows down guessing: after a few failed attempts for one key (an operator
// code), the next attempt is accepted only after a delay that doubles with
// each further failure, up to a limit. A success clears the key.
class LoginThrottle
{
public:
    using Clock = std::function<qint64()>; // milliseconds

    static constexpr int FreeAttempts = 3;
    static constexpr qint64 FirstDelayMs = 1000;
    static constexpr qint64 MaxDelayMs = 30000;

    explicit LoginThrottle(Clock clock = {});

    // Milliseconds until `key` may try again; 0 when it may now.
    qint64 waitMs(const QString &key) const;
    void failed(const QString &key);
    void succeeded(const QString &key);

private:
    struct Entry
    {
        int failures = 0;
        qint64 notBefore = 0;
    };
    Clock m_clock;
    QHash<QString, Entry> m_entries;
};
