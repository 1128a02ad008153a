#pragma once

#include <QString>

// The outcome of one operator action as the dialog should show it: a
// warning or error with the control to focus, or success with the message
// to confirm it (empty when there is nothing to say).
struct OpResult
{
    enum class Kind { Ok, Warning, Error };

    Kind kind = Kind::Ok;
    QString message;
    QString focus;         // objectName of the control that gets the focus
    bool selectAll = false; // select the focused field's text

    bool ok() const { return kind == Kind::Ok; }
    explicit operator bool() const { return ok(); }

    static OpResult success(QString message = {}) { return {Kind::Ok, std::move(message), {}, false}; }
    static OpResult warning(QString message, QString focus = {}, bool selectAll = false)
    {
        return {Kind::Warning, std::move(message), std::move(focus), selectAll};
    }
    static OpResult error(QString message) { return {Kind::Error, std::move(message), {}, false}; }
};
