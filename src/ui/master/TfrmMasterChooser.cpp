/*
 * Provides a modal chooser over one kind of master record described by a ChooserSpec: a class
 * tree, a search bar, and a grid backed by a ListModel that fetches more rows on scroll. Changing
 * the class, the search field or the key text calls refresh. refresh builds a query from the spec,
 * reloads the model and makes the first row current. These triggers are ignored until m_shown is
 * set, either by the first show or by search(). Picking goes through row(), which maps model
 * columns to field names, and then through picked(). Column order, width and visibility are loaded
 * on the first show and saved on close.
 */
#include "ui/master/TfrmMasterChooser.h"

#include "data/Tdm.h"
#include "data/gridlayout/GridLayout.h"
#include "data/models/ListModel.h"
#include "domain/operators/RightsService.h"
#include "ui/classtree/ClassTreeView.h"
#include "ui/common/MsgDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The model's columns: the chooser's own as declared, then the rest of the
// row the choosers hand on (hidden).
ListColumns modelColumns(const ChooserSpec &spec, const QStringList &rowColumns, QStringList &fields)
{
    // The spec's own columns come first, in declared order, so a spec column's index is also its
    // model column. The list's other columns follow hidden, skipping names already present
    // (compared case-insensitively). fields receives every name in model order, and row() relies
    // on that order.
    ListColumns out;
    for (const ChooserColumn &c : spec.columns) {
        ListColumn lc = col(c.field, c.caption, c.price ? ColumnKind::Price : ColumnKind::Text, c.width);
        lc.visible = c.visible;
        out.append(lc);
        fields.append(c.field);
    }
    for (const QString &f : rowColumns) {
        if (fields.contains(f, Qt::CaseInsensitive))
            continue;
        ListColumn lc = col(f, f);
        lc.visible = false;
        out.append(lc);
        fields.append(f);
    }
    return out;
}

} // namespace

TfrmMasterChooser::TfrmMasterChooser(Tdm &dm, ChooserSpec spec, QWidget *parent)
    : TfrmBase(parent), m_dm(dm), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.title);
    setToolTip(m_spec.hint);
    setModal(true);
    setSizeGripEnabled(true);
    resize(980, 520);

    trvClass = new ClassTreeView(this);
    trvClass->setObjectName(QStringLiteral("trvClass"));
    connect(trvClass, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_shown)
            refresh();
    });

    auto *right = new QWidget(this);
    auto *rl = new QVBoxLayout(right);
    rl->setContentsMargins(4, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    if (!m_spec.searchFields.isEmpty()) {
        auto *lf = new QLabel(QStringLiteral("查询字段： "), right);
        cbbField = new QComboBox(right);
        cbbField->setObjectName(QStringLiteral("cbbField"));
        cbbField->addItems(m_spec.searchFields);
        cbbField->setCurrentText(m_spec.defaultSearchField);
        lf->setBuddy(cbbField);
        bar->addWidget(lf);
        bar->addWidget(cbbField);
        connect(cbbField, &QComboBox::currentTextChanged, this, [this] {
            if (m_shown)
                refresh();
        });
    }
    edtKey = new QLineEdit(right);
    edtKey->setObjectName(m_spec.keyName);
    edtKey->setPlaceholderText(m_spec.placeholder);
    edtKey->setClearButtonEnabled(true);
    bar->addWidget(edtKey, 1);
    if (!m_spec.findCaption.isEmpty()) {
        btnFind = new QPushButton(m_spec.findCaption, right);
        btnFind->setObjectName(QStringLiteral("btnFind"));
        btnFind->setAutoDefault(false);
        bar->addWidget(btnFind);
        connect(btnFind, &QPushButton::clicked, this, &TfrmMasterChooser::btnFindClick);
    }
    edtKey->installEventFilter(this);
    // Search as it is typed: each keystroke lists the matches.
    connect(edtKey, &QLineEdit::textChanged, this, [this] {
        if (m_shown)
            refresh();
    });
    rl->addLayout(bar);

    m_model = new ListModel(dm, this);
    // The spec's list is built once with empty search arguments, only to learn which columns a row
    // carries.
    m_model->setColumns(modelColumns(m_spec, m_spec.list(dm.dialect(), {}, {}, {}).columns, m_fields));
    connect(m_model, &ListModel::totalsChanged, this, &TfrmMasterChooser::showCount);
    connect(m_model, &ListModel::rowsInserted, this, &TfrmMasterChooser::showCount);
    connect(m_model, &ListModel::loadFailed, this,
            [this](const QString &message) { ShowError(m_spec.loadFailedPrefix + message); });

    gdGrid = new QTableView(right);
    gdGrid->setObjectName(QStringLiteral("gdGrid"));
    gdGrid->setModel(m_model);
    gdGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    gdGrid->setSelectionMode(m_spec.multiSelect ? QAbstractItemView::ExtendedSelection
                                                : QAbstractItemView::SingleSelection);
    gdGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gdGrid->setAlternatingRowColors(true);
    gdGrid->verticalHeader()->setDefaultSectionSize(20);
    gdGrid->verticalHeader()->setVisible(false);
    QFont f = gdGrid->font();
    // A positive font setting is raised by one point with a floor of 8. For example, 9 becomes 10
    // and 5 becomes 8. Zero or less keeps the view's font.
    if (dm.settings().FontSize > 0)
        f.setPointSize(qMax(8, dm.settings().FontSize + 1));
    gdGrid->setFont(f);
    const ListColumns &columns = m_model->columns();
    for (int i = 0; i < columns.size(); ++i) {
        gdGrid->setColumnWidth(i, columns.at(i).width);
        gdGrid->setColumnHidden(i, !columns.at(i).visible);
    }
    gdGrid->setToolTip(m_spec.hint);
    connect(gdGrid, &QTableView::doubleClicked, this, [this] { btnSelectClick(); });
    connect(gdGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    rowChanged(row(current.row()));
            });
    // More rows as the list is scrolled to its end: the view asks the model
    // (fetchMore) until the count is known.
    // A title click orders the rows in the database by that column (again:
    // the other way round), the search and class staying as they are.
    gdGrid->horizontalHeader()->setSortIndicatorShown(true);
    gdGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    gdGrid->horizontalHeader()->setSectionsClickable(true);
    connect(gdGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Only the spec's own columns sort, not the hidden extras. Clicking the same column flips
        // the order, while a new column starts ascending. The model sorts in the database, and
        // listed() makes the first row current again.
        if (column < 0 || column >= m_spec.columns.size())
            return;
        m_orderDescending = m_orderColumn == column ? !m_orderDescending : false;
        m_orderColumn = column;
        const Qt::SortOrder order = m_orderDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
        gdGrid->horizontalHeader()->setSortIndicator(column, order);
        m_model->sort(column, order);
        listed();
    });
    rl->addWidget(gdGrid, 1);

    auto *buttons = new QHBoxLayout;
    lbCount = new QLabel(right);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    lbCount->setMinimumWidth(lbCount->fontMetrics().horizontalAdvance(QStringLiteral("共 00000 条")));
    // The count label sits in the search bar, after the key line and the find button.
    bar->addWidget(lbCount);
    btnAdd = new QPushButton(m_spec.addCaption, right);
    btnAdd->setObjectName(m_spec.addName);
    btnSelect = new QPushButton(m_spec.selectCaption, right);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnOut = new QPushButton(m_spec.outCaption, right);
    btnOut->setObjectName(m_spec.outName);
    for (QPushButton *b : {btnAdd, btnSelect, btnOut})
        b->setAutoDefault(false);
    buttons->addWidget(btnAdd);
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnOut);
    rl->addLayout(buttons);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmMasterChooser::btnSelectClick);
    connect(btnOut, &QPushButton::clicked, this, &TfrmMasterChooser::btnOutClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmMasterChooser::btnAddClick);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(trvClass);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    split->setSizes({150, 830});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(split, 1); // panels added below keep their own height
    gdGrid->setFocus();
}

// Runs its setup on the first show only. The add button needs an addDialog. When both a rights
// page and an operator code are known, it also needs the menu right and the btnAdd control right;
// an empty operator code skips that check. m_shown is cleared while the tree loads so the tree's
// item change does not refresh.
void TfrmMasterChooser::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    if (m_setUp)
        return;
    m_setUp = true;
    // The add button follows the add right of the kind's list page.
    const QString op = m_dm.appState().OperatorCode;
    RightsService rights(m_dm);
    bool mayAdd = bool(addDialog);
    if (mayAdd && !m_spec.addRightsPage.isEmpty() && !op.isEmpty())
        mayAdd = rights.menuRights(op).allows(m_spec.addRightsPage)
                 && rights.mayUseControl(op, m_spec.addRightsPage, QStringLiteral("btnAdd"));
    btnAdd->setEnabled(mayAdd);
    // A key searched for before the show keeps its rows: loading the tree
    // lists nothing.
    const bool searched = m_shown;
    m_shown = false;
    if (Status s = trvClass->LoadClassTree(m_dm, m_spec.classTable); !s)
        ShowError(s.error());
    m_shown = true;
    // When search() already listed rows before the show, or when skipInitialListing() says so, the
    // first listing is skipped.
    if (!searched && !skipInitialListing())
        refresh();
    loadLayout();
    edtKey->setFocus();
}

// Every close path passes through here. The layout is saved only when the first show has run,
// because otherwise the header was never set up.
void TfrmMasterChooser::done(int r)
{
    // Closed by any way ("确定", "取消", the title bar's X): the layout is kept.
    if (m_setUp)
        saveLayout();
    TfrmBase::done(r);
}

// Searches only the spec's declared columns, case-insensitively, and returns -1 for hidden extras
// or unknown names.
int TfrmMasterChooser::columnOf(const QString &field) const
{
    for (int i = 0; i < m_spec.columns.size(); ++i)
        if (m_spec.columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Each saved column found among the spec's columns is moved to the next visual slot, capped at the
// last slot. Unknown names are skipped and use no slot. A positive saved width is applied and
// remembered in m_widths, and the saved visibility is then set.
void TfrmMasterChooser::loadLayout()
{
    // Without a saved layout the declared widths stand.
    const QString path = GridLayout::filePath(m_dm.appState().AppPath, objectName());
    if (path.isEmpty() || !GridLayout::load(path))
        return;
    QStringList fields;
    for (const ChooserColumn &c : m_spec.columns)
        fields.append(c.field);
    QHeaderView *h = gdGrid->horizontalHeader();
    int target = 0;
    for (const GridColumnLayout &c : m_dm.GetDBGridCol(objectName(), fields)) {
        const int logical = columnOf(c.field);
        if (logical < 0)
            continue;
        h->moveSection(h->visualIndex(logical), qMin(target++, h->count() - 1));
        if (c.width > 0) {
            h->setSectionHidden(logical, false);
            h->resizeSection(logical, c.width);
            m_widths[logical] = c.width;
        }
        h->setSectionHidden(logical, !c.visible);
    }
}

// Writes the columns in visual order, skipping the hidden extras. A shown column saves its current
// width. A hidden one saves its remembered width, or the declared width when none was remembered.
void TfrmMasterChooser::saveLayout()
{
    const QHeaderView *h = gdGrid->horizontalHeader();
    QList<GridColumnLayout> out;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical < 0 || logical >= m_spec.columns.size())
            continue;
        const bool hidden = h->isSectionHidden(logical);
        // A hidden column keeps the width it had when shown.
        const int width = hidden ? m_widths.value(logical, m_spec.columns.at(logical).width) : h->sectionSize(logical);
        out.append({m_spec.columns.at(logical).field, width, !hidden});
    }
    m_dm.SaveDBGridCol(objectName(), out); // a layout that cannot be written is not worth a message
}

// Marks the dialog as shown so the search runs even before show. Setting the same text emits no
// textChanged, so refresh is called directly in that case.
void TfrmMasterChooser::search(const QString &key)
{
    m_shown = true;
    if (edtKey->text() == key)
        refresh();
    else
        edtKey->setText(key); // searches
}

void TfrmMasterChooser::refresh()
{
    load();
}

// Asks the spec for a source and filter over the chosen field, the key and the selected subtree's
// ids. The result of fitToMatchCount is ignored. The source and filter are set, the clicked order
// is reapplied, and the model reloads.
void TfrmMasterChooser::load()
{
    const QString field = cbbField ? cbbField->currentText() : QString();
    MasterData::ChooserList list = m_spec.list(m_dm.dialect(), field, edtKey->text(), trvClass->selectedSubtreeIds());
    // A failed probe leaves a form of the search that still lists the right
    // records (reading every one where the index cannot be read).
    (void)MasterData::Chooser::fitToMatchCount(m_dm, list);
    m_model->setSource(list.source);
    m_model->setFilter(list.filter);
    // The clicked title's order stays through searches (setSource starts a new statement).
    if (m_orderColumn >= 0)
        m_model->sort(m_orderColumn, m_orderDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    m_model->reload(); // a failure is shown through loadFailed
    listed();
}

// A non-empty list makes row 0 current, which reaches rowChanged through the selection model. An
// empty list calls rowChanged with an empty map.
void TfrmMasterChooser::listed()
{
    if (m_model->rowCount() > 0) {
        gdGrid->setCurrentIndex(m_model->index(0, 0)); // rowChanged() through currentRowChanged
    } else {
        rowChanged({}); // no current record any more
    }
    showCount();
}

void TfrmMasterChooser::showCount()
{
    // While the model can fetch more, the label shows a partial count; otherwise it shows the
    // total.
    const int n = m_model->rowCount();
    lbCount->setText(m_model->canFetchMore({}) ? QStringLiteral("前 %1 条，向下滚动显示更多").arg(n)
                                               : QStringLiteral("共 %1 条").arg(n));
}

// Returns an empty map for an out-of-range row. Otherwise each model column's value is stored
// under its field name, hidden extras included.
QVariantMap TfrmMasterChooser::row(int i) const
{
    QVariantMap out;
    if (i < 0 || i >= m_model->rowCount())
        return out;
    for (int c = 0; c < m_fields.size(); ++c)
        out.insert(m_fields.at(c), m_model->value(i, c));
    return out;
}

void TfrmMasterChooser::setColumnShown(const QString &field, bool shown)
{
    const int i = columnOf(field);
    if (i < 0)
        return;
    // Remembers the width before hiding, so that saveLayout can store it for the hidden column.
    if (!shown && !gdGrid->isColumnHidden(i))
        m_widths[i] = gdGrid->columnWidth(i);
    gdGrid->setColumnHidden(i, !shown);
}

int TfrmMasterChooser::rowCount() const
{
    return m_model->rowCount();
}

// Gathers the selected rows in ascending order, or the current row when nothing is selected. Rows
// at or past the model's count are dropped.
QList<QVariantMap> TfrmMasterChooser::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : gdGrid->selectionModel()->selectedRows())
        rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && gdGrid->currentIndex().isValid())
        rows.append(gdGrid->currentIndex().row());
    QList<QVariantMap> out;
    for (int r : rows)
        if (r < m_model->rowCount())
            out.append(row(r));
    return out;
}

void TfrmMasterChooser::btnSelectClick()
{
    // Without a valid current row, the spec's empty message is shown. The dialog is accepted only
    // when picked() accepts the row's map.
    const int r = gdGrid->currentIndex().isValid() ? gdGrid->currentIndex().row() : -1;
    if (r < 0 || r >= m_model->rowCount()) {
        ShowWarning(m_spec.emptyMessage);
        return;
    }
    if (picked(row(r)))
        accept();
}

bool TfrmMasterChooser::findable()
{
    // The field list, when present, must have a non-blank choice, and the key must be non-blank.
    // Each failure warns and moves focus to the offending control.
    if (cbbField && cbbField->currentText().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请选择一个查询字段。"));
        cbbField->setFocus();
        return false;
    }
    if (edtKey->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("请输入查询关键字。"));
        edtKey->setFocus();
        return false;
    }
    return true;
}

void TfrmMasterChooser::btnFindClick()
{
    if (!findable())
        return;
    refresh();
    gdGrid->setFocus();
}

void TfrmMasterChooser::btnOutClick()
{
    reject();
}

// Calls cleared() before the base reject, so closing through the out button or a cancel runs it
// first.
void TfrmMasterChooser::reject()
{
    cleared();
    TfrmBase::reject();
}

void TfrmMasterChooser::btnAddClick()
{
    // Does nothing when no add dialog exists or adding is disabled. The list is queried again
    // after the add dialog returns.
    if (!addDialog || !btnAdd->isEnabled())
        return;
    addDialog(this);
    // The list keeps its filter: records not in use stay out of it.
    refresh();
}

bool TfrmMasterChooser::eventFilter(QObject *watched, QEvent *event)
{
    // Down arrow in the key line: on to the grid.
    if (watched == edtKey && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
        gdGrid->setFocus();
        // When no row is current yet, the first row is taken so that the arrow lands on a record.
        if (!gdGrid->currentIndex().isValid() && m_model->rowCount() > 0)
            gdGrid->setCurrentIndex(m_model->index(0, 0));
        return true;
    }
    return TfrmBase::eventFilter(watched, event);
}

// Enter in the key line lists the matches after passing findable(), when a find button exists. A
// non-blank key that yields exactly one row, with nothing more to fetch, selects it at once. For
// example, a scanned code matching one record closes the dialog through picked(). Two or more rows
// move focus to the grid.
bool TfrmMasterChooser::enterPressed(QWidget *focus)
{
    if (focus == edtKey) {
        if (btnFind && !findable())
            return true;
        refresh();
        // A key that finds exactly one record (a scanned barcode, a whole
        // code) takes it at once; otherwise on to the grid to choose.
        if (!edtKey->text().trimmed().isEmpty() && m_model->rowCount() == 1 && !m_model->canFetchMore({})) {
            btnSelectClick();
            return true;
        }
        gdGrid->setFocus();
        return true;
    }
    // Enter on the grid selects the current row and then picks it. Enter on the field list moves
    // on to the key line.
    if (focus == gdGrid) {
        if (gdGrid->currentIndex().isValid())
            gdGrid->selectRow(gdGrid->currentIndex().row());
        btnSelectClick();
        return true;
    }
    if (cbbField && focus == cbbField) {
        edtKey->setFocus();
        return true;
    }
    return TfrmBase::enterPressed(focus);
}
