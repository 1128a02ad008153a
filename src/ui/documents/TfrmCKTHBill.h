#pragma once

#include "ui/documents/TfrmTradeBillInput.h"

// The 采购退货单's entry form ("采购退货单").
class TfrmCKTHBill : public TfrmTradeBillInput
{
    Q_OBJECT
public:
    explicit TfrmCKTHBill(Tdm &dm, QWidget *parent = nullptr);
    static TradeFormTexts texts();
};
