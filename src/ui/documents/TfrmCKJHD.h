#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "采购订货单管理": the 采购订货单 list.
class TfrmCKJHD : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmCKJHD(Tdm &dm, QWidget *parent = nullptr);
};
