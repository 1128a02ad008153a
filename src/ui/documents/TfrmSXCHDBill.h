#pragma once

#include "ui/documents/TfrmOrderBillInput.h"

// The 销售订货单's entry form ("销售订货单").
class TfrmSXCHDBill : public TfrmOrderBillInput
{
    Q_OBJECT
public:
    explicit TfrmSXCHDBill(Tdm &dm, QWidget *parent = nullptr);
    static TradeFormTexts texts();
};
