/*
 * Computes the home page figures with one SQL statement each. Sales figures share a union of
 * audited deliveries and negated returns. dailySales and topCustomers bind the same half-open date
 * range twice, once for each half of that union. compute runs the three statements in turn and
 * returns the first failure.
 */
#include "reports/home/HomeFigures.h"

#include "data/Connection.h"
#include "data/sql/Statements.h"

#include <QHash>
#include <QSqlQuery>

namespace HomeFigures {

namespace {

// Audited deliveries and returns (negated) dated in [begin, end): date,
// customer and amount due after the discount.
QString salesRows()
{
    // %1 is the sign: empty for deliveries, "-" for returns. A delivery of 100 with a discount of
    // 10 counts 90, and a return of 30 counts -30.
    const QString part = QStringLiteral(
        "SELECT dDate, UnitCode, TheUnit, %1(COALESCE(BillMoney,0)-COALESCE(NotGetMoney,0)) AS Amount"
        " FROM %2 WHERE IsSH = 1 AND dDate >= ? AND dDate < ?");
    // Each half of the union has its own pair of date placeholders.
    return part.arg(QString(), QStringLiteral("SXCH")) + QStringLiteral(" UNION ALL ") + part.arg(QStringLiteral("-"), QStringLiteral("SXTH"));
}

QVariantList range(const Dialect &dialect, const QDate &begin, const QDate &endExclusive)
{
    // The four binds follow the placeholder order: begin and end for deliveries, then begin and
    // end for returns.
    const QVariant b = dialect.dateValue(begin), e = dialect.dateValue(endExclusive);
    return {b, e, b, e};
}

} // namespace

Result<QList<DayAmount>> dailySales(const QSqlDatabase &db, const Dialect &dialect, const QDate &today, int days)
{
    // With days = 30, first is 29 days before today, so today is the 30th day.
    const QDate first = today.addDays(1 - days);
    // Summed per stored date; a stored time of day is folded into its day here.
    auto rows = Sql::rows(db,
                          QStringLiteral("SELECT s.dDate, SUM(s.Amount) FROM (") + salesRows()
                              + QStringLiteral(") s GROUP BY s.dDate"),
                          range(dialect, first, today.addDays(1)));
    if (!rows)
        return rows.status();
    QHash<QDate, Money> byDay;
    for (QSqlQuery q = std::move(rows.value()); q.next();) {
        // Rows whose stored dates differ only in time of day fall on the same date key and are
        // added together.
        const QDate day = Dialect::dateTimePartsFromDb(q.value(0)).first;
        byDay[day] += Money::fromVariant(q.value(1));
    }
    QList<DayAmount> out;
    // Each day from first to today gets an entry; a day with no rows gets a default Money from the
    // hash.
    for (QDate d = first; d <= today; d = d.addDays(1))
        out.append({d, byDay.value(d)});
    return out;
}

Result<QList<NamedAmount>> topCustomers(const QSqlDatabase &db, const Dialect &dialect, const QDate &today, int count)
{
    // The range is the whole calendar month of today, [first of month, first of next month).
    const QDate first(today.year(), today.month(), 1);
    auto rows = Sql::rows(db,
                          QStringLiteral("SELECT COALESCE(MAX(c.CusName), MAX(s.TheUnit), s.UnitCode) AS Name, SUM(s.Amount) AS Total"
                                         " FROM (")
                              + salesRows()
                              + QStringLiteral(") s LEFT JOIN ZlCustom c ON c.CusCode = s.UnitCode"
                                               " GROUP BY s.UnitCode HAVING SUM(s.Amount) > 0"
                                               " ORDER BY Total DESC, s.UnitCode")
                              + dialect.limit(count),
                          range(dialect, first, first.addMonths(1)));
    if (!rows)
        return rows.status();
    QList<NamedAmount> out;
    for (QSqlQuery q = std::move(rows.value()); q.next();)
        out.append({q.value(0).toString().trimmed(), Money::fromVariant(q.value(1))});
    return out;
}

Result<QList<NamedAmount>> stockValue(const QSqlDatabase &db)
{
    // The inner join leaves out warehouses with no stock rows; each row contributes its count
    // times its money.
    auto rows = Sql::rows(db, QStringLiteral("SELECT c.CKName, SUM(b.SpCount*b.SpMoney) FROM ZlCKInfo c"
                                             " INNER JOIN StockInfo b ON b.StockID = c.ID GROUP BY c.ID, c.CKName ORDER BY c.ID"));
    if (!rows)
        return rows.status();
    QList<NamedAmount> out;
    for (QSqlQuery q = std::move(rows.value()); q.next();)
        out.append({q.value(0).toString().trimmed(), Money::fromVariant(q.value(1))});
    return out;
}

Result<Figures> compute(const QSqlDatabase &db, const Dialect &dialect, const QDate &today)
{
    Figures f;
    f.today = today;
    auto sales = dailySales(db, dialect, today);
    if (!sales)
        return sales.status();
    f.dailySales = *sales;
    auto top = topCustomers(db, dialect, today);
    if (!top)
        return top.status();
    f.topCustomers = *top;
    auto stock = stockValue(db);
    if (!stock)
        return stock.status();
    f.stockValue = *stock;
    return f;
}

Result<Figures> computeOwnConnection(const ConnectionConfig &config, const QDate &today)
{
    // The connection belongs to this call only, so this function opens and closes its own
    // connection and shares none.
    Connection con;
    const Status opened = con.open(config);
    if (!opened)
        return opened;
    return compute(con.database(), con.dialect(), today);
}

} // namespace HomeFigures
