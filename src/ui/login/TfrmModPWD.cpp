/*
 * Lets the signed-in operator change his password. Code and name come read-only from appState;
 * changePassword receives the code, the old password and the new one twice, and the name is only
 * shown. Enter walks from the old password through the two new ones and then saves. The dialog
 * closes only when showOpResult reports success; otherwise it stays open with the focus where the
 * result points.
 */
#include "ui/login/TfrmModPWD.h"

#include "ui/common/FormHelpers.h"

#include "data/Tdm.h"
#include "ui/login/OpFeedback.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModPWD::TfrmModPWD(Tdm &dm, QWidget *parent) : QDialog(parent), m_service(dm)
{
    setObjectName(QStringLiteral("frmModPWD"));
    setWindowTitle(QStringLiteral("修改当前用户密码"));
    // Each field gets an object name so that a result's focus can find it through focusControl.
    auto edit = [this](const char *name, bool secret) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    m_edtCurUser = edit("edtCurUser", false);
    m_edtUserName = edit("edtUserName", false);
    m_edtOldPWD = edit("edtOldPWD", true);
    m_edtNewPWD = edit("edtNewPWD", true);
    m_edtNewPWD2 = edit("edtNewPWD2", true);
    m_edtCurUser->setText(dm.appState().OperatorCode);
    m_edtUserName->setText(dm.appState().OperatorName);
    m_edtCurUser->setReadOnly(true);
    m_edtUserName->setReadOnly(true);

    auto *form = new QFormLayout;
    auto *who = new QHBoxLayout;
    who->addWidget(m_edtCurUser);
    who->addWidget(m_edtUserName);
    form->addRow(QStringLiteral("当前用户"), who);
    form->addRow(QStringLiteral("旧密码"), m_edtOldPWD);
    form->addRow(QStringLiteral("新密码"), m_edtNewPWD);
    form->addRow(QStringLiteral("确认新密码"), m_edtNewPWD2);
    auto *save = FormHelpers::DialogButton(this, "btnSave", QStringLiteral("保存(&S)"));
    auto *close = FormHelpers::DialogButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    FormHelpers::FormAndButtons(this, form, {save, close});

    connect(m_edtOldPWD, &QLineEdit::returnPressed, m_edtNewPWD, qOverload<>(&QWidget::setFocus));
    connect(m_edtNewPWD, &QLineEdit::returnPressed, m_edtNewPWD2, qOverload<>(&QWidget::setFocus));
    connect(m_edtNewPWD2, &QLineEdit::returnPressed, save, &QPushButton::click);
    connect(save, &QPushButton::clicked, this, &TfrmModPWD::btnSaveClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts on the old password, the first field the operator must type.
    m_edtOldPWD->setFocus();
}

void TfrmModPWD::btnSaveClick()
{
    if (showOpResult(this, m_service.changePassword(m_edtCurUser->text(), m_edtOldPWD->text(), m_edtNewPWD->text(),
                                                    m_edtNewPWD2->text())))
        accept();
}
