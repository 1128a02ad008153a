#pragma once

#include "ui/framework/TfrmBase.h"

class ListGrid;
class ListModel;
class Tdm;

// A page shown in the main window's page host: a child widget there, freed
// when it closes (the host removes its tab on pageClosed). Pages export
// their grid to a spreadsheet file with ToExcel.
class TfrmBaseManager : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmBaseManager(Tdm &dm, QWidget *parent = nullptr);

    Tdm &dm() const { return m_dm; }

    // Export of a grid: the visible columns in the order shown, the title
    // row, every row of the list, to a .xlsx file the user names; the
    // sheet is named `sheetName`.
    virtual void ToExcel(ListGrid *grid, ListModel *model, const QString &sheetName);

    // The title of the export's save dialog.
    static QString exportDialogTitle();

signals:
    void pageClosed(TfrmBaseManager *page);

protected:
    // The file the user chooses (empty: cancelled). Tests replace it.
    virtual QString chooseExportFile();
    // Opens an exported file with the system's handler.
    virtual void openExportedFile(const QString &path);
    // Disables the controls the operator has no right to; run when the
    // page is first shown.
    virtual void applyRights() {}

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Runs once, on the first show.
    virtual void firstShow() {}

    Tdm &m_dm;

private:
    bool m_shown = false;
};
