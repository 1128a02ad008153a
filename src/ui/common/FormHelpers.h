#pragma once

#include <QList>

class QLayout;
class QPushButton;
class QString;
class QTableView;
class QWidget;

// Routines every dialog and grid page uses.
namespace FormHelpers {

// Empties every line edit and text edit of the dialog and sets every date
// editor to now.
void ClearInputs(QWidget *dialog);
// Disables every control of the dialog except the buttons named btnClose
// and btnPrint (view mode).
void SetViewOnly(QWidget *dialog);
// Widens each column of the view to its longest shown value (and title).
void FitGridColumns(QTableView *view);

// A button of a dialog's button row, named for the tests and the rights; it
// does not take Enter as a default button would (Enter moves the focus).
QPushButton *DialogButton(QWidget *dialog, const char *objectName, const QString &caption);
// The small dialogs' layout: `form` above one row of `buttons` on the
// right, with `note` (may be null) on the left of that row.
void FormAndButtons(QWidget *dialog, QLayout *form, const QList<QPushButton *> &buttons, QWidget *note = nullptr,
                    int minimumWidth = 380);

} // namespace FormHelpers
