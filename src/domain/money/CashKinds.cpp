// The descriptor rows of daily income (SRDJ) and expense (ZCDJ): list and
// search columns, footer sum, list-page messages and posting rule.
#include "domain/documents/KindRows.h"

#include "domain/documents/DocumentKind.h"
#include "domain/money/CashRules.h"

namespace {

// Turns a UTF-8 literal into a QString; every caption, column name and message in this file passes
// through it.
QString s(const char *text) { return QString::fromUtf8(text); }

// Income and expense share one column layout. Only the person, note and remark columns, the remark
// caption and the input-time caption differ. IsPrint and BankID have no caption and set the third
// field.
QList<KindListColumn> cashColumns(const char *person, const char *note, const char *remark, const char *remarkCaption,
                                  const char *inputCaption)
{
    return {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s(person), s("经手人")},
        {s("BillMoney"), s("单据金额")}, {s(note), s("摘要说明")}, {s(remark), s(remarkCaption)},
        {s("IsSH"), s("审核状态")}, {s("IsPrint"), QString(), true}, {s("OperMan"), s("操作员")},
        {s("InputDate"), s(inputCaption)}, {s("LastDate"), s("最后修改时间")}, {s("BankID"), QString(), true},
        {s("BankCode"), s("卡号")}, {s("BankName"), s("银行名称")}, {s("SHMan"), s("审核人")},
    };
}

// Cancel reuses the no-document text. The delete-failure prefix and the already-audited and
// not-audited texts are the same for both kinds.
DocumentMessages cashMessages(const char *noDoc, const char *cannotModify, const char *cannotDelete,
                              const char *deleteQuestion, const char *noForAudit)
{
    DocumentMessages m;
    m.noDocument = s(noDoc);
    m.auditedCannotModify = s(cannotModify);
    m.auditedCannotDelete = s(cannotDelete);
    m.deleteQuestion = s(deleteQuestion);
    m.deleteFailurePrefix = s("单据删除失败。错误信息：");
    m.noDocumentForAudit = s(noForAudit);
    m.noDocumentForCancel = s(noDoc);
    m.alreadyAudited = s("此单据已经处于审核状态，不需执行此操作。");
    m.alreadyNotAudited = s("此单据已经处于未审核状态，不需执行此操作。");
    return m;
}

} // namespace

namespace KindRows {

void describeIncome(DocumentKind &k)
{
    k.listColumns = cashColumns("SRMan", "SRNote", "SRRemark", "收入说明", "入录时间");
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("SRMan"), s("经手人")}};
    k.footerSums = {s("单据金额")};
    k.messages = cashMessages("当前没有收入单据记录。", "已审核的单据不能修改，请作去审处理后再修改。",
                              "单据已审核不能删除，请作去审处理后再删除。", "是否真的要删除当前选中的收入单据？",
                              "没有收入单据记录。");
    // Check messages for document number, person and incomplete grid; the third and fourth slots
    // stay empty for these kinds.
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), QString(), QString(), s("表格中的费用项目资料填写不完整。")};
    // Both kinds point at the shared CashRule instances, income with sign +1 and expense with -1,
    // so posting differs only by sign.
    k.posting = &CashRules::income();
}

void describeExpense(DocumentKind &k)
{
    k.listColumns = cashColumns("ZCMan", "ZCNote", "ZCRemark", "支出说明", "录入时间");
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("ZCMan"), s("经手人")}};
    k.footerSums = {s("单据金额")};
    k.messages = cashMessages("当前没有支出单据记录。", "本单据已审核，修改失败，请作去审处理后再修改。",
                              "本单据已审核不能删除，请作去审处理后再删除。", "是否真的要删除当前选中的支出单据？",
                              "没有支出单据记录。");
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), QString(), QString(), s("表格中的费用项目资料填写不完整。")};
    k.posting = &CashRules::expense();
}

} // namespace KindRows
