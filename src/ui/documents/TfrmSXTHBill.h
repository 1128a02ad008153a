#pragma once

#include "ui/documents/TfrmTradeBillInput.h"

// The 销售退货单's entry form ("销售退货单").
class TfrmSXTHBill : public TfrmTradeBillInput
{
    Q_OBJECT
public:
    explicit TfrmSXTHBill(Tdm &dm, QWidget *parent = nullptr);
    static TradeFormTexts texts();
};
