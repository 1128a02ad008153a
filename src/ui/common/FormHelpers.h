#pragma once

class QWidget;
class QTableView;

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

} // namespace FormHelpers
