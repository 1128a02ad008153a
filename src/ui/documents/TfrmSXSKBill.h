#pragma once

#include "ui/documents/TfrmSettlementBill.h"

// The 销售收款单 entry form.
class TfrmSXSKBill : public TfrmSettlementBill
{
    Q_OBJECT
public:
    explicit TfrmSXSKBill(Tdm &dm, QWidget *parent = nullptr);
};
