/*
 * Manages the opening balances of one bill type in the shared ZlInitMoney table, which
 * standingFilter narrows to that type. Add, edit and view each open a TfrmEditInitMoney of the
 * same type; add and edit refresh the list afterwards. Edit and delete first ask the service
 * whether the row is already settled, and stop if it is.
 */
#include "ui/money/TfrmInitMoney.h"

#include "data/models/ListModel.h"
#include "domain/money/OpeningBalanceService.h"
#include "ui/common/MsgDialog.h"
#include "ui/money/TfrmEditInitMoney.h"
#include "ui/shell/Rights.h"

#include <QAction>

namespace {
const QString NoRow = QStringLiteral("当前没有期初账款管理记录。");
}

TfrmInitMoney::TfrmInitMoney(Tdm &dm, int billType, QWidget *parent)
    : TfrmBaseBaseInfoNotLeftManager(dm, parent), iBillType(billType)
{
    const bool payable = billType == OpeningBalanceRow::Payable;
    setObjectName(payable ? QStringLiteral("frmYfMoney") : QStringLiteral("frmYsMoney"));
    setWindowTitle(payable ? QStringLiteral("应付账款期初管理") : QStringLiteral("应收账款期初管理"));
    // BillType, SHMan and IsSH stay in the column list but are hidden from view.
    ListColumn type = col("BillType", "BillType", ColumnKind::Integer);
    type.visible = false;
    ListColumn shMan = col("SHMan", "审核人");
    shMan.visible = false;
    ListColumn isSh = col("IsSH", "审核状态", ColumnKind::Bit);
    isSh.visible = false;
    ListColumn amount = col("BillMoney", payable ? "期初应付金额" : "期初应收金额", ColumnKind::Money);
    amount.sum = true;
    ListColumn geted = col("GetedMoney", payable ? "已付金额" : "已收金额", ColumnKind::Money);
    geted.sum = true;
    declareList({col("BillCode", "单据编号", ColumnKind::Text, 150), type, col("dDate", "业务日期", ColumnKind::Date),
                 col("InMan", "经办人"), col("UnitCode", "往来单位编码"), col("TheUnit", "往来单位名称", ColumnKind::Text, 160),
                 col("InputDate", "录入时间", ColumnKind::DateTime, 140), col("LastDate", "最后修改时间", ColumnKind::DateTime, 140),
                 shMan, col("InNote", "备注", ColumnKind::Text, 120), amount, geted, isSh, col("OperMan", "操作员")},
                {QStringLiteral("ZlInitMoney"), {}, QStringLiteral("BillCode"), {}});
    btnRefresh->setVisible(true);
}

SqlCondition TfrmInitMoney::standingFilter() const
{
    // The type is bound as a parameter, so the receivable and payable pages read disjoint rows of
    // the same table.
    return SqlCondition::text(QStringLiteral("BillType = ?"), {iBillType});
}

void TfrmInitMoney::applyRights()
{
    ModuleIfTrue(m_dm, OpeningBalanceService::permissionModule(iBillType), this);
}

void TfrmInitMoney::firstShow()
{
    TfrmBaseBaseInfoNotLeftManager::firstShow();
    // The list first loads when the page is shown, not when it is built.
    RefreshRecord({});
}

bool TfrmInitMoney::settled(const QString &code, const QString &verb)
{
    // A true result stops the caller: a failed query is shown as an error and a non-empty refusal
    // as a warning; only an empty text lets the edit or delete go on.
    auto refusal = OpeningBalanceService(m_dm).settledRefusal(code, iBillType, verb);
    if (!refusal) {
        ShowError(refusal.error());
        return true;
    }
    if (!refusal.value().isEmpty()) {
        ShowWarning(refusal.value());
        return true;
    }
    return false;
}

void TfrmInitMoney::AddRecord()
{
    TfrmEditInitMoney d(m_dm, iBillType, this);
    d.showAdd();
    // The list is refreshed even when the dialog closed without saving.
    RefreshRecord({});
}

void TfrmInitMoney::EditRecord()
{
    QString code;
    if (!currentCode(QStringLiteral("BillCode"), NoRow, &code) || settled(code, QStringLiteral("修改")))
        return;
    TfrmEditInitMoney d(m_dm, iBillType, this);
    d.showEdit(code);
    RefreshRecord({});
}

void TfrmInitMoney::ViewRecord()
{
    QString code;
    if (!currentCode(QStringLiteral("BillCode"), NoRow, &code))
        return;
    TfrmEditInitMoney d(m_dm, iBillType, this);
    d.showView(code);
}

void TfrmInitMoney::DelRecord()
{
    QString code;
    if (!currentCode(QStringLiteral("BillCode"), NoRow, &code) || settled(code, QStringLiteral("删除")))
        return;
    if (!AskYesNo(QStringLiteral("是否真的要删除当前选中的期初账款信息。")))
        return;
    const DocResult r = OpeningBalanceService(m_dm).remove(code);
    if (!r.ok()) {
        if (r.outcome == DocResult::Outcome::DatabaseError)
            ShowError(r.message);
        else
            ShowWarning(r.message);
    }
    // The list is refreshed after a failed removal too.
    RefreshRecord({});
}
