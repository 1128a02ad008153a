#pragma once

#include <QDialog>

// Root of every form of the program: dialogs, and the pages hosted in the
// main window (shown as plain child widgets there).
//
// The Enter rule: while a widget of the form has the focus, the form sees
// Enter first; it is swallowed and the focus moves to the next control in
// tab order, so Enter never presses a default button. A form can give a
// control its own Enter action by overriding enterPressed(). Escape means
// nothing of its own.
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
