#pragma once

#include "ui/documents/TfrmBaseBillInput.h"

class QLineEdit;

// The texts a warehouse entry form shows that differ by kind.
struct StockFormTexts
{
    QString addCaption, editCaption, viewCaption;
    QString warehouseLabel;   // "入库仓库 "; a transfer: "调出仓库"
    QString typeLabel;        // "入库类型" / "出库类型"; empty: no type
    QString remarkLabel;      // "入库说明"
    QString noWarehouse;      // "请选择入库仓。"
    QString notSavedForAudit = QStringLiteral("单据尚未保存，不能执行审核操作。");
    QString chooserKind;      // goods chooser's BillType: "JH" or "SX"
};

// The entry form of the warehouse documents (other receipts and issues,
// stock takes, transfers): their warehouse (a transfer's two), the in/out
// type, the notes, and the goods lines — quantity, unit price and amount,
// or for a stock take the counted quantity beside the book stock and their
// difference. Saving, audit and printing run through the document service
// like the trade forms; the audit posts the stored document.
class TfrmStockBillInput : public TfrmBaseBillInput
{
    Q_OBJECT
public:
    TfrmStockBillInput(Tdm &dm, const DocumentKind &kind, StockFormTexts texts, QWidget *parent = nullptr);

    QLabel *Label2 = nullptr, *Label3 = nullptr;
    QComboBox *cbbInStock = nullptr; // the warehouse; a transfer's sending one is cbbOutCK
    QComboBox *cbbOutCK = nullptr;
    QComboBox *cbbInCK = nullptr;
    QComboBox *cbbType = nullptr;    // cbbRKType / cbbCKType
    QLineEdit *edtNote = nullptr;
    QLineEdit *edtMoney = nullptr, *edtQty = nullptr;

    bool prepareAdd() override;
    bool prepareEdit(const QString &billCode) override;
    bool prepareView(const QString &billCode) override;

    Document formDocument() const override;
    // The warehouse goods are taken from or counted in (a transfer's sending one).
    int warehouseId() const;
    int targetWarehouseId() const;
    bool isStockTake() const { return m_kind.code == u"KCPD"; }
    bool isTransfer() const { return m_kind.code == u"CKDB"; }

protected:
    void InitGrid() override;
    bool NewBill() override;
    bool CheckBill() override;
    bool ConfirBill() override;
    bool loadDocument(const QString &billCode) override;
    void searchGoods(const QString &key) override;
    void chooseGoods() override;
    void scanBarcode() override;
    QList<QWidget *> headerControls() const override;
    QList<QWidget *> enterChain() const override;
    QList<EntryField> enterFields() const override;
    void updateTotals() override;

private:
    QComboBox *warehouseCombo(const char *name);
    void setWarehouse(QComboBox *combo, int id);
    bool requireWarehouse();
    void pickGoods(const QString &key);
    // A stock take's goods: each row gets the book stock of the warehouse.
    void fillCounted(const QList<GoodsPick> &picked);
    // The rows' arithmetic of these kinds (see StockEntry), after the grid's.
    void fixRows();

    StockFormTexts m_texts;
};
