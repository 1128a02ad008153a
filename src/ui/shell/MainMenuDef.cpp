/*
 * Holds the main window's menus as a fixed data table. Each top menu has an object name, a caption
 * and its items, and each item has its own object name and caption. The table sits in a
 * function-local static that menus() returns by reference.
 */
#include "ui/shell/MainMenuDef.h"

namespace MainMenuDef {

const QList<Menu> &menus()
{
    // Built once, on the first call (initialisation of such a static is thread-safe since C++11),
    // and returned by reference, so every caller shares one list that lives until the program
    // exits. There are eight top menus, from 系统管理 to 系统帮助, kept in the order written. Each item
    // gives an object name and a caption, and some items add a third value, true. Most item names
    // start with "mm", but a few use "N" names like the top menus.
    static const QList<Menu> all = {
        {"N38", "系统管理",
         {{"mmSysSet", "系统全局参数设置"}, {"mmNetConn", "服务器连接设置"}, {"mmOperMan", "系统操作员管理", true},
          {"mmModWen", "修改密码提示问题"}, {"mmModPas", "修改我的登陆密码"}, {"mmBackup", "备份当前账套数据", true},
          {"mmRest", "恢复旧的账套数据"}, {"mmReBuildData", "压缩整理当前账套"}, {"mmSQL", "SQL命令维护工具", true},
          {"mmClean", "系统状态初始化管理"}, {"mmOperLog", "操作日志"}, {"mmClose", "关闭打开的所有页面", true}, {"N9", "重启软件"},
          {"mmLock", "锁定系统"}, {"mmOut", "退出系统", true}}},
        {"N15", "基础资料",
         {{"mmCustomClass", "客户供应商分类"}, {"mmCustom", "客户供应商管理"}, {"mmEmpClass", "职员分类管理", true},
          {"mmEmp", "公司职员管理"}, {"mmSpClass", "商品分类管理", true}, {"mmPinPai", "商品品牌管理"},
          {"mmkg", "商品规格管理"}, {"mmColor", "商品颜色管理"}, {"mmMoneyType", "结算方式管理"},
          {"mmDW", "计量单位管理"}, {"mmSpInfo", "商品资料管理"}, {"mmCkInfo", "存货仓库管理", true},
          {"mmFeeClass", "费用项目管理"}, {"mmBank", "银行帐户管理"}}},
        {"N31", "进销管理",
         {{"mmCKDH", "采购订货单管理"}, {"mmCKJH", "采购入库单管理"}, {"mmCKTH", "采购退货单管理"},
          {"mmSXDH", "销售订货单管理", true}, {"mmSXCH", "销售出库单管理"}, {"mmSXTH", "销售退货单管理"}}},
        {"N49", "仓库管理",
         {{"mmInOutType", "出入库类型设置"}, {"mmRKDJ", "其它入库单据管理", true}, {"mmCKDJ", "其它出库单据管理"},
          {"mmCKDB", "仓库调拨单据管理"}, {"mmKCPD", "仓库盘点单据管理"}, {"mmViewStock", "查看商品库存状况", true},
          {"mmInOutDetail", "商品库存明细报表"}, {"N28", "商品进出存汇总表"}}},
        {"N6", "财务管理",
         {{"mmYsMoney", "应收账款期初管理"}, {"mmYfMoney", "应付账款期初管理"}, {"mmSRDJ", "日常收入单据管理", true},
          {"mmZCDJ", "日常支出单据管理"}, {"mmYs", "预收款单据管理", true}, {"mmYf", "预付款单据管理"},
          {"mmSXSK", "销售收款单据管理", true}, {"mmCKFK", "采购付款单据管理"}, {"mmYsYf", "应收应付款余额表", true},
          {"mmYsSum", "应收客户账款总帐"}, {"mmYfSum", "应付供应商账款总帐"}, {"mmYSCount", "应收客户账款对账单"},
          {"mmYfCount", "应付供应商账款对账单"}, {"mmBankDetail", "银行帐户收支明细", true},
          {"mmBankView", "银行帐户余额查询"}}},
        {"N8", "明细报表",
         {{"mmCKDHDetail", "采购订单明细报表"}, {"mmCKJHDetail", "采购入库明细报表"},
          {"mmCKTHDetail", "采购退货明细报表"}, {"mmSXDHDetail", "销售订单明细报表", true},
          {"mmSXCHDetail", "销售出库明细报表"}, {"mmSXTHDetail", "销售退货明细报表"},
          {"mmSPRKDetail", "其它入库明细报表", true}, {"mmSPCKDetail", "其它出库明细报表"},
          {"mmKCPDDetail", "库存盘点明细报表"}, {"mmCKDBDetail", "仓库调拨明细报表"},
          {"mmSRDJDetail", "日常收入明细报表", true}, {"mmZCDJDetail", "日常支出明细报表"},
          {"mmSKDetail", "销售收款明细报表"}, {"mmFKDetail", "采购付款明细报表"}}},
        {"N11", "统计报表",
         {{"mmDaySaleReport", "每日销售状况报表"}, {"mmMonthSaleReport", "月度销售状况报表"},
          {"mmYearSaleReport", "年终销售状况报表"}, {"mmCustomSaleReport", "客户销售排行榜"},
          {"mmSpSaleLR", "商品利润统计报表", true}, {"mmCusSaleLR", "客户利润统计报表"},
          {"mmEmpSaleLR", "职员销售业绩统计"}, {"mmCKDHCount", "采购订单统计报表", true},
          {"mmCKJHCount", "采购入库统计报表"}, {"mmCKTHCount", "采购退货统计报表"},
          {"mmSXDHCount", "销售订单统计报表"}, {"mmSXCHCount", "销售出库统计报表"},
          {"mmSXTHCount", "销售退货统计报表"}, {"mmSPRKCount", "其它入库统计报表", true},
          {"mmSPCKCount", "其它出库统计报表"}, {"mmSKDJCount", "销售收款统计报表", true},
          {"mmFKDJCount", "采购付款统计报表"}}},
        {"N57", "系统帮助",
         {{"N40", "操作手册"}, {"N3", "一键升级到网络版", true}, {"N4", "一键转换到单机版"}, {"N65", "关于...", true}}},
    };
    return all;
}

} // namespace MainMenuDef
