#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTableView;
class Tdm;

// "SQL脚本维护工具": a query shown in the grid, or a script of update
// statements, one per line, for the administrator.
class TfrmSQL : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSQL(Tdm &dm, QWidget *parent = nullptr);

    QPlainTextEdit *mmSQL = nullptr;
    QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr;
    QTableView *DBGridEh1 = nullptr;

    void BitBtn1Click(); // 执行
    void BitBtn2Click(); // 载入SQL文件

private:
    void runQuery(const QString &sql);
    void runScript(const QString &sql);

    Tdm &m_dm;
    QStandardItemModel *m_result = nullptr;
};
