/*
 * Recovers an operator's password in two passes of the same button. The first pass checks code,
 * question and answer through checkRecovery. The second sends them again, with the new password
 * twice, to resetPassword. m_verified records which pass is next and never turns back, so after a
 * refused new password the dialog stays in the second pass. The question fills itself from the
 * service when the code field finishes editing.
 */
#include "ui/login/TfrmGetPassWord.h"

#include "ui/common/FormHelpers.h"

#include "ui/login/OpFeedback.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmGetPassWord::TfrmGetPassWord(Tdm &dm, QWidget *parent) : QDialog(parent), m_service(dm)
{
    setObjectName(QStringLiteral("frmGetPassWord"));
    setWindowTitle(QStringLiteral("找回密码"));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_edtUserCode = edit("edtUserCode");
    m_edtWen = edit("edtWen");
    m_edtTi = edit("edtTi");
    m_edtNewPWD = edit("edtNewPWD");
    m_edtNewPWD2 = edit("edtNewPWD2");
    m_edtNewPWD->setEchoMode(QLineEdit::Password);
    m_edtNewPWD2->setEchoMode(QLineEdit::Password);
    m_newLabel = new QLabel(QStringLiteral("新密码"), this);
    m_newLabel2 = new QLabel(QStringLiteral("确认新密码"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户编码"), m_edtUserCode);
    form->addRow(QStringLiteral("密码提示问题"), m_edtWen);
    form->addRow(QStringLiteral("密码提示答案"), m_edtTi);
    form->addRow(m_newLabel, m_edtNewPWD);
    form->addRow(m_newLabel2, m_edtNewPWD2);
    // The new-password rows stay hidden until the answer has been checked.
    for (QWidget *w : std::initializer_list<QWidget *>{m_newLabel, m_newLabel2, m_edtNewPWD, m_edtNewPWD2})
        w->hide();

    auto *hint = new QLabel(QStringLiteral("提示：输入后请按回车键确认"), this);
    auto *yes = FormHelpers::DialogButton(this, "btnYes", QStringLiteral("提交(&Y)"));
    auto *close = FormHelpers::DialogButton(this, "btnClose", QStringLiteral("关闭(&C)"));
    FormHelpers::FormAndButtons(this, form, {yes, close}, hint, 420);

    // Enter in the code skips the question, which editingFinished fills from the stored one;
    // qOverload picks the setFocus that takes no reason.
    connect(m_edtUserCode, &QLineEdit::returnPressed, m_edtTi, qOverload<>(&QWidget::setFocus));
    connect(m_edtUserCode, &QLineEdit::editingFinished, this, [this] {
        const QString q = m_service.recoveryQuestion(m_edtUserCode->text());
        // An empty answer from the service keeps whatever question is already typed.
        if (!q.isEmpty())
            m_edtWen->setText(q);
    });
    connect(m_edtTi, &QLineEdit::returnPressed, yes, &QPushButton::click);
    connect(m_edtNewPWD, &QLineEdit::returnPressed, m_edtNewPWD2, qOverload<>(&QWidget::setFocus));
    connect(m_edtNewPWD2, &QLineEdit::returnPressed, yes, &QPushButton::click);
    connect(yes, &QPushButton::clicked, this, &TfrmGetPassWord::btnYesClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmGetPassWord::btnYesClick()
{
    if (!m_verified) {
        if (!showOpResult(this, m_service.checkRecovery(m_edtUserCode->text(), m_edtWen->text(), m_edtTi->text())))
            return;
        m_verified = true;
        for (QWidget *w : std::initializer_list<QWidget *>{m_newLabel, m_newLabel2, m_edtNewPWD, m_edtNewPWD2})
            w->show();
        // Freezing the checked fields keeps resetPassword from receiving values other than those
        // checkRecovery accepted.
        for (QLineEdit *e : {m_edtUserCode, m_edtWen, m_edtTi})
            e->setReadOnly(true);
        // The dialog grows to fit the two rows just revealed.
        adjustSize();
        m_edtNewPWD->setFocus();
        return;
    }
    if (showOpResult(this, m_service.resetPassword(m_edtUserCode->text(), m_edtWen->text(), m_edtTi->text(),
                                                   m_edtNewPWD->text(), m_edtNewPWD2->text())))
        accept();
}
