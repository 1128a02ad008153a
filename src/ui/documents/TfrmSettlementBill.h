#pragma once

#include "ui/documents/TfrmBaseBillInput.h"

#include "domain/documents/SettlementEntry.h"
#include "domain/documents/SettlementService.h"

class QCheckBox;
class SettlementLinesModel;
struct SettlementSide;

// The entry form of a receipt (TfrmSXSKBill) or payment (TfrmJHFKBill): the
// partner, the settlement account, the advance balance and its check box,
// and the grid of the partner's open documents chosen with TfrmSelectBill.
// Saving goes through SettlementService (every limit checked inside its
// transaction); auditing posts the stored document through the document
// service, never what the screen shows.
class TfrmSettlementBill : public TfrmBaseBillInput
{
    Q_OBJECT
public:
    TfrmSettlementBill(Tdm &dm, const DocumentKind &kind, QWidget *parent = nullptr);
    ~TfrmSettlementBill() override;

    QLineEdit *edtCustomName = nullptr;
    QToolButton *btnCustom = nullptr;
    QComboBox *cbbBank = nullptr;
    QLineEdit *edtMoney = nullptr;
    QLineEdit *edtAdvance = nullptr;  // edtYs / edtYf
    QCheckBox *btnAdvance = nullptr;  // btnYsMoney / btnYfMoney
    QPushButton *btnSelectSP = nullptr;

    SettlementEntry &entry() { return m_entry; }
    SettlementLinesModel *settlementModel() const { return m_settleModel; }

    // "..." / "增加信息": the partner's open documents into the grid.
    void chooseDocuments();
    // The documents marked in the chooser (what chooseDocuments does with
    // them); tests call it directly.
    void fillChosen(const QList<OpenBalance::OpenDocument> &picked);
    // The partner as the chooser sets it ("code" only; name and advance looked up).
    void setPartner(const QString &code);
    // Fills cbbBank from ZlBank and selects the account `bankId` (-1: none).
    void fillBanks(int bankId = -1);
    // The document the screen shows.
    Document formDocument() const override;

    bool enterPressed(QWidget *focus) override;

protected:
    bool NewBill() override;
    bool CheckBill() override;
    bool AppendBill() override;
    bool UpdateBill() override;
    bool ConfirBill() override;
    bool loadDocument(const QString &billCode) override;
    void chooseGoods() override { chooseDocuments(); }
    QList<QWidget *> headerControls() const override;
    QList<QWidget *> enterChain() const override;
    void updateTotals() override;

public:
    bool prepareAdd() override;
    bool prepareEdit(const QString &billCode) override;
    bool prepareView(const QString &billCode) override;

private:
    void showAdvance();

    const SettlementSide &m_side;
    SettlementEntry m_entry;
    SettlementLinesModel *m_settleModel = nullptr;
    SettlementService m_saving;
};
