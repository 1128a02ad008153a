#pragma once

#include "ui/framework/TfrmBase.h"

class QListWidget;
class QPushButton;
class QTableView;

// The column chooser "表格列设置": every column of a grid with a tick
// (shown) or none (hidden). "保存设置(&S)" asks, applies and closes;
// "取消设置(&C)" closes without change.
class TfrmSetCol : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmSetCol(QTableView *grid, QWidget *parent = nullptr);

    QListWidget *lstCols = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;

    // Every grid column whose trimmed title equals a row's trimmed caption
    // gets the row's tick as its visibility.
    void apply();
    void btnSaveClick();

private:
    QTableView *m_grid;
};
