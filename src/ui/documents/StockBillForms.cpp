/*
 * Builds the entry forms of four warehouse document kinds by giving the shared TfrmStockBillInput
 * base a kind looked up by code and a set of captions, labels and messages. The constructors
 * differ only in these arguments. Two kinds also set the message shown when a document is audited
 * before it is saved.
 */
#include "ui/documents/StockBillForms.h"

namespace {

// The lookup result is dereferenced without a check, so every code passed here must be one
// DocumentKinds::find knows.
const DocumentKind &stockKind(const char *code) { return *DocumentKinds::find(QLatin1String(code)); }

// The arguments are UTF-8 literals taken in the order add, edit and view captions, warehouse, type
// and remark labels, the no-warehouse message and the chooser kind.
StockFormTexts texts(const char *add, const char *edit, const char *view, const char *warehouse, const char *type,
                     const char *remark, const char *noWarehouse, const char *chooser)
{
    StockFormTexts t;
    t.addCaption = QString::fromUtf8(add);
    t.editCaption = QString::fromUtf8(edit);
    t.viewCaption = QString::fromUtf8(view);
    t.warehouseLabel = QString::fromUtf8(warehouse);
    t.typeLabel = QString::fromUtf8(type);
    t.remarkLabel = QString::fromUtf8(remark);
    t.noWarehouse = QString::fromUtf8(noWarehouse);
    t.chooserKind = QString::fromUtf8(chooser);
    return t;
}

} // namespace

TfrmSPRKBill::TfrmSPRKBill(Tdm &dm, QWidget *parent)
    : TfrmStockBillInput(dm, stockKind("SPRK"),
                         texts("新建其它入库单", "编辑其它入库单", "浏览其它入库单", "入库仓库 ", "入库类型", "入库说明",
                               "请选择入库仓。", "JH"),
                         parent)
{
}

TfrmSPCKBill::TfrmSPCKBill(Tdm &dm, QWidget *parent)
    : TfrmStockBillInput(dm, stockKind("SPCK"),
                         [] {
                             StockFormTexts t = texts("新建商品出库单", "编辑商品出库单", "浏览商品出库单", "出库仓库",
                                                      "出库类型", "出库说明", "请选择出库仓。", "SX");
                             t.notSavedForAudit = QStringLiteral("本单据尚未保存，不能执行审核操作。");
                             return t;
                         }(),
                         parent)
{
}

TfrmKCPDBill::TfrmKCPDBill(Tdm &dm, QWidget *parent)
    : TfrmStockBillInput(dm, stockKind("KCPD"),
                         [] {
                             StockFormTexts t = texts("新建商品盘点单", "编辑商品盘点单", "浏览商品盘点单", "盘点仓库", "",
                                                      "盘点说明", "请选择盘点的仓库。", "JH");
                             t.notSavedForAudit = QStringLiteral("本单据尚未保存，不能执行审核操作。");
                             return t;
                         }(),
                         parent)
{
}

TfrmCKDBBill::TfrmCKDBBill(Tdm &dm, QWidget *parent)
    : TfrmStockBillInput(dm, stockKind("CKDB"),
                         texts("新建仓库调拨单", "编辑仓库调拨单", "浏览仓库调拨单", "调出仓库", "", "摘要说明",
                               "请选择调出仓。", "JH"),
                         parent)
{
}
