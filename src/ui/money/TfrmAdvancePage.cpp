/*
 * List page for advance receipt or payment documents stored in YSYFMoney. Each instance shows only
 * rows whose BillType equals its own iBillType. Add, edit and view open TfrmYsYfMoneyBill. Delete,
 * audit and cancel go through AdvanceService. After each action the list is refreshed. Audited
 * rows, those with a non-zero ISSH, cannot be edited or deleted until they are cancelled.
 */
#include "ui/money/TfrmAdvancePage.h"

#include "data/models/ListModel.h"
#include "domain/money/AdvanceService.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/PageToolBar.h"
#include "ui/money/TfrmYsYfMoneyBill.h"
#include "ui/shell/Rights.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

TfrmAdvancePage::TfrmAdvancePage(Tdm &dm, int billType, QWidget *parent)
    : TfrmBaseBaseInfoNotLeftManager(dm, parent), iBillType(billType)
{
    // Any bill type other than AdvanceBill::Paid gets the receipt names and captions.
    const bool paid = billType == AdvanceBill::Paid;
    setObjectName(paid ? QStringLiteral("frmRfMoney") : QStringLiteral("frmYsYfMoney"));
    setWindowTitle(paid ? QStringLiteral("预付款单据管理") : QStringLiteral("预收款单据管理"));
    // BillType and BankID stay in each row's data but are not shown.
    ListColumn type = col("BillType", "BillType", ColumnKind::Integer);
    type.visible = false;
    ListColumn bankId = col("BankID", "BankID", ColumnKind::Integer);
    bankId.visible = false;
    ListColumn amount = col("yyMoney", paid ? "预付款金额" : "预收款金额", ColumnKind::Money);
    amount.sum = true;
    ListColumns columns = {col("BillCode", "单据编号", ColumnKind::Text, 150), col("dDate", "业务日期", ColumnKind::Date),
                           col("yyMan", "经手人"), col("CusCode", paid ? "供应商编码" : "客户编码"),
                           col("CusName", paid ? "供应商名称" : "客户名称", ColumnKind::Text, 160), type, amount, bankId,
                           col("BankCode", paid ? "银行帐号" : "银行帐户", ColumnKind::Text, 140), col("BankName", "银行名称", ColumnKind::Text, 160),
                           col("yyNote", "备注", ColumnKind::Text, 120), col("ISSH", "审核状态", ColumnKind::Bit)};
    // The two kinds list the auditor and operator columns in opposite order.
    if (paid)
        columns << col("SHMan", "审核人") << col("OperMan", "操作员");
    else
        columns << col("OperMan", "操作员") << col("SHMan", "审核人");
    declareList(columns, {QStringLiteral("YSYFMoney"), {}, QStringLiteral("BillCode"), {}});
    btnRefresh->setVisible(true);
    // With the same pictures as the document lists' audit buttons, so the
    // two do not stand bare beside the pictured buttons.
    ToolButton1 = PageToolBar::addButton(ttBar, "ToolButton1", QStringLiteral("审核"), QStringLiteral("过帐(审核)当前记录"),
                                         QStyle::SP_DialogApplyButton);
    ToolButton2 = PageToolBar::addButton(ttBar, "ToolButton2", QStringLiteral("去审"), QStringLiteral("出帐(去审)当前记录"),
                                         QStyle::SP_DialogCancelButton);
    connect(ToolButton1, &QAction::triggered, this, &TfrmAdvancePage::ConfirRecord);
    connect(ToolButton2, &QAction::triggered, this, &TfrmAdvancePage::CancelRecord);
}

QString TfrmAdvancePage::kindName() const
{
    return iBillType == AdvanceBill::Paid ? QStringLiteral("预付款") : QStringLiteral("预收款");
}

SqlCondition TfrmAdvancePage::standingFilter() const
{
    // The bill type is passed as a bound parameter, so each page lists only its own kind.
    return SqlCondition::text(QStringLiteral("BillType = ?"), {iBillType});
}

void TfrmAdvancePage::applyRights()
{
    // Rights come from the page's menu item, mmYf or mmYs, which matches the registration.
    ModuleIfTrue(m_dm, iBillType == AdvanceBill::Paid ? QStringLiteral("mmYf") : QStringLiteral("mmYs"), this);
}

void TfrmAdvancePage::firstShow()
{
    TfrmBaseBaseInfoNotLeftManager::firstShow();
    // The rows are listed once, when the page is first shown.
    RefreshRecord({});
}

bool TfrmAdvancePage::audited() const
{
    // With no current row, the value is invalid and toInt gives 0, so the row counts as not
    // audited.
    return currentValue(QStringLiteral("ISSH")).toInt() != 0;
}

void TfrmAdvancePage::AddRecord()
{
    TfrmYsYfMoneyBill d(m_dm, iBillType, this);
    d.showAdd();
    // The list is refreshed after the dialog returns, so a newly saved advance appears in it.
    RefreshRecord({});
}

void TfrmAdvancePage::EditRecord()
{
    QString code;
    if (!currentCode(QStringLiteral("BillCode"), AdvanceService::noRowMessage(iBillType), &code))
        return;
    // An audited advance must be cancelled before it can be edited; the same rule applies to
    // delete below.
    if (audited()) {
        ShowWarning(QStringLiteral("本单据已审核，修改失败，请作去审处理后再修改。"));
        return;
    }
    TfrmYsYfMoneyBill d(m_dm, iBillType, this);
    d.showEdit(code);
    RefreshRecord({});
}

void TfrmAdvancePage::ViewRecord()
{
    QString code;
    if (!currentCode(QStringLiteral("BillCode"), AdvanceService::noRowMessage(iBillType), &code))
        return;
    TfrmYsYfMoneyBill d(m_dm, iBillType, this);
    d.showView(code);
}

void TfrmAdvancePage::DelRecord()
{
    QString code;
    if (!currentCode(QStringLiteral("BillCode"), AdvanceService::noRowMessage(iBillType), &code))
        return;
    if (audited()) {
        ShowWarning(QStringLiteral("本单据已审核不能删除，请作去审处理后再删除。"));
        return;
    }
    if (!AskYesNo(QStringLiteral("是否真的要删除当前选中的%1信息。").arg(kindName())))
        return;
    const DocResult r = AdvanceService(m_dm).remove(code);
    if (r.ok())
        ShowInfo(QStringLiteral("删除成功。"));
    else
        ShowError(r.message);
    // The list is refreshed whether the delete succeeded or failed.
    RefreshRecord({});
}

void TfrmAdvancePage::ConfirRecord()
{
    post(true);
}

void TfrmAdvancePage::CancelRecord()
{
    post(false);
}

void TfrmAdvancePage::post(bool audit)
{
    QString code;
    if (!currentCode(QStringLiteral("BillCode"), QStringLiteral("没有%1单据。").arg(kindName()), &code))
        return;
    // The row is remembered before the refresh, so the selection can be restored afterwards.
    const int row = currentRow();
    const DocResult r = audit ? AdvanceService(m_dm).audit(code) : AdvanceService(m_dm).cancel(code);
    // Auditing an already audited advance, or cancelling one that is not audited, is shown as a
    // warning rather than an error.
    const DocResult::Outcome alreadyThere = audit ? DocResult::Outcome::AlreadyAudited : DocResult::Outcome::NotAudited;
    if (r.ok())
        ShowInfo(r.message);
    else if (r.outcome == alreadyThere)
        ShowWarning(r.message);
    else
        ShowError(r.message);
    RefreshRecord({});
    // The refresh may return fewer rows, so the old index is restored only while it is still in
    // range.
    if (row >= 0 && row < model()->rowCount())
        setCurrentRow(row);
}
