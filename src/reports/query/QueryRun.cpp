/*
 * Runs a report in full and reads its rows into memory. run builds the statement through source
 * and ListQuery in the shape's default order, executes it on the account's connection and stores
 * each row's values by column position. dataSource turns those rows into a template's data source
 * that holds only the visible columns. It gives summed columns as numbers and other values as
 * formatted text. A database error comes back with the report's errorPrefix in front.
 */
#include "reports/query/QueryRun.h"

#include "core/Money.h"
#include "data/Tdm.h"
#include "data/models/ColumnFormat.h"
#include "data/sql/Statements.h"

#include <QSqlQuery>

namespace Query {

Result<Rows> run(Tdm &dm, const Report &report, const Params &params)
{
    const Result<ListSource> src = source(report, params, dm);
    if (!src)
        return src.status();
    const Shape &shape = report.shape(params.shape);
    ListQuery query(*src, shape.columns, dm.dialect());
    // This is the order set before any title is clicked. ReportFiles::writeXlsx sets the same
    // order, so the exports list the rows alike.
    query.setOrder(shape.sortColumn, shape.sortOrder);
    const SqlStatement st = query.all();
    QSqlQuery q = Sql::query(dm.ADOCon());
    if (Status s = st.exec(q); !s)
        return Status::failure(report.errorPrefix + s.error());
    Rows rows;
    rows.columns = shape.columns;
    const int n = int(shape.columns.size());
    while (q.next()) {
        QVariantList row;
        row.reserve(n);
        // The i-th selected value is taken as the i-th column of the shape, so the statement's
        // select list must follow shape.columns.
        for (int i = 0; i < n; ++i)
            row.append(q.value(i));
        rows.values.append(std::move(row));
    }
    return rows;
}

Result<std::shared_ptr<rpt::MemoryDataSource>> dataSource(Tdm &dm, const Report &report, const Params &params,
                                                          const QString &name)
{
    const Result<Rows> rows = run(dm, report, params);
    if (!rows)
        return rows.status();
    const ColumnFormat format(dm.settings());
    // What the page shows: hidden columns (ids, keys) are not printed.
    QList<int> shownColumns;
    QStringList captions;
    for (int i = 0; i < rows->columns.size(); ++i) {
        if (!rows->columns.at(i).visible)
            continue;
        shownColumns.append(i);
        captions.append(rows->columns.at(i).caption);
    }
    auto out = std::make_shared<rpt::MemoryDataSource>(name, captions);
    for (const QVariantList &values : rows->values) {
        QVariantList shown;
        for (int i : shownColumns) {
            const ListColumn &c = rows->columns.at(i);
            // The summed columns go as numbers, so the template's "合计" row
            // can add them; every other value as the list shows it.
            if (c.sum && !values.at(i).isNull())
                shown.append(Money::fromVariant(values.at(i)).toDouble());
            else
                shown.append(format.text(c.kind, values.at(i)));
        }
        out->appendRow(std::move(shown));
    }
    return out;
}

} // namespace Query
