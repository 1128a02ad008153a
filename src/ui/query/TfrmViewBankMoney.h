#pragma once

#include "ui/query/TfrmBaseQuery.h"

// "银行帐户余额查询": every account with its running total, opening amount
// and balance, and "更新余额", which rebuilds the running totals from the
// audited documents (BankBalances does the work).
class TfrmViewBankMoney : public TfrmBaseQueryManager
{
    Q_OBJECT
public:
    explicit TfrmViewBankMoney(Tdm &dm, QWidget *parent = nullptr);

    QAction *ToolButton1 = nullptr;

    // ToolButton1: the grid is not refreshed by itself; the message says so.
    void recomputeBalances();
};
