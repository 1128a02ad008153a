/*
 * Copies every row of an executed query into a MemoryDataSource when it is built, so the report
 * engine reads rows by index and never touches the query again.
 */
#include "reports/binding/SqlDataSource.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace rpt {

namespace {

QStringList queryColumns(const QSqlQuery &q)
{
    QStringList cols;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        cols << rec.fieldName(i);
    return cols;
}

} // namespace

SqlDataSource::SqlDataSource(QString name, QSqlQuery &query) : m_rows(std::move(name), queryColumns(query))
{
    const int n = int(m_rows.columns().size());
    // A query that is inactive or not a SELECT gives a source with columns but no rows.
    if (query.isActive() && query.isSelect()) {
        // A query already moved past its start is rewound with first(), so no row is skipped.
        bool has = query.at() == QSql::BeforeFirstRow ? query.next() : query.first();
        while (has) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << query.value(i);
            m_rows.appendRow(std::move(row));
            has = query.next();
        }
    }
}

} // namespace rpt
