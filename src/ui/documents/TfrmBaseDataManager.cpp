/*
 * Builds a document list page: a tool bar whose actions call virtual operations that a kind fills
 * in, a context menu that mirrors those actions, and a header grid above a lines grid in a
 * vertical splitter. That splitter sits in a horizontal splitter that can take a panel on its
 * left. The navigation methods move the header grid's current row, and each move reloads the lines
 * through refreshDetail. The query-panel variant writes its controls into FSearch and hands it to
 * SearchRecord. firstShow restores the column layouts that closeEvent saves under the page's
 * objectName and objectName plus "_2".
 */
#include "ui/documents/TfrmBaseDataManager.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/TfrmDocHistory.h"
#include "ui/common/RefillCombo.h"
#include "ui/framework/PageToolBar.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/TfrmSetCol.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// ---- TfrmBaseDataManager ----------------------------------------------------

TfrmBaseDataManager::TfrmBaseDataManager(Tdm &dm, QWidget *parent) : TfrmBaseManager(dm, parent)
{
    // The tool bar comes first because the context menu items below are built from its actions.
    ttBar = PageToolBar::create(this);

    using SP = QStyle::StandardPixmap;
    btnAdd = PageToolBar::addButton(ttBar, "btnAdd", QStringLiteral("     新开单     "), QStringLiteral("打开新增记录窗体"), SP::SP_FileIcon);
    btnMod = PageToolBar::addButton(ttBar, "btnMod", QStringLiteral("修改"), QStringLiteral("打开修改当前记录的窗体"), SP::SP_FileDialogDetailedView);
    btnDel = PageToolBar::addButton(ttBar, "btnDel", QStringLiteral("删除"), QStringLiteral("删除记录选中的记录"), SP::SP_TrashIcon);
    btnView = PageToolBar::addButton(ttBar, "btnView", QStringLiteral("查看"), QStringLiteral("打开查看当前记录的窗体"), SP::SP_FileDialogContentsView);
    btnRefresh = PageToolBar::addButton(ttBar, "btnRefresh", QStringLiteral("刷新"), QStringLiteral("刷新当前数据列表"), SP::SP_BrowserReload);
    btnExcel = PageToolBar::addButton(ttBar, "btnExcel", QStringLiteral("导出"), QStringLiteral("把当前数据列表中的所有记录导出到EXCEL文件"), SP::SP_DialogSaveButton);
    btnPrint = PageToolBar::addButton(ttBar, "btnPrint", QStringLiteral("打印"), QStringLiteral("打印当前数据列表中的所有记录"), SP::SP_FileDialogInfoView);
    btnSh = PageToolBar::addButton(ttBar, "btnSh", QStringLiteral("审核"), QStringLiteral("过帐(审核)当前记录"), SP::SP_DialogApplyButton);
    btnNoSh = PageToolBar::addButton(ttBar, "btnNoSh", QStringLiteral("去审"), QStringLiteral("出帐(去审)当前记录"), SP::SP_DialogCancelButton);
    btnClose = PageToolBar::addButton(ttBar, "btnClose", QStringLiteral("退出"), QStringLiteral("退出当前窗体"), SP::SP_DialogCloseButton);
    btnSet = PageToolBar::addButton(ttBar, "btnSet", QStringLiteral("设置"), QString(), SP::SP_FileDialogListView);
    ttBar->addSeparator();
    btnFirst = PageToolBar::addButton(ttBar, "btnFirst", QStringLiteral("首笔"), QStringLiteral("定位到第一条记录"), SP::SP_MediaSkipBackward);
    btnUp = PageToolBar::addButton(ttBar, "btnUp", QStringLiteral("上笔"), QStringLiteral("当前记录的上一条记录"), SP::SP_ArrowUp);
    btnNext = PageToolBar::addButton(ttBar, "btnNext", QStringLiteral("下笔"), QStringLiteral("当前记录的下一条记录"), SP::SP_ArrowDown);
    btnLast = PageToolBar::addButton(ttBar, "btnLast", QStringLiteral("尾笔"), QStringLiteral("定位到最后一条记录"), SP::SP_MediaSkipForward);

    // Each trigger calls the virtual operation through a lambda, so a kind's override runs; the
    // base versions do nothing.
    connect(btnAdd, &QAction::triggered, this, [this] { AddRecord(); });
    connect(btnMod, &QAction::triggered, this, [this] { EditRecord(); });
    connect(btnDel, &QAction::triggered, this, [this] { DelRecord(); });
    connect(btnView, &QAction::triggered, this, [this] { ViewRecord(); });
    connect(btnRefresh, &QAction::triggered, this, [this] { RefreshRecord(); });
    // Exports the header grid with its model, using the trimmed window title as the title.
    connect(btnExcel, &QAction::triggered, this, [this] { ToExcel(DBGridMain, m_main, windowTitle().trimmed()); });
    connect(btnPrint, &QAction::triggered, this, [this] { PrintRecord(); });
    connect(btnSh, &QAction::triggered, this, [this] { ConfirRecord(); });
    connect(btnNoSh, &QAction::triggered, this, [this] { CancelRecord(); });
    connect(btnClose, &QAction::triggered, this, &QWidget::close);
    // The column chooser runs modally on the header grid only.
    connect(btnSet, &QAction::triggered, this, [this] {
        TfrmSetCol chooser(DBGridMain, this);
        chooser.exec();
    });
    connect(btnFirst, &QAction::triggered, this, &TfrmBaseDataManager::First);
    connect(btnUp, &QAction::triggered, this, &TfrmBaseDataManager::Prior);
    connect(btnNext, &QAction::triggered, this, &TfrmBaseDataManager::Next);
    connect(btnLast, &QAction::triggered, this, &TfrmBaseDataManager::Last);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    N1 = PageToolBar::addMenuItem(PopupMenu, "N1", QStringLiteral("新增单据"), btnAdd);
    N2 = PageToolBar::addMenuItem(PopupMenu, "N2", QStringLiteral("修改单据"), btnMod);
    N3 = PageToolBar::addMenuItem(PopupMenu, "N3", QStringLiteral("删除单据"), btnDel);
    N4 = PageToolBar::addMenuItem(PopupMenu, "N4", QStringLiteral("查看单据"), btnView);
    N5 = PageToolBar::addMenuItem(PopupMenu, "N5", QStringLiteral("刷新单据"), btnRefresh);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N6"));
    N7 = PageToolBar::addMenuItem(PopupMenu, "N7", QStringLiteral("导出EXCEL文件"), btnExcel);
    N8 = PageToolBar::addMenuItem(PopupMenu, "N8", QStringLiteral("打印报表"), btnPrint);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N9"));
    N10 = PageToolBar::addMenuItem(PopupMenu, "N10", QStringLiteral("定位到首笔单据"), btnFirst);
    N11 = PageToolBar::addMenuItem(PopupMenu, "N11", QStringLiteral("定位到上笔单据"), btnUp);
    N12 = PageToolBar::addMenuItem(PopupMenu, "N12", QStringLiteral("定位到下笔单据"), btnNext);
    N13 = PageToolBar::addMenuItem(PopupMenu, "N13", QStringLiteral("定位到尾笔单据"), btnLast);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N14"));
    N15 = PageToolBar::addMenuItem(PopupMenu, "N15", QStringLiteral("审核当前单据"), btnSh);
    N16 = PageToolBar::addMenuItem(PopupMenu, "N16", QStringLiteral("去审当前单据"), btnNoSh);
    // Who saved, changed, audited or deleted it: readable by whoever sees the list.
    QAction *history = PopupMenu->addAction(QStringLiteral("单据历史"));
    history->setObjectName(QStringLiteral("mnuHistory"));
    // Without a current row, currentValue is invalid and toString gives an empty document number
    // to showFor.
    connect(history, &QAction::triggered, this,
            [this] { TfrmDocHistory::showFor(this->dm(), currentValue(QStringLiteral("BillCode")).toString(), this); });
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N17"));
    N18 = PageToolBar::addMenuItem(PopupMenu, "N18", QStringLiteral("关闭当前窗口"), btnClose);

    // Both models are parented to the page, so they are deleted with it.
    DBGridMain = new ListGrid(this);
    DBGridMain->setObjectName(QStringLiteral("DBGridMain"));
    m_main = new ListModel(dm, this);
    DBGridMain->setListModel(m_main);
    DBGridMain->setFontSize(dm.settings().FontSize);
    DBGridDetail = new ListGrid(this);
    DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
    m_detail = new ListModel(dm, this);
    DBGridDetail->setListModel(m_detail);
    DBGridDetail->setFontSize(dm.settings().FontSize);
    // Only the header grid has its context-menu request connected; the lines grid shows no menu.
    DBGridDetail->setContextMenuPolicy(Qt::NoContextMenu);

    // "查找..." (Ctrl+F) of the list's grid, before the navigation items.
    PopupMenu->insertAction(PopupMenu->findChild<QAction *>(QStringLiteral("N9")), DBGridMain->findAction());
    connect(DBGridMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu->popup(DBGridMain->viewport()->mapToGlobal(pos)); });
    connect(DBGridMain, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click opens the view only while btnView is usable, so a kind that disables
        // viewing disables the double click too.
        if (PageToolBar::usable(btnView))
            ViewRecord();
    });
    // This connection reloads the lines on a mouse click; moves through setCurrentRow reload them
    // on their own.
    connect(DBGridMain, &QAbstractItemView::clicked, this, [this] { refreshDetail(); });
    // Load errors from either model are shown as an error message, not passed back to the caller.
    connect(m_main, &ListModel::loadFailed, this, [](const QString &message) { ShowError(message); });
    connect(m_detail, &ListModel::loadFailed, this, [](const QString &message) { ShowError(message); });

    splitGrids = new QSplitter(Qt::Vertical, this);
    splitGrids->setObjectName(QStringLiteral("splitGrids"));
    splitGrids->addWidget(DBGridMain->withFooter());
    splitGrids->addWidget(DBGridDetail->withFooter());
    // The header grid gets three parts of the extra height and the lines grid two.
    splitGrids->setStretchFactor(0, 3);
    splitGrids->setStretchFactor(1, 2);

    // At first this splitter holds only the grids; setLeftPanel inserts a panel in front of them.
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->addWidget(splitGrids);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ttBar);
    layout->addWidget(m_split, 1);
}

void TfrmBaseDataManager::setLeftPanel(QWidget *panel)
{
    // Index 0 becomes the panel and index 1 the grids. The stretch factors keep the panel's width
    // when the window is resized, and the panel starts at 220 pixels against 900 for the grids.
    m_split->insertWidget(0, panel);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({220, 900});
}

void TfrmBaseDataManager::closeEvent(QCloseEvent *event)
{
    // Layouts are saved before the base close handling runs. The keys, objectName and objectName
    // plus "_2", must match the ones firstShow reads.
    GridLayoutAdapter::SaveDBGridCol(m_dm, objectName(), DBGridMain);
    if (DBGridDetail) // the lines below keep their own layout
        GridLayoutAdapter::SaveDBGridCol(m_dm, objectName() + QStringLiteral("_2"), DBGridDetail);
    TfrmBaseManager::closeEvent(event);
}

bool TfrmBaseDataManager::hasRows() const
{
    // The model must be open, not just have a row count, before navigation treats the page as
    // having rows.
    return m_main->isOpen() && m_main->rowCount() > 0;
}

int TfrmBaseDataManager::currentRow() const
{
    return DBGridMain->currentRow();
}

void TfrmBaseDataManager::setCurrentRow(int row)
{
    // Out-of-range rows are ignored; for example, row -1 or row rowCount() leaves the selection
    // and the lines as they are.
    if (row < 0 || row >= m_main->rowCount())
        return;
    DBGridMain->setCurrentRow(row);
    refreshDetail();
}

QVariant TfrmBaseDataManager::currentValue(const QString &field) const
{
    const int row = currentRow();
    // A current row of -1 (nothing selected) gives an invalid QVariant instead of reading the
    // model.
    return row < 0 ? QVariant() : m_main->value(row, field);
}

void TfrmBaseDataManager::First()
{
    // Nothing happens when the first row is already current, so the lines are not reloaded again.
    if (hasRows() && currentRow() != 0)
        setCurrentRow(0);
}

void TfrmBaseDataManager::Prior()
{
    if (hasRows() && currentRow() > 0)
        setCurrentRow(currentRow() - 1);
}

void TfrmBaseDataManager::Next()
{
    if (!hasRows())
        return;
    // On the last loaded row, the next batch is fetched first. For example, with 100 rows loaded
    // and row 99 current, a fetch that brings 100 more lets the move go to row 100; if nothing
    // arrives, the selection stays put.
    if (m_main->canFetchMore({}) && currentRow() + 1 >= m_main->rowCount())
        m_main->fetchMore({});
    if (currentRow() + 1 < m_main->rowCount())
        setCurrentRow(currentRow() + 1);
}

void TfrmBaseDataManager::Last()
{
    if (!hasRows())
        return;
    // ensureTotals runs before the last index is taken, so the row count read afterwards is the
    // one it leaves.
    m_main->ensureTotals();
    setCurrentRow(m_main->rowCount() - 1);
}

// ---- TfrmBaseDataLeftManager ------------------------------------------------

TfrmBaseDataLeftManager::TfrmBaseDataLeftManager(Tdm &dm, QWidget *parent) : TfrmBaseDataManager(dm, parent)
{
    // The query panel is a tab widget with one page, stLeft, which holds every query control.
    pgLeft = new QTabWidget(this);
    pgLeft->setObjectName(QStringLiteral("pgLeft"));
    stLeft = new QWidget(pgLeft);
    stLeft->setObjectName(QStringLiteral("stLeft"));
    pgLeft->addTab(stLeft, QStringLiteral("查询信息"));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = new QLabel(QStringLiteral("查询字段 "), stLeft);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *fieldCombo = new RefillCombo(stLeft);
    // The field list is rebuilt each time the combo drops down, through refillFields and the
    // kind's FillComboBoxField.
    fieldCombo->beforePopup = [this] { refillFields(); };
    cbbField = fieldCombo;
    cbbField->setObjectName(QStringLiteral("cbbField"));
    cbbField->setEditable(false);
    form->addRow(Label1, cbbField);
    edtKey = new QLineEdit(stLeft);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    form->addRow(new QLabel(QStringLiteral("查询内容"), stLeft), edtKey);
    // When this box is checked, the search is exact: btnSearchClick stores its negation in FLike.
    cbxLike = new QCheckBox(QStringLiteral("确精查询"), stLeft);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), stLeft);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Enter in the key field reaches the search through enterPressed, not through this button
    // acting as a default.
    btnSearch->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(cbxLike);
    row->addStretch(1);
    row->addWidget(btnSearch);
    form->addRow(row);
    Label2 = new QLabel(QStringLiteral("开始日期 "), stLeft);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("结束日期"), stLeft);
    Label3->setObjectName(QStringLiteral("Label3"));
    dt1 = new QDateEdit(stLeft);
    dt1->setObjectName(QStringLiteral("dt1"));
    dt2 = new QDateEdit(stLeft);
    dt2->setObjectName(QStringLiteral("dt2"));
    for (QDateEdit *d : {dt1, dt2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    form->addRow(Label2, dt1);
    form->addRow(Label3, dt2);

    lsbYear = new QListWidget(stLeft);
    lsbYear->setObjectName(QStringLiteral("lsbYear"));
    // Each item's text is what lsbYearClick and lsbMonthClick hand to DocumentSearch to turn into
    // a date range.
    lsbYear->addItems(DocumentSearch::yearItems());
    lsbMonth = new QListWidget(stLeft);
    lsbMonth->setObjectName(QStringLiteral("lsbMonth"));
    lsbMonth->addItems(DocumentSearch::monthItems());
    for (QListWidget *l : {lsbYear, lsbMonth})
        l->setMaximumWidth(100);
    auto *lists = new QHBoxLayout;
    lists->addWidget(lsbYear);
    lists->addWidget(lsbMonth);

    RadioGroup1 = new QGroupBox(QStringLiteral("选项"), stLeft);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    btnShed = new QRadioButton(QStringLiteral("查看已审核单据"), RadioGroup1);
    btnShed->setObjectName(QStringLiteral("btnShed"));
    btnNotSh = new QRadioButton(QStringLiteral("查看未审核单据"), RadioGroup1);
    btnNotSh->setObjectName(QStringLiteral("btnNotSh"));
    btnAll = new QRadioButton(QStringLiteral("查看全部单据"), RadioGroup1);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnAll->setChecked(true);
    auto *radios = new QVBoxLayout(RadioGroup1);
    for (QRadioButton *b : {btnShed, btnNotSh, btnAll})
        radios->addWidget(b);

    auto *left = new QVBoxLayout(stLeft);
    left->addLayout(form);
    left->addLayout(lists, 1);
    left->addWidget(RadioGroup1);
    pgLeft->setMinimumWidth(210);
    setLeftPanel(pgLeft);

    // The search starts with this month's range, and the date edits show that range.
    FSearch = DocumentSearchState::thisMonth();
    dt1->setDate(FSearch.FBeginDate);
    dt2->setDate(FSearch.FEndDate);
    // The year item at index 4 and the item for the current month (January is index 0) are
    // selected only if those items exist.
    if (QListWidgetItem *y = lsbYear->item(4))
        lsbYear->setCurrentItem(y);
    if (QListWidgetItem *m = lsbMonth->item(QDate::currentDate().month() - 1))
        lsbMonth->setCurrentItem(m);

    connect(btnSearch, &QPushButton::clicked, this, &TfrmBaseDataLeftManager::btnSearchClick);
    connect(lsbYear, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { lsbYearClick(i->text()); });
    connect(lsbMonth, &QListWidget::itemClicked, this, [this](QListWidgetItem *i) { lsbMonthClick(i->text()); });
    // A radio button sets only the audit state and searches at once with the rest of FSearch as
    // last stored; the date edits and key field are not reread.
    auto state = [this](TBillState s) {
        FSearch.FBs = s;
        SearchRecord(FSearch);
    };
    connect(btnShed, &QRadioButton::clicked, this, [state] { state(TBillState::bsComfir); });
    // "Not audited" maps to bsCancel.
    connect(btnNotSh, &QRadioButton::clicked, this, [state] { state(TBillState::bsCancel); });
    connect(btnAll, &QRadioButton::clicked, this, [state] { state(TBillState::bsAll); });
}

void TfrmBaseDataLeftManager::firstShow()
{
    // A search needs a field: the first (the document number) is chosen
    // from the start.
    refillFields();
    // On first show the remembered text is empty, so findText usually leaves no selection; the
    // first field is then forced when the combo has items.
    if (cbbField->currentIndex() < 0 && cbbField->count() > 0)
        cbbField->setCurrentIndex(0);
    // The first search runs before the saved column layouts are restored onto the grids.
    SearchRecord(FSearch);
    GridLayoutAdapter::GetDBGridCol(m_dm, objectName(), DBGridMain);
    if (DBGridDetail)
        GridLayoutAdapter::GetDBGridCol(m_dm, objectName() + QStringLiteral("_2"), DBGridDetail);
}

void TfrmBaseDataLeftManager::addSearchField(const TFieldObj &field)
{
    // m_fields and the combo are filled in step. Each item's data is the field's FEnName, which
    // btnSearchClick stores as FFieldName.
    m_fields.append(field);
    cbbField->addItem(field.FChName, field.FEnName);
}

void TfrmBaseDataLeftManager::refillFields()
{
    // The selection survives a refill by display text. If that text is gone, findText returns -1
    // and the combo is left with no selection.
    const QString current = cbbField->currentText();
    cbbField->clear();
    m_fields.clear();
    FillComboBoxField();
    cbbField->setCurrentIndex(cbbField->findText(current));
}

void TfrmBaseDataLeftManager::btnSearchClick()
{
    FSearch.FBeginDate = dt1->date();
    FSearch.FEndDate = dt2->date();
    // With no field selected, FFieldName keeps its previous value, while the key and match mode
    // are still replaced.
    if (cbbField->currentIndex() >= 0)
        FSearch.FFieldName = cbbField->currentData().toString().trimmed();
    FSearch.FFieldValue = edtKey->text().trimmed();
    FSearch.FLike = !cbxLike->isChecked();
    SearchRecord(FSearch);
}

void TfrmBaseDataLeftManager::datesChosen(const QDate &begin, const QDate &end)
{
    // Both the state and the date edits are updated, so a later click on the search button reads
    // the same range.
    FSearch.FBeginDate = begin;
    FSearch.FEndDate = end;
    dt1->setDate(begin);
    dt2->setDate(end);
    SearchRecord(FSearch);
}

void TfrmBaseDataLeftManager::lsbYearClick(const QString &item)
{
    QDate begin, end;
    // The current begin date is passed in, so the range can depend on the one already chosen;
    // nothing is searched when yearRange returns false.
    if (DocumentSearch::yearRange(item, FSearch.FBeginDate, QDate::currentDate(), &begin, &end))
        datesChosen(begin, end);
}

void TfrmBaseDataLeftManager::lsbMonthClick(const QString &item)
{
    QDate begin, end;
    // Like the year list, a month search runs only when monthRange accepts the item.
    if (DocumentSearch::monthRange(item, FSearch.FBeginDate, &begin, &end))
        datesChosen(begin, end);
}

bool TfrmBaseDataLeftManager::enterPressed(QWidget *focus)
{
    // Enter in the key field runs the search and is consumed; Enter anywhere else goes to the base
    // handling.
    if (focus == edtKey) {
        btnSearchClick();
        return true;
    }
    return TfrmBaseDataManager::enterPressed(focus);
}
