#pragma once

#include "ui/documents/TfrmTradeBillInput.h"

class QDateEdit;

// The entry form of the orders ("采购订货单", "销售订货单"): the trade form
// with the delivery date "交货日期 " (dDate2, stored as ODate) in place of
// the order reference, no invoice number, and the thirteen grid columns
// with the delivered quantity "到货数量" (shown only).
class TfrmOrderBillInput : public TfrmTradeBillInput
{
    Q_OBJECT
public:
    TfrmOrderBillInput(Tdm &dm, const DocumentKind &kind, TradeFormTexts texts, QWidget *parent = nullptr);

    QLabel *lbDate2 = nullptr; // named "Label2", as the order form numbers its captions
    QDateEdit *dDate2 = nullptr;

    Document formDocument() const override;

protected:
    void InitGrid() override;
    bool NewBill() override;
    void documentLoaded(const Document &stored) override;
    QList<QWidget *> headerControls() const override;
    QList<QWidget *> enterChain() const override;
};
