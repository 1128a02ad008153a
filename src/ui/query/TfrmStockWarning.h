#pragma once

#include "ui/framework/TfrmBaseManager.h"

class ListGrid;
class ListModel;
class QLabel;
class QPushButton;

// "库存警报": the stock rows of goods below their lower or above their upper
// limit, shown at start when [SysSet] StartWarning is 1 and there are any.
class TfrmStockWarning : public TfrmBaseManager
{
    Q_OBJECT
public:
    explicit TfrmStockWarning(Tdm &dm, QWidget *parent = nullptr);

    ListGrid *DBGridEh1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *BitBtn1 = nullptr; // 导出Excel
    QPushButton *btnYes = nullptr;  // 知道了

    ListModel *model() const { return m_model; }
    // Loads the rows; false when there are none (or on a failure).
    bool load();

    // What the main window runs at its first paint: the window, modal, when
    // there are rows to warn of.
    static void showAtStart(Tdm &dm, QWidget *parent);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ListModel *m_model = nullptr;
};
