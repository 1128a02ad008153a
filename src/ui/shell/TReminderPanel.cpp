/*
 * Builds the reminder panel, a fixed table of captions and count links. Clicking a count emits
 * openItem with its row's menu item, and setCounts fills the counts by row. Showing it is an
 * animation: slideIn resets the height to 0, shows the panel and starts the timer. Each tick adds
 * Step to the height and re-places the panel until the height passes MaxHeight, and hidePanel
 * stops the timer and collapses it. The refresh and no-more buttons only emit signals for the
 * owner to act on.
 */
#include "ui/shell/TReminderPanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ReminderCounts;

const QList<TReminderPanel::Row> &TReminderPanel::rows()
{
    // Built once. The row order is the index of the count labels (lbCount<i>, m_counts[i]), which
    // setCounts relies on.
    static const QList<Row> all = {
        {"待审核销售单", SXCHNotAudited, "mmSXCH"}, {"待审核销退单", SXTHNotAudited, "mmSXTH"},
        {"待结算销售单", SXCHNotSettled, "mmSXCH"}, {"待结算销退单", SXTHNotSettled, "mmSXTH"},
        {"待审核采购单", CKJHNotAudited, "mmCKJH"}, {"待审核退货单", CKTHNotAudited, "mmCKTH"},
        {"待结算采购单", CKJHNotSettled, "mmCKJH"}, {"待结算退货单", CKTHNotSettled, "mmCKTH"},
        {"待审核入库单", SPRKNotAudited, "mmRKDJ"}, {"待审核出库单", SPCKNotAudited, "mmCKDJ"},
        {"待审核盘点单", KCPDNotAudited, "mmKCPD"}, {"待审核收款单", SXSKNotAudited, "mmSXSK"},
        {"待审核付款单", JHFKNotAudited, "mmCKFK"}, {"待审核调拨单", CKDBNotAudited, "mmCKDB"},
        {"待审核订销单", SXCHDNotAudited, "mmSXDH"}, {"待审核订购单", CKJHDNotAudited, "mmCKDH"},
    };
    return all;
}

TReminderPanel::TReminderPanel(QWidget *window) : QFrame(window)
{
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral(
        "#Panel1 { background: #fffdf2; border: 1px solid #3a6ea5; }"
        "#pnlTipTitle { background: #3a6ea5; }"
        "#lbTipTitle { color: white; font-weight: bold; }"
        "#btnTipClose { color: white; border: none; font-weight: bold; }"
        "QLabel[tipCount=\"true\"] a { color: #c0392b; }"));

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("pnlTipTitle"));
    titleBar->setAttribute(Qt::WA_StyledBackground);
    auto *title = new QLabel(QStringLiteral("系统提醒"), titleBar);
    title->setObjectName(QStringLiteral("lbTipTitle"));
    auto *x = new QToolButton(titleBar);
    x->setObjectName(QStringLiteral("btnTipClose"));
    x->setText(QStringLiteral("X"));
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(8, 2, 2, 2);
    titleLayout->addWidget(title, 1);
    titleLayout->addWidget(x);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(10, 6, 10, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Rounds up, so the 16 rows split into two caption/count column pairs of 8. Row i=10 goes to
    // grid row 10 % 8 = 2, caption column (10 / 8) * 2 = 2, count column 3.
    const int half = int(rows().size() + 1) / 2;
    for (int i = 0; i < rows().size(); ++i) {
        const Row &row = rows()[i];
        auto *caption = new QLabel(QString::fromUtf8(row.caption) + QStringLiteral("："), this);
        auto *count = new QLabel(this);
        count->setObjectName(QStringLiteral("lbCount%1").arg(i));
        count->setProperty("tipCount", true);
        // Rich text makes the count a link. linkActivated ignores the href and opens the row's
        // item.
        count->setTextFormat(Qt::RichText);
        count->setCursor(Qt::PointingHandCursor);
        const QString item = QString::fromLatin1(row.menuItem);
        connect(count, &QLabel::linkActivated, this, [this, item] { emit openItem(item); });
        m_counts.append(count);
        const int r = i % half;
        const int c = (i / half) * 2;
        grid->addWidget(caption, r, c);
        grid->addWidget(count, r, c + 1);
    }

    auto *refresh = new QPushButton(QStringLiteral("刷新"), this);
    refresh->setObjectName(QStringLiteral("btnTipRefresh"));
    auto *noMore = new QPushButton(QStringLiteral("不再提醒"), this);
    noMore->setObjectName(QStringLiteral("btnTipNoMore"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 0, 10, 6);
    buttons->addStretch(1);
    buttons->addWidget(refresh);
    buttons->addWidget(noMore);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(titleBar);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TReminderPanel::tick);
    connect(x, &QToolButton::clicked, this, &TReminderPanel::hidePanel);
    connect(refresh, &QPushButton::clicked, this, &TReminderPanel::refreshRequested);
    connect(noMore, &QPushButton::clicked, this, &TReminderPanel::noMoreRequested);

    // At least 330 px wide, more if the contents need it.
    setFixedWidth(qMax(330, sizeHint().width()));
    // Starts collapsed and hidden until slideIn.
    hidePanel();
}

void TReminderPanel::setCounts(const ReminderCounts::Counts &counts)
{
    // Relies on the constructor having made one label per row. Each row reads its own count index
    // from `counts`.
    for (int i = 0; i < rows().size(); ++i)
        m_counts[i]->setText(QStringLiteral("<a href=\"open\">%1</a>笔").arg(counts[rows()[i].count]));
}

void TReminderPanel::hidePanel()
{
    m_timer->stop();
    // Height 0 so the next slideIn grows from zero.
    setFixedHeight(0);
    hide();
}

void TReminderPanel::slideIn()
{
    setFixedHeight(0);
    place();
    show();
    // Keeps a floating panel above the pages it overlaps.
    raise();
    m_timer->start();
}

bool TReminderPanel::isSliding() const { return m_timer->isActive(); }

void TReminderPanel::place()
{
    // In a layout (the main window's client column) the layout places it.
    QWidget *window = parentWidget();
    // No parent, or a panel managed by the parent's layout, is left where it is.
    if (!window || (window->layout() && window->layout()->indexOf(this) >= 0))
        return;
    int statusHeight = 0;
    if (auto *main = qobject_cast<QMainWindow *>(window); main && main->statusBar())
        statusHeight = main->statusBar()->height();
    // Right edge 20 px in from the window's right edge, bottom 8 px above the status bar (or the
    // window bottom if there is none).
    move(window->width() - width() - 20, window->height() - height() - statusHeight - 8);
}

void TReminderPanel::tick()
{
    // The check uses <=, so the height grows 0, 10, …, 250, 260 and stops on the next tick at 260:
    // 26 growth ticks of 80 ms, about 2.1 s.
    if (height() <= MaxHeight) {
        setFixedHeight(height() + Step);
        place();
        return;
    }
    m_timer->stop();
}
