#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace rpt {

// A named set of rows a template reads: column names and values. Field
// names are matched without regard to case. The engine knows rows only
// through this interface; where they come from (an account set's queries,
// src/reports/binding) is the caller's business.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual QString name() const = 0;
    virtual QStringList columns() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int column) const = 0;

    int columnIndex(const QString &field) const;
};

using DataSourcePtr = std::shared_ptr<const ReportDataSource>;

// Rows held in memory; what tests and the command-line tool bind.
class MemoryDataSource : public ReportDataSource
{
public:
    MemoryDataSource(QString name, QStringList columns, QList<QVariantList> rows = {});
    QString name() const override { return m_name; }
    QStringList columns() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override;

    void appendRow(QVariantList row) { m_rows.append(std::move(row)); }
    // Only the given row (the "current record" of a list); an empty source when out of range.
    std::shared_ptr<MemoryDataSource> onlyRow(int row) const;

private:
    QString m_name;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

// Another source under a different name (a page's rows bound as "主表").
class NamedDataSource : public ReportDataSource
{
public:
    NamedDataSource(QString name, DataSourcePtr source) : m_name(std::move(name)), m_source(std::move(source)) {}
    QString name() const override { return m_name; }
    QStringList columns() const override { return m_source ? m_source->columns() : QStringList(); }
    int rowCount() const override { return m_source ? m_source->rowCount() : 0; }
    QVariant value(int row, int column) const override { return m_source ? m_source->value(row, column) : QVariant(); }

private:
    QString m_name;
    DataSourcePtr m_source;
};

// The one row `row` of a source (the "current record" of a page's list).
DataSourcePtr singleRow(const DataSourcePtr &source, int row, const QString &name = {});

} // namespace rpt
