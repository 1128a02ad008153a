/*
 * Lets the user compare the prices one goods and unit had in documents of one kind within a date
 * range, and take one of them. query fetches the rows through EntryLookups::recentPrices into
 * m_rows. fill redraws the grid from m_rows, and sortBy reorders m_rows before calling fill, so
 * grid row i always shows m_rows[i]. btnSelectClick copies the current row's price, discount and
 * discounted price into the public strings and accepts the dialog. Nothing is listed until query()
 * runs.
 */
#include "ui/documents/TfrmQueryPrice.h"

#include "data/Tdm.h"
#include "ui/common/MsgDialog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int SortableColumns = 4; // 单据编号, 业务日期, 经手人, 单价

} // namespace

// m_kind is a reference, so the kind passed in must outlive the dialog.
TfrmQueryPrice::TfrmQueryPrice(Tdm &dm, const DocumentKind &kind, QString spCode, QString unitCode, QWidget *parent)
    : TfrmBase(parent), m_dm(dm), m_kind(kind), m_spCode(std::move(spCode)), m_unitCode(std::move(unitCode))
{
    setObjectName(QStringLiteral("frmQueryPrice"));
    setWindowTitle(QStringLiteral("近期价格比较"));
    resize(560, 360);

    // The current month.
    const QDate today = QDate::currentDate();
    // dt1 and dt2 start at the first and last day of the current month, for example the 1st and
    // the 30th in a 30-day month.
    dt1 = new QDateEdit(QDate(today.year(), today.month(), 1), this);
    dt1->setObjectName(QStringLiteral("dt1"));
    dt2 = new QDateEdit(QDate(today.year(), today.month(), today.daysInMonth()), this);
    dt2->setObjectName(QStringLiteral("dt2"));
    for (QDateEdit *d : {dt1, dt2}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnQuery->setObjectName(QStringLiteral("btnQuery"));
    btnSelect = new QPushButton(QStringLiteral("选择价格"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // The buttons are not auto-default, so Enter in a date edit does not press whichever button
    // last had focus.
    for (QPushButton *b : {btnQuery, btnSelect})
        b->setAutoDefault(false);

    auto *bar = new QHBoxLayout;
    auto *l1 = new QLabel(QStringLiteral("开始日期"), this);
    l1->setBuddy(dt1);
    auto *l2 = new QLabel(QStringLiteral("结束日期"), this);
    l2->setBuddy(dt2);
    bar->addWidget(l1);
    bar->addWidget(dt1);
    bar->addWidget(l2);
    bar->addWidget(dt2);
    bar->addWidget(btnQuery);
    bar->addStretch(1);
    bar->addWidget(btnSelect);

    DBGrid = new QTableWidget(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setColumnCount(6);
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("单据编号"), QStringLiteral("业务日期"), QStringLiteral("经手人"),
                                       QStringLiteral("单价"), QStringLiteral("折扣"), QStringLiteral("折后价")});
    // The widths of the old 9-point grid, the number column no narrower than a number.
    const int widths[] = {120, 80, 80, 70, 40, 70};
    for (int c = 0; c < 6; ++c)
        DBGrid->setColumnWidth(c, widths[c]);
    // Column 0 then widens to a sample bill code's text width plus 16 pixels, but never below 120.
    DBGrid->setColumnWidth(0, qMax(120, DBGrid->fontMetrics().horizontalAdvance(QStringLiteral("SX.20260101-00000")) + 16));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setAlternatingRowColors(true);
    DBGrid->verticalHeader()->hide();
    DBGrid->verticalHeader()->setDefaultSectionSize(20);
    // Clickable titles feed sortBy, which sorts m_rows itself; the grid's own sorting stays off.
    DBGrid->horizontalHeader()->setSectionsClickable(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(DBGrid, 1);

    connect(btnQuery, &QPushButton::clicked, this, [this] { query(); });
    connect(btnSelect, &QPushButton::clicked, this, &TfrmQueryPrice::btnSelectClick);
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this] { btnSelectClick(); });
    connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TfrmQueryPrice::sortBy);
}

bool TfrmQueryPrice::query()
{
    auto r = EntryLookups::recentPrices(m_dm, m_kind, m_spCode, m_unitCode, dt1->date(), dt2->date());
    if (!r) {
        ShowInfo(QStringLiteral("查询近期价格失败：") + r.error());
        return false;
    }
    m_rows = r.value();
    // A new list forgets the sort, so the next title click sorts ascending.
    m_sortColumn = -1;
    fill();
    return true;
}

void TfrmQueryPrice::fill()
{
    const Settings &s = m_dm.settings();
    // Rows are rebuilt from scratch each time, so items left from a longer earlier list are
    // removed.
    DBGrid->clearContents();
    DBGrid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const EntryLookups::RecentPrice &p = m_rows.at(i);
        const QStringList cells = {p.billCode, p.dDate.toString(QStringLiteral("yyyy-MM-dd")), p.person,
                                   EntryLines::shown(p.price, s.priceFormat()), p.jk.toString(-1),
                                   EntryLines::shown(p.jkPrice, s.priceFormat())};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Columns 3–5 hold numbers and are right aligned.
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid->setItem(i, c, item);
        }
    }
    // The first row is selected, so pressing 选择价格 right after a query takes it.
    if (!m_rows.isEmpty())
        DBGrid->selectRow(0);
}

void TfrmQueryPrice::sortBy(int column)
{
    // Only the first four columns sort; clicks on the discount columns, or on any column of an
    // empty list, are ignored.
    if (column < 0 || column >= SortableColumns || m_rows.isEmpty())
        return;
    // Clicking the sorted column again flips the direction, and another column starts ascending.
    // Example: clicking 单价 twice gives descending, then clicking 经手人 gives ascending.
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    // -1, 0, 1 as a is before, with or after b in the column.
    auto order = [column](const EntryLookups::RecentPrice &a, const EntryLookups::RecentPrice &b) {
        switch (column) {
        case 0: return a.billCode.compare(b.billCode);
        case 1: return a.dDate < b.dDate ? -1 : (b.dDate < a.dDate ? 1 : 0);
        // Names compare by locale, and bill codes by plain code-unit order.
        case 2: return a.person.localeAwareCompare(b.person);
        default: return a.price < b.price ? -1 : (b.price < a.price ? 1 : 0);
        }
    };
    const bool desc = m_descending;
    // The sort is stable, so tied rows keep the order of the previous sort. Sorting by 经手人 and
    // then by 业务日期 leaves the rows of each date ordered by person.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto &a, const auto &b) {
        const int c = order(a, b);
        // Equal rows return false in both directions, which keeps the comparison a strict
        // ordering.
        return desc ? c > 0 : c < 0;
    });
    fill();
    // The indicator appears only after a sort, on the sorted column.
    DBGrid->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid->horizontalHeader()->setSortIndicator(column, desc ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TfrmQueryPrice::btnSelectClick()
{
    // Grid row r is m_rows[r], because fill writes the rows in list order.
    const int r = DBGrid->currentRow();
    // An empty list or no current row only shows a message and leaves the dialog open.
    if (m_rows.isEmpty() || r < 0 || r >= m_rows.size()) {
        ShowInfo(QStringLiteral("没有数据可选择。"));
        return;
    }
    const EntryLookups::RecentPrice &p = m_rows.at(r);
    // The values are copied only on a valid pick, so the strings stay empty when the dialog is
    // cancelled.
    FstrPrice = p.price.toString(-1);
    FJK = p.jk.toString(-1);
    FJKPrice = p.jkPrice.toString(-1);
    accept();
}
