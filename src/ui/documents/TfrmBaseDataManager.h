#pragma once

#include "ui/documents/DocKindInclude.h"
#include "ui/framework/TfrmBaseManager.h"

class ListGrid;
class ListModel;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QToolBar;

// The list page of a document kind: tool bar, the grid of document
// headers with the lines of the current document below it, and the
// operations AddRecord … CancelRecord that a kind fills in.
class TfrmBaseDataManager : public TfrmBaseManager
{
    Q_OBJECT
public:
    explicit TfrmBaseDataManager(Tdm &dm, QWidget *parent = nullptr);

    QToolBar *ttBar = nullptr;
    QAction *btnAdd = nullptr, *btnMod = nullptr, *btnDel = nullptr, *btnView = nullptr, *btnRefresh = nullptr,
            *btnExcel = nullptr, *btnPrint = nullptr, *btnSh = nullptr, *btnNoSh = nullptr, *btnClose = nullptr,
            *btnSet = nullptr, *btnFirst = nullptr, *btnUp = nullptr, *btnNext = nullptr, *btnLast = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr, *N7 = nullptr, *N8 = nullptr,
            *N10 = nullptr, *N11 = nullptr, *N12 = nullptr, *N13 = nullptr, *N15 = nullptr, *N16 = nullptr,
            *N18 = nullptr;
    ListGrid *DBGridMain = nullptr;
    ListGrid *DBGridDetail = nullptr;
    QSplitter *splitGrids = nullptr;

    ListModel *mainModel() const { return m_main; }
    ListModel *detailModel() const { return m_detail; }

    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    virtual void ViewRecord() {}
    virtual void RefreshRecord() {}
    virtual void PrintRecord() {}
    virtual void ConfirRecord() {}
    virtual void CancelRecord() {}

    // Navigation over the headers.
    void First();
    void Prior();
    void Next();
    void Last();
    int currentRow() const;
    void setCurrentRow(int row);
    // A column of the current header; invalid without rows.
    QVariant currentValue(const QString &field) const;
    bool hasRows() const;

    // The lines of the current header in the detail grid.
    virtual void refreshDetail() {}


protected:
    // Adds an item to the grid's context menu acting as `button`.
    // The area left of the grids (the query panel).
    void setLeftPanel(QWidget *panel);

    void closeEvent(QCloseEvent *event) override;

    ListModel *m_main = nullptr;
    ListModel *m_detail = nullptr;

private:
    QSplitter *m_split = nullptr;
};

// The list page with the query panel on the left: date range, year and
// month shortcuts, audit-state filter and the search by one column.
class TfrmBaseDataLeftManager : public TfrmBaseDataManager
{
    Q_OBJECT
public:
    explicit TfrmBaseDataLeftManager(Tdm &dm, QWidget *parent = nullptr);

    QTabWidget *pgLeft = nullptr;
    QWidget *stLeft = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QComboBox *cbbField = nullptr;
    QLineEdit *edtKey = nullptr;
    QCheckBox *cbxLike = nullptr;
    QPushButton *btnSearch = nullptr;
    QDateEdit *dt1 = nullptr, *dt2 = nullptr;
    QListWidget *lsbYear = nullptr, *lsbMonth = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *btnShed = nullptr, *btnNotSh = nullptr, *btnAll = nullptr;

    DocumentSearchState FSearch;

    virtual void FillComboBoxField() {}
    virtual void SearchRecord(const DocumentSearchState &state) { Q_UNUSED(state); }

    void btnSearchClick();
    void lsbYearClick(const QString &item);
    void lsbMonthClick(const QString &item);
    // Fills cbbField now, as dropping it down does.
    void refillFields();

    bool enterPressed(QWidget *focus) override;

protected:
    void addSearchField(const TFieldObj &field);
    void firstShow() override;

private:
    void datesChosen(const QDate &begin, const QDate &end);
    QList<TFieldObj> m_fields;
};
