/*
 * Builds the standard list page: a tool bar of actions, a context menu tied to those actions, and
 * a ListGrid over a ListModel inside Panel1, stacked under the tool bar. The record operations
 * (AddRecord, EditRecord, DelRecord, ViewRecord, PrintRecord) are virtual and are reached from the
 * buttons, while navigation, refresh, export and the column chooser are handled here.
 * RefreshRecord joins the caller's condition with standingFilter() before reloading the model.
 * firstShow refreshes and then restores the saved column layout, and closeEvent saves it under the
 * same objectName key. A page calls declareList in its constructor, so the model has columns and a
 * source before the first refresh.
 */
#include "ui/framework/TfrmBaseBaseInfoManager.h"

#include "ui/framework/PageToolBar.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/TfrmProcess.h"
#include "ui/framework/TfrmSetCol.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmBaseBaseInfoManager::TfrmBaseBaseInfoManager(Tdm &dm, QWidget *parent) : TfrmBaseManager(dm, parent)
{
    // The tool bar must exist before any addButton call, because each button is added to ttBar.
    ttBar = PageToolBar::create(this);

    using SP = QStyle::StandardPixmap;
    // The last argument is the button's visibility: 查看, 刷新, 打印 and the four navigation buttons
    // start hidden but are still connected below, so a page only has to show them.
    btnAdd = addButton("btnAdd", QStringLiteral("      新增      "), QStringLiteral("打开新增记录窗体"), SP::SP_FileIcon, true);
    btnMod = addButton("btnMod", QStringLiteral("修改"), QStringLiteral("打开修改当前记录的窗体"), SP::SP_FileDialogDetailedView, true);
    btnDel = addButton("btnDel", QStringLiteral("删除"), QStringLiteral("删除记录选中的记录"), SP::SP_TrashIcon, true);
    btnView = addButton("btnView", QStringLiteral("查看"), QStringLiteral("打开查看当前记录的窗体"), SP::SP_FileDialogContentsView, false);
    btnRefresh = addButton("btnRefresh", QStringLiteral("刷新"), QStringLiteral("刷新当前数据列表"), SP::SP_BrowserReload, false);
    btnExcel = addButton("btnExcel", QStringLiteral("导出"), QStringLiteral("把当前数据列表中的所有记录导出到EXCEL文件"), SP::SP_DialogSaveButton, true);
    btnPrint = addButton("btnPrint", QStringLiteral("打印"), QStringLiteral("打印当前数据列表中的所有记录"), SP::SP_FileDialogInfoView, false);
    // 打印 also starts disabled, since PrintRecord does nothing at this level.
    btnPrint->setEnabled(false);
    btnFirst = addButton("btnFirst", QStringLiteral("首笔"), QStringLiteral("定位到第一条记录"), SP::SP_MediaSkipBackward, false);
    btnUp = addButton("btnUp", QStringLiteral("上笔"), QStringLiteral("当前记录的上一条记录"), SP::SP_ArrowUp, false);
    btnNext = addButton("btnNext", QStringLiteral("下笔"), QStringLiteral("当前记录的下一条记录"), SP::SP_ArrowDown, false);
    btnLast = addButton("btnLast", QStringLiteral("尾笔"), QStringLiteral("定位到最后一条记录"), SP::SP_MediaSkipForward, false);
    btnClose = addButton("btnClose", QStringLiteral("退出"), QStringLiteral("退出当前窗体"), SP::SP_DialogCloseButton, true);
    btnSet = addButton("btnSet", QStringLiteral("设置"), QString(), SP::SP_FileDialogListView, true);

    connect(btnAdd, &QAction::triggered, this, [this] { AddRecord(); });
    connect(btnMod, &QAction::triggered, this, [this] { EditRecord(); });
    connect(btnDel, &QAction::triggered, this, [this] { DelRecord(); });
    connect(btnView, &QAction::triggered, this, [this] { ViewRecord(); });
    // An empty condition, so the refresh shows only the rows of the page's standing filter.
    connect(btnRefresh, &QAction::triggered, this, [this] { RefreshRecord({}); });
    connect(btnExcel, &QAction::triggered, this, &TfrmBaseBaseInfoManager::btnExcelClick);
    connect(btnPrint, &QAction::triggered, this, [this] { PrintRecord(); });
    connect(btnFirst, &QAction::triggered, this, &TfrmBaseBaseInfoManager::First);
    connect(btnUp, &QAction::triggered, this, &TfrmBaseBaseInfoManager::Prior);
    connect(btnNext, &QAction::triggered, this, &TfrmBaseBaseInfoManager::Next);
    connect(btnLast, &QAction::triggered, this, &TfrmBaseBaseInfoManager::Last);
    connect(btnClose, &QAction::triggered, this, &QWidget::close);
    connect(btnSet, &QAction::triggered, this, &TfrmBaseBaseInfoManager::btnSetClick);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    N1 = PageToolBar::addMenuItem(PopupMenu, "N1", QStringLiteral("新增记录"), btnAdd, QKeySequence(Qt::CTRL | Qt::Key_A));
    N2 = PageToolBar::addMenuItem(PopupMenu, "N2", QStringLiteral("修改记录"), btnMod, QKeySequence(Qt::CTRL | Qt::Key_M));
    N3 = PageToolBar::addMenuItem(PopupMenu, "N3", QStringLiteral("删除记当"), btnDel, QKeySequence(Qt::CTRL | Qt::Key_D));
    N4 = PageToolBar::addMenuItem(PopupMenu, "N4", QStringLiteral("查看记录"), btnView);
    N5 = PageToolBar::addMenuItem(PopupMenu, "N5", QStringLiteral("刷新记录"), btnRefresh);
    // The separators are named so they can be found by name; N14 is looked up below to place the
    // grid's find item.
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N13"));
    N6 = PageToolBar::addMenuItem(PopupMenu, "N6", QStringLiteral("导出EXCEL文件"), btnExcel, QKeySequence(Qt::CTRL | Qt::Key_E));
    N7 = PageToolBar::addMenuItem(PopupMenu, "N7", QStringLiteral("打印报表"), btnPrint);
    N7->setVisible(false);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N14"));
    N8 = PageToolBar::addMenuItem(PopupMenu, "N8", QStringLiteral("定位到首笔记录"), btnFirst);
    N9 = PageToolBar::addMenuItem(PopupMenu, "N9", QStringLiteral("定位到上笔记录"), btnUp);
    N10 = PageToolBar::addMenuItem(PopupMenu, "N10", QStringLiteral("定位到下笔记录"), btnNext);
    N11 = PageToolBar::addMenuItem(PopupMenu, "N11", QStringLiteral("定位到尾笔记录"), btnLast);
    // The navigation items are hidden like their buttons.
    for (QAction *a : {N8, N9, N10, N11})
        a->setVisible(false);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N15"));
    N12 = PageToolBar::addMenuItem(PopupMenu, "N12", QStringLiteral("关闭当前窗口"), btnClose);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    DBGrid = new ListGrid(Panel1);
    // The model is parented to the page, not to the grid, and the grid only displays it.
    m_model = new ListModel(dm, this);
    DBGrid->setListModel(m_model);
    DBGrid->setFontSize(dm.settings().FontSize);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(DBGrid, 1);
    // The grid's footer sits directly under it, inside the same panel.
    panelLayout->addWidget(DBGrid->footer());
    // "查找..." (Ctrl+F) of the grid, before the navigation items.
    PopupMenu->insertAction(PopupMenu->findChild<QAction *>(QStringLiteral("N14")), DBGrid->findAction());
    connect(DBGrid, &QWidget::customContextMenuRequested, this, &TfrmBaseBaseInfoManager::contextMenu);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        // A double-click edits only when 修改 is usable (PageToolBar::usable), so a page that hides
        // or disables that button cannot reach the edit form this way.
        if (PageToolBar::usable(btnMod))
            EditRecord();
    });
    // Load errors reach the user only through this signal; RefreshRecord does not report them
    // itself.
    connect(m_model, &ListModel::loadFailed, this, [](const QString &message) { ShowError(message); });

    // m_layout is handed to subclasses through pageLayout(), so they can put a tree or search bar
    // around Panel1.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(ttBar);
    m_layout->addWidget(Panel1, 1);
}

QAction *TfrmBaseBaseInfoManager::addButton(const char *name, const QString &caption, const QString &hint, int icon,
                                            bool shown)
{
    QAction *a = PageToolBar::addButton(ttBar, name, caption, hint, icon);
    a->setVisible(shown);
    return a;
}

void TfrmBaseBaseInfoManager::contextMenu(const QPoint &pos)
{
    // The grid reports the request in viewport coordinates, so the point is mapped from the
    // viewport, not from the grid.
    PopupMenu->popup(DBGrid->viewport()->mapToGlobal(pos));
}

void TfrmBaseBaseInfoManager::declareList(ListColumns columns, ListSource source)
{
    // Columns first, then the source, and only then the grid takes its column defaults from the
    // new columns.
    m_model->setColumns(std::move(columns));
    m_model->setSource(std::move(source));
    DBGrid->applyColumnDefaults();
}

void TfrmBaseBaseInfoManager::firstShow()
{
    // The saved layout is read under objectName(), the same key closeEvent writes with
    // SaveDBGridCol.
    RefreshRecord({});
    GridLayoutAdapter::GetDBGridCol(m_dm, objectName(), DBGrid);
}

void TfrmBaseBaseInfoManager::closeEvent(QCloseEvent *event)
{
    GridLayoutAdapter::SaveDBGridCol(m_dm, objectName(), DBGrid);
    TfrmBaseManager::closeEvent(event);
}

// Shows a wait cursor and a progress window while the model reloads with AWhere AND
// standingFilter(). For example, an empty AWhere leaves only the standing filter. The first row
// becomes current only when the load succeeded and returned rows. The progress window closes when
// `wait` leaves scope at the end.
void TfrmBaseBaseInfoManager::RefreshRecord(const SqlCondition &AWhere)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TfrmProcess wait(QStringLiteral("正在获取数据...请稍后！"), this);
    wait.showNow();
    m_model->setFilter(AWhere.andWith(standingFilter()));
    const Status s = m_model->reload();
    QApplication::restoreOverrideCursor();
    if (s.ok() && m_model->rowCount() > 0)
        setCurrentRow(0);
    // A failure is reported by the model's loadFailed.
}

int TfrmBaseBaseInfoManager::currentRow() const
{
    return DBGrid->currentRow();
}

void TfrmBaseBaseInfoManager::setCurrentRow(int row)
{
    DBGrid->setCurrentRow(row);
}

void TfrmBaseBaseInfoManager::First()
{
    if (m_model->isOpen() && m_model->rowCount() > 0)
        setCurrentRow(0);
}

void TfrmBaseBaseInfoManager::Prior()
{
    // At row 0, or with no current row (-1), nothing moves.
    if (m_model->isOpen() && m_model->rowCount() > 0 && currentRow() > 0)
        setCurrentRow(currentRow() - 1);
}

void TfrmBaseBaseInfoManager::Next()
{
    if (!m_model->isOpen() || m_model->rowCount() == 0)
        return;
    // On the last loaded row the next batch is fetched first. With 100 rows loaded and row 99
    // current, the fetch runs, and row 100 becomes current if it arrived.
    if (m_model->canFetchMore({}) && currentRow() + 1 >= m_model->rowCount())
        m_model->fetchMore({});
    if (currentRow() + 1 < m_model->rowCount())
        setCurrentRow(currentRow() + 1);
}

void TfrmBaseBaseInfoManager::Last()
{
    if (!m_model->isOpen() || m_model->rowCount() == 0)
        return;
    // rowCount is read only after ensureTotals, and the last row is taken from the model as it
    // stands after that call.
    m_model->ensureTotals();
    setCurrentRow(m_model->rowCount() - 1);
}

QVariant TfrmBaseBaseInfoManager::currentValue(const QString &field) const
{
    const int row = currentRow();
    // Without a current row (-1) an invalid QVariant is returned and the model is not asked.
    if (row < 0)
        return {};
    return m_model->value(row, field);
}

bool TfrmBaseBaseInfoManager::currentCode(const QString &field, const QString &noRecordMessage, QString *code) const
{
    // The warning appears only when there is no row or no current row. A row whose code is empty
    // after trimming returns false with no message, and *code is then empty.
    if (!m_model->isOpen() || m_model->rowCount() == 0 || currentRow() < 0) {
        ShowWarning(noRecordMessage);
        return false;
    }
    *code = currentValue(field).toString().trimmed();
    return !code->isEmpty();
}

void TfrmBaseBaseInfoManager::btnExcelClick()
{
    // The trimmed window title becomes the sheet name of the export.
    ToExcel(DBGrid, m_model, windowTitle().trimmed());
}

void TfrmBaseBaseInfoManager::btnSetClick()
{
    // The column chooser works directly on the grid and is shown modally over the page.
    TfrmSetCol chooser(DBGrid, this);
    chooser.exec();
}
