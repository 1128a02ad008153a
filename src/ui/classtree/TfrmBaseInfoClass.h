/*
 * Declares the class-tree page base and three pages that differ only in the tables and title they
 * pass to it. The tool-bar actions, the tree and the menu are public pointers filled in by the
 * constructor. The five command slots are virtual so a page can override them, and firstShow
 * triggers the first load.
 */
#pragma once

#include "ui/framework/TfrmBaseManager.h"

class ClassTreeView;
class QAction;
class QMenu;
class QToolBar;

// The class-tree page: tool bar and the tree filling the page. The three
// pages of the menu only name their tables.
class TfrmBaseInfoClass : public TfrmBaseManager
{
    Q_OBJECT
public:
    TfrmBaseInfoClass(Tdm &dm, const QString &classTable, const QString &masterTable, QWidget *parent = nullptr);

    // Null until the constructor builds the tool bar.
    QToolBar *ttBar = nullptr;
    QAction *btnAdd = nullptr, *btnAddSub = nullptr, *btnMod = nullptr, *btnDel = nullptr, *btnView = nullptr,
            *btnRefresh = nullptr, *btnExcel = nullptr, *btnPrint = nullptr, *btnFirst = nullptr, *btnUp = nullptr,
            *btnNext = nullptr, *btnLast = nullptr, *btnClose = nullptr;
    ClassTreeView *tvClass = nullptr;
    QMenu *PopupMenu1 = nullptr;

    virtual void AddSameLevel();
    virtual void AddSubLevel();
    virtual void ModifyClass();
    virtual void DeleteSelectedClass();
    virtual void RefreshClass();

protected:
    void firstShow() override;

private:
    QAction *addButton(const char *name, const QString &caption, int icon);

    // The class table feeds the tree; the master table is used only when deleting a class.
    QString m_classTable;
    QString m_masterTable;
};

// "商品资料分类管理"
class TfrmZlSpInfoClass : public TfrmBaseInfoClass
{
    Q_OBJECT
public:
    explicit TfrmZlSpInfoClass(Tdm &dm, QWidget *parent = nullptr);
};

// "客户,供应商分类管理"
class TfrmZlCustomClass : public TfrmBaseInfoClass
{
    Q_OBJECT
public:
    explicit TfrmZlCustomClass(Tdm &dm, QWidget *parent = nullptr);
};

// "职员分类管理"
class TfrmZlEmployeeClass : public TfrmBaseInfoClass
{
    Q_OBJECT
public:
    explicit TfrmZlEmployeeClass(Tdm &dm, QWidget *parent = nullptr);
};
