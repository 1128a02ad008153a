/*
 * Collects one operator's fields, filters keystrokes in the code and password boxes, and passes
 * the whole form to OperatorAdmin::save in the mode given at construction. For modify, load is
 * called after construction; it fills the fields from OperatorAdmin::load and locks the code box.
 * save returns an OpResult, and showOpResult decides whether the dialog closes.
 */
#include "ui/admin/TfrmEditUser.h"

#include "ui/common/FormHelpers.h"

#include "domain/operators/OperatorService.h"
#include "ui/common/MsgDialog.h"
#include "ui/login/OpFeedback.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEditUser::TfrmEditUser(Tdm &dm, OperatorAdmin::Mode mode, QWidget *parent)
    : QDialog(parent), m_admin(dm), m_mode(mode)
{
    setObjectName(QStringLiteral("frmEditUser"));
    setWindowTitle(mode == OperatorAdmin::Mode::Add ? QStringLiteral("新增用户") : QStringLiteral("修改用户"));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_edtCode = edit("edtCode");
    // The code is capped at 10 characters and the name at 50; the passwords and the answer have no
    // cap here.
    m_edtCode->setMaxLength(10);
    m_edtName = edit("edtName");
    m_edtName->setMaxLength(50);
    m_edtPwd1 = edit("edtPwd1");
    m_edtPwd2 = edit("edtPwd2");
    m_edtPwd1->setEchoMode(QLineEdit::Password);
    m_edtPwd2->setEchoMode(QLineEdit::Password);
    m_edtTi = edit("edtTi");
    m_cbbState = new QComboBox(this);
    m_cbbState->setObjectName(QStringLiteral("cbbState"));
    // load selects the state by its text, so a stored state not in these two items leaves nothing
    // selected (findText gives -1).
    m_cbbState->addItems({QStringLiteral("使用"), QStringLiteral("停用")});
    m_cbbWen = new QComboBox(this);
    m_cbbWen->setObjectName(QStringLiteral("cbbWen"));
    // Editable so that a question of the operator's own can be typed. Index -1 keeps the box blank
    // until one is picked or typed.
    m_cbbWen->setEditable(true);
    m_cbbWen->addItems(OperatorService::standardQuestions());
    m_cbbWen->setCurrentIndex(-1);
    m_mmNote = new QPlainTextEdit(this);
    m_mmNote->setObjectName(QStringLiteral("mmNote"));
    m_mmNote->setFixedHeight(60);
    m_mmNote->setTabChangesFocus(true);
    // Only the code box and the two password boxes pass through eventFilter; the name, answer and
    // note accept any character.
    m_edtCode->installEventFilter(this);
    m_edtPwd1->installEventFilter(this);
    m_edtPwd2->installEventFilter(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户编码 "), m_edtCode);
    form->addRow(QStringLiteral("登陆名称 "), m_edtName);
    form->addRow(QStringLiteral("登陆密码 "), m_edtPwd1);
    form->addRow(QStringLiteral("确认密码 "), m_edtPwd2);
    form->addRow(QStringLiteral("使用状态 "), m_cbbState);
    form->addRow(QStringLiteral("提示问题 "), m_cbbWen);
    form->addRow(QStringLiteral("问题答案"), m_edtTi);
    form->addRow(QStringLiteral("用户描述 "), m_mmNote);
    auto *hint = new QLabel(QStringLiteral("提示：提示问题、问题答案用于找回密码"), this);
    hint->setStyleSheet(QStringLiteral("color: #b03a2e;"));
    auto *save = FormHelpers::DialogButton(this, "btnSave", QStringLiteral("保存(&S)"));
    auto *exit = FormHelpers::DialogButton(this, "btnExit", QStringLiteral("退出(&E)"));
    FormHelpers::FormAndButtons(this, form, {save, exit}, hint, 460);

    // Enter moves focus to the next field instead of pressing a button.
    for (QLineEdit *e : {m_edtCode, m_edtName, m_edtPwd1, m_edtPwd2, m_edtTi})
        connect(e, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(save, &QPushButton::clicked, this, &TfrmEditUser::btnSaveClick);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    m_edtCode->setFocus();
}

// Returns false without touching any field when the code is unknown. On success the code becomes
// read-only and focus moves to the name.
bool TfrmEditUser::load(const QString &code)
{
    const std::optional<OperatorAdmin::Form> f = m_admin.load(code);
    if (!f)
        return false;
    m_edtCode->setText(f->code);
    m_edtCode->setReadOnly(true);
    m_edtName->setText(f->name);
    m_cbbState->setCurrentIndex(m_cbbState->findText(f->state));
    m_cbbWen->setEditText(f->question);
    m_mmNote->setPlainText(f->note);
    m_edtName->setFocus();
    return true;
}

bool TfrmEditUser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only printable text typed without Ctrl is checked, so editing keys and Ctrl shortcuts
        // pass unchecked.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            const bool code = watched == m_edtCode;
            // Every character of the key's text must pass: isCodeChar for the code box,
            // isPasswordChar for both password boxes.
            const bool ok = std::all_of(text.cbegin(), text.cend(),
                                        code ? OperatorAdmin::isCodeChar : OperatorAdmin::isPasswordChar);
            if (!ok) {
                ShowWarning(code ? QStringLiteral("非法的用户编号。") : QStringLiteral("非法的密码字符。"));
                // Returning true swallows the key, so it never reaches the line edit.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmEditUser::btnSaveClick()
{
    OperatorAdmin::Form f;
    f.code = m_edtCode->text();
    f.name = m_edtName->text();
    f.password1 = m_edtPwd1->text();
    f.password2 = m_edtPwd2->text();
    f.state = m_cbbState->currentText();
    f.question = m_cbbWen->currentText();
    f.answer = m_edtTi->text();
    f.note = m_mmNote->toPlainText();
    const OpResult r = m_admin.save(m_mode, f);
    // When save names cbbWen as the field at fault, its list is opened by a queued call, so it
    // runs from the event loop rather than inside this handler.
    if (!r.ok() && r.focus == QLatin1String("cbbWen"))
        QMetaObject::invokeMethod(m_cbbWen, &QComboBox::showPopup, Qt::QueuedConnection);
    // The dialog closes with Accepted only when showOpResult returns true.
    if (showOpResult(this, r))
        accept();
}
