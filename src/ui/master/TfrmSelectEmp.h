#pragma once

#include "ui/master/TfrmMasterChooser.h"

// The handler chooser "员工选择": returns the employee's name (documents
// keep their handler by name).
class TfrmSelectEmp : public TfrmMasterChooser
{
    Q_OBJECT
public:
    explicit TfrmSelectEmp(Tdm &dm, QWidget *parent = nullptr);

    static ChooserSpec employeeSpec();

    QString GetEmpCode() const { return FstrEmpCode.trimmed(); }

protected:
    bool picked(const QVariantMap &row) override;
    void cleared() override;

private:
    QString FstrEmpCode;
};
