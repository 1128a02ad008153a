/*
 * Builds and drives the shared master-data edit dialog on top of TfrmBaseBaseInfoInput. The
 * constructor lays out one widget per EditField in the base grid, filing each in m_widgets under
 * its object name. values() and setValues() then move a record between those widgets and a column
 * map. The overridden record hooks pass every load, check, insert and update to the EditSpec
 * functions. The "..." code button rewrites the code through changeCode and closes the dialog,
 * asking for the new code through a prompt that a single static slot holds for all dialogs.
 */
#include "ui/master/MasterEditors.h"

#include "core/CommonText.h"
#include "core/Money.h"
#include "core/Settings.h"
#include "core/pinyin/IMCode.h"
#include "data/Tdm.h"
#include "data/classtree/ClassTree.h"
#include "domain/masterdata/EmployeeService.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/PartnerService.h"
#include "domain/masterdata/SmallMasters.h"
#include "ui/classtree/TfrmClassSelect.h"
#include "ui/common/MsgDialog.h"
#include "ui/master/DictionaryButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace MasterData;

namespace {

TfrmMasterEdit::CodePrompt &codePrompt()
{
    // A function-local static, so one prompt serves every dialog and setCodePrompt swaps it for
    // all of them. Cancel gives nullopt; OK with nothing typed gives an empty string, which
    // btn1Click also ignores.
    static TfrmMasterEdit::CodePrompt prompt = [](QWidget *parent) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, QStringLiteral("编码修改"), QStringLiteral("请输入一个新的编码"),
                                                   QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
    return prompt;
}

// A negative id, a failed tree load or an id not in the tree all give an empty reference. Each
// call reloads the whole class tree and scans it for MainID.
QString classRefOf(Tdm &dm, const QString &table, int id)
{
    if (id < 0)
        return {};
    const auto rows = ClassTree::LoadClassTree(dm, table);
    if (rows.ok())
        for (const ClassRow &r : *rows)
            if (r.MainID == id)
                return ClassTree::classRef(id, r.ClassName);
    return {};
}

// Lets editing, navigation, clipboard and non-printing keys through, so Escape or F-keys still
// reach the dialog. Typed text passes only if every character is a digit, '.' or '-': "5" and "-"
// pass, "a" is refused. Where '.' and '-' sit is not checked here.
bool isNumberKey(const QKeyEvent *e)
{
    const QString t = e->text();
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Return
        || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab
        || e->key() == Qt::Key_Left || e->key() == Qt::Key_Right || e->key() == Qt::Key_Home
        || e->key() == Qt::Key_End || t.isEmpty())
        return true;
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::SelectAll))
        return true;
    // Keys that type nothing (Escape, function keys) pass on to the dialog.
    if (!t.at(0).isPrint())
        return true;
    for (QChar c : t)
        if (!c.isDigit() && c != u'.' && c != u'-')
            return false;
    return true;
}

} // namespace

void TfrmMasterEdit::setCodePrompt(CodePrompt prompt)
{
    codePrompt() = std::move(prompt);
}

TfrmMasterEdit::TfrmMasterEdit(Tdm &dm, EditSpec spec, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    // The kind's name until a mode is entered; the modes caption the dialog
    // "新增记录", "修改记录" or "查看记录" as every edit dialog does.
    setWindowTitle(m_spec.title);
    lblCode->setText(m_spec.codeCaption);
    // The code edit is filed under "edtCode" so a check error naming that field can focus it.
    m_widgets.insert(QStringLiteral("edtCode"), edtCode);

    // Hidden until EditRecord shows it, so the code can be changed only for a record that exists.
    btn1 = new QToolButton(this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setText(QStringLiteral("..."));
    btn1->setToolTip(QStringLiteral("编码修改"));
    btn1->setFocusPolicy(Qt::NoFocus);
    btn1->hide();
    connect(btn1, &QToolButton::clicked, this, &TfrmMasterEdit::btn1Click);
    // The code edit and its change button share the code's cell.
    if (auto *grid = fields()) {
        // edtCode is taken out of its grid cell and put back, with the same position and spans,
        // inside a box that also holds btn1. The focus proxy sends focus given to the box on to
        // the code edit.
        const int idx = grid->indexOf(edtCode);
        if (idx >= 0) {
            int r, c, rs, cs;
            grid->getItemPosition(idx, &r, &c, &rs, &cs);
            grid->removeWidget(edtCode);
            auto *box = new QWidget(this);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            h->addWidget(edtCode, 1);
            h->addWidget(btn1);
            box->setFocusProxy(edtCode);
            grid->addWidget(box, r, c, rs, cs);
        }
    }

    // Row 0 belongs to the code, so flowing fields start at row 1, column slot 0.
    int row = 1, col = 0;
    QWidget *prevControl = edtCode;
    for (const EditField &f : m_spec.fields) {
        QWidget *control = nullptr;
        QWidget *placed = nullptr;
        switch (f.type) {
        case EditField::Text:
        case EditField::Number:
        case EditField::Price:
        case EditField::IMCode: {
            auto *e = new QLineEdit(this);
            e->setObjectName(f.name);
            // Only Number and Price edits get the key filter, which eventFilter applies.
            if (f.type == EditField::Number || f.type == EditField::Price) {
                e->installEventFilter(this);
                e->setAlignment(Qt::AlignRight);
            }
            // Kept in edtIMCode so the name hook at the end can fill it; without focus, tabbing
            // skips it.
            if (f.type == EditField::IMCode) {
                e->setReadOnly(true);
                e->setFocusPolicy(Qt::NoFocus);
                e->setStyleSheet(QStringLiteral("QLineEdit { background: #f0f0f0; color: #555; }"));
                edtIMCode = e;
            }
            control = e;
            // The label's name drops the three-letter prefix: "edtJK" gives "lblJKHint". The edit
            // is narrowed to 60–80 px so the note has room.
            if (!f.hint.isEmpty()) {
                auto *hint = new QLabel(f.hint, this);
                hint->setObjectName(QStringLiteral("lbl") + f.name.mid(3) + QStringLiteral("Hint"));
                hint->setStyleSheet(QStringLiteral("QLabel { color: #777; }"));
                e->setMinimumWidth(60);
                e->setMaximumWidth(80);
                auto *box = new QWidget(this);
                auto *h = new QHBoxLayout(box);
                h->setContentsMargins(0, 0, 0, 0);
                h->setSpacing(6);
                h->addWidget(e);
                h->addWidget(hint, 1);
                box->setFocusProxy(e);
                placed = box;
            }
            break;
        }
        case EditField::Choice:
        case EditField::Dict: {
            auto *c = new QComboBox(this);
            c->setObjectName(f.name);
            if (f.type == EditField::Choice) {
                c->addItems(f.items);
            } else {
                c->setEditable(true);
                const auto names = Dictionary::names(dm, f.dict);
                if (names.ok())
                    c->addItems(*names);
                c->setCurrentIndex(-1);
                c->setEditText(QString());
                // "...": the dictionary dialog; a chosen name fills the field.
                placed = withDictionaryButton(m_dm, c, f.dict, this);
            }
            control = c;
            break;
        }
        case EditField::Class: {
            auto *e = new QLineEdit(this);
            e->setObjectName(f.name);
            e->setReadOnly(true);
            markChooserField(e);
            auto *b = new QToolButton(this);
            b->setObjectName(QStringLiteral("btnClass"));
            b->setText(QStringLiteral("..."));
            b->setFocusPolicy(Qt::NoFocus);
            connect(b, &QToolButton::clicked, this, [this, e] { chooseClass(e); });
            auto *box = new QWidget(this);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            h->addWidget(e, 1);
            h->addWidget(b);
            box->setFocusProxy(e);
            control = e;
            placed = box;
            break;
        }
        case EditField::Memo: {
            auto *m = new QPlainTextEdit(this);
            m->setObjectName(f.name);
            m->setTabChangesFocus(true);
            // Fixed at three text lines plus 10 px, so the memo stays as high as three lines.
            m->setFixedHeight(m->fontMetrics().lineSpacing() * 3 + 10);
            control = m;
            break;
        }
        case EditField::Date: {
            // Starts on today; setValues replaces it only with a valid date, so a record without a
            // date shows today.
            auto *d = new QDateEdit(QDate::currentDate(), this);
            d->setObjectName(f.name);
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            control = d;
            break;
        }
        }
        // Keyed by object name; a later field with the same name would replace the earlier entry.
        m_widgets.insert(f.name, control);
        // The last field (the remark) takes the whole row when it starts one.
        const bool wide = &f == &m_spec.fields.constLast() && f.row < 0 && col == 0;
        addField(f.caption, placed ? placed : control, f.row >= 0 ? f.row : row, f.row >= 0 ? f.col : col, wide ? 2 : 1);
        // Tab and Enter go from control to control (not to the boxes that hold them).
        if (control->focusPolicy() != Qt::NoFocus) {
            QWidget::setTabOrder(prevControl, control);
            prevControl = control;
        }
        // Explicitly placed fields do not use up a slot: only flowing fields advance, and every
        // second one starts a new row.
        if (f.row < 0) {
            if (++col == 2) {
                col = 0;
                ++row;
            }
        }
    }
    if (!m_spec.defaultCaption.isEmpty()) {
        btnDefault = new QCheckBox(m_spec.defaultCaption, this);
        btnDefault->setObjectName(QStringLiteral("btnDefault"));
        // Placed on a new row below every field, at column 1 with a span of 3.
        fields()->addWidget(btnDefault, fields()->rowCount(), 1, 1, 3);
    }
    // Equal minimum widths and stretch keep columns 1 and 3 the same width as the dialog grows.
    fields()->setColumnMinimumWidth(1, 170);
    fields()->setColumnMinimumWidth(3, 170);
    fields()->setColumnStretch(1, 1);
    fields()->setColumnStretch(3, 1);

    // The pinyin code follows the name.
    if (auto *name = qobject_cast<QLineEdit *>(m_widgets.value(QStringLiteral("edtName"))); name && edtIMCode)
        connect(name, &QLineEdit::textChanged, this, [this](const QString &t) { edtIMCode->setText(IMCode(t.trimmed())); });
}

bool TfrmMasterEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Installed only on Number and Price edits; returning true swallows a refused key so it never
    // reaches the edit.
    if (event->type() == QEvent::KeyPress && !isNumberKey(static_cast<QKeyEvent *>(event)))
        return true; // numeric keys only
    return TfrmBaseBaseInfoInput::eventFilter(watched, event);
}

QVariantMap TfrmMasterEdit::values() const
{
    QVariantMap m;
    // Class fields give the hidden "id)name" property, not the shown name. A combo gives
    // currentText, which for a Dict field is whatever was typed.
    m.insert(m_spec.codeColumn, edtCode->text());
    for (const EditField &f : m_spec.fields) {
        QWidget *w = m_widgets.value(f.name);
        if (f.type == EditField::Class)
            m.insert(f.column, w->property("qhClassRef").toString());
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            m.insert(f.column, e->text());
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            m.insert(f.column, p->toPlainText());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            m.insert(f.column, c->currentText());
        else if (auto *d = qobject_cast<QDateEdit *>(w))
            m.insert(f.column, d->date());
    }
    // Only dialogs with the check box get the "__default" key.
    if (btnDefault)
        m.insert(QStringLiteral("__default"), btnDefault->isChecked());
    return m;
}

void TfrmMasterEdit::setValues(const QVariantMap &m)
{
    // Every text is trimmed on the way in. The class value is read with toInt, so it expects the
    // int id that load maps carry.
    edtCode->setText(m.value(m_spec.codeColumn).toString().trimmed());
    for (const EditField &f : m_spec.fields) {
        QWidget *w = m_widgets.value(f.name);
        const QVariant v = m.value(f.column);
        if (f.type == EditField::Class) {
            setClassRef(static_cast<QLineEdit *>(w), classRefOf(m_dm, m_spec.classTable, v.toInt()));
        } else if (f.type == EditField::Price) {
            // Parsed as Money and shown in the price format from the settings.
            static_cast<QLineEdit *>(w)->setText(
                m_dm.settings().priceFormat().format(Money::fromString(v.toString().trimmed())));
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(v.toString().trimmed());
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            p->setPlainText(v.toString().trimmed());
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // An unknown text is put in as typed only in an editable combo; a Choice combo keeps
            // its current item.
            const int i = c->findText(v.toString().trimmed());
            if (i >= 0)
                c->setCurrentIndex(i);
            else if (c->isEditable())
                c->setEditText(v.toString().trimmed());
        } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
            if (v.toDate().isValid())
                d->setDate(v.toDate());
        }
    }
    // Only specs with an isDefault function set the box; the others leave it as it is.
    if (btnDefault && m_spec.isDefault)
        btnDefault->setChecked(m_spec.isDefault(m_dm.settings(), m));
}

void TfrmMasterEdit::chooseClass(QLineEdit *edit)
{
    TfrmClassSelect chooser(m_dm, this);
    chooser.ShowMe(m_spec.classTable);
    // A chooser closed without a choice keeps the class there was.
    if (!chooser.GetClass().isEmpty())
        setClassRef(edit, chooser.GetClass());
}

void TfrmMasterEdit::setClassRef(QLineEdit *edit, const QString &ref)
{
    edit->setProperty("qhClassRef", ref);
    // The field shows only the part after ')': "12)食品" shows "食品", while the property keeps the
    // whole reference for values().
    edit->setText(CommonText::TextAfter(ref, u')'));
}

void TfrmMasterEdit::setClass(const QString &ref)
{
    // Sets every Class field; in each spec shown there is exactly one.
    for (const EditField &f : m_spec.fields)
        if (f.type == EditField::Class)
            setClassRef(static_cast<QLineEdit *>(m_widgets.value(f.name)), ref);
}

void TfrmMasterEdit::AddRecord()
{
    // The base behaviour runs first; the code field and btn1 are then reset to add mode.
    TfrmBaseBaseInfoInput::AddRecord();
    btn1->hide();
    edtCode->setEnabled(true);
    edtCode->setFocus();
    // The preset class is looked up anew on each add, so a class removed meanwhile gives an empty
    // field.
    if (m_presetClass >= 0)
        for (const EditField &f : m_spec.fields)
            if (f.type == EditField::Class)
                setClassRef(static_cast<QLineEdit *>(m_widgets.value(f.name)),
                            classRefOf(m_dm, m_spec.classTable, m_presetClass));
    // With automatic codes the edit is disabled even when nextCode fails, after the warning. The
    // user then starts on the name with an empty code.
    if (m_spec.autoCode && m_spec.autoCode(m_dm.settings())) {
        const auto code = m_spec.nextCode(m_dm);
        if (code.ok())
            edtCode->setText(*code);
        else
            ShowWarning(code.error());
        edtCode->setEnabled(false);
        if (QWidget *name = m_widgets.value(QStringLiteral("edtName")))
            name->setFocus();
    }
}

bool TfrmMasterEdit::fill(const QString &code)
{
    const auto rec = m_spec.load(m_dm, code);
    if (!rec.ok()) {
        ShowError(rec.error());
        return false;
    }
    setValues(*rec);
    return true;
}

bool TfrmMasterEdit::EditRecord(const QString &code)
{
    // The base behaviour runs before the load; if the load fails, btn1 stays as it was and false
    // is returned.
    TfrmBaseBaseInfoInput::EditRecord(code);
    if (!fill(code))
        return false;
    btn1->show();
    if (QWidget *name = m_widgets.value(QStringLiteral("edtName")))
        name->setFocus();
    return true;
}

bool TfrmMasterEdit::ViewRecord(const QString &code)
{
    // Loaded first, so a failed load returns before the base switches to view mode.
    if (!fill(code))
        return false;
    TfrmBaseBaseInfoInput::ViewRecord(code);
    return true;
}

bool TfrmMasterEdit::CheckRecord()
{
    QVariantMap m = values();
    // FOpt decides the check mode: adding checks as Add, anything else as Modify. m is passed so
    // the check can rewrite it.
    const CheckResult r = m_spec.check(m_dm, m, FOpt == Adding ? EditMode::Add : EditMode::Modify);
    if (!r.ok()) {
        ShowWarning(r.error->message);
        if (QWidget *w = m_widgets.value(r.error->field)) {
            w->setFocus();
            // A fixed-choice combo opens its list so the user picks a valid item; a line edit
            // selects its text so typing replaces it.
            if (auto *c = qobject_cast<QComboBox *>(w); c && !c->isEditable())
                c->showPopup();
            if (auto *e = qobject_cast<QLineEdit *>(w))
                e->selectAll();
        }
        return false;
    }
    // The service's completions (empty numbers become 0 …) go back into the fields.
    for (const EditField &f : m_spec.fields)
        if (f.type == EditField::Number || f.type == EditField::Price)
            if (auto *e = qobject_cast<QLineEdit *>(m_widgets.value(f.name)))
                e->setText(m.value(f.column).toString());
    // Each question is asked in order; the first "no" focuses its field and stops the save before
    // the rest are asked.
    for (const FieldProblem &q : r.questions)
        if (!AskYesNo(q.message)) {
            if (auto *e = qobject_cast<QLineEdit *>(m_widgets.value(q.field))) {
                e->setFocus();
                e->selectAll();
            }
            return false;
        }
    return true;
}

TfrmBaseBaseInfoInput::WriteResult TfrmMasterEdit::InsertRecord()
{
    // values() reads the widgets again, which by now hold the numbers CheckRecord completed. The
    // stored code the service returns becomes lastSavedCode().
    const auto code = m_spec.insert(m_dm, values());
    if (!code.ok()) {
        ShowWarning(QStringLiteral("提示：") + code.error());
        return false;
    }
    m_lastCode = *code;
    // Cleared after a successful save, so the box does not carry over to the next record entered.
    if (btnDefault)
        btnDefault->setChecked(false);
    return true;
}

TfrmBaseBaseInfoInput::WriteResult TfrmMasterEdit::UpdateRecord()
{
    if (Status s = m_spec.update(m_dm, values()); !s) {
        ShowWarning(QStringLiteral("提示：") + s.error());
        return false;
    }
    // An update keeps the code, so the one in the edit is what was saved.
    m_lastCode = edtCode->text().trimmed();
    if (btnDefault)
        btnDefault->setChecked(false);
    return true;
}

void TfrmMasterEdit::btn1Click()
{
    // Nothing is checked or written until a non-blank code is typed; the typed code is trimmed.
    const std::optional<QString> typed = codePrompt()(this);
    if (!typed || typed->trimmed().isEmpty())
        return;
    const QString newCode = typed->trimmed();
    // A failed lookup and a code already in the table both stop here, before the confirmation
    // question.
    const auto taken = Store::exists(m_dm, m_spec.table, m_spec.codeColumn, newCode);
    if (!taken.ok()) {
        ShowInfo(QStringLiteral("错误：") + taken.error());
        return;
    }
    if (*taken) {
        ShowWarning(QStringLiteral("系统已存在该编码，请输入另一个。"));
        return;
    }
    if (!AskYesNo(QStringLiteral("将对所有与该资料相关的信息更新，如果使用的是网络版，请其它客户端停止软件的操作\r\n"
                                 "点击“是” 开始执行更新,点击”否“ 取消操作。")))
        return;
    // The old code is taken from the edit, which holds the loaded record's code in modify mode.
    const Status s = m_spec.changeCode(m_dm, edtCode->text().trimmed(), newCode);
    if (!s) {
        // A taken code is refused before anything is written.
        ShowInfo(QStringLiteral("错误：") + s.error());
        return;
    }
    // The edit and lastSavedCode() take the new code before accept() closes the dialog.
    edtCode->setText(newCode);
    m_lastCode = newCode;
    ShowInfo(m_spec.changedMessage);
    accept();
}
