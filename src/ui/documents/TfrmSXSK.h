#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "销售收款单据管理": the 销售收款单 list.
class TfrmSXSK : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmSXSK(Tdm &dm, QWidget *parent = nullptr);
};
