#include "data/schema/FunModuleCatalogue.h"

namespace FunModuleCatalogue {

const QList<FunModule> &rows()
{
    // Top-level menus hold keys 1..9; their items count up from 100 * menu.
    static const QList<FunModule> all = {
        {1, 0, QStringLiteral("mmBaseInfo"), QStringLiteral("基础资料"), 1},
        {101, 1, QStringLiteral("mmSpInfo"), QStringLiteral("商品资料"), 1},
        {102, 1, QStringLiteral("mmCustom"), QStringLiteral("客户供应商"), 1},
        {103, 1, QStringLiteral("mmEmp"), QStringLiteral("职员档案"), 1},
        {104, 1, QStringLiteral("mmCKInfo"), QStringLiteral("仓库资料"), 1},
        {105, 1, QStringLiteral("mmFeeClass"), QStringLiteral("收支项目"), 1},
        {106, 1, QStringLiteral("mmBank"), QStringLiteral("银行账户"), 1},
        {2, 0, QStringLiteral("mmPurchase"), QStringLiteral("采购管理"), 1},
        {201, 2, QStringLiteral("mmCKDH"), QStringLiteral("采购订单"), 1},
        {202, 2, QStringLiteral("mmCKJH"), QStringLiteral("采购入库单"), 1},
        {203, 2, QStringLiteral("mmCKTH"), QStringLiteral("采购退货单"), 1},
        {3, 0, QStringLiteral("mmSale"), QStringLiteral("销售管理"), 1},
        {301, 3, QStringLiteral("mmSXDH"), QStringLiteral("销售订单"), 1},
        {302, 3, QStringLiteral("mmSXCH"), QStringLiteral("销售出库单"), 1},
        {303, 3, QStringLiteral("mmSXTH"), QStringLiteral("销售退货单"), 1},
        {4, 0, QStringLiteral("mmStock"), QStringLiteral("仓库管理"), 1},
        {401, 4, QStringLiteral("mmViewStock"), QStringLiteral("库存查询"), 1},
        {402, 4, QStringLiteral("mmRKDJ"), QStringLiteral("其它入库单"), 1},
        {403, 4, QStringLiteral("mmCKDJ"), QStringLiteral("其它出库单"), 1},
        {404, 4, QStringLiteral("mmCKDB"), QStringLiteral("仓库调拨单"), 1},
        {405, 4, QStringLiteral("mmKCPD"), QStringLiteral("库存盘点单"), 1},
        {5, 0, QStringLiteral("mmMoney"), QStringLiteral("财务管理"), 1},
        {501, 5, QStringLiteral("mmSXSK"), QStringLiteral("销售收款单"), 1},
        {502, 5, QStringLiteral("mmCKFK"), QStringLiteral("采购付款单"), 1},
        {503, 5, QStringLiteral("mmSRDJ"), QStringLiteral("日常收入单"), 1},
        {504, 5, QStringLiteral("mmZCDJ"), QStringLiteral("日常支出单"), 1},
        {505, 5, QStringLiteral("mmYs"), QStringLiteral("预收款"), 1},
        {506, 5, QStringLiteral("mmYf"), QStringLiteral("预付款"), 1},
        {507, 5, QStringLiteral("mmYsInit"), QStringLiteral("期初应收款"), 1},
        {508, 5, QStringLiteral("mmYfInit"), QStringLiteral("期初应付款"), 1},
        {509, 5, QStringLiteral("mmBankView"), QStringLiteral("银行账户余额"), 1},
        {9, 0, QStringLiteral("mmSystem"), QStringLiteral("系统管理"), 1},
        {901, 9, QStringLiteral("mmOperMan"), QStringLiteral("操作员权限管理"), 1},
    };
    return all;
}

} // namespace FunModuleCatalogue
