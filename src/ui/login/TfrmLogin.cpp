/*
 * Signs an operator in: code, name and password go to OperatorService::login, and CanLogin() turns
 * true only after it succeeds. Code and name keep each other in step: lookUpCode fills the name
 * from a code, and nameChosen fills the code from a picked name. LoginNameCombo reloads its names
 * from the service each time it opens.
 */
#include "ui/login/TfrmLogin.h"

#include "data/Tdm.h"
#include "ui/login/OpFeedback.h"
#include "ui/login/TfrmGetPassWord.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

void LoginNameCombo::showPopup()
{
    if (names) {
        const QString current = currentText();
        // Signals are blocked so clearing and refilling the list reports no index changes; a
        // remembered name no longer listed leaves no item selected.
        const QSignalBlocker block(this);
        clear();
        addItems(names());
        setCurrentIndex(findText(current));
    }
    QComboBox::showPopup();
}

void LoginNameCombo::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Ignored keys pass to the parent, so focus moves, Enter and Escape keep working for the
        // dialog; every other key only opens the list, and QComboBox's own key handling is never
        // used.
        event->ignore();
        return;
    default:
        showPopup();
    }
}

TfrmLogin::TfrmLogin(Tdm &dm, QWidget *parent) : QDialog(parent), m_dm(dm), m_service(dm)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("系统登陆"));

    auto *banner = new QLabel(QStringLiteral("青禾进销存标准版"), this);
    banner->setObjectName(QStringLiteral("lbBanner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("#lbBanner { background: #3a6ea5; color: white; font-size: 20px;"
                                         " font-weight: bold; padding: 18px; }"));

    m_edtCode = new QLineEdit(this);
    m_edtCode->setObjectName(QStringLiteral("edtCode"));
    m_edtCode->setToolTip(QStringLiteral("请输入您的用户编码"));
    m_cbbName = new LoginNameCombo(this);
    m_cbbName->setObjectName(QStringLiteral("cbbName"));
    m_cbbName->setToolTip(QStringLiteral("请选择您的用户名称"));
    m_cbbName->names = [this] { return m_service.activeNames(); };
    m_edtPassWord = new QLineEdit(this);
    m_edtPassWord->setObjectName(QStringLiteral("edtPassWord"));
    m_edtPassWord->setToolTip(QStringLiteral("请正确键入您的验证密码"));
    m_edtPassWord->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->setContentsMargins(36, 16, 36, 4);
    form->setVerticalSpacing(10);
    auto *codeLabel = new QLabel(QStringLiteral("登陆用户(&O)"), this);
    codeLabel->setBuddy(m_edtCode);
    form->addRow(codeLabel, m_edtCode);
    form->addRow(QStringLiteral("用户名称"), m_cbbName);
    form->addRow(QStringLiteral("密    码"), m_edtPassWord);

    auto *hint = new QLabel(QStringLiteral("友情提示：默认密码为空，直接点击登陆即可！"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setStyleSheet(QStringLiteral("color: #b03a2e;"));
    auto *forgot = new QPushButton(QStringLiteral("忘记密码？点击这里找回"), this);
    forgot->setObjectName(QStringLiteral("bitbtn1"));
    forgot->setFlat(true);
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setStyleSheet(QStringLiteral("color: #1f4e9c; text-decoration: underline;"));
    m_btnLogin = new QPushButton(QStringLiteral("登 陆(&L)"), this);
    m_btnLogin->setObjectName(QStringLiteral("btnLogin"));
    auto *quit = new QPushButton(QStringLiteral("退 出(&C)"), this);
    quit->setObjectName(QStringLiteral("BitBtn2"));
    // No button is auto-default, so Enter is handled only by the return connections below.
    for (QPushButton *b : {forgot, m_btnLogin, quit})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(forgot);
    buttons->addStretch(1);
    buttons->addWidget(m_btnLogin);
    buttons->addWidget(quit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->addWidget(banner);
    layout->addLayout(form);
    auto *hintRow = new QHBoxLayout;
    hintRow->setContentsMargins(36, 0, 36, 0);
    hintRow->addWidget(hint);
    layout->addLayout(hintRow);
    auto *buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(24, 8, 24, 0);
    buttonRow->addLayout(buttons);
    layout->addLayout(buttonRow);
    setMinimumWidth(420);

    connect(m_edtCode, &QLineEdit::returnPressed, m_edtPassWord, qOverload<>(&QWidget::setFocus));
    connect(m_edtCode, &QLineEdit::editingFinished, this, &TfrmLogin::lookUpCode);
    connect(m_cbbName, qOverload<int>(&QComboBox::activated), this, &TfrmLogin::nameChosen);
    connect(m_edtPassWord, &QLineEdit::returnPressed, m_btnLogin, &QPushButton::click);
    connect(m_btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(forgot, &QPushButton::clicked, this, &TfrmLogin::bitbtn1Click);

    // When IfLogin is 1 the list starts empty and holds only what lookUpCode adds until it is
    // opened.
    if (m_dm.settings().IfLogin != 1)
        m_cbbName->addItems(m_service.activeNames());
    m_edtCode->setText(m_service.initialCode());
    // The preset code is looked up at once so its name is shown, and the focus goes straight to
    // the password.
    lookUpCode();
    m_edtPassWord->setFocus();
}

void TfrmLogin::lookUpCode()
{
    // An unknown code leaves both fields as they are. A known one replaces the typed code with the
    // stored code, adds the name if the list lacks it, then selects it.
    if (const auto op = m_service.findByCode(m_edtCode->text())) {
        m_edtCode->setText(op->code);
        if (m_cbbName->findText(op->name) < 0)
            m_cbbName->addItem(op->name);
        m_cbbName->setCurrentIndex(m_cbbName->findText(op->name));
    }
}

void TfrmLogin::nameChosen(int index)
{
    // activated comes only from a user's choice, so the programmatic selection in lookUpCode does
    // not come back here.
    if (const auto op = m_service.findByName(m_cbbName->itemText(index))) {
        m_edtCode->setText(op->code);
        m_edtPassWord->setFocus();
    }
}

void TfrmLogin::btnLoginClick()
{
    const OpResult r = m_service.login(m_edtCode->text(), m_cbbName->currentText(), m_edtPassWord->text());
    // Every failure is shown as a warning captioned 提示, whatever its kind, and a success message
    // is not shown.
    if (!r.ok()) {
        QMessageBox::warning(this, QStringLiteral("提示"), r.message);
        focusControl(this, r.focus, r.selectAll);
        return;
    }
    // The password is cleared before the dialog closes; quitting instead leaves m_canLogin false.
    m_edtPassWord->clear();
    m_canLogin = true;
    accept();
}

void TfrmLogin::bitbtn1Click()
{
    TfrmGetPassWord dialog(m_dm, this);
    // The result is ignored; the login fields are left as they were.
    dialog.exec();
}
