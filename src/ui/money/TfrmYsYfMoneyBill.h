#pragma once

#include "ui/framework/TfrmBaseBaseInfoInput.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

// The entry dialog of an advance receipt (iBillType 1) or payment (2),
// with its own "审核(&Y)". Once saved, partner, account and amount are
// fixed in the dialog: its audit posts the stored row, and what the dialog
// shows is what was posted.
class TfrmYsYfMoneyBill : public TfrmBaseBaseInfoInput
{
    Q_OBJECT
public:
    TfrmYsYfMoneyBill(Tdm &dm, int billType, QWidget *parent = nullptr);

    int iBillType;
    QDateEdit *dDate = nullptr;
    QLineEdit *edtBank = nullptr;
    QLineEdit *edtCustom = nullptr;
    QLineEdit *edtMan = nullptr;
    QLineEdit *edtMoney = nullptr;
    QLineEdit *edtNote = nullptr;
    QPushButton *btnSH = nullptr;

    void btnSHClick();
    bool saved() const { return m_saved; }

protected:
    void AddRecord() override;
    bool EditRecord(const QString &code) override;
    bool ViewRecord(const QString &code) override;
    bool CheckRecord() override;
    WriteResult InsertRecord() override;
    WriteResult UpdateRecord() override;

private:
    bool fill(const QString &code);
    void fixSaved(bool fixed);
    struct AdvanceBill bill() const;

    bool m_saved = false;
    QToolButton *m_bankButton = nullptr, *m_customButton = nullptr;
};
