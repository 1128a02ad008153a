#pragma once

#include "ui/documents/TfrmSettlementBill.h"

// The 采购付款单 entry form.
class TfrmJHFKBill : public TfrmSettlementBill
{
    Q_OBJECT
public:
    explicit TfrmJHFKBill(Tdm &dm, QWidget *parent = nullptr);
};
