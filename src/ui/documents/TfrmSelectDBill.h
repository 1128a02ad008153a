#pragma once

#include "domain/documents/OrderLookups.h"
#include "ui/framework/TfrmBase.h"

class ListGrid;
class ListModel;
class QPushButton;
class QTableWidget;
class Tdm;

// "订单选择": the partner's open orders above (DBGrid), the lines of the
// order clicked below (DBGridDetail), each with a tick (CheckedSp, ticked at
// first) that decides whether it is taken into the document. "确定(&S)" or a
// double click closes with FIsSelect true when an order and at least one of
// its lines are chosen. BillFlag: 1 purchase orders, 2 sales orders.
class TfrmSelectDBill : public TfrmBase
{
    Q_OBJECT
public:
    explicit TfrmSelectDBill(Tdm &dm, QWidget *parent = nullptr);

    int BillFlag = 2;
    QString FCusCode;   // partner whose orders are listed; blank: every partner
    bool FIsSelect = false;

    ListGrid *DBGrid = nullptr;
    QTableWidget *DBGridDetail = nullptr;
    QPushButton *btnSelect = nullptr;

    // Lists the open orders (done when the chooser is shown).
    void refresh();
    int orderCount() const;
    // "订货单号" of the current order; empty without one.
    QString orderCode() const;
    // The current order's lines, with their ticks as the user left them.
    QList<OrderLookups::OrderLine> orderLines() const;
    QList<OrderLookups::OrderLine> checkedLines() const;
    void setChecked(int line, bool checked);

    void btnSelectClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void loadLines();
    // The lower grid's layout, kept under the form's name + "_2".
    QString detailLayoutName() const;
    void loadDetailLayout();
    void saveDetailLayout();

    Tdm &m_dm;
    ListModel *m_orders = nullptr;
    QList<OrderLookups::OrderLine> m_lines;
    bool m_shown = false;
};
