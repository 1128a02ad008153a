#include "ui/login/TfrmAddDB.h"

#include "ui/common/MsgDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAddDB::TfrmAddDB(AccountSetList list, QWidget *parent) : QDialog(parent), m_list(std::move(list))
{
    setObjectName(QStringLiteral("TfrmAddDB"));
    setWindowTitle(QStringLiteral("新建账套"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edtName = new QLineEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtPWD = new QLineEdit(this);
    edtPWD->setObjectName(QStringLiteral("edtPWD"));
    edtPWD->setEchoMode(QLineEdit::Password);
    edtPWD->setPlaceholderText(QStringLiteral("可不填：删除账套和修改密码时使用"));
    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setTabChangesFocus(true);
    mmNote->setFixedHeight(72);
    form->addRow(QStringLiteral("账套名称："), edtName);
    form->addRow(QStringLiteral("账套密码："), edtPWD);
    form->addRow(QStringLiteral("账套说明："), mmNote);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    btnYes = new QPushButton(QStringLiteral("确定(&Y)"), this);
    btnYes->setObjectName(QStringLiteral("btnYes"));
    btnClose = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter belongs to the fields (it moves on), not to a default button.
    for (QPushButton *b : {btnYes, btnClose})
        b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnYes);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // Enter goes on to the next field; on the last one it confirms.
    connect(edtName, &QLineEdit::returnPressed, edtPWD, [this] { edtPWD->setFocus(); });
    connect(edtPWD, &QLineEdit::returnPressed, mmNote, [this] { mmNote->setFocus(); });
    connect(btnYes, &QPushButton::clicked, this, &TfrmAddDB::btnYesClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAddDB::btnYesClick()
{
    const QString name = edtName->text().trimmed();
    if (name.isEmpty()) {
        ShowWarning(QStringLiteral("请输入账套名称！"));
        edtName->setFocus();
        return;
    }
    if (Status s = m_list.create(name, edtPWD->text(), mmNote->toPlainText()); !s) {
        // Wrong names stay in the dialog to be typed again; a failure of the
        // copy or the list ends it, as nothing the user types can mend it.
        if (s.error().startsWith(AccountSetList::CreateFailed)) {
            ShowError(s.error());
            reject();
            return;
        }
        ShowWarning(s.error());
        edtName->setFocus();
        edtName->selectAll();
        return;
    }
    ShowInfo(QStringLiteral("建立账套成功。"));
    accept();
}
