/*
 * Provides the read-only, single-row table used by list pages, together with a footer widget that
 * paints the model's sums under each visible column. The footer is a child of the grid's parent
 * and goes below the grid through withFooter(). Header resizes and moves, horizontal scrolling,
 * and the model's totalsChanged and modelReset signals all repaint it. A header click sorts the
 * model, and after each reset or layout change the header indicator is set back from the model's
 * own order with the header's signals blocked. The find keys search the model starting from the
 * current row.
 */
#include "ui/framework/ListGrid.h"

#include "data/models/ListModel.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/TfrmFind.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The sums row under the rows, aligned with the columns as they are shown.
class GridFooter : public QWidget
{
public:
    // The footer's parent is the grid's parent, not the grid, so it can sit beside the grid in a
    // layout. For that reason the grid's destructor deletes it explicitly.
    explicit GridFooter(ListGrid *grid) : QWidget(grid->parentWidget()), m_grid(grid)
    {
        setObjectName(QStringLiteral("DBGridFooter"));
        setAutoFillBackground(true);
    }

    QSize sizeHint() const override { return {100, m_grid->footerHeight()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QPalette pal = m_grid->palette();
        p.fillRect(rect(), pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        QHeaderView *h = m_grid->horizontalHeader();
        if (!m_grid->model())
            return;
        p.setFont(m_grid->font());
        // Columns as the grid's viewport shows them, in this widget's coordinates.
        const int dx = m_grid->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            if (h->isSectionHidden(logical))
                continue;
            const int x = h->sectionViewportPosition(logical) + dx;
            const int w = h->sectionSize(logical);
            // Cells lying wholly left or right of the footer are skipped.
            if (x + w < 0 || x > width())
                continue;
            const QRect cell(x, 1, w, height() - 1);
            p.setPen(pal.color(QPalette::Mid));
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QString text = m_grid->footerText(logical);
            if (text.isEmpty())
                continue;
            // Text is right-aligned in sum columns and left-aligned in every other column.
            const bool numeric = m_grid->m_model && m_grid->m_model->isSumColumn(logical);
            p.setPen(pal.color(QPalette::ButtonText));
            QFont f = m_grid->font();
            f.setBold(true);
            p.setFont(f);
            p.drawText(cell.adjusted(4, 0, -4, 0), (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            p.setFont(m_grid->font());
        }
    }

private:
    ListGrid *m_grid;
};

ListGrid::ListGrid(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("DBGrid"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setContextMenuPolicy(Qt::CustomContextMenu);
    QPalette pal = palette();
    pal.setColor(QPalette::AlternateBase, QColor(0xEE, 0xF4, 0xFB));
    pal.setColor(QPalette::Highlight, QColor(0x3A, 0x6E, 0xA5));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(pal);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    // -1 shows no sort indicator until the model reports an order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->hide();
    setShowGrid(true);
    m_footer = new GridFooter(this);
    m_footer->setFixedHeight(footerHeight());
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    // A header click sorts the model. A cleared indicator, column -1, is ignored.
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
        if (m_model && column >= 0)
            m_model->sort(column, order);
    });
    // Also sets the row height and the footer height from the font.
    setFontSize(9);

    // Keys of the grid itself: with two grids on a page (or pages side by
    // side in the main window) each finds in its own rows.
    const auto gridAction = [this](const QString &text, const char *name, const QKeySequence &key) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        // The shortcut only fires while focus is inside this grid, so two grids on one page never
        // both react to a key.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    m_findAction = gridAction(QStringLiteral("查找..."), "actFind", QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(m_findAction, &QAction::triggered, this, &ListGrid::openFind);
    connect(gridAction(QStringLiteral("查找下一个"), "actFindNext", QKeySequence(Qt::Key_F3)), &QAction::triggered, this,
            [this] { repeatFind(true); });
    connect(gridAction(QStringLiteral("查找上一个"), "actFindPrior", QKeySequence(Qt::SHIFT | Qt::Key_F3)),
            &QAction::triggered, this, [this] { repeatFind(false); });
}

QString ListGrid::notFoundMessage(const QString &text)
{
    return QStringLiteral("未找到包含“%1”的记录。").arg(text);
}

void ListGrid::openFind()
{
    if (!m_model)
        return;
    TfrmFind dialog(this, this);
    dialog.exec();
}

void ListGrid::repeatFind(bool forward)
{
    // F3 or Shift+F3 with no earlier search text opens the find dialog instead.
    if (m_findText.isEmpty())
        openFind();
    else
        findText(m_findText, m_findColumn, forward);
}

ListGrid::FindResult ListGrid::findText(const QString &text, int column, bool forward)
{
    if (!m_model || text.isEmpty())
        return FindResult::NotFound;
    m_findText = text;
    m_findColumn = column;
    // Column -1 searches all visible columns in their shown order.
    const QList<int> columns = column >= 0 ? QList<int>{column} : visibleColumnsInOrder();
    const int from = currentRow();
    Status error;
    // The search starts at the current row, which is -1 when there is none. A failed status shows
    // an error and returns Failed.
    const int row = m_model->findRow(columns, text, from, forward, &error);
    if (!error) {
        ShowError(QStringLiteral("查找失败，错误信息：") + error.error());
        return FindResult::Failed;
    }
    if (row < 0) {
        ShowInfo(notFoundMessage(text));
        return FindResult::NotFound;
    }
    setCurrentRow(row);
    // A match at or behind the start row counts as wrapped. For example, searching forward from
    // row 8 and finding row 3 returns Wrapped. A search from row -1 is never wrapped.
    const bool wrapped = from >= 0 && (forward ? row <= from : row >= from);
    return wrapped ? FindResult::Wrapped : FindResult::Found;
}

void ListGrid::setListModel(ListModel *model)
{
    m_model = model;
    setModel(model);
    connect(model, &ListModel::totalsChanged, m_footer, qOverload<>(&QWidget::update));
    connect(model, &QAbstractItemModel::modelReset, m_footer, qOverload<>(&QWidget::update));
    // The title shows the order the model has, also one the page set itself
    // or kept when a column does not sort.
    const auto showOrder = [this] {
        // Blocking the header's signals stops sortIndicatorChanged from sorting the model again
        // while the indicator is set back.
        const QSignalBlocker quiet(horizontalHeader());
        horizontalHeader()->setSortIndicator(m_model->sortColumn(), m_model->sortOrder());
    };
    connect(model, &QAbstractItemModel::modelReset, this, showOrder);
    // The model's busy(true) and busy(false) have to come in pairs, because each one sets or
    // restores an override cursor on the application-wide stack.
    connect(model, &ListModel::busy, this, [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    connect(model, &QAbstractItemModel::layoutChanged, this, showOrder);
    applyColumnDefaults();
}

void ListGrid::setFontSize(int points)
{
    QFont f = font();
    if (points > 0)
        f.setPointSize(points);
    setFont(f);
    horizontalHeader()->setFont(f);
    // Rows are the font height plus 8 pixels, and this height is also the minimum so that rows
    // cannot be made shorter.
    const int rowHeight = QFontMetrics(f).height() + 8;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    if (m_footer)
        m_footer->setFixedHeight(footerHeight());
}

void ListGrid::setFooterVisible(bool on)
{
    m_footerOn = on;
    m_footer->setVisible(on);
}

int ListGrid::footerHeight() const
{
    // A hidden footer reports height 0, and a shown one the font height plus 10 pixels.
    return m_footerOn ? QFontMetrics(font()).height() + 10 : 0;
}

void ListGrid::applyColumnDefaults()
{
    if (!m_model)
        return;
    const auto &cols = m_model->columns();
    for (int i = 0; i < cols.size(); ++i) {
        // A declared width of 0 or less becomes 100.
        setColumnWidth(i, cols.at(i).width > 0 ? cols.at(i).width : 100);
        setColumnHidden(i, !cols.at(i).visible);
    }
}

QList<int> ListGrid::visibleColumnsInOrder() const
{
    QList<int> out;
    const QHeaderView *h = horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            out.append(logical);
    }
    return out;
}

QString ListGrid::footerText(int column) const
{
    if (!m_model)
        return {};
    const QList<int> shown = visibleColumnsInOrder();
    // The first shown column gets the label "合计" unless it is itself a sum column. In that case
    // the model's sum stands there instead.
    if (!shown.isEmpty() && shown.first() == column && !m_model->isSumColumn(column))
        return QStringLiteral("合计");
    return m_model->footerText(column);
}

void ListGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // An empty model shows emptyText() centred over the viewport instead of rows.
    if (model() && model()->rowCount() == 0) {
        QPainter p(viewport());
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(viewport()->rect(), Qt::AlignCenter, emptyText());
    }
}

ListGrid::~ListGrid()
{
    // Deleted here because the grid is not the footer's parent.
    delete m_footer.data();
}

QWidget *ListGrid::footer() const
{
    return m_footer;
}

int ListGrid::currentRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListGrid::setCurrentRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // Keeps the current column when there is one. Otherwise it uses the first visible column, or 0
    // when none is visible.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0) {
        const QList<int> shown = visibleColumnsInOrder();
        column = shown.isEmpty() ? 0 : shown.first();
    }
    const QModelIndex i = model()->index(row, column);
    setCurrentIndex(i);
    scrollTo(i);
}

QWidget *ListGrid::withFooter()
{
    // The box takes the grid's parent, and the layout moves the grid and the footer into it. The
    // grid gets all the extra height, and the caller places the box.
    auto *box = new QWidget(parentWidget());
    box->setObjectName(objectName() + QStringLiteral("Box"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(this, 1);
    layout->addWidget(m_footer);
    return box;
}

void ListGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves the columns under the footer, so vertical scrolling does not
    // repaint it.
    if (dx)
        m_footer->update();
}
