/*
 * Finds where the first periods of a report grouped by period end, so that only those periods need
 * grouping. It reads the date of a document at a fixed position in the range, and it can also cut
 * a query's range at a chosen head end.
 */
#include "reports/query/FirstPeriods.h"

#include "data/Tdm.h"
#include "data/sql/Statements.h"

namespace FirstPeriods {

QDate end(Tdm &dm, const QString &table, const Query::Params &p, SalesSql::Period period, int documents)
{
    if (!p.begin.isValid() || !p.end.isValid())
        return {};
    const Dialect d = dm.dialect();
    const SqlCondition range = Query::dateRange(QStringLiteral("dDate"), p, d);
    // A walk of the (dDate, BillCode) index: as many entries as documents.
    QSqlQuery q = dm.query();
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY dDate LIMIT 1 OFFSET ?")
                            .arg(SalesSql::periodText(d, QStringLiteral("dDate"), SalesSql::Period::Day), table,
                                 range.whereClause());
    // OFFSET documents-1 picks the documents-th row in date order. If the range holds fewer rows,
    // next() fails and the result is an invalid date.
    if (!Sql::run(q, sql, range.binds + QList<QVariant>{documents - 1}) || !q.next())
        return {};
    const QDate day = QDate::fromString(q.value(0).toString(), Qt::ISODate);
    if (!day.isValid())
        return {};
    QDate next;
    switch (period) {
    case SalesSql::Period::Day: next = day.addDays(1); break;
    case SalesSql::Period::Month: next = QDate(day.year(), day.month(), 1).addMonths(1); break;
    case SalesSql::Period::Year: next = QDate(day.year() + 1, 1, 1); break;
    }
    // A boundary past p.end means the range is too short to split, so the caller gets an invalid
    // date.
    return next <= p.end ? next : QDate();
}

std::optional<Query::Params> headRange(const Query::Params &p)
{
    if (!p.headEnd.isValid() || p.headEnd <= p.begin || p.headEnd > p.end)
        return std::nullopt;
    Query::Params head = p;
    head.end = p.headEnd.addDays(-1);
    return head;
}

} // namespace FirstPeriods
