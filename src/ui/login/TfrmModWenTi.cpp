/*
 * Changes the signed-in operator's password question and answer. The operator's password, the old
 * question and answer, and the new question and answer go together to changeQuestion. The dialog
 * closes only when showOpResult reports success. Unlike the password dialogs, Enter is not chained
 * between fields.
 */
#include "ui/login/TfrmModWenTi.h"

#include "ui/common/FormHelpers.h"

#include "core/CommonText.h"
#include "data/Tdm.h"
#include "ui/login/OpFeedback.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModWenTi::TfrmModWenTi(Tdm &dm, QWidget *parent) : QDialog(parent), m_service(dm)
{
    setObjectName(QStringLiteral("frmModWenTi"));
    setWindowTitle(QStringLiteral("修改当前操作员的密码提示问题"));
    auto edit = [this](const char *name, bool secret) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    // Both question boxes are editable lists of the standard questions that start with no choice,
    // so an own question can be typed.
    auto questions = [this](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->addItems(OperatorService::standardQuestions());
        c->setCurrentIndex(-1);
        return c;
    };
    m_edtCode = edit("edtCode", false);
    // The field shows code and name together, and btnYesClick passes this whole text to
    // changeQuestion.
    m_edtCode->setText(CommonText::IdAndName(dm.appState().OperatorCode, dm.appState().OperatorName));
    m_edtCode->setReadOnly(true);
    m_edtPassword = edit("edtPassword", true);
    m_cbbOldWenTi = questions("cbbOldWenTi");
    // The stored question goes in as edit text, so it shows even when it is not one of the
    // standard ones.
    m_cbbOldWenTi->setEditText(m_service.storedQuestion(dm.appState().OperatorCode));
    m_edtOldDaan = edit("edtOldDaan", false);
    m_cbbNewWenTi = questions("cbbNewWenTi");
    m_edtNewDaan = edit("edtNewDaan", false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("当前操作员"), m_edtCode);
    form->addRow(QStringLiteral("操作员密码"), m_edtPassword);
    form->addRow(QStringLiteral("旧的密码问题"), m_cbbOldWenTi);
    form->addRow(QStringLiteral("旧的密码答案"), m_edtOldDaan);
    form->addRow(QStringLiteral("新的密码问题"), m_cbbNewWenTi);
    form->addRow(QStringLiteral("新的密码答案"), m_edtNewDaan);
    auto *yes = FormHelpers::DialogButton(this, "btnYes", QStringLiteral("确定(&Y)"));
    auto *cancel = FormHelpers::DialogButton(this, "btnCancel", QStringLiteral("取消(&C)"));
    FormHelpers::FormAndButtons(this, form, {yes, cancel}, nullptr, 420);

    connect(yes, &QPushButton::clicked, this, &TfrmModWenTi::btnYesClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_edtPassword->setFocus();
}

void TfrmModWenTi::btnYesClick()
{
    // currentText of an editable box is its typed text, so a question typed by hand is what is
    // sent.
    if (showOpResult(this, m_service.changeQuestion(m_edtCode->text(), m_edtPassword->text(),
                                                    m_cbbOldWenTi->currentText(), m_edtOldDaan->text(),
                                                    m_cbbNewWenTi->currentText(), m_edtNewDaan->text())))
        accept();
}
