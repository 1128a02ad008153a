#pragma once

#include "ui/framework/TfrmBaseBaseInfoManager.h"

// "应收账款期初管理" (iBillType 1, TfrmYsMoney) and "应付账款期初管理"
// (2, TfrmYfMoney): the opening balances of one kind. The page's rights are
// those of its menu item (mmYsMoney / mmYfMoney).
class TfrmInitMoney : public TfrmBaseBaseInfoNotLeftManager
{
    Q_OBJECT
public:
    TfrmInitMoney(Tdm &dm, int billType, QWidget *parent = nullptr);

    const int iBillType;

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;

protected:
    SqlCondition standingFilter() const override;
    void applyRights() override;
    void firstShow() override;

private:
    bool settled(const QString &code, const QString &verb);
};
