/*
 * Sets the captions and prompts of the "CKJHD" order entry form, then builds it on the shared
 * order entry form, which adds the delivery date.
 */
#include "ui/documents/TfrmCKJHDBill.h"

TradeFormTexts TfrmCKJHDBill::texts()
{
    TradeFormTexts t;
    t.addCaption = QStringLiteral("新建采购订货单");
    t.editCaption = QStringLiteral("编辑采购订货单");
    t.viewCaption = QStringLiteral("查看采购订货单");
    t.warehouseLabel = QStringLiteral("收货仓库 ");
    t.partnerLabel = QStringLiteral("供 应  商");
    t.priceTitle = QStringLiteral("单价");
    t.payLabel = QStringLiteral("本单应付");
    t.noWarehouseForSearch = QStringLiteral("请选择货品入库仓。");
    t.noWarehouseForChooser = QStringLiteral("请选择入库仓。");
    // No noOrders text is set, and the order form hides the order-link controls.
    t.noPartnerForPrices = QStringLiteral("请选择供应商。");
    t.auditErrorPrefix = QStringLiteral("提示：");
    return t;
}

TfrmCKJHDBill::TfrmCKJHDBill(Tdm &dm, QWidget *parent)
    : TfrmOrderBillInput(dm, *DocumentKinds::find(QStringLiteral("CKJHD")), texts(), parent)
{
}
