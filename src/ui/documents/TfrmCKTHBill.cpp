/*
 * Sets the captions and prompts of the "CKTH" purchase return entry form, then builds it on the
 * shared trade entry form.
 */
#include "ui/documents/TfrmCKTHBill.h"

TradeFormTexts TfrmCKTHBill::texts()
{
    TradeFormTexts t;
    t.addCaption = QStringLiteral("新建采购退货单");
    t.editCaption = QStringLiteral("编辑采购退货单");
    t.viewCaption = QStringLiteral("浏览采购退货单");
    t.warehouseLabel = QStringLiteral("退货仓库 ");
    t.partnerLabel = QStringLiteral("供 应  商");
    t.priceTitle = QStringLiteral("退价");
    t.payLabel = QStringLiteral("本单应付");
    // The search prompt asks for the outgoing (出库) warehouse, where the purchase receipt asks for
    // the incoming one.
    t.noWarehouseForSearch = QStringLiteral("请选择货品出库仓。");
    t.noWarehouseForChooser = QStringLiteral("请选择退货仓。");
    t.noPartnerForPrices = QStringLiteral("请选择供应商。");
    t.auditErrorPrefix = QStringLiteral("错误：");
    t.auditErrorIsError = true;
    // This form sets typedOrderReference, and the purchase receipt sets orderAfterHandler; neither
    // form sets the other's flag.
    t.typedOrderReference = true;
    return t;
}

TfrmCKTHBill::TfrmCKTHBill(Tdm &dm, QWidget *parent)
    : TfrmTradeBillInput(dm, *DocumentKinds::find(QStringLiteral("CKTH")), texts(), parent)
{
}
