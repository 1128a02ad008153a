/*
 * Turns an OpResult from the operator service into a message box and, on failure, moves the focus
 * to the control the result names. showOpResult shows the message first and then calls
 * focusControl.
 */
#include "ui/login/OpFeedback.h"

#include "ui/common/MsgDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

void focusControl(QWidget *dialog, const QString &name, bool selectAll)
{
    // A null dialog, an empty name or no descendant with that object name leaves the focus where
    // it is; findChild takes the first match at any depth.
    if (!dialog || name.isEmpty())
        return;
    QWidget *w = dialog->findChild<QWidget *>(name);
    if (!w)
        return;
    w->setFocus();
    if (!selectAll)
        return;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->selectAll();
    else if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

bool showOpResult(QWidget *dialog, const OpResult &result)
{
    switch (result.kind) {
    case OpResult::Kind::Ok:
        if (!result.message.isEmpty())
            ShowInfo(result.message);
        return true;
    case OpResult::Kind::Warning:
        ShowWarning(result.message);
        break;
    case OpResult::Kind::Error:
        ShowError(result.message);
        break;
    }
    focusControl(dialog, result.focus, result.selectAll);
    return false;
}
