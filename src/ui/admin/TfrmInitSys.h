#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class QTableWidget;
class Tdm;

// "系统初始化\清除所有系统数据": the tables of the account set with check
// boxes; "开始清除(&Y)" empties the ticked ones (SystemInit does the work,
// in one transaction) after the question and the offer of a backup.
class TfrmInitSys : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInitSys(Tdm &dm, QWidget *parent = nullptr);

    QTableWidget *lstView = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QPushButton *btnYes = nullptr, *btnClose = nullptr;

    void btnYesClick();

    // The check box and state of a row (list order).
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    QString stateOf(int row) const;

private:
    void tickAll(bool ticked);

    Tdm &m_dm;
};
