#pragma once

#include "data/models/ListColumn.h"
#include "data/models/ListQuery.h"
#include "ui/framework/TfrmBaseManager.h"

class QAction;
class QMenu;
class QToolBar;
class QVBoxLayout;

// The master-data list page: tool bar, grid with footer sums, context menu,
// navigation, column chooser and export. A concrete page declares its
// columns and query (declareList) and fills in the operations it offers:
// AddRecord, EditRecord, DelRecord, ViewRecord, PrintRecord (all empty
// here), RefreshRecord (the standard refresh here) and standingFilter().
class TfrmBaseBaseInfoManager : public TfrmBaseManager
{
    Q_OBJECT
public:
    explicit TfrmBaseBaseInfoManager(Tdm &dm, QWidget *parent = nullptr);

    // Tool bar buttons (actions named as the buttons) and context menu items.
    QToolBar *ttBar = nullptr;
    QAction *btnAdd = nullptr, *btnMod = nullptr, *btnDel = nullptr, *btnView = nullptr, *btnRefresh = nullptr,
            *btnExcel = nullptr, *btnPrint = nullptr, *btnFirst = nullptr, *btnUp = nullptr, *btnNext = nullptr,
            *btnLast = nullptr, *btnClose = nullptr, *btnSet = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr, *N6 = nullptr, *N7 = nullptr,
            *N8 = nullptr, *N9 = nullptr, *N10 = nullptr, *N11 = nullptr, *N12 = nullptr;
    QWidget *Panel1 = nullptr;
    ListGrid *DBGrid = nullptr;
    ListModel *model() const { return m_model; }

    virtual void AddRecord() {}
    virtual void EditRecord() {}
    virtual void DelRecord() {}
    virtual void ViewRecord() {}
    virtual void PrintRecord() {}
    // Shows the rows matching `AWhere` AND the page's standing filter.
    virtual void RefreshRecord(const SqlCondition &AWhere);

    // Navigation (only with rows).
    void First();
    void Prior();
    void Next();
    void Last();
    int currentRow() const;
    void setCurrentRow(int row);
    // A field of the current row (loaded when needed); invalid without rows.
    QVariant currentValue(const QString &field) const;
    // The trimmed code of the current row for edit / view / delete; shows
    // `noRecordMessage` ("当前没有…记录。") and returns false without rows.
    bool currentCode(const QString &field, const QString &noRecordMessage, QString *code) const;

    void btnExcelClick();
    void btnSetClick();
    // True when the button is both enabled and visible (context menu rule).

protected:
    // Declares the grid: its columns and its query. Call in the constructor.
    void declareList(ListColumns columns, ListSource source);
    // The page's standing condition (e.g. the goods state filter).
    virtual SqlCondition standingFilter() const { return {}; }
    // The area under the tool bar; subclasses put a tree / search bar around the grid.
    QVBoxLayout *pageLayout() const { return m_layout; }

    void firstShow() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *addButton(const char *name, const QString &caption, const QString &hint, int icon, bool shown);
    void contextMenu(const QPoint &pos);

    ListModel *m_model = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// The base of list pages without a class tree.
class TfrmBaseBaseInfoNotLeftManager : public TfrmBaseBaseInfoManager
{
    Q_OBJECT
public:
    using TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager;
};
