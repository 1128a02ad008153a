// The descriptor rows of the purchase return (CKTH) and the sales return
// (SXTH): list and search columns, footer sums, checks and posting rule.
#include "domain/documents/KindRows.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/ReturnRules.h"

namespace {

// Reads a UTF-8 literal, so the captions below keep their Chinese text.
QString s(const char *text) { return QString::fromUtf8(text); }

// The list columns of a return, those of a delivery with the return's
// partner captions, business person and note.
QList<KindListColumn> returnColumns(const char *person, const char *partnerCode, const char *partnerName,
                                    const char *note, const char *noteCaption)
{
    // Each entry pairs a column with its caption; only the person, partner captions and note
    // column and caption differ between the two return kinds.
    return {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s(person), s("经手人")},
        {s("UnitCode"), s(partnerCode)}, {s("TheUnit"), s(partnerName)}, {s("UnitAddr"), s("联系地址"), true},
        {s("UnitPhone"), s("联系电话"), true}, {s("UnitMan"), s("联系人"), true}, {s("DBillCode"), s("订货单号")},
        {s("BillMoney"), s("单据金额")}, {s("NotGetMoney"), s("优惠金额")}, {s("GetPay"), s("本单应退")},
        {s("GetedMoney"), s("已退金额")}, {s("NoPay"), s("未退金额"), true}, {s(note), s(noteCaption)},
        {s("IsSH"), s("审核状态")}, {s("IsOver"), QString(), true}, {s("IsPrint"), QString(), true},
        {s("OperMan"), s("操作员")}, {s("InputDate"), s("录入时间")}, {s("LastDate"), s("最后修改时间")},
        {s("FpCode"), s("发票号码")}, {s("IsFp"), s("开票状态")}, {s("SHMan"), s("审核人")},
        {s("MoneyType"), s("结算方式")}, {s("BillQty"), s("单据数量")}, {s("CKid"), s("仓库ID")},
    };
}

// The search columns share their captions across both kinds; only the person and note column names
// vary.
QList<SearchColumn> returnSearch(const char *person, const char *note)
{
    return {
        {s("BillCode"), s("单据编号")}, {s(person), s("经手人")}, {s("TheUnit"), s("往来单位名称")},
        {s("UnitCode"), s("往来单位简码")}, {s("UnitMan"), s("联系人")}, {s("UnitPhone"), s("联系电话")},
        {s("UnitAddr"), s("联系地址")}, {s("DBillCode"), s("订单号")}, {s(note), s("摘要说明")},
        {s("FPCode"), s("发票号码")}, {s("MoneyType"), s("结算方式")}, {s("SHMan"), s("审核人")},
        {s("OperMan"), s("操作员")},
    };
}

const QStringList &returnSums()
{
    // Split once on first use into six sum captions, shared by both return kinds.
    static const QStringList sums = s("单据金额,优惠金额,本单应退,已退金额,未退金额,单据数量").split(u',');
    return sums;
}

} // namespace

namespace KindRows {

void describePurchaseReturn(DocumentKind &k)
{
    // The purchase return passes its person, supplier captions and note column into the shared
    // builders.
    k.listColumns = returnColumns("ThMan", "供应商编码", "供应商名称", "ThNote", "退货说明");
    k.searchColumns = returnSearch("ThMan", "THNote");
    k.footerSums = returnSums();
    // Five check messages, identical for both kinds except the partner and warehouse ones.
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), s("请选择待退货的供应商名称。"), s("请选择退货的出货仓库。"),
               s("表格中的商品资料填写不完整。")};
    // Only the purchase return asks for a stock check on save; the sales return leaves the
    // default.
    k.stockCheckOnSave = true;
    // Points at a function-local static rule, so the pointer stays valid for the program's life.
    k.posting = &ReturnRules::purchaseReturn();
}

void describeSalesReturn(DocumentKind &k)
{
    k.listColumns = returnColumns("SXMan", "客户编码", "客户名称", "SxNote", "摘要说明");
    k.searchColumns = returnSearch("SxMan", "SXNote");
    k.footerSums = returnSums();
    // Same five messages as the purchase return, with customer and warehouse wording of its own.
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), s("请选择销退的客户名称。"), s("请选择退货仓库。"),
               s("表格中的商品资料填写不完整。")};
    k.posting = &ReturnRules::salesReturn();
}

} // namespace KindRows
