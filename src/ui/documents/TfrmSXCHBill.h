#pragma once

#include "ui/documents/TfrmTradeBillInput.h"

// The sales delivery's entry form ("销售出货单").
class TfrmSXCHBill : public TfrmTradeBillInput
{
    Q_OBJECT
public:
    explicit TfrmSXCHBill(Tdm &dm, QWidget *parent = nullptr);
    static TradeFormTexts texts();
};
