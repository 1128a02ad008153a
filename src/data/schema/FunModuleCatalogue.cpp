#include "data/schema/FunModuleCatalogue.h"

namespace FunModuleCatalogue {

namespace {

struct Item
{
    const char *enName;
    const char *chName;
};

struct Menu
{
    const char *enName;
    const char *chName;
    QList<Item> items;
};

// The main menu's top-level menus and the items rights can switch off, in
// menu order. The personal items every operator keeps (change of his own
// password and question, lock, restart, closing pages, exit, manual, about)
// are not rights and have no row.
const QList<Menu> &menus()
{
    static const QList<Menu> all = {
        {"N38", "系统管理",
         {{"mmSysSet", "系统全局参数设置"}, {"mmNetConn", "服务器连接设置"}, {"mmOperMan", "系统操作员管理"},
          {"mmBackup", "备份当前账套数据"}, {"mmRest", "恢复旧的账套数据"}, {"mmReBuildData", "压缩整理当前账套"},
          {"mmSQL", "SQL命令维护工具"}, {"mmClean", "系统状态初始化管理"},
          // Not a menu item: the print window's "设计单据" button. Appended
          // last so the keys of the items before it stay as they were.
          {"mmDesReport", "设计单据"},
          // Who changed what: admin's by default, granted like any page.
          {"mmOperLog", "操作日志"}}},
        {"N15", "基础资料",
         {{"mmCustomClass", "客户供应商分类"}, {"mmCustom", "客户供应商管理"}, {"mmEmpClass", "职员分类管理"},
          {"mmEmp", "公司职员管理"}, {"mmSpClass", "商品分类管理"}, {"mmPinPai", "商品品牌管理"},
          {"mmkg", "商品规格管理"}, {"mmColor", "商品颜色管理"}, {"mmMoneyType", "结算方式管理"},
          {"mmDW", "计量单位管理"}, {"mmSpInfo", "商品资料管理"}, {"mmCkInfo", "存货仓库管理"},
          {"mmFeeClass", "费用项目管理"}, {"mmBank", "银行帐户管理"}}},
        {"N31", "进销管理",
         {{"mmCKDH", "采购订货单管理"}, {"mmCKJH", "采购入库单管理"}, {"mmCKTH", "采购退货单管理"},
          {"mmSXDH", "销售订货单管理"}, {"mmSXCH", "销售出库单管理"}, {"mmSXTH", "销售退货单管理"}}},
        {"N49", "仓库管理",
         {{"mmInOutType", "出入库类型设置"}, {"mmRKDJ", "其它入库单据管理"}, {"mmCKDJ", "其它出库单据管理"},
          {"mmCKDB", "仓库调拨单据管理"}, {"mmKCPD", "仓库盘点单据管理"}, {"mmViewStock", "查看商品库存状况"},
          {"mmInOutDetail", "商品库存明细报表"}, {"N28", "商品进出存汇总表"}}},
        {"N6", "财务管理",
         {{"mmYsMoney", "应收账款期初管理"}, {"mmYfMoney", "应付账款期初管理"}, {"mmSRDJ", "日常收入单据管理"},
          {"mmZCDJ", "日常支出单据管理"}, {"mmYs", "预收款单据管理"}, {"mmYf", "预付款单据管理"},
          {"mmSXSK", "销售收款单据管理"}, {"mmCKFK", "采购付款单据管理"}, {"mmYsYf", "应收应付款余额表"},
          {"mmYsSum", "应收客户账款总帐"}, {"mmYfSum", "应付供应商账款总帐"}, {"mmYSCount", "应收客户账款对账单"},
          {"mmYfCount", "应付供应商账款对账单"}, {"mmBankDetail", "银行帐户收支明细"},
          {"mmBankView", "银行帐户余额查询"}}},
        {"N8", "明细报表",
         {{"mmCKDHDetail", "采购订单明细报表"}, {"mmCKJHDetail", "采购入库明细报表"},
          {"mmCKTHDetail", "采购退货明细报表"}, {"mmSXDHDetail", "销售订单明细报表"},
          {"mmSXCHDetail", "销售出库明细报表"}, {"mmSXTHDetail", "销售退货明细报表"},
          {"mmSPRKDetail", "其它入库明细报表"}, {"mmSPCKDetail", "其它出库明细报表"},
          {"mmKCPDDetail", "库存盘点明细报表"}, {"mmCKDBDetail", "仓库调拨明细报表"},
          {"mmSRDJDetail", "日常收入明细报表"}, {"mmZCDJDetail", "日常支出明细报表"},
          {"mmSKDetail", "销售收款明细报表"}, {"mmFKDetail", "采购付款明细报表"}}},
        {"N11", "统计报表",
         {{"mmDaySaleReport", "每日销售状况报表"}, {"mmMonthSaleReport", "月度销售状况报表"},
          {"mmYearSaleReport", "年终销售状况报表"}, {"mmCustomSaleReport", "客户销售排行榜"},
          {"mmSpSaleLR", "商品利润统计报表"}, {"mmCusSaleLR", "客户利润统计报表"},
          {"mmEmpSaleLR", "职员销售业绩统计"}, {"mmCKDHCount", "采购订单统计报表"},
          {"mmCKJHCount", "采购入库统计报表"}, {"mmCKTHCount", "采购退货统计报表"},
          {"mmSXDHCount", "销售订单统计报表"}, {"mmSXCHCount", "销售出库统计报表"},
          {"mmSXTHCount", "销售退货统计报表"}, {"mmSPRKCount", "其它入库统计报表"},
          {"mmSPCKCount", "其它出库统计报表"}, {"mmSKDJCount", "销售收款统计报表"},
          {"mmFKDJCount", "采购付款统计报表"}}},
        {"N57", "系统帮助", {{"N3", "一键升级到网络版"}, {"N4", "一键转换到单机版"}}},
    };
    return all;
}

const QList<Item> &listControls()
{
    static const QList<Item> c = {{"btnAdd", "新增"}, {"btnMod", "修改"}, {"btnDel", "删除"},
                                  {"btnExcel", "导出"}, {"btnPrint", "打印"}};
    return c;
}

const QList<Item> &viewControls()
{
    static const QList<Item> c = {{"btnExcel", "导出"}, {"btnPrint", "打印"}};
    return c;
}

// Document pages: the list's tool bar and the entry form's save and audit
// buttons ("btnSh" also covers an entry form's "btnSH": names are compared
// without regard to case).
const QList<Item> &documentControls()
{
    static const QList<Item> c = {{"btnAdd", "新开单"}, {"btnMod", "修改"}, {"btnDel", "删除"},
                                  {"btnSave", "保存单据"}, {"btnSh", "审核"}, {"btnNoSh", "去审"},
                                  {"btnPrint", "打印"}, {"btnExcel", "导出"}};
    return c;
}

const QList<Item> &operatorControls()
{
    static const QList<Item> c = {{"btnAdd", "新建"}, {"btnMod", "修改"}, {"btnDel", "删除"},
                                  {"btnSave", "保存权限"}, {"btnSelectAll", "全选"}, {"btnClean", "全清"}};
    return c;
}

const QList<Item> &logControls()
{
    static const QList<Item> c = {{"btnExcel", "导出"}, {"btnPurge", "清除旧日志"}};
    return c;
}

const QList<Item> *controlsOf(const QString &menuItem)
{
    static const QStringList lists = {"mmSpInfo", "mmCustom", "mmEmp", "mmCkInfo", "mmFeeClass", "mmBank"};
    static const QStringList views = {"mmBankView", "mmViewStock"};
    static const QStringList documents = {"mmCKDH", "mmCKJH", "mmCKTH", "mmSXDH", "mmSXCH", "mmSXTH",
                                          "mmRKDJ", "mmCKDJ", "mmCKDB", "mmKCPD", "mmSXSK", "mmCKFK",
                                          "mmSRDJ", "mmZCDJ", "mmYs", "mmYf", "mmYsMoney", "mmYfMoney"};
    if (lists.contains(menuItem))
        return &listControls();
    if (views.contains(menuItem))
        return &viewControls();
    if (documents.contains(menuItem))
        return &documentControls();
    if (menuItem == QLatin1String("mmOperMan"))
        return &operatorControls();
    if (menuItem == QLatin1String("mmOperLog"))
        return &logControls();
    return nullptr;
}

} // namespace

const QList<FunModule> &rows()
{
    // Keys: top-level menu k = 1..8, its items 100 * k + i, the controls of
    // the page an item opens 100 * item + j.
    static const QList<FunModule> all = [] {
        QList<FunModule> out;
        int k = 0;
        for (const Menu &menu : menus()) {
            ++k;
            out.append({k, 0, QString::fromUtf8(menu.enName), QString::fromUtf8(menu.chName), 1});
            int i = 0;
            for (const Item &item : menu.items) {
                const int itemKey = 100 * k + ++i;
                const QString name = QString::fromUtf8(item.enName);
                out.append({itemKey, k, name, QString::fromUtf8(item.chName), 1});
                if (const QList<Item> *controls = controlsOf(name)) {
                    int j = 0;
                    for (const Item &control : *controls)
                        out.append({100 * itemKey + ++j, itemKey, QString::fromUtf8(control.enName),
                                    QString::fromUtf8(control.chName), 0});
                }
            }
        }
        return out;
    }();
    return all;
}

} // namespace FunModuleCatalogue
