/*
 * Builds the class-tree management page: a PageToolBar tool bar, a ClassTreeView filling the rest
 * of the page, and a context menu that mirrors five of the buttons. Each visible command calls a
 * ClassTreeUi function with the page's tree; delete also passes the master table given at
 * construction. The tree is first filled when the page is first shown, through RefreshClass, not
 * in the constructor. The three subclasses at the end only fix the class and master table names,
 * the object name and the title.
 */
#include "ui/classtree/TfrmBaseInfoClass.h"

#include "ui/framework/PageToolBar.h"

#include "ui/classtree/ClassTreeView.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/TfrmBaseBaseInfoManager.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TfrmBaseInfoClass::TfrmBaseInfoClass(Tdm &dm, const QString &classTable, const QString &masterTable, QWidget *parent)
    : TfrmBaseManager(dm, parent), m_classTable(classTable), m_masterTable(masterTable)
{
    // The tool bar must exist before addButton, which adds each action to it.
    ttBar = PageToolBar::create(this);
    using SP = QStyle::StandardPixmap;
    // Icons are style standard pixmaps, passed on to PageToolBar as plain ints.
    btnAdd = addButton("btnAdd", QStringLiteral("  新建同级  "), SP::SP_FileIcon);
    btnAddSub = addButton("btnAddSub", QStringLiteral("新建下级"), SP::SP_FileDialogNewFolder);
    btnMod = addButton("btnMod", QStringLiteral("修改"), SP::SP_FileDialogDetailedView);
    btnDel = addButton("btnDel", QStringLiteral("删除"), SP::SP_TrashIcon);
    btnView = addButton("btnView", QStringLiteral("查看"), SP::SP_FileDialogContentsView);
    btnRefresh = addButton("btnRefresh", QStringLiteral("刷新"), SP::SP_BrowserReload);
    btnExcel = addButton("btnExcel", QStringLiteral("导出"), SP::SP_DialogSaveButton);
    btnPrint = addButton("btnPrint", QStringLiteral("打印"), SP::SP_FileDialogInfoView);
    btnFirst = addButton("btnFirst", QStringLiteral("首笔"), SP::SP_MediaSkipBackward);
    btnUp = addButton("btnUp", QStringLiteral("上笔"), SP::SP_ArrowUp);
    btnNext = addButton("btnNext", QStringLiteral("下笔"), SP::SP_ArrowDown);
    btnLast = addButton("btnLast", QStringLiteral("尾笔"), SP::SP_MediaSkipForward);
    btnClose = addButton("btnClose", QStringLiteral("退出"), SP::SP_DialogCloseButton);
    // Only these act on the class tree.
    for (QAction *a : {btnView, btnExcel, btnPrint, btnFirst, btnUp, btnNext, btnLast})
        a->setVisible(false);

    // The slots are virtual, so a subclass that overrides one changes both the button and its menu
    // entry.
    connect(btnAdd, &QAction::triggered, this, &TfrmBaseInfoClass::AddSameLevel);
    connect(btnAddSub, &QAction::triggered, this, &TfrmBaseInfoClass::AddSubLevel);
    connect(btnMod, &QAction::triggered, this, &TfrmBaseInfoClass::ModifyClass);
    connect(btnDel, &QAction::triggered, this, &TfrmBaseInfoClass::DeleteSelectedClass);
    connect(btnRefresh, &QAction::triggered, this, &TfrmBaseInfoClass::RefreshClass);
    connect(btnClose, &QAction::triggered, this, &QWidget::close);

    tvClass = new ClassTreeView(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu entry pairs its object name and caption with the tool-bar action it stands for; N5
    // is not used.
    const std::pair<const char *, std::pair<QString, QAction *>> items[] = {
        {"N1", {QStringLiteral("新增同级分类"), btnAdd}},   {"N2", {QStringLiteral("新增下级分类"), btnAddSub}},
        {"N3", {QStringLiteral("修改当前分类"), btnMod}},   {"N4", {QStringLiteral("删除当前分类"), btnDel}},
        {"N6", {QStringLiteral("刷新分类信息"), btnRefresh}}};
    for (const auto &[name, item] : items) {
        QAction *button = item.second;
        QAction *a = PopupMenu1->addAction(item.first);
        a->setObjectName(QString::fromLatin1(name));
        // The entry fires the tool-bar action instead of the slot, and only when
        // PageToolBar::usable accepts it, so the menu follows the button's state.
        connect(a, &QAction::triggered, this, [button] {
            if (PageToolBar::usable(button))
                button->trigger();
        });
    }
    // The request position is in viewport coordinates and is mapped to global coordinates for the
    // popup.
    connect(tvClass, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(tvClass->viewport()->mapToGlobal(pos)); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ttBar);
    layout->addWidget(tvClass, 1);
}

QAction *TfrmBaseInfoClass::addButton(const char *name, const QString &caption, int icon)
{
    // The fourth argument is passed empty for every button on this page.
    return PageToolBar::addButton(ttBar, name, caption, {}, icon);
}

void TfrmBaseInfoClass::firstShow()
{
    // The first load happens on first show, so the tree is not read while the page is only being
    // constructed.
    RefreshClass();
}

void TfrmBaseInfoClass::AddSameLevel()
{
    ClassTreeUi::AddSameLevelClass(m_dm, tvClass, this);
}

void TfrmBaseInfoClass::AddSubLevel()
{
    ClassTreeUi::AddSubClass(m_dm, tvClass, this);
}

void TfrmBaseInfoClass::ModifyClass()
{
    ClassTreeUi::RenameClass(m_dm, tvClass, this);
}

void TfrmBaseInfoClass::DeleteSelectedClass()
{
    ClassTreeUi::DeleteClass(m_dm, tvClass, m_masterTable, this);
}

void TfrmBaseInfoClass::RefreshClass()
{
    // A load failure is shown as an error; the tree still holds its root.
    if (Status s = tvClass->LoadClassTree(m_dm, m_classTable); !s)
        ShowError(s.error());
}

TfrmZlSpInfoClass::TfrmZlSpInfoClass(Tdm &dm, QWidget *parent)
    : TfrmBaseInfoClass(dm, QStringLiteral("ZlSpClass"), QStringLiteral("ZlSpInfo"), parent)
{
    setObjectName(QStringLiteral("frmZlSpInfoClass"));
    setWindowTitle(QStringLiteral("商品资料分类管理"));
}

TfrmZlCustomClass::TfrmZlCustomClass(Tdm &dm, QWidget *parent)
    : TfrmBaseInfoClass(dm, QStringLiteral("ZlCustomClass"), QStringLiteral("ZlCustom"), parent)
{
    setObjectName(QStringLiteral("frmZlCustomClass"));
    setWindowTitle(QStringLiteral("客户,供应商分类管理"));
}

TfrmZlEmployeeClass::TfrmZlEmployeeClass(Tdm &dm, QWidget *parent)
    : TfrmBaseInfoClass(dm, QStringLiteral("ZlEmployeeClass"), QStringLiteral("ZlEmployee"), parent)
{
    setObjectName(QStringLiteral("frmZlEmployeeClass"));
    setWindowTitle(QStringLiteral("职员分类管理"));
}
