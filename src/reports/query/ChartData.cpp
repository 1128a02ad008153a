/*
 * Builds the points of a report's chart by wrapping the grid's own query and grouping it again by
 * the chart's x column, with the y column summed through the dialect's scaled sum.
 */
#include "reports/query/ChartData.h"

#include "data/Tdm.h"
#include "data/sql/Statements.h"

namespace Query {

namespace {

// Matching ignores case; -1 means the report defines no such column.
int columnIndex(const ListColumns &columns, const QString &field)
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

Result<QList<ChartPoint>> chartPoints(Tdm &dm, const Report &report, const Params &params)
{
    const ChartDef &chart = report.chart;
    // A report without a chart gives an empty list, not a failure.
    if (!chart.isSet())
        return QList<ChartPoint>();
    const Result<ListSource> src = source(report, params, dm);
    if (!src)
        return src.status();
    const Shape &shape = report.shape(params.shape);
    const int x = columnIndex(shape.columns, chart.xField), y = columnIndex(shape.columns, chart.yField);
    // The chart's fields must be columns of the chosen shape, or the call fails naming the report.
    if (x < 0 || y < 0)
        return Result<QList<ChartPoint>>::failure(QStringLiteral("图表的列没有定义：%1").arg(report.name));
    // The grid's own rows (same source, same condition), grouped once more:
    // exact sums of the shown values, whatever the rows' grouping was.
    const ListQuery rows(*src, shape.columns, dm.dialect());
    const SqlStatement inner = rows.all();
    const QString cx = shape.columns.at(x).field, cy = shape.columns.at(y).field;
    QString sql = QStringLiteral("SELECT C.%1, %2 FROM (%3) C GROUP BY C.%1")
                      .arg(cx, dm.dialect().scaledSum(QStringLiteral("C.") + cy), inner.sql);
    // With a top count, the largest sums come first, ties go by x, and the result is limited to
    // that many rows; otherwise the rows are ordered by x.
    sql += chart.top > 0 ? QStringLiteral(" ORDER BY 2 DESC, 1") + dm.dialect().limit(chart.top)
                         : QStringLiteral(" ORDER BY 1");
    QSqlQuery q = Sql::query(dm.ADOCon());
    if (Status s = Sql::run(q, sql, inner.binds); !s)
        return Status::failure(report.errorPrefix + s.error());
    QList<ChartPoint> out;
    while (q.next())
        out.append({q.value(0).toString(), Dialect::moneyFromScaledSum(q.value(1))});
    return out;
}

} // namespace Query
