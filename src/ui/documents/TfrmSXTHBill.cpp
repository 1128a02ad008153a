/*
 * Sets the captions and prompts of the "SXTH" sales return entry form, then builds it on the
 * shared trade entry form.
 */
#include "ui/documents/TfrmSXTHBill.h"

TradeFormTexts TfrmSXTHBill::texts()
{
    TradeFormTexts t;
    t.addCaption = QStringLiteral("新建销售退货单");
    t.editCaption = QStringLiteral("编辑销售退货单");
    t.viewCaption = QStringLiteral("浏览销售退货单");
    t.warehouseLabel = QStringLiteral("退货仓库 ");
    t.partnerLabel = QStringLiteral("销售客户");
    t.priceTitle = QStringLiteral("退价");
    t.payLabel = QStringLiteral("本单应付");
    // The search prompt asks for the incoming (入库) warehouse, where the sales delivery asks for
    // the outgoing one.
    t.noWarehouseForSearch = QStringLiteral("请选择货品入库仓。");
    t.noWarehouseForChooser = QStringLiteral("请选择退货仓。");
    t.noPartnerForPrices = QStringLiteral("请选择客户。");
    t.auditErrorPrefix = QStringLiteral("提示：");
    // This form shares typedOrderReference with the purchase return.
    t.typedOrderReference = true;
    // Among these entry forms, only this one sets notSavedForAudit.
    t.notSavedForAudit = QStringLiteral("本单据尚未保存，不能执行审核操作。");
    return t;
}

TfrmSXTHBill::TfrmSXTHBill(Tdm &dm, QWidget *parent)
    : TfrmTradeBillInput(dm, *DocumentKinds::find(QStringLiteral("SXTH")), texts(), parent)
{
}
