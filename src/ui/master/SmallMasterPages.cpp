/*
 * Builds list pages and edit dialogs for three small master tables from one SmallSpec value. The
 * spec supplies the captions, the list columns, the edit fields, and the std::function hooks that
 * check, insert, update, guard deletion and remove records. TfrmSmallPage owns its spec and lists
 * the table's rows. For add or edit it opens a TfrmSmallEdit that holds only a reference to that
 * spec, so the page must outlive every dialog it opens. The dialog turns its line edits into a
 * QVariantMap keyed by column name, and every hook reads that map. The page lists again after each
 * add or edit dialog closes and after a successful delete.
 */
#include "ui/master/SmallMasterPages.h"

#include "core/Settings.h"
#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "domain/masterdata/SmallMasters.h"
#include "ui/common/MsgDialog.h"
#include "ui/master/TfrmSelectEmp.h"
#include "ui/shell/Rights.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace MasterData;

namespace {
// Reads key k from the map as trimmed text. A missing key gives an empty string, so the record
// builders below never see surrounding spaces or a null value.
QString text(const QVariantMap &m, const char *k)
{
    return m.value(QLatin1String(k)).toString().trimmed();
}
} // namespace

// Creates one line edit per spec field, in the spec's order, so m_edits.at(i) always belongs to
// spec.fields.at(i). values() and showEditValues() depend on that pairing. Numeric fields get this
// dialog's key filter and right alignment.
TfrmSmallEdit::TfrmSmallEdit(Tdm &dm, const SmallSpec &spec, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), m_spec(spec)
{
    setObjectName(spec.dialogName);
    setWindowTitle(spec.dialogTitle);
    lblCode->setText(spec.codeCaption);
    for (const SmallField &f : spec.fields) {
        auto *e = new QLineEdit(this);
        e->setObjectName(f.name);
        m_edits.append(e);
        if (f.number) {
            e->installEventFilter(this);
            e->setAlignment(Qt::AlignRight);
        }
        QWidget *placed = e;
        // Puts the edit and a "..." button into one box. The box forwards focus to the edit, and
        // the button takes no focus, so it stays out of the tab chain. The edit's text changes
        // only when the employee chooser is accepted.
        if (f.chooseEmployee) {
            auto *box = new QWidget(this);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(2);
            auto *b = new QToolButton(box);
            b->setText(QStringLiteral("..."));
            b->setFocusPolicy(Qt::NoFocus);
            h->addWidget(e, 1);
            h->addWidget(b);
            box->setFocusProxy(e);
            placed = box;
            connect(b, &QToolButton::clicked, this, [this, e] {
                TfrmSelectEmp chooser(m_dm, this);
                if (chooser.exec() == QDialog::Accepted)
                    e->setText(chooser.GetEmpCode());
            });
        }
        addField(f.caption, placed);
        if (placed != e)
            QWidget::setTabOrder(placed, e);
    }
    // The checkbox exists only when the spec gives a caption (only the warehouse spec does). It
    // sits in the first free grid row under the edits. Elsewhere btnDefault stays null, which
    // values(), showEditValues() and the write methods check.
    if (!spec.defaultCaption.isEmpty()) {
        btnDefault = new QCheckBox(spec.defaultCaption, this);
        btnDefault->setObjectName(QStringLiteral("btnDefault"));
        fields()->addWidget(btnDefault, fields()->rowCount(), 1);
    }
    fields()->setColumnMinimumWidth(1, 240);
}

// Maps an error's field name to its edit. "edtCode" is the base dialog's code edit, and any other
// name is matched against the object names given in the constructor. It returns nullptr when
// nothing matches, and CheckRecord then just skips the focus step.
QLineEdit *TfrmSmallEdit::field(const QString &name) const
{
    if (name == QLatin1String("edtCode"))
        return edtCode;
    for (QLineEdit *e : m_edits)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

// Swallows a key press whose text holds any character other than a digit, "." or "-". For example,
// "a" is dropped and "7" passes. Backspace, Return, Enter and Tab are excluded because they also
// carry text, and without the exclusion they would be blocked.
bool TfrmSmallEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const QString t = k->text();
        if (!t.isEmpty() && k->key() != Qt::Key_Backspace && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter
            && k->key() != Qt::Key_Tab)
            for (QChar c : t)
                if (!c.isDigit() && c != u'.' && c != u'-')
                    return true;
    }
    return TfrmBaseBaseInfoInput::eventFilter(watched, event);
}

// Collects the record as column name to text: the id from m_id, the code edit, and each spec
// field's edit. "__default" is added only when the checkbox exists, so the warehouse hooks read it
// as false for every other kind.
QVariantMap TfrmSmallEdit::values() const
{
    QVariantMap m;
    m.insert(m_spec.idColumn, m_id);
    m.insert(m_spec.codeColumn, edtCode->text());
    for (int i = 0; i < m_spec.fields.size(); ++i)
        m.insert(m_spec.fields.at(i).column, m_edits.at(i)->text());
    if (btnDefault)
        m.insert(QStringLiteral("__default"), btnDefault->isChecked());
    return m;
}

// Loads a row map taken from the list and runs the dialog modally in modify mode. Every key is
// read by column name, so a column that the list did not carry shows as empty text and gives an id
// of 0.
int TfrmSmallEdit::showEditValues(const QVariantMap &v)
{
    EditRecord(QString());
    edtCode->setEnabled(true); // names and account numbers stay editable
    m_id = v.value(m_spec.idColumn).toInt();
    edtCode->setText(v.value(m_spec.codeColumn).toString().trimmed());
    for (int i = 0; i < m_spec.fields.size(); ++i)
        m_edits.at(i)->setText(v.value(m_spec.fields.at(i).column).toString().trimmed());
    // The default box is ticked only when both the box and the spec's isDefault hook exist.
    // Otherwise it keeps its unchecked state.
    if (btnDefault && m_spec.isDefault)
        btnDefault->setChecked(m_spec.isDefault(m_dm.settings(), v));
    return exec();
}

// Runs the spec's check on the current values in add or modify mode, taken from FOpt. A hard error
// is shown, then its field is focused and selected, and the write is refused. After that, each
// question is asked in order, and the first "No" refuses the write.
bool TfrmSmallEdit::CheckRecord()
{
    QVariantMap m = values();
    const CheckResult r = m_spec.check(m_dm, m, FOpt == Adding ? EditMode::Add : EditMode::Modify);
    if (!r.ok()) {
        ShowWarning(r.error->message);
        if (QLineEdit *e = field(r.error->field)) {
            e->setFocus();
            e->selectAll();
        }
        return false;
    }
    for (const FieldProblem &q : r.questions)
        if (!AskYesNo(q.message))
            return false;
    return true;
}

// Writes a new record through the spec. The returned id is only tested for success. On failure the
// error is shown and the dialog reports that nothing was written.
TfrmBaseBaseInfoInput::WriteResult TfrmSmallEdit::InsertRecord()
{
    const auto id = m_spec.insert(m_dm, values());
    if (!id.ok()) {
        ShowWarning(QStringLiteral("提示：") + id.error());
        return false;
    }
    // The default choice applies to the one record just written, so the box starts unticked for
    // whatever the dialog shows next.
    if (btnDefault)
        btnDefault->setChecked(false);
    return true;
}

TfrmBaseBaseInfoInput::WriteResult TfrmSmallEdit::UpdateRecord()
{
    if (Status s = m_spec.update(m_dm, values()); !s) {
        ShowWarning(QStringLiteral("提示：") + s.error());
        return false;
    }
    if (btnDefault)
        btnDefault->setChecked(false);
    return true;
}

// Takes the spec by value and keeps it for the page's lifetime, because every TfrmSmallEdit opened
// here refers to this member. The list is declared over the spec's table and columns, keyed by
// idColumn.
TfrmSmallPage::TfrmSmallPage(Tdm &dm, SmallSpec spec, QWidget *parent)
    : TfrmBaseBaseInfoNotLeftManager(dm, parent), m_spec(std::move(spec))
{
    setObjectName(m_spec.pageName);
    setWindowTitle(m_spec.pageTitle);
    declareList(m_spec.columns, {m_spec.table, {}, m_spec.idColumn});
    btnRefresh->setVisible(true);
}

void TfrmSmallPage::applyRights()
{
    ModuleIfTrue(m_dm, m_spec.rightsModule, this);
}

void TfrmSmallPage::firstShow()
{
    TfrmBaseBaseInfoNotLeftManager::firstShow();
    RefreshRecord({});
}

// Reads every declared list column of the current row by field name. The dialog finds its id, code
// and field columns in this map, so each of them must be one of the spec's list columns, hidden or
// not.
QVariantMap TfrmSmallPage::currentValues() const
{
    QVariantMap m;
    for (const ListColumn &c : m_spec.columns)
        m.insert(c.field, currentValue(c.field));
    return m;
}

// The list is queried again once the add dialog closes, whatever the dialog returned.
void TfrmSmallPage::AddRecord()
{
    TfrmSmallEdit d(m_dm, m_spec, this);
    d.showAdd();
    RefreshRecord({});
}

// Uses the modify-specific empty-list message when the spec sets one (only the fee spec does), and
// otherwise the shared one.
void TfrmSmallPage::EditRecord()
{
    editCurrent(m_spec.modifyNotFoundMessage.isEmpty() ? m_spec.notFoundMessage : m_spec.modifyNotFoundMessage);
}

void TfrmSmallPage::ViewRecord()
{
    editCurrent(m_spec.notFoundMessage);
}

// Does nothing when no current record exists; currentCode is given the message to show in that
// case. The row index is saved before the dialog opens and restored after the refresh only if it
// is still in range. For example, row 5 is reselected when 10 rows come back, but not when 4 do.
void TfrmSmallPage::editCurrent(const QString &notFound)
{
    QString code;
    if (!currentCode(m_spec.idColumn, notFound, &code))
        return;
    TfrmSmallEdit d(m_dm, m_spec, this);
    const int row = currentRow();
    d.showEditValues(currentValues());
    RefreshRecord({});
    if (row >= 0 && row < model()->rowCount())
        setCurrentRow(row);
}

// Deletion runs in order: a current record, the spec's optional in-use check, the confirmation
// question, then removal. The id column text is converted with toInt, so the id column must hold
// integers.
void TfrmSmallPage::DelRecord()
{
    QString code;
    if (!currentCode(m_spec.idColumn, m_spec.notFoundMessage, &code))
        return;
    // A row in use is refused before the question, so the answer is never wasted.
    if (m_spec.checkDelete)
        if (Status s = m_spec.checkDelete(m_dm, code.toInt()); !s) {
            ShowWarning(s.error());
            return;
        }
    // A "No" answer leaves the list untouched.
    if (!AskYesNo(m_spec.deleteQuestion))
        return;
    if (Status s = m_spec.remove(m_dm, code.toInt()); !s) {
        ShowError(QStringLiteral("删除失败。错误信息：") + s.error());
        return;
    }
    RefreshRecord({});
}

// ---- the three kinds ------------------------------------------------------

SmallSpec TfrmZlCKInfo::warehouseSpec()
{
    // Describes the warehouse kind. The warehouse name is the code edit, and the two person fields
    // open the employee chooser. This is the only spec that has a default checkbox and an
    // isDefault hook.
    SmallSpec s;
    s.pageName = QStringLiteral("frmZlCKInfo");
    s.pageTitle = QStringLiteral("存货仓库管理");
    s.rightsModule = QStringLiteral("mmCkInfo");
    s.dialogName = QStringLiteral("frmEditCKInfo");
    s.dialogTitle = QStringLiteral("仓库信息编辑");
    s.table = QStringLiteral("ZlCKInfo");
    s.idColumn = QStringLiteral("ID");
    s.columns = {col("ID", "仓库ID", ColumnKind::Integer, 60),       col("CKName", "仓库名称", ColumnKind::Text, 140),
                 col("CKMan", "仓管员", ColumnKind::Text, 80),       col("CKLinkMan", "联系人", ColumnKind::Text, 80),
                 col("CKPhone", "联系电话", ColumnKind::Text, 110),  col("CKAddr", "所在位置", ColumnKind::Text, 180),
                 col("CKNote", "备注", ColumnKind::Text, 120),       col("InputDate", "录入时间", ColumnKind::DateTime, 140),
                 col("LastDate", "最后修改时间", ColumnKind::DateTime, 140), col("OperMan", "操作员", ColumnKind::Text, 70),
                 col("IfDefault", "是否默认", ColumnKind::Bit, 60)};
    s.codeCaption = QStringLiteral("仓库名称");
    s.codeColumn = QStringLiteral("CKName");
    // Brace order is name, caption, column, number, chooseEmployee. Only the first two entries set
    // the last two flags, as false and true.
    s.fields = {{"edtCKMan", "仓 管 员", "CKMan", false, true}, {"edtLinkman", "联 系 人", "CKLinkMan", false, true},
                {"edtPhone", "联系电话", "CKPhone"},              {"edtAddr", "所在位置", "CKAddr"},
                {"edtNote", "备注说明", "CKNote"}};
    s.defaultCaption = QStringLiteral("设为默认仓库");
    s.notFoundMessage = QStringLiteral("当前没有仓库位置管理记录。");
    s.deleteQuestion = QStringLiteral("是否真的要删除当前选中的仓库位置管理记录。");
    // Builds a WarehouseRecord from a dialog map. The ID is converted with toInt, and each text is
    // trimmed through text().
    auto rec = [](const QVariantMap &m) {
        WarehouseRecord r;
        r.ID = m.value("ID").toInt();
        r.CKName = text(m, "CKName"), r.CKMan = text(m, "CKMan"), r.CKLinkMan = text(m, "CKLinkMan");
        r.CKPhone = text(m, "CKPhone"), r.CKAddr = text(m, "CKAddr"), r.CKNote = text(m, "CKNote");
        return r;
    };
    s.check = [rec](Tdm &dm, QVariantMap &m, EditMode mode) {
        WarehouseRecord r = rec(m);
        return WarehouseService::check(dm, r, mode);
    };
    s.insert = [rec](Tdm &dm, const QVariantMap &m) {
        // "__default" is present in the map only when the dialog has the checkbox, so an absent
        // key inserts the record as not default.
        return WarehouseService::insert(dm, rec(m), m.value(QStringLiteral("__default")).toBool());
    };
    s.update = [rec](Tdm &dm, const QVariantMap &m) {
        return WarehouseService::update(dm, rec(m), m.value(QStringLiteral("__default")).toBool());
    };
    s.checkDelete = [](Tdm &dm, int id) { return WarehouseService::checkDelete(dm, id); };
    s.remove = [](Tdm &dm, int id) { return WarehouseService::remove(dm, id); };
    // A warehouse counts as default when the trimmed DefaultCK setting is not empty and equals the
    // trimmed name. An empty setting therefore never marks any warehouse.
    s.isDefault = [](const Settings &st, const QVariantMap &m) {
        return !st.DefaultCK.trimmed().isEmpty() && st.DefaultCK.trimmed() == text(m, "CKName");
    };
    return s;
}

namespace {
// "是否默认" tells the warehouse [SysSet] DefaultCK names, read each time the
// list is queried: the setting is the one place the default is kept.
SmallSpec withDefaultColumn(Tdm &dm, SmallSpec s)
{
    // Replaces the plain IfDefault column with the service's expression. Its bind value is read
    // from the settings each time the list is queried, so a changed DefaultCK shows on the next
    // refresh.
    for (ListColumn &c : s.columns)
        if (c.field == QLatin1String("IfDefault")) {
            c.expr = WarehouseService::isDefaultExpression();
            // The lambda holds dm by reference, so the Tdm passed to the page must outlive the
            // page's list.
            c.exprBinds = [&dm] { return QList<QVariant>{dm.settings().DefaultCK.trimmed()}; };
            // The computed column is not offered for sorting.
            c.sortable = false;
        }
    return s;
}
} // namespace

// The warehouse page alone gets its default column rewritten before the base page stores the spec.
TfrmZlCKInfo::TfrmZlCKInfo(Tdm &dm, QWidget *parent) : TfrmSmallPage(dm, withDefaultColumn(dm, warehouseSpec()), parent) {}

SmallSpec TfrmZlBank::bankSpec()
{
    SmallSpec s;
    s.pageName = QStringLiteral("frmZlBank");
    s.pageTitle = QStringLiteral("银行帐户资料管理");
    s.rightsModule = QStringLiteral("mmBank");
    s.dialogName = QStringLiteral("frmEditBank");
    s.dialogTitle = QStringLiteral("银行帐户编辑");
    s.table = QStringLiteral("ZlBank");
    s.idColumn = QStringLiteral("iID");
    // The id and current balance are listed but hidden. They still appear in currentValues(), so
    // the dialog receives iID as the record id.
    ListColumn id = col("iID", "iID", ColumnKind::Integer);
    id.visible = false;
    ListColumn money = col("BankMoney", "帐户余额", ColumnKind::Money);
    money.visible = false;
    s.columns = {id, col("BankName", "帐户名称", ColumnKind::Text, 140), col("BankCode", "银行卡号", ColumnKind::Text, 160),
                 col("BankAddr", "开户行地址", ColumnKind::Text, 160), col("BankMan", "开户人", ColumnKind::Text, 80), money,
                 col("BankInitMoney", "初始余额", ColumnKind::Money, 100), col("BankNote", "帐户备注", ColumnKind::Text, 120),
                 col("OperMan", "操作员", ColumnKind::Text, 70), col("InputDate", "录入时间", ColumnKind::DateTime, 140),
                 col("LastDate", "最后修改时间", ColumnKind::DateTime, 140)};
    s.codeCaption = QStringLiteral("银行帐号");
    s.codeColumn = QStringLiteral("BankCode");
    // The bank account number is the code edit. The initial balance is the only numeric field, so
    // only that edit gets the key filter.
    s.fields = {{"edtName", "帐户名称", "BankName"}, {"edtAddr", "开户地址", "BankAddr"},
                {"edtMan", "开  户  人", "BankMan"}, {"edtInitMoney", "帐户余额", "BankInitMoney", true},
                {"edtNote", "备注说明", "BankNote"}};
    s.notFoundMessage = QStringLiteral("当前没有银行帐户信息。");
    s.deleteQuestion = QStringLiteral("是否真的要删除当前选中的银行帐户信息。");
    auto rec = [](const QVariantMap &m) {
        BankRecord r;
        r.iID = m.value("iID").toInt();
        r.BankName = text(m, "BankName"), r.BankCode = text(m, "BankCode"), r.BankAddr = text(m, "BankAddr");
        r.BankMan = text(m, "BankMan"), r.BankNote = text(m, "BankNote");
        // Text from the dialog arrives as a QString and is only trimmed. Any other variant is
        // turned into text through Money::fromVariant and toString(2, false).
        const QVariant init = m.value("BankInitMoney");
        r.BankInitMoney = init.metaType().id() == QMetaType::QString ? init.toString().trimmed()
                                                                     : Money::fromVariant(init).toString(2, false);
        return r;
    };
    s.check = [rec](Tdm &dm, QVariantMap &m, EditMode mode) {
        BankRecord r = rec(m);
        return BankService::check(dm, r, mode);
    };
    s.insert = [rec](Tdm &dm, const QVariantMap &m) { return BankService::insert(dm, rec(m)); };
    s.update = [rec](Tdm &dm, const QVariantMap &m) { return BankService::update(dm, rec(m)); };
    s.checkDelete = [](Tdm &dm, int id) { return BankService::checkDelete(dm, id); };
    s.remove = [](Tdm &dm, int id) { return BankService::remove(dm, id); };
    return s;
}

TfrmZlBank::TfrmZlBank(Tdm &dm, QWidget *parent) : TfrmSmallPage(dm, bankSpec(), parent) {}

// Describes the fee kind. It has no extra fields, only the name edit, and no checkDelete hook, so
// a delete goes straight to the question.
SmallSpec TfrmZlFeeClass::feeSpec()
{
    SmallSpec s;
    s.pageName = QStringLiteral("frmZlFeeClass");
    s.pageTitle = QStringLiteral("费用项目(名称)管理");
    s.rightsModule = QStringLiteral("mmFeeClass");
    s.dialogName = QStringLiteral("frmEditFeeClass");
    s.dialogTitle = QStringLiteral("费用项目编辑");
    s.table = QStringLiteral("ZlFeeClass");
    s.idColumn = QStringLiteral("ID");
    ListColumn id = col("ID", "ID", ColumnKind::Integer);
    id.visible = false;
    s.columns = {id, col("FeeName", "费用名称", ColumnKind::Text, 200), col("OperMan", "操作员", ColumnKind::Text, 80),
                 col("InputDate", "录入时间", ColumnKind::DateTime, 140)};
    s.codeCaption = QStringLiteral("费用名称");
    s.codeColumn = QStringLiteral("FeeName");
    s.notFoundMessage = QStringLiteral("当前没有费用项目类别记录。");
    s.modifyNotFoundMessage = QStringLiteral("当前没有费用项目记录。");
    s.deleteQuestion = QStringLiteral("是否真的要删除当前选中的费用项目类别。");
    // The check receives the name untrimmed, together with the record id for modify mode. The
    // insert and update hooks pass the trimmed name.
    s.check = [](Tdm &dm, QVariantMap &m, EditMode mode) {
        QString name = m.value(QStringLiteral("FeeName")).toString();
        return FeeService::check(dm, name, mode, m.value(QStringLiteral("ID")).toInt());
    };
    s.insert = [](Tdm &dm, const QVariantMap &m) { return FeeService::insert(dm, text(m, "FeeName")); };
    s.update = [](Tdm &dm, const QVariantMap &m) {
        return FeeService::update(dm, m.value(QStringLiteral("ID")).toInt(), text(m, "FeeName"));
    };
    s.remove = [](Tdm &dm, int id) { return FeeService::remove(dm, id); };
    return s;
}

TfrmZlFeeClass::TfrmZlFeeClass(Tdm &dm, QWidget *parent) : TfrmSmallPage(dm, feeSpec(), parent) {}
