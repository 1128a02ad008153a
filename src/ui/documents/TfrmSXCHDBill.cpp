/*
 * Sets the captions and prompts of the "SXCHD" order entry form, then builds it on the shared
 * order entry form, which adds the delivery date.
 */
#include "ui/documents/TfrmSXCHDBill.h"

TradeFormTexts TfrmSXCHDBill::texts()
{
    TradeFormTexts t;
    t.addCaption = QStringLiteral("新建销售订货单");
    t.editCaption = QStringLiteral("编辑销售订货单");
    t.viewCaption = QStringLiteral("查看销售订货单");
    t.warehouseLabel = QStringLiteral("出货仓库 ");
    // The partner caption here is "往来客户", where the sales delivery and the sales return say
    // "销售客户".
    t.partnerLabel = QStringLiteral("往来客户");
    t.priceTitle = QStringLiteral("单价");
    t.payLabel = QStringLiteral("本单应付");
    t.noWarehouseForSearch = QStringLiteral("请选择货品出库仓。");
    t.noWarehouseForChooser = QStringLiteral("请选择出库仓。");
    t.noPartnerForPrices = QStringLiteral("请选择客户。");
    t.auditErrorPrefix = QStringLiteral("提示：");
    return t;
}

TfrmSXCHDBill::TfrmSXCHDBill(Tdm &dm, QWidget *parent)
    : TfrmOrderBillInput(dm, *DocumentKinds::find(QStringLiteral("SXCHD")), texts(), parent)
{
}
