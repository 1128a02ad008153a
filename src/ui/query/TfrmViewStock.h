#pragma once

#include "domain/stock/StockMaintenance.h"
#include "ui/query/TfrmBaseQuery.h"

class ClassTreeView;
class QCheckBox;
class QLineEdit;
class QMenu;
class QToolButton;

// "查看商品库存": stock per warehouse and goods, coloured by the goods'
// limits and the warning threshold, with the class tree, the warehouse
// choice and the search by one column; cost setting, row deletion and the
// recompute of quantities (StockMaintenance does the work).
class TfrmViewStock : public TfrmBaseQueryManager
{
    Q_OBJECT
public:
    explicit TfrmViewStock(Tdm &dm, QWidget *parent = nullptr);

    ClassTreeView *tvSpClass = nullptr;
    QWidget *Panel2 = nullptr;
    QComboBox *cbbStock = nullptr;
    QComboBox *cbbField = nullptr;
    QLineEdit *edtKey = nullptr;
    QCheckBox *cbxLike = nullptr;
    QPushButton *btnSearch = nullptr;
    QCheckBox *btnCheckCount = nullptr;
    QLineEdit *edtCount = nullptr;
    QAction *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N5 = nullptr, *N6 = nullptr;

    bool IsShowWarning = false;

    void RefreshRecord() override; // all rows, no condition
    void PrintRecord() override;
    Query::Params currentParams() const override;

    // The three ways of narrowing the list; each replaces the others.
    void classChosen();
    void stockChosen();
    void btnSearchClick();

    void setCustomCost();       // N1
    void setPurchasePriceCost(bool allRows); // N2 / N5
    void setLastPurchaseCost(bool allRows);  // N3 / N6
    void deleteStockRow();      // ToolButton3
    void recomputeStock();      // ToolButton1

    // The colour of a row by the rules (tests).
    QColor rowColour(int row) const;

protected:
    void firstShow() override;
    // The typed cost, nullopt when cancelled (tests replace it).
    virtual std::optional<QString> askCost();

private:
    std::optional<StockMaintenance::RowKey> currentKey() const;
    QList<StockMaintenance::RowKey> allKeys();
    bool needRows(const QString &message);

    Query::Params m_narrow; // the current class, warehouse or search
};
