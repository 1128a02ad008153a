#pragma once

#include "domain/operators/OpResult.h"

class QWidget;

// Shows a service's answer the way the operator dialogs do: a warning
// (caption "系统警告") or error ("错误提示") with the focus put on the named
// control of `dialog`, or the success message ("友情提示") when there is one.
// Returns result.ok().
bool showOpResult(QWidget *dialog, const OpResult &result);
// Puts the focus on the control named `name` inside `dialog` and selects its
// text when asked.
void focusControl(QWidget *dialog, const QString &name, bool selectAll);
