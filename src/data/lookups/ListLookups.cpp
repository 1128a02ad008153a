// Stock warnings and open orders: result sets the pages show in a grid.
#include "data/Tdm.h"

#include "data/lookups/OpenOrders.h"
#include "data/sql/Statements.h"

#include <QSqlQuery>

namespace {

// Runs a statement on a scrollable query (the grids that show these rows
// move back and forth in them) and tells whether it has rows.
Result<bool> openRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QSqlQuery *rows)
{
    QSqlQuery q(db);
    if (Status s = Sql::run(q, sql, values); !s)
        return s;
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
    return openRows(ADOCon(), stockWarningSql(), {}, rows);
}

Result<bool> Tdm::ShowDBill(const QString &partnerCode, int kind, QSqlQuery *rows) const
{
    const auto source = OpenOrders::source(kind, partnerCode);
    if (!source)
        return Result<bool>::failure(QStringLiteral("订单种类无效：%1").arg(kind));
    // The order chooser's rows, each column named by its caption.
    QStringList select;
    for (const ListColumn &c : OpenOrders::columns())
        select.append(QStringLiteral("%1 AS \"%2\"").arg(c.sqlExpr(), c.caption));
    const QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                        + source->from + source->where.whereClause() + QStringLiteral(" ORDER BY ") + source->keyExpr;
    return openRows(ADOCon(), sql, source->where.binds, rows);
}
