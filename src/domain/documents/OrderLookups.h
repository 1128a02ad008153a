#pragma once

#include "core/Money.h"
#include "core/Settings.h"
#include "core/Status.h"
#include "data/models/ListQuery.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class EntryLines;
class Tdm;
struct DocumentKind;

// Deliveries and receipts made from an order: the partner's open orders, the
// lines of one order still to deliver, the order's header, and the lines
// copied into the entry form. Order flag 1 means purchase orders (CKJHD),
// 2 sales orders (SXCHD); any other flag names no order kind. Every value
// typed or chosen is bound.
namespace OrderLookups {

// The order kind a document kind is made from: 1, 2, or 0 for none.
int flagOf(const DocumentKind &kind);
// The order header table of a flag ("CKJHD", "SXCHD"), empty for others.
QString orderTable(int billFlag);

// The open orders: audited and not fully delivered (the ordered total still
// exceeds the delivered one by at least a ten-thousandth), of one partner
// when `partnerCode` is not blank, in number order. Nullopt for a bad flag.
// Columns: 订货单号, 业务日期, 交货日期, 经办人, 往来单位编码, 往来单位名称,
// 单据金额, 优惠金额, 应收应付, 审核人, 到货状态, 订货总数量, 到货总数量.
std::optional<ListSource> openOrdersSource(int billFlag, const QString &partnerCode);
ListColumns openOrderColumns();

struct OpenOrder
{
    QString billCode;
    QDate dDate, oDate;
    QString person, unitCode, theUnit;
    Money billMoney, notGetMoney, getedMoney;
    QString shMan, dhState;
    Money billQty, billDHQty;
};
// The rows of openOrdersSource(), read at once.
Result<QList<OpenOrder>> openOrders(Tdm &dm, int billFlag, const QString &partnerCode);

// One line of an order with something still to deliver.
struct OrderLine
{
    int id = 0;
    int sh = 0;
    QString spCode, spName, spColor, spKg, spDw, spNote;
    Money spQty, spDHQty, spPrice, jk, jkPrice, spMoney;
    bool checked = true; // CheckedSp: taken into the document

    Money remaining() const { return spQty - spDHQty; }
};
// The lines of order `billCode` whose ordered quantity exceeds the delivered
// one, in line order.
Result<QList<OrderLine>> openLines(Tdm &dm, int billFlag, const QString &billCode);

// What the entry form takes over from the order it is made from.
struct OrderHeader
{
    QString billCode, unitCode, theUnit;
    int ckId = -1;
    QString moneyType; // GetWay of sales orders, FKWay of purchase orders
    QString note;      // SXNote / JhNote
    Money notGetMoney;
};
Result<std::optional<OrderHeader>> header(Tdm &dm, int billFlag, const QString &billCode);

// The entry form's lines made from the ticked order lines: every row
// emptied and renumbered, then one row per ticked line from the first, with
// the quantity still to deliver and the order's price, discount and note;
// then each row's arithmetic (discounted price and amount). Rows are added
// when the order has more lines than the grid.
void fillFromOrder(EntryLines &lines, const QList<OrderLine> &orderLines, const Settings &settings);

} // namespace OrderLookups
