/*
 * Sets the sales delivery entry form's captions and prompts, then builds that form on the shared
 * trade entry form with the sales delivery kind.
 */
#include "ui/documents/TfrmSXCHBill.h"

TradeFormTexts TfrmSXCHBill::texts()
{
    TradeFormTexts t;
    t.addCaption = QStringLiteral("新建销售出货单");
    t.editCaption = QStringLiteral("编辑销售出库单");
    t.viewCaption = QStringLiteral("浏览销售出货单");
    t.warehouseLabel = QStringLiteral("出货仓库 ");
    t.partnerLabel = QStringLiteral("销售客户");
    t.priceTitle = QStringLiteral("售价");
    t.payLabel = QStringLiteral("本单应付");
    t.qtyName = QStringLiteral("edtqty");
    t.noWarehouseForSearch = QStringLiteral("请选择货品出库仓。");
    t.noWarehouseForChooser = QStringLiteral("请选择出货仓。");
    t.noPartnerForPrices = QStringLiteral("请选择客户。");
    t.noOrders = QStringLiteral("目前还没有该客户的销售订单。");
    // auditErrorIsError stays unset here, unlike on the purchase receipt and the purchase return.
    t.auditErrorPrefix = QStringLiteral("提示：");
    return t;
}

// The static texts() result is passed before the base is built, as on the other entry forms.
TfrmSXCHBill::TfrmSXCHBill(Tdm &dm, QWidget *parent)
    : TfrmTradeBillInput(dm, DocumentKinds::salesDelivery(), texts(), parent)
{
}
