#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "采购付款单据管理": the 采购付款单 list.
class TfrmJHFK : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmJHFK(Tdm &dm, QWidget *parent = nullptr);
};
