#pragma once

#include "ui/framework/TfrmBaseInput.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;
class QToolButton;
struct CashBill;
struct DocumentKind;

// The entry form of a daily income (TfrmSRDJBill) or expense (TfrmZCDJBill)
// document: header, fee lines grid (序号, 费用项目(名称), amount, 备注),
// "新增(&A)", "保存(&S)", "审核(&Y)", "关闭(&C)". The total is the sum of the
// lines rounded as money. Once saved, the account is fixed in the form; the
// audit posts the stored document and is refused while the form holds
// unsaved changes.
class TfrmCashBill : public TfrmBaseInput
{
    Q_OBJECT
public:
    TfrmCashBill(Tdm &dm, const DocumentKind &kind, QWidget *parent = nullptr);

    QDateEdit *dDate = nullptr;
    QLineEdit *edtEmp = nullptr;
    QComboBox *cbbBank = nullptr;
    QLineEdit *edtMoney = nullptr;
    QLineEdit *edtSRNote = nullptr;
    QLineEdit *edtRemark = nullptr;
    QTableWidget *strGrid = nullptr;
    QToolButton *btnSelectSP = nullptr;
    QPushButton *btnSh = nullptr;
    QPushButton *btnPrint = nullptr;

    enum TOpType { otAdd, otEdit, otView };
    TOpType FOpt = otAdd;

    // Each shows the form modally.
    int AddRecord();
    int EditRecord(const QString &billCode);
    int ViewRecord(const QString &billCode);
    // The same without showing the form.
    void prepareAdd() { newBill(); }
    bool prepareEdit(const QString &billCode);

    void btnSaveClick();
    void btnShClick();
    void PrintBill();
    void chooseFee();
    // edtMoney from the grid.
    void updateTotal();
    CashBill bill() const;
    QString storedCode() const { return m_stored; }

protected:
    bool saveBeforeClose() override;
    // Enter walks the header into the grid, and in the grid the fee, its
    // amount and its remark, row by row; on the last row it saves.
    bool enterPressed(QWidget *focus) override;
    bool tracksChanges() const override { return FOpt != otView; }

private:
    void newBill();
    bool load(const QString &billCode);
    void clearGrid();
    void setSaved(bool saved);

    const DocumentKind &m_kind;
    QString m_stored;
};
