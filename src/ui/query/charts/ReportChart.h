#pragma once

#include "core/Status.h"
#include "reports/query/ChartDef.h"

#include <QWidget>

#include <functional>

class QAction;
class QChart;
class QChartView;
class QPrinter;
class QToolBar;

// The chart beside a report's grid, drawn from the report's chart
// description: a line or bar per category (a day, a month, a customer),
// with the column captions as axis titles. It exports as a PNG picture and
// prints on its own page.
class ReportChart : public QWidget
{
    Q_OBJECT
public:
    ReportChart(const Query::ChartDef &def, const QString &xCaption, const QString &yCaption, QWidget *parent = nullptr);

    QToolBar *chartBar = nullptr;
    QAction *btnChartPng = nullptr;   // "导出图片"
    QAction *btnChartPrint = nullptr; // "打印图表"

    void setPoints(const QList<Query::ChartPoint> &points);
    const QList<Query::ChartPoint> &points() const { return m_points; }
    QChart *chart() const { return m_chart; }

    // The chart as a picture of at least `minimum` pixels.
    QImage image(const QSize &minimum = QSize(800, 450)) const;
    Status savePng(const QString &path) const;
    // Draws the chart on `printer`'s page, the title above it.
    Status printTo(QPrinter &printer) const;

    // Where "导出图片" saves (the file dialog unless replaced).
    std::function<QString()> askPath;

private:
    void exportClicked();
    void printClicked();

    Query::ChartDef m_def;
    QString m_xCaption, m_yCaption;
    QChart *m_chart = nullptr;
    QChartView *m_view = nullptr;
    QList<Query::ChartPoint> m_points;
};
