/*
 * Builds the frameless message box and the modal wrapper functions over it. The constructor lays
 * out a draggable title bar, the wrapped and selectable message and a button row whose buttons end
 * the dialog with accept, reject or done(Cancelled). keyPressEvent and the "X" button map Enter,
 * Escape and "X" onto those same three results. showEvent dims the main window with a layer that
 * the destructor deletes. Each free function builds a dialog on the stack, beeps, runs exec and
 * turns the result code into a bool or a YesNoCancel.
 */
#include "ui/common/MsgDialog.h"

#include "ui/shell/TfrmClose.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

// With no parent given, the dialog is owned by the window that is active at that moment, and it
// opens over that window.
TfrmMsgDialog::TfrmMsgDialog(const QString &message, const QString &title, bool withNo, QWidget *parent,
                             bool withCancel)
    : QDialog(parent ? parent : QApplication::activeWindow(), Qt::Dialog | Qt::FramelessWindowHint),
      m_withCancel(withCancel)
{
    setObjectName(QStringLiteral("TfrmMsgDialog"));
    setWindowTitle(title);
    // The selectors match the object names set below, so renaming a widget drops its styling.
    setStyleSheet(QStringLiteral(
        "#TfrmMsgDialog { background: #ffffff; border: 1px solid #3a6ea5; }"
        "#Panel1 { background: #3a6ea5; }"
        "#lbTitle { color: white; font-weight: bold; }"
        "#SpeedButton1 { color: white; border: none; font-weight: bold; }"
        "QPushButton { min-width: 72px; min-height: 26px; }"));

    auto *titleBar = new QWidget(this);
    titleBar->setObjectName(QStringLiteral("Panel1"));
    // The window has no system frame, so presses and moves on this panel go to eventFilter, which
    // drags the dialog.
    titleBar->installEventFilter(this);
    m_title = new QLabel(title, titleBar);
    m_title->setObjectName(QStringLiteral("lbTitle"));
    auto *close = new QToolButton(titleBar);
    close->setObjectName(QStringLiteral("SpeedButton1"));
    close->setText(QStringLiteral("X"));
    // With a "取消" button, "X" gives Cancelled like that button. Otherwise it rejects, the same
    // answer as "否".
    connect(close, &QToolButton::clicked, this, [this] { m_withCancel ? done(Cancelled) : reject(); });
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(10, 4, 4, 4);
    titleLayout->addWidget(m_title, 1);
    titleLayout->addWidget(close);

    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("lbMsg"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *ok = new QPushButton(QStringLiteral("是"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    if (withNo) {
        auto *no = new QPushButton(QStringLiteral("否"), this);
        no->setObjectName(QStringLiteral("btnCancel"));
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(no);
    }
    if (withCancel) {
        auto *cancel = new QPushButton(QStringLiteral("取消"), this);
        cancel->setObjectName(QStringLiteral("btnAbort"));
        connect(cancel, &QPushButton::clicked, this, [this] { done(Cancelled); });
        buttons->addWidget(cancel);
    }
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 12);
    layout->addWidget(titleBar);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 12, 24, 4);
    body->addWidget(m_message, 1);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // Size to the message: width + 120, height + 100, at least 399 x 187.
    const QFontMetrics fm(m_message->font());
    // The text is measured wrapped at 640 pixels. For example, a 300 x 40 message gives max(399,
    // 420) x max(187, 140) = 420 x 187.
    const QRect text = fm.boundingRect(QRect(0, 0, 640, 2000), Qt::TextWordWrap, message);
    resize(qMax(MinWidth, text.width() + 120), qMax(MinHeight, text.height() + 100));
    setMinimumSize(MinWidth, MinHeight);
    ok->setFocus();
}

TfrmMsgDialog::~TfrmMsgDialog()
{
    // m_layer is a QPointer, so it is null if the layer is already gone, and deleting null does
    // nothing.
    delete m_layer;
}

void TfrmMsgDialog::showEvent(QShowEvent *event)
{
    // The layer is created only on the first show, so showing the dialog again does not stack a
    // second dim layer.
    if (!m_layer)
        m_layer = TfrmLayer::overMainWindow();
    QDialog::showEvent(event);
}

void TfrmMsgDialog::keyPressEvent(QKeyEvent *event)
{
    // An Enter that reaches the dialog answers "是" whatever has the focus there.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // Without a cancel button, Escape falls through to QDialog, which rejects.
    if (event->key() == Qt::Key_Escape && m_withCancel) {
        done(Cancelled);
        return;
    }
    QDialog::keyPressEvent(event); // Escape rejects
}

bool TfrmMsgDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The offset of the press point from the window's top-left corner is remembered, so a
        // later move keeps that same point under the cursor.
        m_dragOffset = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - frameGeometry().topLeft();
    } else if (event->type() == QEvent::MouseMove) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->buttons() & Qt::LeftButton)
            move(me->globalPosition().toPoint() - m_dragOffset);
    }
    return QDialog::eventFilter(watched, event);
}

namespace {
bool run(const QString &message, const QString &title, bool withNo)
{
    TfrmMsgDialog dialog(message, title, withNo);
    // The beep sounds before exec blocks.
    QApplication::beep();
    return dialog.exec() == QDialog::Accepted;
}
} // namespace

void ShowInfo(const QString &message, const QString &title) { run(message, title, false); }
void ShowWarning(const QString &message, const QString &title) { run(message, title, false); }
void ShowError(const QString &message, const QString &title) { run(message, title, false); }
bool AskYesNo(const QString &message, const QString &title) { return run(message, title, true); }
void ShowNotice(const QString &message, const QString &title) { run(message, title, true); }

YesNoCancel AskYesNoCancel(const QString &message, const QString &title)
{
    TfrmMsgDialog dialog(message, title, true, nullptr, true);
    QApplication::beep();
    // exec returns 1 for accept, 0 for reject and 2 (Cancelled) for done(Cancelled), so the
    // default case is the cancel answer.
    switch (dialog.exec()) {
    case QDialog::Accepted: return YesNoCancel::Yes;
    case QDialog::Rejected: return YesNoCancel::No;
    default: return YesNoCancel::Cancel;
    }
}
