// The descriptor rows of the sales receipt (SXSK) and the purchase payment
// (JHFK): list and search columns, footer sum, messages, checks and
// posting rule.
#include "domain/documents/KindRows.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/SettlementRules.h"

namespace {

// The descriptor texts are UTF-8 literals and are decoded here into QString.
QString s(const char *text) { return QString::fromUtf8(text); }

// The two refusals for audited documents are the same for both kinds; only the texts passed in
// differ.
DocumentMessages messages(const char *noDoc, const char *noForAudit, const char *deleteQuestion,
                          const char *alreadyNot, const char *deletePrefix)
{
    DocumentMessages m;
    m.noDocument = s(noDoc);
    m.auditedCannotModify = s("已审核的单据不能修改，请去审后再修改。");
    m.auditedCannotDelete = s("已审核的单据不能删除，请作去审处理后再删除。");
    m.deleteQuestion = s(deleteQuestion);
    m.deleteFailurePrefix = s(deletePrefix);
    m.noDocumentForAudit = s(noForAudit);
    // The cancel reuses the audit's no-document text.
    m.noDocumentForCancel = s(noForAudit);
    m.alreadyAudited = s("单据已经处于审核状态，不需执行此操作。");
    m.alreadyNotAudited = s(alreadyNot);
    return m;
}

// Only the partner message differs between the receipt and the payment.
CheckMessages check(const char *partner)
{
    // No warehouse; the account and the advance are checked by the
    // settlement service, in the form's order.
    return {s("单据编号不能为空。"), s("请选择经手人。"), s(partner), QString(), s("表格中的业务单据信息填写不完整。")};
}

} // namespace

namespace KindRows {

void describeReceipt(DocumentKind &k)
{
    // Each entry pairs a column with its caption; SKMoney and BankID have an empty caption and
    // their third field set to true.
    k.listColumns = {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s("SKMan"), s("经手人")},
        {s("UnitCode"), s("客户编码")}, {s("TheUnit"), s("客户名称")}, {s("SKNote"), s("摘要说明")},
        {s("GetedMoney"), s("收款金额")}, {s("SKMoney"), QString(), true}, {s("OperMan"), s("操作员")},
        {s("IsSH"), s("审核状态")}, {s("InputDate"), s("录入时间")}, {s("LastDate"), s("最后修改时间")},
        {s("BankCode"), s("卡号")}, {s("BankID"), QString(), true}, {s("BankName"), s("银行名称")},
        {s("SHMan"), s("审核人")}, {s("ISYS"), s("使用预收款")},
    };
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("SKMan"), s("经手人")}, {s("TheUnit"), s("往来单位名称")},
                       {s("UnitCode"), s("往来单位简码")}};
    // The footer sum names the column by its caption, which here belongs to GetedMoney.
    k.footerSums = {s("收款金额")};
    k.messages = messages("当前没有收款单记录。", "当前没有收款单据。", "是否真的要删除当前选中的收款单？",
                          "单据已经处于未审核状态，不需执行此操作。", "删除失败。错误信息：");
    k.check = check("请选择待收款的客户名称。");
    // The rule is a function-local static, so this pointer stays valid for the rest of the
    // program.
    k.posting = &SettlementRules::receipt();
}

void describePayment(DocumentKind &k)
{
    // The layout matches the receipt's but uses the FK columns and ISYF, and here BankID comes
    // before BankCode.
    k.listColumns = {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s("FKMan"), s("经手人")},
        {s("UnitCode"), s("供应商编码")}, {s("TheUnit"), s("供应商名称")}, {s("FKNote"), s("摘要说明")},
        {s("GetedMoney"), s("付款金额")}, {s("FKMoney"), QString(), true}, {s("OperMan"), s("操作员")},
        {s("IsSH"), s("审核状态")}, {s("InputDate"), s("录入时间")}, {s("LastDate"), s("最后修改时间")},
        {s("BankID"), QString(), true}, {s("BankCode"), s("卡号")}, {s("BankName"), s("银行名称")},
        {s("SHMan"), s("审核人")}, {s("ISYF"), s("预付款结算")},
    };
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("FKMan"), s("经手人")}, {s("TheUnit"), s("往来单位名称")},
                       {s("UnitCode"), s("往来单位简码")}};
    k.footerSums = {s("付款金额")};
    k.messages = messages("当前没有付款单记录。", "当前没有付款单据。", "是否真的要删除当前选中的付款单？",
                          "单据已经处于去审状态，不需执行此操作。", "单据删除失败。错误信息：");
    k.check = check("请选择待付款的供应商名称。");
    // The payment posts through the shared payment rule, which is also a static.
    k.posting = &SettlementRules::payment();
}

} // namespace KindRows
