// Stock warnings and open orders: result sets the pages show in a grid.
#include "data/Tdm.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

Result<bool> openRows(QSqlQuery &q, QSqlQuery *rows)
{
    if (!q.exec())
        return Result<bool>::failure(q.lastError().text());
    const bool any = q.first();
    if (rows)
        *rows = std::move(q);
    return any;
}

} // namespace

QString Tdm::stockWarningSql()
{
    // Every stock row with the limits of its goods; rows of unknown goods
    // have no limits and never warn.
    return QStringLiteral(
        "SELECT a.SpCode, a.SpName, a.SpKg, a.SpDW, a.SpColor, a.SpPinPai, a.SpLow, a.SpHi, b.StockID, b.SpCount"
        " FROM StockInfo b LEFT JOIN ZlSpInfo a ON a.SpCode=b.SpCode"
        " WHERE ((b.SpCount < a.SpLow) AND (a.SpLow<>0)) OR ((b.SpCount > a.SpHi) AND (a.SpHi<>0))"
        " ORDER BY b.StockID, b.SpCode");
}

Result<bool> Tdm::IfShowStockWarning(QSqlQuery *rows) const
{
    QSqlQuery q = query();
    q.prepare(stockWarningSql());
    return openRows(q, rows);
}

Result<bool> Tdm::ShowDBill(const QString &partnerCode, int kind, QSqlQuery *rows) const
{
    if (kind != 1 && kind != 2)
        return Result<bool>::failure(QStringLiteral("订单种类无效：%1").arg(kind));
    const bool purchase = kind == 1;
    QString sql = QStringLiteral(
        "SELECT BillCode AS \"订货单号\", dDate AS \"业务日期\", ODate AS \"交货日期\", %1 AS \"经办人\","
        " UnitCode AS \"往来单位编码\", TheUnit AS \"往来单位名称\", BillMoney AS \"单据金额\","
        " NotGetMoney AS \"优惠金额\", GetedMoney AS \"应收应付\", SHMan AS \"审核人\", DHState AS \"到货状态\","
        " BillQty AS \"订货总数量\", BillDHQty AS \"到货总数量\" FROM %2"
        // Open while at least half a ten-thousandth is still to come: SQLite
        // keeps quantities as REAL, where a delivered sum need not equal the
        // ordered one bit for bit.
        " WHERE IsSH=1 AND COALESCE(BillQty,0)-COALESCE(BillDHQty,0)>=0.00005")
                      .arg(purchase ? QStringLiteral("JhMan") : QStringLiteral("SXMan"),
                           purchase ? QStringLiteral("CKJHD") : QStringLiteral("SXCHD"));
    const QString partner = partnerCode.trimmed();
    if (!partner.isEmpty())
        sql += QStringLiteral(" AND UnitCode=:sCode");
    sql += QStringLiteral(" ORDER BY BillCode");
    QSqlQuery q = query();
    q.prepare(sql);
    if (!partner.isEmpty())
        q.bindValue(QStringLiteral(":sCode"), partner);
    return openRows(q, rows);
}
