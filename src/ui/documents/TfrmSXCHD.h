#pragma once

#include "ui/documents/TfrmTradeDataManager.h"

// "销售订货单管理": the 销售订货单 list.
class TfrmSXCHD : public TfrmTradeDataManager
{
    Q_OBJECT
public:
    explicit TfrmSXCHD(Tdm &dm, QWidget *parent = nullptr);
};
