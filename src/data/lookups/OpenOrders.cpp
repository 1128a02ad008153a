/*
 * Builds the SQL pieces for listing audited orders whose delivered quantity has not reached the
 * ordered quantity. source() wraps either the purchase-order table or the sales-order table in a
 * subquery that gives both tables the same column names. That lets columns() describe one fixed
 * set of fields for either flag. stillOpen() supplies the tolerant quantity test used in the
 * filter, and the partner code is bound to a "?" rather than spliced into the text.
 */
#include "data/lookups/OpenOrders.h"

namespace OpenOrders {

// The arguments go into the SQL text unbound, so they must be SQL expressions such as column
// names. Example: ordered 10 and delivered 9.99996 differ by 0.00004, below 0.00005, so the order
// counts as closed. A NULL delivered quantity counts as 0, so an order with nothing delivered
// stays open.
QString stillOpen(const QString &ordered, const QString &delivered)
{
    return QStringLiteral("COALESCE(%1,0)-COALESCE(%2,0)>=0.00005").arg(ordered, delivered);
}

ListColumns columns()
{
    // The field names must match the aliases the subquery in source() produces, since the list
    // selects them by these names.
    return {col(QStringLiteral("BillCode"), QStringLiteral("订货单号"), ColumnKind::Text, 130),
            col(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, 80),
            col(QStringLiteral("ODate"), QStringLiteral("交货日期"), ColumnKind::Date, 80),
            col(QStringLiteral("Person"), QStringLiteral("经办人"), ColumnKind::Text, 60),
            col(QStringLiteral("UnitCode"), QStringLiteral("往来单位编码"), ColumnKind::Text, 85),
            col(QStringLiteral("TheUnit"), QStringLiteral("往来单位名称"), ColumnKind::Text, 110),
            col(QStringLiteral("BillMoney"), QStringLiteral("单据金额"), ColumnKind::Money, 75),
            col(QStringLiteral("NotGetMoney"), QStringLiteral("优惠金额"), ColumnKind::Money, 70),
            col(QStringLiteral("GetedMoney"), QStringLiteral("应收应付"), ColumnKind::Money, 70),
            col(QStringLiteral("SHMan"), QStringLiteral("审核人"), ColumnKind::Text, 60),
            col(QStringLiteral("DHState"), QStringLiteral("到货状态"), ColumnKind::Text, 70),
            col(QStringLiteral("BillQty"), QStringLiteral("订货总数量"), ColumnKind::Quantity, 75),
            col(QStringLiteral("BillDHQty"), QStringLiteral("到货总数量"), ColumnKind::Quantity, 75)};
}

std::optional<ListSource> source(int billFlag, const QString &partnerCode)
{
    // Any other flag has no order table behind it, so there is no list.
    if (billFlag != 1 && billFlag != 2)
        return std::nullopt;
    const bool purchase = billFlag == 1;
    ListSource s;
    // The business person is listed as "Person" whichever column holds it.
    s.from = QStringLiteral("(SELECT BillCode, dDate, ODate, %1 AS Person, UnitCode, TheUnit, BillMoney, NotGetMoney,"
                            " GetedMoney, SHMan, DHState, BillQty, BillDHQty, IsSH FROM %2) o")
                 .arg(purchase ? QStringLiteral("JhMan") : QStringLiteral("SXMan"),
                      purchase ? QStringLiteral("CKJHD") : QStringLiteral("SXCHD"));
    // IsSH=1 keeps audited orders only; the quantity test names the subquery's columns, which both
    // tables share.
    s.where.sql = QStringLiteral("IsSH=1 AND ") + stillOpen(QStringLiteral("BillQty"), QStringLiteral("BillDHQty"));
    // A blank or all-space code adds no partner filter; otherwise the trimmed code is bound to the
    // "?".
    const QString partner = partnerCode.trimmed();
    if (!partner.isEmpty()) {
        s.where.sql += QStringLiteral(" AND UnitCode=?");
        s.where.binds.append(partner);
    }
    // Rows are keyed by BillCode, the order number.
    s.keyExpr = QStringLiteral("BillCode");
    return s;
}

} // namespace OpenOrders
