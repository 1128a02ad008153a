// Deliveries and receipts made from an order ("选择订单").
#include "ui/documents/TfrmTradeBillInput.h"

#include "data/Tdm.h"
#include "domain/documents/OrderRules.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/TfrmSelectDBill.h"

#include <QComboBox>
#include <QLineEdit>

void TfrmTradeBillInput::linkOrder()
{
    const int flag = OrderLookups::flagOf(m_kind);
    if (flag == 0 || FOpt == otView)
        return;
    // Only the partner's open orders: without a partner, the partner first.
    if (EntryLookups::splitIdName(edtCustomName->text()).id.isEmpty())
        openPartnerChooser();
    const QString partner = EntryLookups::splitIdName(edtCustomName->text()).id;
    if (partner.isEmpty())
        return;
    const auto orders = OrderLookups::openOrders(m_dm, flag, partner);
    if (!orders) {
        ShowError(orders.error());
        return;
    }
    if (orders.value().isEmpty()) {
        ShowWarning(m_texts.noOrders);
        return;
    }
    TfrmSelectDBill chooser(m_dm, this);
    chooser.BillFlag = flag;
    chooser.FCusCode = partner;
    chooser.exec();
    activateWindow();
    if (!chooser.FIsSelect)
        return;
    takeOrder(chooser.orderCode(), chooser.orderLines());
}

void TfrmTradeBillInput::takeOrder(const QString &orderCode, const QList<OrderLookups::OrderLine> &lines)
{
    const int flag = OrderLookups::flagOf(m_kind);
    const auto found = OrderLookups::header(m_dm, flag, orderCode);
    if (!found) {
        ShowError(found.error());
        return;
    }
    if (!found.value())
        return; // the order was deleted meanwhile
    const OrderLookups::OrderHeader &order = *found.value();
    edtCustomName->setText(order.unitCode + u')' + order.theUnit);
    edtDBillCode->setText(order.billCode);
    setWarehouse(order.ckId);
    cbbMoneyType->clear();
    cbbMoneyType->addItem(order.moneyType);
    edtRemark->setText(order.note);
    // Only the part of the order's discount that earlier documents made
    // from it have not taken yet.
    const Result<Money> discount = OrderRules::unusedDiscount(m_dm, m_kind, order.billCode, m_storedCode);
    edtYhMoney->setText((discount ? discount.value() : order.notGetMoney).toString(-1));
    // The partner's details and discount rate.
    SaveCusInfo(order.unitCode);
    OrderLookups::fillFromOrder(m_lines, lines, m_dm.settings());
    m_model->reload();
    updateTotals();
}
