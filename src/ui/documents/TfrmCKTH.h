#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "采购退货单管理": the 采购退货单 list.
class TfrmCKTH : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmCKTH(Tdm &dm, QWidget *parent = nullptr);
};
