/*
 * Runs the add, modify and view modes of the master-data edit dialog and its save cycle. The show
 * methods set the mode through AddRecord, EditRecord or ViewRecord and then run the dialog
 * modally. btnSaveClick checks the record and writes it with InsertRecord or UpdateRecord, as FOpt
 * says. It then either restarts add mode through btnAddClick or accepts the dialog. Automatic
 * codes come from one replaceable function shared by all dialogs, or else from the data module.
 */
#include "ui/framework/TfrmBaseBaseInfoInput.h"

#include "data/Tdm.h"
#include "ui/common/FormHelpers.h"
#include "ui/common/MsgDialog.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
TfrmBaseBaseInfoInput::AutoCodeFn &autoCodeSource()
{
    // Stays empty until setAutoCodeSource is called. Being a function-local static, the one
    // replacement serves every dialog.
    static TfrmBaseBaseInfoInput::AutoCodeFn fn;
    return fn;
}
} // namespace

TfrmBaseBaseInfoInput::TfrmBaseBaseInfoInput(Tdm &dm, QWidget *parent) : TfrmBaseInput(dm, parent)
{
    connect(btnSave, &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::btnSaveClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBaseBaseInfoInput::btnAddClick);
    edtCode->setFocus();
}

void TfrmBaseBaseInfoInput::setAutoCodeSource(AutoCodeFn fn)
{
    autoCodeSource() = std::move(fn);
}

void TfrmBaseBaseInfoInput::markChooserField(QWidget *edit)
{
    edit->setProperty("qhChooserField", true);
}

bool TfrmBaseBaseInfoInput::isChooserField(const QWidget *w)
{
    return w->property("qhChooserField").toBool();
}

void TfrmBaseBaseInfoInput::clearInputs()
{
    // Combo boxes and spin boxes, date editors included, hold an inner QLineEdit child. Skipping
    // those keeps a combo's text and a spin box's value.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // Chooser fields, and the edits inside combo and spin boxes, keep theirs.
        if (isChooserField(e) || qobject_cast<QComboBox *>(e->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;
        e->clear();
    }
    for (QTextEdit *e : findChildren<QTextEdit *>())
        if (!isChooserField(e))
            e->clear();
    for (QPlainTextEdit *e : findChildren<QPlainTextEdit *>())
        if (!isChooserField(e))
            e->clear();
    // Only the date part is set to today; the time part stays as it was.
    for (QDateTimeEdit *e : findChildren<QDateTimeEdit *>())
        e->setDate(QDate::currentDate());
}

QString TfrmBaseBaseInfoInput::nextAutoCode() const
{
    const Settings &s = m_dm.settings();
    const QString name = objectName().toLower();
    QString table, column, prefix;
    // The lowercased object name picks the table. For example, a dialog named frmEditSp with
    // AutoSpCode set to 1 gets table ZlSpInfo, column SpCode and prefix S. Any other name or
    // setting leaves the table empty, so no code is returned.
    if (name == QLatin1String("frmeditsp") && s.AutoSpCode == 1)
        table = QStringLiteral("ZlSpInfo"), column = QStringLiteral("SpCode"), prefix = QStringLiteral("S");
    else if (name == QLatin1String("frmeditcustom") && s.AutoCusCode == 1)
        table = QStringLiteral("ZlCustom"), column = QStringLiteral("CusCode"), prefix = QStringLiteral("K");
    else if (name == QLatin1String("frmeditemployee") && s.AutoEmpCode == 1)
        table = QStringLiteral("ZlEmployee"), column = QStringLiteral("EmpCode"), prefix = QStringLiteral("E");
    if (table.isEmpty())
        return {};
    if (autoCodeSource())
        return autoCodeSource()(m_dm, table, column, prefix);
    const Result<QString> code = m_dm.GetAutoCode(table, column, prefix);
    if (!code.ok()) {
        // The user then types the code.
        ShowInfo(code.error());
        return {};
    }
    return *code;
}

void TfrmBaseBaseInfoInput::AddRecord()
{
    FOpt = Adding;
    setWindowTitle(QStringLiteral("新增记录"));
    clearInputs();
}

bool TfrmBaseBaseInfoInput::EditRecord(const QString &)
{
    FOpt = Modifying;
    // In modify mode the code cannot be edited and the add button stays off.
    edtCode->setEnabled(false);
    btnAdd->setEnabled(false);
    setWindowTitle(QStringLiteral("修改记录"));
    return true;
}

bool TfrmBaseBaseInfoInput::ViewRecord(const QString &)
{
    FormHelpers::SetViewOnly(this);
    // Every other input too (date editors, lists, trees ...).
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString n = w->objectName().toLower();
        if (n == QLatin1String("btnclose") || n == QLatin1String("btnprint"))
            continue;
        // Names are compared lowercased, so btnClose and btnPrint stay usable. Labels are disabled
        // too, although they take no focus.
        if (w->focusPolicy() != Qt::NoFocus || w->inherits("QLabel"))
            w->setEnabled(false);
    }
    FOpt = Viewing;
    setWindowTitle(QStringLiteral("查看记录"));
    return true;
}

int TfrmBaseBaseInfoInput::showAdd()
{
    AddRecord();
    return exec();
}

int TfrmBaseBaseInfoInput::showEdit(const QString &code)
{
    // A record that cannot be prepared returns Rejected without showing the dialog.
    if (!EditRecord(code))
        return QDialog::Rejected;
    return exec();
}

int TfrmBaseBaseInfoInput::showView(const QString &code)
{
    if (!ViewRecord(code))
        return QDialog::Rejected;
    return exec();
}

void TfrmBaseBaseInfoInput::btnAddClick()
{
    FOpt = Adding;
    setWindowTitle(QStringLiteral("新增记录"));
    clearInputs();
    if (edtCode->isVisible() && edtCode->isEnabled())
        edtCode->setFocus();
    btnSave->setEnabled(true);
    btnAdd->setEnabled(false);
    // The code is fetched after clearInputs, which would wipe it. setModified(false) comes last,
    // so the cleared fields and the filled code do not count as changes.
    const QString code = nextAutoCode();
    if (!code.isEmpty())
        edtCode->setText(code);
    setModified(false);
}

bool TfrmBaseBaseInfoInput::saveBeforeClose()
{
    // A stored record leaves the dialog unmodified (a new one starts over,
    // a modified one closes); a refused save leaves it as it was.
    btnSaveClick();
    return !isModified();
}

void TfrmBaseBaseInfoInput::btnSaveClick()
{
    // A refused check leaves the mode and the inputs untouched.
    if (!CheckRecord())
        return;
    switch (FOpt) {
    case Adding: {
        const WriteResult r = InsertRecord();
        if (!r.ok()) {
            ShowError(QStringLiteral("保存失败，错误信息：") + r.error());
            return;
        }
        // True shows success and restarts add mode for the next record. False keeps the dialog as
        // it is, because the concrete dialog has already told the user why.
        if (r.value()) {
            ShowInfo(QStringLiteral("保存成功，可继续录入下笔记录。"));
            btnAddClick();
        }
        return;
    }
    case Modifying: {
        const WriteResult r = UpdateRecord();
        if (!r.ok()) {
            ShowError(QStringLiteral("修改失败，错误信息：") + r.error());
            return;
        }
        if (r.value()) {
            ShowInfo(QStringLiteral("保存成功，即将关闭该窗口。"));
            accept();
        }
        return;
    }
    default:
        ShowError(QStringLiteral("保存失败，不是新增或修改状态。"));
    }
}
