#pragma once

#include <QDialog>

// Root of every form of the program: dialogs, and the pages hosted in the
// main window (shown as plain child widgets there).
//
// The Enter rule: while a widget of the form has the focus, the form sees
// Enter first; it is swallowed and the focus moves to the next control in
// tab order, so Enter never presses a default button. A form can give a
// control its own Enter action by overriding enterPressed(). The rule stops
// at the form's window: a message or input box opened over a form answers
// Enter itself.
//
// Escape closes a form that is a window of its own (dialogs, choosers) as
// its cancel button would; a page hosted in the main window ignores it.
class TfrmBase : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBase(QWidget *parent = nullptr);

    // Decides what Enter in `focus` does; true when handled. The base moves
    // the focus to the next control.
    virtual bool enterPressed(QWidget *focus);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
