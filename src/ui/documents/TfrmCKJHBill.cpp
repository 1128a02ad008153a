/*
 * Sets the purchase receipt entry form's captions, labels and prompts, then builds that form on
 * the shared trade entry form with the purchase receipt kind.
 */
#include "ui/documents/TfrmCKJHBill.h"

TradeFormTexts TfrmCKJHBill::texts()
{
    TradeFormTexts t;
    t.addCaption = QStringLiteral("新建采购入库单");
    t.editCaption = QStringLiteral("编辑采购入库单");
    t.viewCaption = QStringLiteral("查看采购入库单");
    t.warehouseLabel = QStringLiteral("收货仓库 ");
    t.partnerLabel = QStringLiteral("供 应  商");
    t.priceTitle = QStringLiteral("进价");
    t.payLabel = QStringLiteral("本单应付");
    t.noWarehouseForSearch = QStringLiteral("请选择货品入库仓。");
    t.noWarehouseForChooser = QStringLiteral("请选择入库仓。");
    t.noPartnerForPrices = QStringLiteral("请选择供应商。");
    t.noOrders = QStringLiteral("目前还没有该供应商的采购订单。");
    t.auditErrorPrefix = QStringLiteral("错误：");
    // auditErrorIsError is set here and on the purchase return; the orders and the sales forms
    // leave it unset and use "提示：".
    t.auditErrorIsError = true;
    t.orderAfterHandler = true;
    return t;
}

// texts() is static, so its result can be passed before the base form is constructed.
TfrmCKJHBill::TfrmCKJHBill(Tdm &dm, QWidget *parent)
    : TfrmTradeBillInput(dm, DocumentKinds::purchaseReceipt(), texts(), parent)
{
}
