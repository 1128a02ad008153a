/*
 * Two pieces of the exit prompt. TfrmLayer is a translucent shade placed as a child over a widget,
 * which follows that widget's size. TfrmClose is a frameless dialog that records the choice (stay,
 * leave, or back up and leave) in m_choice before rejecting or accepting. Both accept paths share
 * accept(), so callers tell them apart by m_choice. Having no system frame, the dialog is dragged
 * by its title bar through an event filter.
 */
#include "ui/shell/TfrmClose.h"

#include "ui/framework/TfrmBaseInput.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfrmLayer::TfrmLayer(QWidget *cover) : QWidget(cover)
{
    setObjectName(QStringLiteral("frmLayer"));
    // Mouse events are kept, so clicks inside the shade land on it instead of the widgets
    // underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setGeometry(cover->rect());
    cover->installEventFilter(this);
    raise();
    show();
}

TfrmLayer *TfrmLayer::overMainWindow()
{
    QWidget *host = TfrmBaseInput::mainWindow();
    // Returns null when there is no main window or a layer is already its direct child, so only
    // one shade exists at a time.
    if (!host || host->findChild<QWidget *>(QStringLiteral("frmLayer"), Qt::FindDirectChildrenOnly))
        return nullptr;
    return new TfrmLayer(host);
}

void TfrmLayer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Black at alpha 80 of 255 darkens without hiding the window.
    p.fillRect(rect(), QColor(0, 0, 0, 80));
}

bool TfrmLayer::eventFilter(QObject *watched, QEvent *event)
{
    // Follows the covered widget's resizes so the shade always spans it.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

TfrmClose::TfrmClose(QWidget *parent, const QString &backupFolder) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmClose"));
    setWindowTitle(QStringLiteral("退出系统"));
    setStyleSheet(QStringLiteral(
        "#frmClose { background: #ffffff; border: 1px solid #3a6ea5; }"
        "#pnlTitle { background: #3a6ea5; }"
        "#lbTitle { color: white; font-weight: bold; }"
        "#btnX { color: white; border: none; font-weight: bold; }"
        "QPushButton { min-width: 96px; min-height: 30px; }"));

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("pnlTitle"));
    titleBar->installEventFilter(this);
    auto *title = new QLabel(QStringLiteral("退出系统"), titleBar);
    title->setObjectName(QStringLiteral("lbTitle"));
    auto *x = new QToolButton(titleBar);
    x->setObjectName(QStringLiteral("btnX"));
    x->setText(QStringLiteral("X"));
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(10, 4, 4, 4);
    titleLayout->addWidget(title, 1);
    titleLayout->addWidget(x);

    auto *text = new QLabel(QStringLiteral("请选择退出系统的方式："), this);
    auto *leave = new QPushButton(QStringLiteral("直接退出"), this);
    leave->setObjectName(QStringLiteral("btnExit"));
    auto *backup = new QPushButton(QStringLiteral("备份退出"), this);
    backup->setObjectName(QStringLiteral("btnBackup"));
    // Default button, so Enter chooses backup and exit.
    backup->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(backup);
    buttons->addWidget(leave);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 18);
    layout->addWidget(titleBar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(28, 16, 28, 10);
    body->addWidget(text);
    // The directory line appears only when a folder is given.
    if (!backupFolder.isEmpty()) {
        auto *where = new QLabel(QStringLiteral("备份目录：") + backupFolder, this);
        where->setObjectName(QStringLiteral("lbBackupDir"));
        where->setStyleSheet(QStringLiteral("color: #666666;"));
        where->setWordWrap(true);
        body->addWidget(where);
    }
    layout->addLayout(body);
    layout->addLayout(buttons);
    setMinimumSize(360, 170);

    connect(x, &QToolButton::clicked, this, [this] { m_choice = Stay; reject(); });
    connect(leave, &QPushButton::clicked, this, [this] { m_choice = Leave; accept(); });
    connect(backup, &QPushButton::clicked, this, [this] { m_choice = BackupAndLeave; accept(); });
}

bool TfrmClose::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Stores the cursor's offset from the dialog's top-left, so moves keep the grab point
        // under the cursor.
        m_dragOffset = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - frameGeometry().topLeft();
    } else if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() & Qt::LeftButton)
            move(me->globalPosition().toPoint() - m_dragOffset);
    }
    // Events are not consumed, so the title bar still receives them.
    return QDialog::eventFilter(watched, event);
}
