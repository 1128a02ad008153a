#pragma once

#include "ui/master/TfrmMasterChooser.h"

// The partner chooser "往来单位选择": returns code + ")" + name and the
// partner's two advance balances.
class TfrmSelectCustom : public TfrmMasterChooser
{
    Q_OBJECT
public:
    explicit TfrmSelectCustom(Tdm &dm, QWidget *parent = nullptr);

    static ChooserSpec partnerSpec();

    QString GetCusCode() const { return FstrCusCode.trimmed(); }
    Money GetysMoney() const { return FYsMoney; }
    Money GetyfMoney() const { return FYfMoney; }

protected:
    bool picked(const QVariantMap &row) override;
    void cleared() override;

private:
    QString FstrCusCode;
    Money FYsMoney, FYfMoney;
};
