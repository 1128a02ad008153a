// The descriptor rows of the purchase order (CKJHD) and the sales order (SXCHD).
#include "domain/documents/KindRows.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/OrderRules.h"

namespace {

// Turns literal UTF-8 text into a QString; every caption and column name in these rows goes
// through it.
QString s(const char *text) { return QString::fromUtf8(text); }

// Builds the list columns shared by both order kinds; the arguments supply the kind's own person,
// note and settlement column names and its partner and net-amount captions.
QList<KindListColumn> orderColumns(const char *person, const char *partnerCode, const char *partnerName,
                                   const char *note, const char *netCaption, const char *moneyType, bool sales)
{
    QList<KindListColumn> c = {
        {s("BillCode"), s("单据编号")}, {s("dDate"), s("业务日期")}, {s("ODate"), s("到货日期")},
        {s(person), s("经办人")}, {s("UnitCode"), s(partnerCode)}, {s("TheUnit"), s(partnerName)},
        {s("UnitAddr"), s("联系地址"), true}, {s("UnitPhone"), s("联系电话"), true}, {s("UnitMan"), s("联系人"), true},
        {s("DBillCode"), QString(), true}, {s("BillMoney"), s("单据金额")}, {s("GetedMoney"), s(netCaption), true},
        {s("CKid"), s("仓库ID"), true}, {s("NotGetMoney"), s("优惠金额"), true}, {s(note), s("摘要说明")},
        {s("IsSH"), s("审核状态")}, {s("IsOver"), QString(), true}, {s("IsPrint"), QString(), true},
        {s("OperMan"), s("操作员")}, {s("InputDate"), s("录入时间")}, {s("LastDate"), s("最后修改时间")},
        {s("SHMan"), s("审核人")},
    };
    // Only the sales order lists BillType, after SHMan and before the settlement column.
    if (sales)
        c.append({s("BillType"), QString(), true});
    c += QList<KindListColumn>{{s(moneyType), s("结算方式")}, {s("DHState"), s("到货状态")},
                               {s("BillDHQty"), s("到货数量")}, {s("BillQty"), s("订货总数量")}};
    return c;
}

} // namespace

namespace KindRows {

void describePurchaseOrder(DocumentKind &k)
{
    // Purchase orders use JhMan, JhNote, FKWay and the payable caption; the final false keeps
    // BillType out.
    k.listColumns = orderColumns("JhMan", "供应商编码", "供应商名称", "JhNote", "本单应付", "FKWay", false);
    k.searchColumns = {
        {s("BillCode"), s("单据编号")}, {s("JhMan"), s("经办人")}, {s("UnitCode"), s("供应商简码")},
        {s("TheUnit"), s("供应商名称")}, {s("UnitMan"), s("联系人")}, {s("UnitPhone"), s("联系电话")},
        {s("UnitAddr"), s("联系地址")}, {s("DHState"), s("到货状态")}, {s("JHNote"), s("摘要说明")},
        {s("FKWay"), s("结算方式")}, {s("SHMan"), s("审核人")}, {s("OperMan"), s("操作员")},
    };
    // Split at commas into five captions, each of which appears among the captions of listColumns.
    k.footerSums = s("单据金额,优惠金额,本单应付,订货总数量,到货数量").split(u',');
    // Both order kinds give five messages in the same order, differing only in the partner and
    // warehouse wording.
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), s("请选择供应商。"), s("请选择收货仓库。"),
               s("表格中的商品资料填写不完整。如数量，单价等信息")};
    // Both order kinds point at the one static OrderRule returned by OrderRules::order().
    k.posting = &OrderRules::order();
}

void describeSalesOrder(DocumentKind &k)
{
    // Sales orders swap in SXMan, SxNote, GetWay and the receivable caption, and add BillType.
    k.listColumns = orderColumns("SXMan", "客户编码", "客户名称", "SxNote", "本单应收", "GetWay", true);
    k.searchColumns = {
        {s("BillCode"), s("单据编号")}, {s("SXMan"), s("经办人")}, {s("UnitCode"), s("客户简码")},
        {s("TheUnit"), s("客户名称")}, {s("UnitMan"), s("联系人")}, {s("UnitPhone"), s("联系电话")},
        {s("UnitAddr"), s("联系地址")}, {s("DHState"), s("到货状态")}, {s("SXNote"), s("摘要说明")},
        {s("GetWay"), s("结算方式")}, {s("SHMan"), s("审核人")}, {s("OperMan"), s("操作员")},
    };
    k.footerSums = s("单据金额,优惠金额,本单应收,订货总数量,到货数量").split(u',');
    k.check = {s("单据编号不能为空。"), s("请选择经手人。"), s("请选择销售客户。"), s("请选择出库的仓库。"),
               s("表格中的商品资料填写不完整。如数量，单价等信息")};
    k.posting = &OrderRules::order();
}

} // namespace KindRows
