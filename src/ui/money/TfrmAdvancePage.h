#pragma once

#include "ui/framework/TfrmBaseBaseInfoManager.h"

// "预收款单据管理" (iBillType 1, TfrmYsYfMoney, rights "mmYs") and
// "预付款单据管理" (2, TfrmRfMoney, "mmYf"), with "审核" (ToolButton1) and
// "去审" (ToolButton2) on the tool bar.
class TfrmAdvancePage : public TfrmBaseBaseInfoNotLeftManager
{
    Q_OBJECT
public:
    TfrmAdvancePage(Tdm &dm, int billType, QWidget *parent = nullptr);

    const int iBillType;
    QAction *ToolButton1 = nullptr;
    QAction *ToolButton2 = nullptr;

    void AddRecord() override;
    void EditRecord() override;
    void DelRecord() override;
    void ViewRecord() override;
    void ConfirRecord();
    void CancelRecord();

protected:
    SqlCondition standingFilter() const override;
    void applyRights() override;
    void firstShow() override;

private:
    // Audit (true) or cancel of the current advance, with the page's messages.
    void post(bool audit);
    bool audited() const;
    QString kindName() const;
};
