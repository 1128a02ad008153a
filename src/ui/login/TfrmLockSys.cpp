/*
 * Keeps the program locked until the operator's password is accepted or the operator confirms
 * leaving. Both ways out set m_allowClose first. While it is false, Escape (which reaches
 * reject()) and the window's close button are refused with a warning. exitRequested() tells
 * leaving, which ends Rejected, apart from unlocking, which ends Accepted.
 */
#include "ui/login/TfrmLockSys.h"

#include "data/Tdm.h"
#include "ui/common/MsgDialog.h"
#include "ui/login/OpFeedback.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLockSys::TfrmLockSys(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_service(dm)
{
    setObjectName(QStringLiteral("frmLockSys"));
    setWindowTitle(QStringLiteral("系统锁定"));
    auto *label = new QLabel(QStringLiteral("系统已锁定，请输入密码："), this);
    m_edtPWD = new QLineEdit(this);
    m_edtPWD->setObjectName(QStringLiteral("edtPWD"));
    m_edtPWD->setEchoMode(QLineEdit::Password);
    auto *unlockButton = new QPushButton(QStringLiteral("解锁"), this);
    unlockButton->setObjectName(QStringLiteral("BitBtn1"));
    auto *exitButton = new QPushButton(QStringLiteral("退出系统"), this);
    exitButton->setObjectName(QStringLiteral("BitBtn2"));
    // Without auto-default, Enter in the password box only fires returnPressed and does not also
    // press a button, which would run unlock a second time.
    unlockButton->setAutoDefault(false);
    exitButton->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(unlockButton);
    buttons->addWidget(exitButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 14);
    layout->addWidget(label);
    layout->addWidget(m_edtPWD);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    connect(m_edtPWD, &QLineEdit::returnPressed, this, &TfrmLockSys::unlock);
    connect(unlockButton, &QPushButton::clicked, this, &TfrmLockSys::unlock);
    connect(exitButton, &QPushButton::clicked, this, &TfrmLockSys::exitProgram);
    m_edtPWD->setFocus();
}

void TfrmLockSys::unlock()
{
    if (!showOpResult(this, m_service.unlock(m_edtPWD->text())))
        return;
    // The typed password does not stay in the box once unlocked; m_allowClose is set before
    // accept() so the guards in reject() and closeEvent() no longer hold the dialog.
    m_edtPWD->clear();
    m_allowClose = true;
    accept();
}

void TfrmLockSys::exitProgram()
{
    if (!AskYesNo(QStringLiteral("退出系统吗？")))
        return;
    // m_exit is set only after the confirmation, so answering no leaves the lock in place.
    m_exit = true;
    m_allowClose = true;
    QDialog::reject();
}

void TfrmLockSys::reject()
{
    if (m_allowClose) {
        QDialog::reject();
        return;
    }
    ShowWarning(QStringLiteral("请输入正确的密码解锁。"));
}

void TfrmLockSys::closeEvent(QCloseEvent *event)
{
    if (m_allowClose) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    ShowWarning(QStringLiteral("请输入正确的密码解锁。"));
}
