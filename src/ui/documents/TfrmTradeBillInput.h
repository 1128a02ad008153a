#pragma once

#include "domain/documents/OrderLookups.h"
#include "ui/documents/TfrmBaseBillInput.h"

// The texts a trade entry form shows that differ by kind.
struct TradeFormTexts
{
    QString addCaption, editCaption, viewCaption;
    QString warehouseLabel;       // "出货仓库 "
    QString partnerLabel;         // "销售客户"
    QString priceTitle;           // grid column 7: "售价"
    QString payLabel;             // "本单应付"
    // The total quantity's objectName: "edtQty", the sales delivery's "edtqty".
    QString qtyName = QStringLiteral("edtQty");
    QString noWarehouseForSearch; // "请选择货品出库仓。"
    QString noWarehouseForChooser;// "请选择出货仓。"
    QString noPartnerForPrices;   // "请选择客户。"
    QString noOrders;             // "目前还没有该客户的销售订单。"
    QString auditErrorPrefix;     // "提示：" (warning) or "错误：" (error)
    bool auditErrorIsError = false;
    // Returns: edtDBillCode is a reference typed by the user ("订货单号"),
    // not an order chosen through the order chooser.
    bool typedOrderReference = false;
    // Receipts: Enter in the handler goes on to the order ("选择订单"), which
    // brings supplier, warehouse and settlement type with it.
    bool orderAfterHandler = false;
    QString notSavedForAudit = QStringLiteral("单据尚未保存，不能执行审核操作。");
};

// The entry form of the trade documents (deliveries, receipts, returns):
// partner, warehouse, settlement type and order in the header, the twelve
// columns of goods lines, the totals panel. Everything kind-specific comes
// from the kind descriptor and TradeFormTexts.
class TfrmTradeBillInput : public TfrmBaseBillInput
{
    Q_OBJECT
public:
    TfrmTradeBillInput(Tdm &dm, const DocumentKind &kind, TradeFormTexts texts, QWidget *parent = nullptr);

    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr;
    QComboBox *cbbInStock = nullptr;
    QComboBox *cbbMoneyType = nullptr;
    QLineEdit *edtCustomName = nullptr;
    QToolButton *btnCustom = nullptr;
    QLineEdit *edtDBillCode = nullptr;
    QToolButton *btnDBill = nullptr;
    QLineEdit *edtMoney = nullptr, *edtqty = nullptr, *edtYhMoney = nullptr, *edtGetPay = nullptr;

    bool prepareAdd() override;
    bool prepareEdit(const QString &billCode) override;
    bool prepareView(const QString &billCode) override;

    // The document as the form holds it.
    Document formDocument() const override;
    // The warehouse ID of cbbInStock, -1 when none is chosen.
    int warehouseId() const;
    // Chooses a partner by code (the partner chooser's result).
    void setPartner(const QString &code);

protected:
    void InitGrid() override;
    bool NewBill() override;
    bool CheckBill() override;
    void documentSaved(const Document &stored) override;
    bool ConfirBill() override;
    bool loadDocument(const QString &billCode) override;
    // After loadDocument() filled the common fields: a kind shows its own.
    virtual void documentLoaded(const Document &stored) { Q_UNUSED(stored); }
    void searchGoods(const QString &key) override;
    void chooseGoods() override;
    void queryPrice() override;
    void scanBarcode() override;
    QList<QWidget *> headerControls() const override;
    QList<QWidget *> enterChain() const override;
    void updateTotals() override;

    bool enterPressed(QWidget *focus) override;

    TradeFormTexts m_texts;

private:
    void openPartnerChooser();
    // "选择订单": the order chooser, then takeOrder() with what was chosen.
    void linkOrder();
    // The document made from the order: partner, warehouse, settlement type,
    // remark and discount from its header, the ticked lines with what is
    // still to deliver.
    void takeOrder(const QString &orderCode, const QList<OrderLookups::OrderLine> &lines);
    bool requireWarehouse(const QString &message);
    void pickGoods(const QString &key);
    void setWarehouse(int id);

    int m_loadedCkId = -1;
};
