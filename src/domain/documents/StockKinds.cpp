// The descriptor rows of the warehouse documents: other receipts (SPRK) and
// issues (SPCK), stock takes (KCPD) and transfers (CKDB).
#include "domain/documents/KindRows.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/StockRules.h"

namespace {

// Literals here are UTF-8 source text, converted explicitly.
QString s(const char *text) { return QString::fromUtf8(text); }

// Expects exactly nine texts, in the order of the assignments below; with fewer, t.at would index
// past the end.
DocumentMessages messages(std::initializer_list<const char *> texts)
{
    // Copied into a QList so the texts can be taken by index.
    const QList<const char *> t(texts);
    DocumentMessages m;
    m.noDocument = s(t.at(0));
    m.auditedCannotModify = s(t.at(1));
    m.auditedCannotDelete = s(t.at(2));
    m.deleteQuestion = s(t.at(3));
    m.deleteFailurePrefix = s(t.at(4));
    m.noDocumentForAudit = s(t.at(5));
    m.noDocumentForCancel = s(t.at(6));
    m.alreadyAudited = s(t.at(7));
    m.alreadyNotAudited = s(t.at(8));
    return m;
}

// Receipts and issues: the same columns with their own person, notes and captions.
QList<KindListColumn> otherColumns(const char *person, const char *note, const char *remark, const char *remarkCaption,
                                   const char *typeCaption)
{
    // IsPrint has no caption and the extra true flag, as do OutCK and InCK in the transfer list.
    // footerSums in the describe functions repeats the captions of BillMoney and BillQty.
    return {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s(person), s("经手人")},
        {s(note), s("摘要说明")}, {s(remark), s(remarkCaption)}, {s("IsSH"), s("审核状态")},
        {s("IsPrint"), QString(), true}, {s("OperMan"), s("操作员")}, {s("InputDate"), s("录入时间")},
        {s("LastDate"), s("最后修改时间")}, {s("SHMan"), s("审核人")}, {s("BillMoney"), s("单据金额")},
        {s("InOutType"), s(typeCaption)}, {s("BillQty"), s("单据数量")}, {s("CKid"), s("仓库ID")},
    };
}

} // namespace

namespace KindRows {

// The receipt takes its warehouse from ckId and its type from InOutType, as StockChecks requires.
void describeOtherReceipt(DocumentKind &k)
{
    k.listTitle = s("其它入库单管理");
    k.listColumns = otherColumns("RKMan", "RKNote", "RKRemark", "入库说明", "入库类型");
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("RKMan"), s("经手人")}, {s("InOutType"), s("入库类型")}};
    // Splitting on the comma gives the two captions as separate entries.
    k.footerSums = s("单据金额,单据数量").split(u',');
    k.noteColumns = {s("RKNote"), s("RKRemark")};
    k.messages = messages({"当前没有其它入库单记录。", "已审核的单据不能修改，请去审后再修改。",
                           "单据已审核不能删除，请去审后再删除。", "是否真的要删除当前选中的其它入库单？",
                           "单据删除失败。错误信息：", "没有其它入库单据。", "当前没有其它入库单据。",
                           "单据已经处于审核状态，不需执行此操作。", "单据已经处于未审核状态，不需执行此操作。"});
    // The CheckMessages are positional: code blank, person blank, a third text left empty,
    // warehouse blank, then lines incomplete. StockChecks reads codeBlank, personBlank,
    // warehouseBlank and linesIncomplete from them.
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), QString(), s("请选择入库仓库。"),
               s("表格中的商品资料填写不完整。")};
    // The rule is a function-local static in StockRules, so this pointer stays valid for the whole
    // run.
    k.posting = &StockRules::otherReceipt();
}

void describeOtherIssue(DocumentKind &k)
{
    k.listTitle = s("其它出库单管理");
    k.listColumns = otherColumns("CKMan", "CKNote", "CKRemark", "出库说明", "出库类型");
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("CKMan"), s("经手人")}, {s("InOutType"), s("出库类型")}};
    k.footerSums = s("单据金额,单据数量").split(u',');
    k.noteColumns = {s("CKNote"), s("CKRemark")};
    // The issue's messages keep the same nine-slot order as the receipt's and differ only in
    // wording.
    k.messages = messages({"当前没有其它出库单记录。", "已审核的单据不能修改，请去审后再修改。",
                           "单据已审核不能删除，请去审后再删除。", "是否真的要删除当前选中的商品出库？",
                           "单据删除失败。错误信息：", "当前没有其它出库单据。", "当前没有其它出库单据。",
                           "单据已经处于审核状态。。。不需要执行此操作。", "单据已经处于未审核状态。不需执行此操作。。。"});
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), QString(), s("请选择出库的仓库。"),
               s("表格中的商品资料填写不完整。")};
    // Issues and transfers set stockCheckOnSave, while receipts and stock takes leave it at the
    // DocumentKind default.
    k.stockCheckOnSave = true;
    k.posting = &StockRules::otherIssue();
}

// A stock take lists no BillMoney or BillQty column and sets no footerSums, because its rows carry
// counts rather than money.
void describeStockTake(DocumentKind &k)
{
    k.title = s("商品盘点单");
    k.listTitle = s("商品库存盘点单管理");
    k.goodsKind = s("PD");
    k.listColumns = {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s("PDMan"), s("经手人")},
        {s("PDNote"), s("摘要说明")}, {s("PDRemark"), s("盘点说明")}, {s("IsSH"), s("审核状态")},
        {s("IsPrint"), QString(), true}, {s("OperMan"), s("操作员")}, {s("InputDate"), s("录入时间")},
        {s("LastDate"), s("最后修改时间")}, {s("SHMan"), s("审核人")}, {s("CKid"), s("仓库ID")},
    };
    // Stock takes are searched by code and person only, since they have no in/out type.
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("PDMan"), s("经手人")}};
    k.noteColumns = {s("PDNote"), s("PDRemark")};
    k.messages = messages({"当前没有商品库存盘点单记录。", "已审核的单据不能修改，请去审后再修改。",
                           "已审核的单据不能删除，请去审后再删除。", "是否真的要删除当前选中的商品库存盘点单？",
                           "单据删除失败。错误信息：", "当前没有商品库存盘点单据。", "当前没有商品库存盘点单据。",
                           "单据已经处于审核状态，不需再执行此操作。", "单据已经处于未审核状态，不需执行此操作。"});
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), QString(), s("请选择盘点的仓库。"),
               s("表格中的商品资料填写不完整。")};
    k.posting = &StockRules::stockTake();
}

// A transfer sets no title, listTitle or noteColumns here. Its list shows both warehouse ids and
// the names that completeHeader fills in.
void describeTransfer(DocumentKind &k)
{
    k.listColumns = {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s("DBMan"), s("经手人")},
        {s("DBNote"), s("摘要说明")}, {s("IsSH"), s("审核状态")}, {s("IsPrint"), QString(), true},
        {s("OperMan"), s("操作员")}, {s("InputDate"), s("录入时间")}, {s("LastDate"), s("最后修改时间")},
        {s("OutCK"), s("调出仓ID"), true}, {s("InCK"), s("调入仓ID"), true}, {s("SHMan"), s("审核人")},
        {s("InCKName"), s("调入仓库")}, {s("OutCKName"), s("调出仓库")}, {s("BillMoney"), s("单据金额")},
        {s("BillQty"), s("单据数量")},
    };
    k.searchColumns = {{s("BillCode"), s("单据编号")}, {s("DBMan"), s("经手人")}};
    k.footerSums = s("单据金额,单据数量").split(u',');
    // The messages keep the same nine-slot order as every other kind's.
    k.messages = messages({"当前没有仓库调拨单记录。", "已审核单据不能修改，请去审后再修改。",
                           "已审核的单据不能删除，请去审后再删除。", "是否真的要删除当前选中的仓库调拨？",
                           "删除失败。错误信息：", "当前没有仓库调拨单据。", "当前没有仓库调拨单据。",
                           "单据已经处于审核状态，不需再执行此操作。", "单据已经处于去核状态，不需再执行此操作。"});
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), QString(), s("请选择调出的仓库。"),
               s("表格中的商品资料填写不完整。如数量,单价等")};
    k.stockCheckOnSave = true;
    k.posting = &StockRules::transfer();
}

} // namespace KindRows
