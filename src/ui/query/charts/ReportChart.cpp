/*
 * Wraps a QChart in a widget with a small toolbar for PNG export and printing. setPoints rebuilds
 * the whole chart from labelled values: it clears the old series and axes, builds a category axis
 * and a value axis, and adds a horizontal bar, vertical bar or line series according to the chart
 * kind. image renders the chart scene into a white picture, which savePng and printTo both use.
 * The toolbar actions first check that there are points, then report any failure in a message box.
 */
#include "ui/query/charts/ReportChart.h"

#include "ui/common/MsgDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

ReportChart::ReportChart(const Query::ChartDef &def, const QString &xCaption, const QString &yCaption, QWidget *parent)
    : QWidget(parent), m_def(def), m_xCaption(xCaption), m_yCaption(yCaption)
{
    setObjectName(QStringLiteral("ReportChart"));
    chartBar = new QToolBar(this);
    chartBar->setObjectName(QStringLiteral("chartBar"));
    chartBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnChartPng = chartBar->addAction(QStringLiteral("导出图片"));
    btnChartPng->setObjectName(QStringLiteral("btnChartPng"));
    btnChartPng->setToolTip(QStringLiteral("把图表保存为PNG图片"));
    btnChartPrint = chartBar->addAction(QStringLiteral("打印图表"));
    btnChartPrint->setObjectName(QStringLiteral("btnChartPrint"));
    connect(btnChartPng, &QAction::triggered, this, &ReportChart::exportClicked);
    connect(btnChartPrint, &QAction::triggered, this, &ReportChart::printClicked);

    m_chart = new QChart;
    m_chart->setTitle(def.title);
    m_chart->legend()->hide();
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(200);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(chartBar);
    layout->addWidget(m_view, 1);

    // The default prompt offers the chart title as the file name. Because askPath is a public
    // member it can be replaced, and an empty result means cancelled.
    askPath = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出图片"), m_def.title + QStringLiteral(".png"),
                                            QStringLiteral("PNG图片 (*.png)"));
    };
}

void ReportChart::setPoints(const QList<Query::ChartPoint> &points)
{
    m_points = points;
    // Every call starts from an empty chart, so repeated calls replace the series and axes rather
    // than stacking them.
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis);

    QStringList labels;
    // low and high start at 0, so the value axis always includes zero.
    double low = 0, high = 0;
    // Days of one year are labelled without the year ("12-01"): the axis
    // title and the date range say which year it is.
    bool oneYear = points.size() > 1;
    // oneYear holds only with two or more points, every label exactly 10 characters long and
    // sharing the first label's first four characters. Labels then drop their first five
    // characters, so "YYYY-MM-DD" becomes "MM-DD".
    for (const Query::ChartPoint &p : points)
        oneYear = oneYear && p.label.size() == 10 && p.label.left(4) == points.first().label.left(4);
    for (const Query::ChartPoint &p : points) {
        labels.append(oneYear ? p.label.mid(5) : p.label);
        // Only for drawing: the amounts themselves stay exact in the grid.
        low = qMin(low, p.value.toDouble());
        high = qMax(high, p.value.toDouble());
    }
    const bool horizontal = m_def.kind == Query::ChartDef::Kind::HorizontalBar;
    auto *x = new QBarCategoryAxis;
    x->setTitleText(m_xCaption);
    x->setTruncateLabels(false);
    auto *y = new QValueAxis;
    y->setTitleText(m_yCaption);
    y->setLabelFormat(QStringLiteral("%.0f"));
    // Leaves 5% room above the highest value, so values 0 to 200 give 0 to 210 before nice numbers
    // round it. When nothing exceeds low, for example all zeros, the range becomes low to low+1,
    // here 0 to 1.
    y->setRange(low, high > low ? high * 1.05 : low + 1);
    y->applyNiceNumbers();

    if (horizontal) {
        // Names read along the left edge, the largest at the top.
        auto *set = new QBarSet(m_yCaption);
        QStringList reversed;
        // Points are added last to first because a left category axis puts its first category at
        // the bottom; this places the first point on top.
        for (qsizetype i = points.size() - 1; i >= 0; --i) {
            set->append(points.at(i).value.toDouble());
            reversed.append(labels.at(i));
        }
        x->append(reversed);
        x->setTitleVisible(false); // the names say what they are; a title would cover them
        auto *series = new QHorizontalBarSeries;
        series->append(set);
        m_chart->addAxis(x, Qt::AlignLeft);
        m_chart->addAxis(y, Qt::AlignBottom);
        m_chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
        return;
    }
    x->append(labels);
    // The label angle depends on the count: more than 20 labels are vertical, 9 to 20 slant at 45
    // degrees, and up to 8 stay level.
    x->setLabelsAngle(labels.size() > 20 ? -90 : labels.size() > 8 ? -45 : 0);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    if (m_def.kind == Query::ChartDef::Kind::Bar) {
        auto *set = new QBarSet(m_yCaption);
        for (const Query::ChartPoint &p : points)
            set->append(p.value.toDouble());
        auto *series = new QBarSeries;
        series->append(set);
        m_chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    } else {
        auto *series = new QLineSeries;
        series->setName(m_yCaption);
        series->setPointsVisible(true);
        // The line uses each point's index as x, matching the order of the categories on the bar
        // axis.
        for (int i = 0; i < points.size(); ++i)
            series->append(i, points.at(i).value.toDouble());
        m_chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
}

QImage ReportChart::image(const QSize &minimum) const
{
    // The picture takes the view's current size, grown to at least minimum in each dimension, and
    // the chart scene is scaled into that whole area on a white background.
    const QSize size = m_view->size().expandedTo(minimum);
    QImage out(size, QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    m_chart->scene()->render(&painter, QRectF(QPointF(0, 0), size), m_chart->sceneBoundingRect());
    return out;
}

Status ReportChart::savePng(const QString &path) const
{
    // A chart not yet laid out (a page never shown) is drawn at the size
    // of the picture.
    if (m_view->size().width() < 100 || m_view->size().height() < 100)
        m_chart->resize(800, 450);
    // image() uses its default minimum of 800x450, so even a small or never-shown view gives a
    // picture at least that large.
    if (!image().save(path, "PNG"))
        return Status::failure(QStringLiteral("图片保存失败：") + path);
    return Status::success();
}

Status ReportChart::printTo(QPrinter &printer) const
{
    QPainter painter;
    if (!painter.begin(&printer))
        return Status::failure(QStringLiteral("打印机无法使用。"));
    const QRect page = painter.viewport();
    // Print uses a larger minimum, then scales the picture into the page keeping its aspect ratio
    // and places it at the top left.
    const QImage picture = image(QSize(1200, 700));
    const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), fitted), picture);
    painter.end();
    return Status::success();
}

void ReportChart::exportClicked()
{
    if (m_points.isEmpty()) {
        ShowWarning(QStringLiteral("没有数据可导出。"));
        return;
    }
    // An unset askPath or an empty answer counts as cancelled.
    QString path = askPath ? askPath() : QString();
    if (path.isEmpty())
        return;
    // Adds .png when it is missing, ignoring case: "sales" becomes "sales.png", and "sales.PNG"
    // stays as it is.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    if (const Status s = savePng(path); !s)
        ShowError(s.error());
    else
        ShowInfo(QStringLiteral("导出成功。"));
}

void ReportChart::printClicked()
{
    if (m_points.isEmpty()) {
        ShowWarning(QStringLiteral("没有数据可打印。"));
        return;
    }
    // Prints at high resolution in landscape; a cancelled dialog prints nothing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (const Status s = printTo(printer); !s)
        ShowError(QStringLiteral("打印失败：") + s.error());
}
