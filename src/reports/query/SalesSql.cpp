/*
 * Builds SQL fragments for the sales and profit reports, one form per engine: values become whole
 * ten-thousandths before summing, products are rescaled, dates are cut to period text and key
 * parts are joined.
 */
#include "reports/query/SalesSql.h"

namespace SalesSql {

QString scaled(const Dialect &d, const QString &expr)
{
    // Rounding before the cast keeps SUM in integer arithmetic; for example 1.23456 becomes
    // ROUND(12345.6) = 12346.
    if (d.isSQLite())
        return QStringLiteral("CAST(ROUND((%1) * 10000) AS INTEGER)").arg(expr);
    return QStringLiteral("ROUND(CAST((%1) AS NUMERIC) * 10000)").arg(expr);
}

QString periodText(const Dialect &d, const QString &dateExpr, Period period)
{
    // SQLite keeps dates as "yyyy-MM-dd hh:mm:ss" text.
    static const int chars[] = {10, 7, 4};
    static const char *const formats[] = {"YYYY-MM-DD", "YYYY-MM", "YYYY"};
    // Both arrays are indexed by Period's order Day, Month, Year; Month keeps 7 characters.
    if (d.isSQLite())
        return QStringLiteral("SUBSTR(%1, 1, %2)").arg(dateExpr).arg(chars[int(period)]);
    return QStringLiteral("TO_CHAR(%1, '%2')").arg(dateExpr, QLatin1String(formats[int(period)]));
}

QString scaledProduct(const Dialect &d, const QString &qtyScaled, const QString &costScaled)
{
    // Two scaled factors carry 10000 twice; for example 25000 × 30001 = 750025000 gives 75003 on
    // both engines.
    const QString p = QStringLiteral("((%1) * (%2))").arg(qtyScaled, costScaled);
    if (d.isPostgres())
        return QStringLiteral("ROUND(%1 / 10000)").arg(p);
    // Integer division truncates toward zero; half a unit added away from
    // zero first rounds like ROUND on PostgreSQL's numerics.
    return QStringLiteral("((%1 + CASE WHEN %1 < 0 THEN -5000 ELSE 5000 END) / 10000)").arg(p);
}

QString joinedKey(const QStringList &exprs)
{
    QStringList parts;
    for (const QString &e : exprs)
        parts.append(QStringLiteral("COALESCE(CAST(%1 AS VARCHAR(255)), '')").arg(e));
    return u'(' + parts.join(QStringLiteral(" || '|' || ")) + u')';
}

ListColumn column(QString field, QString caption, ColumnKind kind, QString expr, int width, bool sum)
{
    ListColumn c = col(std::move(field), std::move(caption), kind, width);
    c.expr = std::move(expr);
    c.sum = sum;
    return c;
}

} // namespace SalesSql
