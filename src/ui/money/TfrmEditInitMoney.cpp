/*
 * Edits one opening receivable or payable row, whose type is fixed at construction. fill loads a
 * stored row into the fields, row gathers them back, and OpeningBalanceService checks and saves
 * that row. The base input form runs the add, edit and view modes through the overrides. Database
 * failures go back to the base as a failure result; other refusals are shown here as warnings.
 */
#include "ui/money/TfrmEditInitMoney.h"

#include "data/Tdm.h"
#include "domain/money/OpeningBalanceService.h"
#include "ui/common/MsgDialog.h"
#include "ui/money/MoneyFields.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmEditInitMoney::TfrmEditInitMoney(Tdm &dm, int billType, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), iBillType(billType)
{
    setObjectName(QStringLiteral("frmEditInitMoney"));
    lblCode->setText(QStringLiteral("单据编号"));
    // The code cannot be typed in, but row still sends whatever text the field shows.
    edtCode->setReadOnly(true);
    dDate = new QDateEdit(QDate::currentDate(), this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    addField(QStringLiteral("业务日期"), dDate);
    edtUnit = new QLineEdit(this);
    edtUnit->setObjectName(QStringLiteral("edtUnit"));
    markChooserField(edtUnit);
    addField(QStringLiteral("往来单位"), MoneyFields::withChooser(this, edtUnit, [this] {
                 MoneyFields::choosePartner(m_dm, this, edtUnit);
             }));
    edtMan = new QLineEdit(this);
    edtMan->setObjectName(QStringLiteral("edtMan"));
    markChooserField(edtMan);
    addField(QStringLiteral("经  手  人"), MoneyFields::withChooser(this, edtMan, [this] {
                 MoneyFields::chooseEmployee(m_dm, this, edtMan);
             }));
    edtMoney = new QLineEdit(this);
    edtMoney->setObjectName(QStringLiteral("edtMoney"));
    edtMoney->setAlignment(Qt::AlignRight);
    MoneyFields::acceptAmountKeysOnly(edtMoney);
    addField(QStringLiteral("期初金额"), edtMoney);
    edtNote = new QLineEdit(this);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    addField(QStringLiteral("备注说明"), edtNote);
}

OpeningBalanceRow TfrmEditInitMoney::row() const
{
    OpeningBalanceRow r;
    r.billType = iBillType;
    r.billCode = edtCode->text().trimmed();
    r.dDate = dDate->date();
    // fill shows the partner as code)name, and keyOf turns that text back into the code that is
    // saved.
    r.unitCode = MoneyFields::keyOf(edtUnit->text());
    r.inMan = edtMan->text().trimmed();
    // The amount goes to the service as text, exactly as typed apart from trimming.
    r.amount = edtMoney->text().trimmed();
    r.note = edtNote->text().trimmed();
    return r;
}

void TfrmEditInitMoney::AddRecord()
{
    TfrmBaseBaseInfoInput::AddRecord();
    edtUnit->clear();
    edtMan->clear();
    // The number is taken when the row is saved.
    edtCode->setText(QStringLiteral("%1（保存时生成）").arg(iBillType == OpeningBalanceRow::Payable ? QStringLiteral("YF.")
                                                                                                 : QStringLiteral("YS.")));
    dDate->setDate(QDate::currentDate());
    btnSave->setEnabled(true);
    // Adding another row from the open dialog is blocked; Save stays enabled for the row being
    // entered.
    btnAdd->setEnabled(false);
}

bool TfrmEditInitMoney::fill(const QString &code)
{
    auto r = OpeningBalanceService(m_dm).load(code);
    if (!r) {
        ShowWarning(r.error());
        return false;
    }
    edtCode->setText(r->billCode);
    // A stored row without a valid date is shown with today's date, and a save would then keep
    // that date.
    dDate->setDate(r->dDate.isValid() ? r->dDate : QDate::currentDate());
    edtUnit->setText(r->unitCode + u')' + r->theUnit);
    edtMan->setText(r->inMan);
    edtMoney->setText(r->amount);
    edtNote->setText(r->note);
    return true;
}

bool TfrmEditInitMoney::EditRecord(const QString &code)
{
    TfrmBaseBaseInfoInput::EditRecord(code);
    btnSave->setEnabled(true);
    // The base enters edit mode first; the result says only whether the row could be loaded.
    return fill(code);
}

bool TfrmEditInitMoney::ViewRecord(const QString &code)
{
    // The fields are filled before the base enters view mode, and a failed load is still reported
    // through the return value.
    const bool ok = fill(code);
    TfrmBaseBaseInfoInput::ViewRecord(code);
    return ok;
}

bool TfrmEditInitMoney::CheckRecord()
{
    // The second argument tells the service whether the row is new. On refusal the service names a
    // widget by its object name, which is why each field gets setObjectName, and that widget gets
    // the focus.
    const DocResult r = OpeningBalanceService(m_dm).check(row(), FOpt == Adding);
    if (r.ok())
        return true;
    ShowWarning(r.message);
    if (QWidget *w = findChild<QWidget *>(r.focus))
        w->setFocus();
    return false;
}

namespace {

// A database failure as the base reports it: the base puts its own
// "保存失败，错误信息：" / "修改失败，错误信息：" before the message.
QString databaseMessage(QString message)
{
    // For example "保存失败，错误信息：timeout" becomes "timeout", so the base does not show its prefix
    // twice; a message without either prefix is returned whole.
    for (const char *prefix : {"保存失败，错误信息：", "修改失败，错误信息："})
        if (message.startsWith(QString::fromUtf8(prefix)))
            return message.mid(QString::fromUtf8(prefix).size());
    return message;
}

} // namespace

TfrmBaseBaseInfoInput::WriteResult TfrmEditInitMoney::InsertRecord()
{
    OpeningBalanceRow r = row();
    const DocResult saved = OpeningBalanceService(m_dm).saveNew(r);
    // A database failure goes to the base with its prefix stripped; any other refusal is shown
    // here and returned as a plain false.
    if (saved.outcome == DocResult::Outcome::DatabaseError)
        return WriteResult::failure(databaseMessage(saved.message));
    if (!saved.ok()) {
        ShowWarning(saved.message);
        return false;
    }
    return true;
}

TfrmBaseBaseInfoInput::WriteResult TfrmEditInitMoney::UpdateRecord()
{
    OpeningBalanceRow r = row();
    const DocResult saved = OpeningBalanceService(m_dm).saveExisting(r);
    if (saved.outcome == DocResult::Outcome::DatabaseError)
        return WriteResult::failure(databaseMessage(saved.message));
    if (!saved.ok()) {
        ShowWarning(saved.message);
        return false;
    }
    return true;
}
