#include "printing/ReportDataSource.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace rpt {

int ReportDataSource::columnIndex(const QString &field) const
{
    const QStringList cols = columns();
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

MemoryDataSource::MemoryDataSource(QString name, QStringList columns, QList<QVariantList> rows)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

QVariant MemoryDataSource::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantList &r = m_rows.at(row);
    return column >= 0 && column < r.size() ? r.at(column) : QVariant();
}

std::shared_ptr<MemoryDataSource> MemoryDataSource::onlyRow(int row) const
{
    auto one = std::make_shared<MemoryDataSource>(m_name, m_columns);
    if (row >= 0 && row < m_rows.size())
        one->appendRow(m_rows.at(row));
    return one;
}

DataSourcePtr singleRow(const DataSourcePtr &source, int row, const QString &name)
{
    auto one = std::make_shared<MemoryDataSource>(name.isEmpty() && source ? source->name() : name,
                                                  source ? source->columns() : QStringList());
    if (source && row >= 0 && row < source->rowCount()) {
        QVariantList values;
        for (int c = 0; c < one->columns().size(); ++c)
            values << source->value(row, c);
        one->appendRow(values);
    }
    return one;
}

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
    if (query.isActive() && query.isSelect()) {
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
