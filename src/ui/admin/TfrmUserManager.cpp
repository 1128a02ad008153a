/*
 * Builds the operator-rights window: a tool bar of commands, a read-only grid of operators, and a
 * checkable rights tree beside it. The grid is filled from OperatorAdmin::list. Each change of its
 * current row reloads the tree from RightsService::load for that row's code and records the code
 * in m_treeOwner. Add, modify and delete go through OperatorAdmin checks and the edit dialog, then
 * refresh the grid. Select-all, clear and save act on the tree and are checked against m_treeOwner
 * rather than the current grid row. Every command shows its check through showOpResult and stops
 * when that returns false.
 */
#include "ui/admin/TfrmUserManager.h"

#include "data/Tdm.h"
#include "ui/admin/TfrmEditUser.h"
#include "ui/common/MsgDialog.h"
#include "ui/login/OpFeedback.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Item data role that holds each rights node's mainKey; btnSaveClick reads it back to build the
// map of ticks it saves.
constexpr int MainKeyRole = Qt::UserRole + 1;
}

TfrmUserManager::TfrmUserManager(Tdm &dm, QWidget *parent)
    : QWidget(parent), m_dm(dm), m_admin(dm), m_rights(dm)
{
    setObjectName(QStringLiteral("frmUserManager"));
    setWindowTitle(QStringLiteral("操作员权限管理"));

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ttBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    // Makes one text-only tool button, adds it to the bar and connects its click to the given
    // member slot; the callers ignore the returned pointer.
    auto button = [&](const char *name, const char *caption, void (TfrmUserManager::*slot)()) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumSize(64, 30);
        barLayout->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    button("btnAdd", "新建", &TfrmUserManager::btnAddClick);
    button("btnMod", "修改", &TfrmUserManager::btnModClick);
    button("btnDel", "删除", &TfrmUserManager::btnDelClick);
    button("btnSave", "保存权限", &TfrmUserManager::btnSaveClick);
    button("btnSelectAll", "全选", &TfrmUserManager::btnSelectAllClick);
    button("btnClean", "全清", &TfrmUserManager::btnCleanClick);
    // Exit is built outside the lambda because its click goes to QWidget::close, which is not a
    // member of this class.
    auto *close = new QToolButton(bar);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setText(QStringLiteral("退出"));
    close->setMinimumSize(64, 30);
    barLayout->addWidget(close);
    barLayout->addStretch(1);
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("DBGrid"));
    m_grid->setColumnCount(4);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("用户编码"), QStringLiteral("用户名称"), QStringLiteral("使用状态"),
                                       QStringLiteral("用户描述")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TVQX"));
    m_tree->setHeaderLabel(QStringLiteral("操作员权限"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_grid);
    splitter->addWidget(m_tree);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);

    // Every change of the current row (mouse or keyboard) reloads the tree.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                // The empty-owner test still reloads when only the column changed but no tree is
                // loaded yet, for example row 0 before and after with an empty tree; otherwise a
                // column-only move keeps the tree.
                if (row != previousRow || m_treeOwner.isEmpty())
                    loadTree(selectedCode());
            });
    // The first fill also loads the tree of the chosen row, because refreshList ends with
    // loadTree.
    refreshList();
}

QString TfrmUserManager::selectedCode() const
{
    const int row = m_grid->currentRow();
    // Column 0 holds the operator code; no current row or no item gives an empty string, which
    // loadTree turns into an empty tree.
    return row < 0 || !m_grid->item(row, 0) ? QString() : m_grid->item(row, 0)->text();
}

QString TfrmUserManager::selectedName() const
{
    const int row = m_grid->currentRow();
    // Column 1 holds the operator name, used only in the delete question.
    return row < 0 || !m_grid->item(row, 1) ? QString() : m_grid->item(row, 1)->text();
}

void TfrmUserManager::refreshList(const QString &select)
{
    // With no argument the currently selected code is kept, so a plain refresh after an add or
    // delete stays on the same operator while it still exists.
    const QString keep = select.isEmpty() ? selectedCode() : select;
    const QList<OperatorAdmin::ListRow> rows = m_admin.list();
    {
        // Signals are blocked while rows are rebuilt and the current cell is set, so the
        // row-change handler does not reload the tree for intermediate rows; the tree is loaded
        // once at the end instead.
        const QSignalBlocker block(m_grid);
        m_grid->setRowCount(int(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const OperatorAdmin::ListRow &r = rows[i];
            m_grid->setItem(i, 0, new QTableWidgetItem(r.code));
            m_grid->setItem(i, 1, new QTableWidgetItem(r.name));
            // A useState of 1 shows 使用, and any other value shows 停用.
            m_grid->setItem(i, 2, new QTableWidgetItem(r.useState == 1 ? QStringLiteral("使用") : QStringLiteral("停用")));
            m_grid->setItem(i, 3, new QTableWidgetItem(r.note));
        }
        // Defaults to the first row, or -1 (no row) for an empty list; the loop then moves to the
        // row whose code equals keep, and if codes repeat the last match wins.
        int current = rows.isEmpty() ? -1 : 0;
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].code == keep)
                current = i;
        m_grid->setCurrentCell(current, 0);
    }
    m_grid->resizeColumnsToContents();
    // The reload is needed here because the blocked signal did not trigger one.
    loadTree(selectedCode());
}

void TfrmUserManager::loadTree(const QString &code)
{
    // The tree is cleared and the owner recorded before the empty check, so an empty code leaves
    // an empty tree owned by nobody.
    m_tree->clear();
    m_treeOwner = code;
    if (code.isEmpty())
        return;
    // The progress message stays up for the whole load and is hidden once the tree is expanded.
    m_dm.showProgress(QStringLiteral("正在载入操作员权限，请稍后..."));
    QHash<int, QTreeWidgetItem *> byKey;
    // byKey holds only nodes already added, so a node is placed only if its parent came earlier in
    // the loaded order; an upKey of 0 marks a top-level node.
    for (const RightsService::Node &n : m_rights.load(code)) {
        QTreeWidgetItem *parent = n.upKey == 0 ? nullptr : byKey.value(n.upKey);
        if (n.upKey != 0 && !parent)
            continue; // a row whose parent is missing has no place in the tree
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, n.chName);
        item->setData(0, MainKeyRole, n.mainKey);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The stored canPop flag sets the starting tick of each node.
        item->setCheckState(0, n.canPop ? Qt::Checked : Qt::Unchecked);
        byKey.insert(n.mainKey, item);
    }
    // Expands only the top-level nodes, so their direct children show and deeper levels stay
    // folded.
    m_tree->expandToDepth(0);
    m_dm.hideProgress();
}

void TfrmUserManager::setAllTicks(bool ticked)
{
    // The iterator walks every item at every depth, not only the top level.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        (*it)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmUserManager::btnAddClick()
{
    // Adding is checked before the dialog opens; a refusal is shown and no dialog appears.
    if (!showOpResult(this, m_admin.checkAdd()))
        return;
    TfrmEditUser dialog(m_dm, OperatorAdmin::Mode::Add, this);
    if (dialog.exec() == QDialog::Accepted)
        refreshList();
}

void TfrmUserManager::btnModClick()
{
    const QString code = selectedCode();
    if (!showOpResult(this, m_admin.checkModify(code)))
        return;
    TfrmEditUser dialog(m_dm, OperatorAdmin::Mode::Modify, this);
    // A false load means the operator's record could not be read, so a warning is shown instead of
    // opening an empty dialog.
    if (!dialog.load(code)) {
        ShowWarning(QStringLiteral("没有此用户信息。"));
        return;
    }
    if (dialog.exec() == QDialog::Accepted)
        refreshList(code);
}

void TfrmUserManager::btnDelClick()
{
    const QString code = selectedCode();
    if (!showOpResult(this, m_admin.checkDelete(code)))
        return;
    if (!AskYesNo(QStringLiteral("确定要从系统中删除操作员：") + selectedName() + QStringLiteral(" 吗？")))
        return;
    // The grid is refreshed only when the removal succeeded, as reported by showOpResult.
    if (showOpResult(this, m_admin.remove(code)))
        refreshList();
}

void TfrmUserManager::btnSelectAllClick()
{
    // Both tick commands are checked against the operator whose rights the tree shows.
    if (showOpResult(this, m_rights.checkSelectAll(m_treeOwner)))
        setAllTicks(true);
}

void TfrmUserManager::btnCleanClick()
{
    if (showOpResult(this, m_rights.checkClean(m_treeOwner)))
        setAllTicks(false);
}

void TfrmUserManager::btnSaveClick()
{
    // The save targets the tree's owner, not whatever row is current in the grid.
    const QString owner = m_treeOwner;
    if (!showOpResult(this, m_rights.checkSave(owner)))
        return;
    // If the owner is missing from a fresh list, its code is shown in place of a name.
    QString name = owner;
    for (const OperatorAdmin::ListRow &r : m_admin.list())
        if (r.code == owner)
            name = r.name;
    if (!AskYesNo(QStringLiteral("确定要更改用户：") + name + QStringLiteral(" 的权限吗？")))
        return;
    QHash<int, bool> ticks;
    // Each tree node becomes one entry keyed by its mainKey, true when ticked, so unticked nodes
    // are saved as false rather than left out.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        ticks.insert((*it)->data(0, MainKeyRole).toInt(), (*it)->checkState(0) == Qt::Checked);
    // The outcome is only shown; the tree is not reloaded after saving.
    showOpResult(this, m_rights.save(owner, ticks));
}
