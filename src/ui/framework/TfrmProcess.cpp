/*
 * A modal wait window for long steps, centred on the primary screen and painted by showNow()
 * before the step begins. At first it shows only its text; the first setProgress() call also shows
 * the bar and the "取消" button. Cancelling only sets a flag that the running step must poll through
 * cancelled(). The window refuses to close, so it goes away only when its owner hides or deletes
 * it.
 */
#include "ui/framework/TfrmProcess.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TfrmProcess::TfrmProcess(const QString &text, QWidget *parent) : TfrmBase(parent)
{
    setObjectName(QStringLiteral("frmProcess"));
    setWindowTitle(QStringLiteral("下载数据"));
    // Without Qt::WindowCloseButtonHint the title bar gets no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_bar->hide();
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->hide();
    // Disabling the button makes a second click, or a later Escape (which checks isEnabled), do
    // nothing more; the step keeps running until it reads cancelled().
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancelled = true;
        m_cancel->setEnabled(false);
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void TfrmProcess::setText(const QString &text)
{
    m_label->setText(text);
}

void TfrmProcess::setProgress(qint64 done, qint64 total)
{
    m_bar->show();
    m_cancel->show();
    // Progress bars count in int: scale big totals.
    const int scale = total > 1000000 ? 1000 : 1;
    // Example: total 5,000,000 and done 2,500,000 give scale 1000, range 0..5000 and value 2500,
    // while the text still shows "2500000 / 5000000". A total of 0 still gets a range of 0..1.
    m_bar->setRange(0, int(qMax<qint64>(1, total / scale)));
    m_bar->setValue(int(done / scale));
    m_bar->setFormat(QStringLiteral("%1 / %2").arg(done).arg(total));
}

void TfrmProcess::showNow()
{
    adjustSize();
    // With no primary screen the window keeps its default position.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    raise();
    // Lets the window paint before the caller blocks, without handling clicks or keys meant for
    // other windows in the meantime.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmProcess::closeEvent(QCloseEvent *event)
{
    // No close box: it goes when the step ends.
    event->ignore();
}

void TfrmProcess::keyPressEvent(QKeyEvent *event)
{
    // Escape asks a counting step to stop, as "取消" does; the wait window
    // itself stays until its step ends.
    if (event->key() == Qt::Key_Escape) {
        // Before setProgress() the button is hidden, so Escape is swallowed without effect.
        if (m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        event->accept();
        return;
    }
    TfrmBase::keyPressEvent(event);
}
