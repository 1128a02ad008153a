/*
 * Implements column lookup shared by every data source, the in-memory source, and helpers that
 * copy one row of a source into a new MemoryDataSource. A row or column out of range reads as a
 * null value instead of failing. Copying a row that is out of range gives a source with the
 * columns but no rows.
 */
#include "printing/ReportDataSource.h"

namespace rpt {

int ReportDataSource::columnIndex(const QString &field) const
{
    const QStringList cols = columns();
    // The first case-insensitive match wins, so of two columns whose names differ only in case,
    // the earlier one is found; -1 means no match.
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
    // A row may hold fewer values than there are columns; the missing cells read as null.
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
    // The source's own name is used only when no name is given; a null source gives a source with
    // no columns and no rows.
    auto one = std::make_shared<MemoryDataSource>(name.isEmpty() && source ? source->name() : name,
                                                  source ? source->columns() : QStringList());
    if (source && row >= 0 && row < source->rowCount()) {
        QVariantList values;
        // Values are read through the source's own value() for each of its columns, so this works
        // with any ReportDataSource.
        for (int c = 0; c < one->columns().size(); ++c)
            values << source->value(row, c);
        one->appendRow(values);
    }
    return one;
}

} // namespace rpt
