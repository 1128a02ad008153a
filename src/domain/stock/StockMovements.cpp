/*
 * Holds the fixed list of document kinds that move stock and builds a UNION ALL with one SELECT
 * per kind over their lines. kinds() is a function-local static built once, and movementUnion
 * walks it in order and writes each kind's index as column K. Any consumer that maps K back
 * through kinds() therefore stays in step with this list.
 */
#include "domain/stock/StockMovements.h"

namespace StockMovements {

const QList<Kind> &kinds()
{
    // A transfer is listed twice, once by InCK with sign +1 and once by OutCK with sign -1, so one
    // transfer line yields an in row and an out row. Only the stock take has hasAmount false.
    static const QList<Kind> all = {
        {QStringLiteral("CKJH"), QStringLiteral("CKJH_2"), QStringLiteral("采购入库单"), QStringLiteral("CKid"), 1,
         QStringLiteral("采购入库")},
        {QStringLiteral("CKTH"), QStringLiteral("CKTH_2"), QStringLiteral("采购退货单"), QStringLiteral("CKid"), -1,
         QStringLiteral("采购退货")},
        {QStringLiteral("SXCH"), QStringLiteral("SXCH_2"), QStringLiteral("销售出货单"), QStringLiteral("CKid"), -1,
         QStringLiteral("销售出库")},
        {QStringLiteral("SXTH"), QStringLiteral("SXTH_2"), QStringLiteral("销售退货单"), QStringLiteral("CKid"), 1,
         QStringLiteral("销售退货")},
        {QStringLiteral("SPRK"), QStringLiteral("SPRK_2"), QStringLiteral("其它入库单"), QStringLiteral("CKid"), 1,
         QStringLiteral("其它入库")},
        {QStringLiteral("SPCK"), QStringLiteral("SPCK_2"), QStringLiteral("其它出库单"), QStringLiteral("CKid"), -1,
         QStringLiteral("其它出库")},
        {QStringLiteral("CKDB"), QStringLiteral("CKDB_2"), QStringLiteral("仓库调拨单"), QStringLiteral("InCK"), 1,
         QStringLiteral("调拨入库")},
        {QStringLiteral("CKDB"), QStringLiteral("CKDB_2"), QStringLiteral("仓库调拨单"), QStringLiteral("OutCK"), -1,
         QStringLiteral("调拨出库")},
        {QStringLiteral("KCPD"), QStringLiteral("KCPD_2"), QStringLiteral("库存盘点单"), QStringLiteral("CKid"), 1,
         QStringLiteral("盘点盈亏"), false},
    };
    return all;
}

namespace {

// A LATERAL subquery is run once per header row; OFFSET 0 keeps the planner
// from folding it back into a plain join.
QString linesOfEachHeader(const Kind &k)
{
    // SpMoney is selected only where the lines table has it.
    const QString amount = k.hasAmount ? QStringLiteral(", b.SpMoney") : QString();
    return QStringLiteral("CROSS JOIN LATERAL (SELECT b.SpCode, b.SpQty%1, b.SpName, b.SpKg, b.SpColor, b.SH"
                          " FROM %2 b WHERE b.BillCode=a.BillCode OFFSET 0) b")
        .arg(amount, k.lines);
}

} // namespace

SqlCondition movementUnion(const SqlCondition &partCondition, bool signedQty, bool linesPerHeader)
{
    SqlCondition out;
    QStringList parts;
    const QList<Kind> &all = kinds();
    for (int i = 0; i < all.size(); ++i) {
        const Kind &k = all.at(i);
        // For example, a delivery line of 4 gives Qty -4 when signedQty is set and 4 otherwise.
        const QString qty = signedQty && k.sign < 0 ? QStringLiteral("0-b.SpQty") : QStringLiteral("b.SpQty");
        // Kinds without amounts give a literal 0, so every part has the same columns, as UNION ALL
        // requires.
        const QString amount = k.hasAmount ? QStringLiteral("b.SpMoney") : QStringLiteral("0");
        // The kind's index and texts are program constants, never input.
        QString part = QStringLiteral("SELECT a.%1 AS CKID, b.SpCode AS SpCode, %2 AS K, %3 AS Qty, %4 AS Amt,"
                                      " a.BillCode AS BillCode, a.dDate AS dDate, a.IsSH AS IsSH,"
                                      " b.SpName AS SpName, b.SpKg AS SpKg, b.SpColor AS SpColor, b.SH AS SH"
                                      " FROM %5 a %6")
                           .arg(k.warehouseColumn, QString::number(i), qty, amount, k.header,
                                linesPerHeader ? linesOfEachHeader(k) : QStringLiteral("INNER JOIN %1 b ON a.BillCode=b.BillCode").arg(k.lines));
        // The condition's WHERE text is appended to each part, and its binds are appended once per
        // part in the same order, so nine parts repeat the values nine times.
        part += partCondition.whereClause();
        parts.append(part);
        out.binds += partCondition.binds;
    }
    out.sql = parts.join(QStringLiteral(" UNION ALL "));
    return out;
}

} // namespace StockMovements
