#pragma once

#include "ui/documents/TfrmTradeBillInput.h"

// The purchase receipt's entry form ("采购进货单").
class TfrmCKJHBill : public TfrmTradeBillInput
{
    Q_OBJECT
public:
    explicit TfrmCKJHBill(Tdm &dm, QWidget *parent = nullptr);
    static TradeFormTexts texts();
};
