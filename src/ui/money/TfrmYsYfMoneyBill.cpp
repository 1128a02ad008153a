/*
 * Enters one advance receipt or payment, whose type is fixed at construction, and audits it from
 * the same dialog. A save stores a draft through AdvanceService and keeps the dialog open. It also
 * sets m_saved and, through fixSaved, fixes the account, partner and amount. The audit then posts
 * the stored row by its code. m_saved gates both the audit and any second save of a new bill, and
 * AddRecord clears it for the next bill.
 */
#include "ui/money/TfrmYsYfMoneyBill.h"

#include "data/Tdm.h"
#include "domain/money/AdvanceService.h"
#include "ui/common/MsgDialog.h"
#include "ui/money/MoneyFields.h"

#include <QComboBox>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TfrmYsYfMoneyBill::TfrmYsYfMoneyBill(Tdm &dm, int billType, QWidget *parent)
    : TfrmBaseBaseInfoInput(dm, parent), iBillType(billType)
{
    setObjectName(QStringLiteral("frmYsYfMoneyBill"));
    lblCode->setText(QStringLiteral("单据编号"));
    edtCode->setReadOnly(true);
    dDate = new QDateEdit(QDate::currentDate(), this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    addField(QStringLiteral("业务日期"), dDate);
    edtBank = new QLineEdit(this);
    edtBank->setObjectName(QStringLiteral("edtBank"));
    markChooserField(edtBank);
    addField(QStringLiteral("结算帐户"), MoneyFields::withChooser(this, edtBank, [this] {
                 // The accounts to pick from, as "iID)BankName)BankCode".
                 QComboBox banks;
                 MoneyFields::fillBanks(m_dm, &banks);
                 QStringList items;
                 // The loop starts at 1, so the combo's first entry is not offered.
                 for (int i = 1; i < banks.count(); ++i)
                     items << banks.itemText(i);
                 bool ok = false;
                 const QString pick = QInputDialog::getItem(this, QStringLiteral("结算帐户"), QStringLiteral("结算帐户"), items, 0,
                                                            false, &ok);
                 // Cancelling the choice leaves the account field as it was.
                 if (ok)
                     edtBank->setText(pick);
             }, &m_bankButton));
    edtCustom = new QLineEdit(this);
    edtCustom->setObjectName(QStringLiteral("edtCustom"));
    markChooserField(edtCustom);
    addField(QStringLiteral("往来单位"), MoneyFields::withChooser(this, edtCustom, [this] {
                 MoneyFields::choosePartner(m_dm, this, edtCustom);
             }, &m_customButton));
    edtMan = new QLineEdit(this);
    edtMan->setObjectName(QStringLiteral("edtMan"));
    markChooserField(edtMan);
    addField(QStringLiteral("经手人"), MoneyFields::withChooser(this, edtMan, [this] {
                 MoneyFields::chooseEmployee(m_dm, this, edtMan);
             }));
    edtMoney = new QLineEdit(this);
    edtMoney->setObjectName(QStringLiteral("edtMoney"));
    edtMoney->setAlignment(Qt::AlignRight);
    MoneyFields::acceptAmountKeysOnly(edtMoney);
    addField(QStringLiteral("本次金额"), edtMoney);
    edtNote = new QLineEdit(this);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    addField(QStringLiteral("摘要说明"), edtNote);
    btnSH = new QPushButton(QStringLiteral("审核(&Y)"), this);
    btnSH->setObjectName(QStringLiteral("btnSH"));
    addButton(btnSH);
    connect(btnSH, &QPushButton::clicked, this, &TfrmYsYfMoneyBill::btnSHClick);
    // Add starts disabled and is enabled only after a new bill has been saved or audited.
    btnAdd->setEnabled(false);
    // After the base's reset: a new, unsaved advance.
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddRecord(); });
}

AdvanceBill TfrmYsYfMoneyBill::bill() const
{
    AdvanceBill b;
    b.billType = iBillType;
    // While a new bill is unsaved, edtCode holds the placeholder text, so an empty code is sent
    // instead; after the first save, or when editing, the shown code is used.
    b.billCode = m_saved || FOpt != Adding ? edtCode->text().trimmed() : QString();
    b.dDate = dDate->date();
    const QString bank = MoneyFields::keyOf(edtBank->text());
    // fill writes the account as id)name)code; its key is read as an integer id, and an empty key
    // becomes -1.
    b.bankId = bank.isEmpty() ? -1 : bank.toInt();
    b.cusCode = MoneyFields::keyOf(edtCustom->text());
    b.man = edtMan->text().trimmed();
    b.amount = edtMoney->text().trimmed();
    b.note = edtNote->text().trimmed();
    return b;
}

void TfrmYsYfMoneyBill::fixSaved(bool fixed)
{
    // What the audit moves: the account, the partner and the amount.
    for (QToolButton *b : {m_bankButton, m_customButton})
        if (b)
            b->setEnabled(!fixed);
    edtMoney->setReadOnly(fixed);
}

void TfrmYsYfMoneyBill::AddRecord()
{
    TfrmBaseBaseInfoInput::AddRecord();
    // Clearing m_saved and unfixing the fields readies the dialog for a new bill after an earlier
    // one was saved or audited.
    m_saved = false;
    fixSaved(false);
    edtBank->clear();
    edtCustom->clear();
    edtMan->clear();
    edtCode->setText(QStringLiteral("%1（保存时生成）").arg(iBillType == AdvanceBill::Paid ? QStringLiteral("RF.")
                                                                                      : QStringLiteral("RS.")));
    dDate->setDate(QDate::currentDate());
    btnSave->setEnabled(true);
    btnAdd->setEnabled(false);
    btnSH->setEnabled(true);
}

bool TfrmYsYfMoneyBill::fill(const QString &code)
{
    auto r = AdvanceService(m_dm).load(code);
    if (!r) {
        ShowWarning(r.error());
        return false;
    }
    edtCode->setText(r->billCode);
    dDate->setDate(r->dDate.isValid() ? r->dDate : QDate::currentDate());
    edtCustom->setText(r->cusCode + u')' + r->cusName);
    // Written as id)name)code, the same form bill() reads its key from.
    edtBank->setText(QString::number(r->bankId) + u')' + r->bankName + u')' + r->bankCode);
    edtMan->setText(r->man);
    edtMoney->setText(r->amount);
    edtNote->setText(r->note);
    return true;
}

bool TfrmYsYfMoneyBill::EditRecord(const QString &code)
{
    TfrmBaseBaseInfoInput::EditRecord(code);
    btnSave->setEnabled(true);
    // Edit starts with m_saved false, so the audit is refused until the loaded bill has been saved
    // again.
    return fill(code);
}

bool TfrmYsYfMoneyBill::ViewRecord(const QString &code)
{
    const bool ok = fill(code);
    TfrmBaseBaseInfoInput::ViewRecord(code);
    // In view mode none of save, audit or add is offered.
    btnSave->setVisible(false);
    btnSH->setVisible(false);
    btnAdd->setVisible(false);
    return ok;
}

bool TfrmYsYfMoneyBill::CheckRecord()
{
    // The fields are checked as a new bill only while the bill is being added and is still
    // unsaved. A saved new bill passes that check and is then refused, so a second Save cannot
    // store it twice.
    const DocResult r = AdvanceService(m_dm).check(bill(), FOpt == Adding && !m_saved);
    if (!r.ok()) {
        ShowWarning(r.message);
        if (QWidget *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return false;
    }
    if (FOpt == Adding && m_saved) {
        ShowWarning(QStringLiteral("本单据已经保存，请新增另一张单据。"));
        return false;
    }
    return true;
}

TfrmBaseBaseInfoInput::WriteResult TfrmYsYfMoneyBill::InsertRecord()
{
    AdvanceBill b = bill();
    // saveNew fills in b.billCode, which then replaces the placeholder in edtCode.
    const DocResult r = AdvanceService(m_dm).saveNew(b);
    if (!r.ok()) {
        ShowWarning(r.message);
        ShowError(QStringLiteral("保存失败"));
        return false;
    }
    edtCode->setText(b.billCode);
    m_saved = true;
    fixSaved(true);
    btnSave->setEnabled(false);
    btnAdd->setEnabled(true);
    // Clearing the modified flag makes the just-saved fields count as unchanged.
    setModified(false);
    ShowInfo(QStringLiteral("已成功保存为草稿单据，需【审核】后单据才能生效入账。"));
    return false; // the dialog stays, for the audit
}

TfrmBaseBaseInfoInput::WriteResult TfrmYsYfMoneyBill::UpdateRecord()
{
    AdvanceBill b = bill();
    const DocResult r = AdvanceService(m_dm).saveExisting(b);
    if (!r.ok()) {
        ShowWarning(r.message);
        ShowError(QStringLiteral("保存失败"));
        return false;
    }
    // Unlike a first save, the code is already shown, and Add stays as it was.
    m_saved = true;
    fixSaved(true);
    btnSave->setEnabled(false);
    setModified(false);
    ShowInfo(QStringLiteral("已成功保存为草稿单据，需【审核】后单据才能生效入账。"));
    return false;
}

void TfrmYsYfMoneyBill::btnSHClick()
{
    if (!m_saved) {
        ShowWarning(QStringLiteral("单据未保存，不能执行审核过程。"));
        return;
    }
    // The stored row is posted, never the fields.
    const DocResult r = AdvanceService(m_dm).audit(edtCode->text());
    if (!r.ok()) {
        ShowError(QStringLiteral("单据（审核）失败！") + QLatin1Char('\n') + r.message);
        return;
    }
    // A successful audit disables audit and save; Add comes back only for a bill entered in add
    // mode.
    btnSH->setEnabled(false);
    btnSave->setEnabled(false);
    if (FOpt == Adding)
        btnAdd->setEnabled(true);
    ShowInfo(QStringLiteral("单据审核成功,本单已生效！"));
}
