#pragma once

#include "printing/ReportDataSource.h"

class QSqlQuery;

namespace rpt {

// The rows of an executed query, read once when the source is made: the
// account set's side of the template engine's data source interface.
class SqlDataSource : public ReportDataSource
{
public:
    SqlDataSource(QString name, QSqlQuery &query);
    QString name() const override { return m_rows.name(); }
    QStringList columns() const override { return m_rows.columns(); }
    int rowCount() const override { return m_rows.rowCount(); }
    QVariant value(int row, int column) const override { return m_rows.value(row, column); }

private:
    MemoryDataSource m_rows;
};

} // namespace rpt
