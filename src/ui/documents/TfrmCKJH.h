#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "采购入库单管理": the purchase receipt list.
class TfrmCKJH : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmCKJH(Tdm &dm, QWidget *parent = nullptr);
};
