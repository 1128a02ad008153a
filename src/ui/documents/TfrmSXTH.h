#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "销售退货单管理": the 销售退货单 list.
class TfrmSXTH : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmSXTH(Tdm &dm, QWidget *parent = nullptr);
};
