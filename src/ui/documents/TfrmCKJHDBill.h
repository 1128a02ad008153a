#pragma once

#include "ui/documents/TfrmOrderBillInput.h"

// The 采购订货单's entry form ("采购订货单").
class TfrmCKJHDBill : public TfrmOrderBillInput
{
    Q_OBJECT
public:
    explicit TfrmCKJHDBill(Tdm &dm, QWidget *parent = nullptr);
    static TradeFormTexts texts();
};
