#pragma once

#include <QString>

#include <optional>
#include <utility>

// An operation's outcome as a value: success, or the message to show.
// Lower layers return it; only the ui layer turns it into a dialog.
class Status
{
public:
    Status() = default;
    static Status success() { return {}; }
    static Status failure(QString message) { Status s; s.m_error = std::move(message); s.m_failed = true; return s; }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    QString m_error;
    bool m_failed = false;
};

// A value or the message explaining why there is none.
template <typename T>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Status failure) : m_status(std::move(failure)) {}
    static Result failure(QString message) { return Result(Status::failure(std::move(message))); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T &value() const { return *m_value; }
    T &value() { return *m_value; }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return &*m_value; }
    const QString &error() const { return m_status.error(); }
    Status status() const { return ok() ? Status::success() : m_status; }

private:
    std::optional<T> m_value;
    Status m_status;
};
