#pragma once

#include "ui/framework/TfrmBase.h"

class QPushButton;
class QTableWidget;
class Tdm;

// The fee item chooser "费用项目选择" of the income and expense forms: the
// list of fee item names; "选择(&S)", a double click or Enter picks the
// current one (GetFeeName(), trimmed), "关闭(&C)" leaves it empty, "增加费用"
// adds a fee item (as the fee list's add button allows).
class TfrmSelectFee : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmSelectFee(Tdm &dm, QWidget *parent = nullptr);

    QTableWidget *DBGrid = nullptr;
    QPushButton *btnSelect = nullptr;
    QPushButton *btnClose = nullptr;
    QPushButton *btnAdd = nullptr; // 增加费用

    QString GetFeeName() const { return FstrFeeName; }
    // Lists the fee items again (the show does this first).
    bool refresh();
    int rowCount() const;

    void btnSelectClick();
    void btnCloseClick();
    void btnAddClick();

    bool enterPressed(QWidget *focus) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Tdm &m_dm;
    QString FstrFeeName;
    bool m_setUp = false;
};
