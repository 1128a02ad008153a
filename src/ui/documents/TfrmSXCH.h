#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "销售出库单管理": the sales delivery list.
class TfrmSXCH : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmSXCH(Tdm &dm, QWidget *parent = nullptr);
};
