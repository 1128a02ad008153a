/*
 * Lets the user choose an order and the order lines to take into a document. The upper ListGrid
 * lists the open orders through a ListModel whose source OrderLookups builds from BillFlag and
 * FCusCode. The lower QTableWidget lists the lines of the current order, with a tick in column 0.
 * Any change of current order calls loadLines, which refills m_lines and the lower grid, and ticks
 * the user changes are copied back into m_lines so checkedLines follows them. The first show
 * restores both grids' saved layouts and lists the orders, and done saves both layouts on every
 * close.
 */
#include "ui/documents/TfrmSelectDBill.h"

#include "data/Tdm.h"
#include "data/gridlayout/GridLayout.h"
#include "data/models/ListModel.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/GridLayoutAdapter.h"
#include "ui/framework/ListGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One column of the lower grid. Its index in DetailColumns is the grid's logical column, so entry
// 0 must stay the tick column that loadLines, setChecked and the itemChanged handler treat as
// column 0.
struct DetailColumn
{
    const char *field; // the key of the saved layout
    const char *caption;
    int width;
};

// The lower grid: the tick, then the order line.
constexpr DetailColumn DetailColumns[] = {
    {"CheckedSp", "选择", 40},  {"SpCode", "商品编码", 85},  {"SpName", "商品名称", 130}, {"SpColor", "颜色", 50},
    {"SpKg", "规格型号", 80},   {"SpDW", "单位", 45},        {"SpPrice", "单价", 70},      {"SpQty", "订货数量", 70},
    {"SpDHQty", "到货数量", 70}, {"SpMoney", "金额", 80},     {"JK", "折扣", 50},           {"JKPrice", "折后价", 70},
    {"SpNote", "备注", 120}};

// Thirteen entries. This is the lower grid's column count and the bound used when a logical
// section is mapped back to a field.
constexpr int DetailCount = int(std::size(DetailColumns));

// Maps a saved field key to its logical column, ignoring case: "spcode" gives 1. A key not in
// DetailColumns gives -1, and loadDetailLayout skips it.
int detailColumn(const QString &field)
{
    for (int i = 0; i < DetailCount; ++i)
        if (field.compare(QLatin1String(DetailColumns[i].field), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

TfrmSelectDBill::TfrmSelectDBill(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmSelectDBill"));
    setWindowTitle(QStringLiteral("订单选择"));
    setSizeGripEnabled(true);
    resize(1090, 540);

    DBGrid = new ListGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    m_orders = new ListModel(dm, this);
    m_orders->setColumns(OrderLookups::openOrderColumns());
    DBGrid->setListModel(m_orders);
    DBGrid->setFontSize(dm.settings().FontSize);
    DBGrid->setFooterVisible(false);

    DBGridDetail = new QTableWidget(this);
    DBGridDetail->setObjectName(QStringLiteral("DBGridDetail"));
    DBGridDetail->setColumnCount(DetailCount);
    for (int c = 0; c < DetailCount; ++c) {
        DBGridDetail->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf8(DetailColumns[c].caption)));
        DBGridDetail->setColumnWidth(c, DetailColumns[c].width);
    }
    DBGridDetail->horizontalHeader()->setSectionsMovable(true);
    DBGridDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridDetail->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridDetail->setAlternatingRowColors(true);
    DBGridDetail->verticalHeader()->hide();
    // Comes after setFontSize on DBGrid, so the lower grid copies the upper grid's row height and
    // font as the settings left them.
    DBGridDetail->verticalHeader()->setDefaultSectionSize(DBGrid->verticalHeader()->defaultSectionSize());
    DBGridDetail->setFont(DBGrid->font());

    btnSelect = new QPushButton(QStringLiteral("确定(&S)"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // Keeps this button from becoming the dialog's default, so Enter pressed in a grid does not
    // confirm through it.
    btnSelect->setAutoDefault(false);
    btnSelect->setMinimumWidth(90);

    auto *upper = new QWidget(this);
    auto *ul = new QVBoxLayout(upper);
    ul->setContentsMargins(0, 0, 0, 0);
    ul->addWidget(new QLabel(QStringLiteral("订单（单击订单显示其未到货的商品明细）"), upper));
    ul->addWidget(DBGrid, 1);
    auto *lower = new QWidget(this);
    auto *ll = new QVBoxLayout(lower);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(QStringLiteral("订单商品明细（取消勾选的商品不会调入单据）"), lower));
    ll->addWidget(DBGridDetail, 1);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(upper);
    split->addWidget(lower);
    split->setSizes({230, 250});

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSelect);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // Each change of current order rebuilds the lower grid, so m_lines always belongs to the order
    // that orderCode() returns.
    connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { loadLines(); });
    // Listed again (shown, sorted): the first order is current and its lines show.
    connect(m_orders, &QAbstractItemModel::modelReset, this, [this] {
        // With rows, making row 0 current fires currentRowChanged, which loads its lines. With
        // none there is no row change, so loadLines is called directly to empty the lower grid.
        if (m_orders->rowCount() > 0)
            DBGrid->setCurrentIndex(m_orders->index(0, 0));
        else
            loadLines();
    });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { btnSelectClick(); });
    connect(DBGridDetail, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column != 0) // a double click on the tick only ticks
            btnSelectClick();
    });
    // loadLines blocks this grid's signals while filling it, so only user clicks and setChecked
    // reach here. The row bound skips items that have no entry in m_lines.
    connect(DBGridDetail, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == 0 && item->row() < m_lines.size())
            m_lines[item->row()].checked = item->checkState() == Qt::Checked;
    });
    connect(btnSelect, &QPushButton::clicked, this, &TfrmSelectDBill::btnSelectClick);
}

void TfrmSelectDBill::showEvent(QShowEvent *event)
{
    TfrmBase::showEvent(event);
    // Layouts and the first listing happen on the first show only, so a dialog shown again keeps
    // its list and ticks.
    if (m_shown)
        return;
    m_shown = true;
    // The upper layout is restored before refresh, and refresh resets the model, which selects the
    // first order and loads its lines.
    GridLayoutAdapter::GetDBGridCol(m_dm, objectName(), DBGrid);
    loadDetailLayout();
    refresh();
    DBGrid->setFocus();
}

void TfrmSelectDBill::done(int result)
{
    // Both layouts are saved on every close, accepted or not, before the base class ends the
    // dialog.
    GridLayoutAdapter::SaveDBGridCol(m_dm, objectName(), DBGrid);
    saveDetailLayout();
    TfrmBase::done(result);
}

QString TfrmSelectDBill::detailLayoutName() const
{
    // For example, the form name "frmSelectDBill" gives "frmSelectDBill_2".
    return objectName() + QStringLiteral("_2");
}

void TfrmSelectDBill::loadDetailLayout()
{
    // Without a saved layout the declared widths stand.
    const QString path = GridLayout::filePath(m_dm.appState().AppPath, detailLayoutName());
    if (path.isEmpty() || !GridLayout::load(path))
        return;
    QStringList fields;
    for (const DetailColumn &c : DetailColumns)
        fields.append(QLatin1String(c.field));
    QHeaderView *h = DBGridDetail->horizontalHeader();
    int target = 0;
    // Saved fields are taken in saved order. Each known field is moved to the next visual slot;
    // target counts only the fields that were found and is capped at the last section. A positive
    // saved width is applied. Saved SpName then CheckedSp puts SpName at visual 0 and the tick at
    // visual 1.
    for (const GridColumnLayout &c : m_dm.GetDBGridCol(detailLayoutName(), fields)) {
        const int logical = detailColumn(c.field);
        if (logical < 0)
            continue;
        h->moveSection(h->visualIndex(logical), qMin(target++, h->count() - 1));
        if (c.width > 0)
            h->resizeSection(logical, c.width);
    }
}

void TfrmSelectDBill::saveDetailLayout()
{
    const QHeaderView *h = DBGridDetail->horizontalHeader();
    QList<GridColumnLayout> out;
    // Walks the visual positions, so the list records the order the user sees, each entry with its
    // field key and the width of its logical section.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (logical >= 0 && logical < DetailCount)
            out.append({QLatin1String(DetailColumns[logical].field), h->sectionSize(logical), true});
    }
    m_dm.SaveDBGridCol(detailLayoutName(), out); // a layout that cannot be written is not worth a message
}

void TfrmSelectDBill::refresh()
{
    // BillFlag and FCusCode must be set before the form is shown. An unknown BillFlag gives no
    // source and an error naming the flag, and the list is left as it was.
    const auto source = OrderLookups::openOrdersSource(BillFlag, FCusCode);
    if (!source) {
        ShowError(QStringLiteral("订单种类无效：%1").arg(BillFlag));
        return;
    }
    m_orders->setSource(*source);
    // A successful reload resets the model, and the modelReset handler then makes the first order
    // current.
    if (Status s = m_orders->reload(); !s)
        ShowError(s.error());
}

int TfrmSelectDBill::orderCount() const
{
    return m_orders->rowCount();
}

QString TfrmSelectDBill::orderCode() const
{
    const QModelIndex i = DBGrid->currentIndex();
    if (!i.isValid())
        return {};
    // An empty code, from no current index, is how loadLines and btnSelectClick tell that no order
    // is chosen.
    return m_orders->value(i.row(), QStringLiteral("BillCode")).toString().trimmed();
}

QList<OrderLookups::OrderLine> TfrmSelectDBill::orderLines() const
{
    return m_lines;
}

QList<OrderLookups::OrderLine> TfrmSelectDBill::checkedLines() const
{
    QList<OrderLookups::OrderLine> out;
    // Ticks are read from m_lines, not the grid; the itemChanged handler keeps the two in step.
    for (const OrderLookups::OrderLine &l : m_lines)
        if (l.checked)
            out.append(l);
    return out;
}

void TfrmSelectDBill::setChecked(int line, bool checked)
{
    // Goes through the grid item, so itemChanged updates m_lines just as a user click would. A row
    // with no item is ignored.
    if (QTableWidgetItem *item = DBGridDetail->item(line, 0))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmSelectDBill::loadLines()
{
    // Blocked so that setting each line's starting tick does not run the itemChanged handler. The
    // grid is cleared first, so no current order or a failed lookup leaves it empty.
    const QSignalBlocker block(DBGridDetail);
    m_lines.clear();
    DBGridDetail->setRowCount(0);
    const QString code = orderCode();
    if (code.isEmpty())
        return;
    auto lines = OrderLookups::openLines(m_dm, BillFlag, code);
    if (!lines) {
        ShowError(lines.error());
        return;
    }
    m_lines = lines.value();
    const Settings &s = m_dm.settings();
    DBGridDetail->setRowCount(int(m_lines.size()));
    for (int r = 0; r < m_lines.size(); ++r) {
        const OrderLookups::OrderLine &l = m_lines.at(r);
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(l.checked ? Qt::Checked : Qt::Unchecked);
        DBGridDetail->setItem(r, 0, tick);
        const QStringList cells = {l.spCode,
                                   l.spName,
                                   l.spColor,
                                   l.spKg,
                                   l.spDw,
                                   s.priceFormat().format(l.spPrice),
                                   s.countFormat().format(l.spQty),
                                   s.countFormat().format(l.spDHQty),
                                   s.moneyFormat().format(l.spMoney),
                                   l.jk.toString(-1),
                                   s.priceFormat().format(l.jkPrice),
                                   l.spNote};
        // cells follows DetailColumns from column 1 on, so cell c goes into column c + 1. Cells 5
        // to 10 are the price, the two quantities, the money, the discount and the discounted
        // price, and they are right-aligned.
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c >= 5 && c <= 10)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGridDetail->setItem(r, c + 1, item);
        }
    }
}

void TfrmSelectDBill::btnSelectClick()
{
    // Checks run in order: an order must be listed and current, then at least one line must be
    // ticked. Only then is FIsSelect set before accept, so callers read it together with
    // checkedLines.
    if (orderCount() == 0 || orderCode().isEmpty()) {
        ShowWarning(QStringLiteral("没有订单信息。"));
        return;
    }
    if (checkedLines().isEmpty()) {
        ShowWarning(QStringLiteral("请选择订单的商品明细。"));
        return;
    }
    FIsSelect = true;
    accept();
}
