/*
 * Declares the dialog for one opening-balance row whose bill type, 1 for receivable or 2 for
 * payable, is fixed at construction; row() gathers the fields and fill() loads a stored row.
 */
#pragma once

#include "ui/framework/TfrmBaseBaseInfoInput.h"

class QDateEdit;
class QLineEdit;

// The edit dialog of an opening receivable (iBillType 1) or payable (2).
class TfrmEditInitMoney : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
public:
    TfrmEditInitMoney(Tdm &dm, int billType, QWidget *parent = nullptr);

    int iBillType;
    QDateEdit *dDate = nullptr;
    QLineEdit *edtUnit = nullptr;
    QLineEdit *edtMan = nullptr;
    QLineEdit *edtMoney = nullptr;
    QLineEdit *edtNote = nullptr;

protected:
    void AddRecord() override;
    bool EditRecord(const QString &code) override;
    bool ViewRecord(const QString &code) override;
    bool CheckRecord() override;
    WriteResult InsertRecord() override;
    WriteResult UpdateRecord() override;

private:
    bool fill(const QString &code);
    struct OpeningBalanceRow row() const;
};
