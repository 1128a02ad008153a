#include "ui/home/HomeOverviewPanel.h"

#include "data/Tdm.h"

#include <QtCharts/QAbstractAxis>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QShowEvent>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

QChartView *chartView(const QString &objectName, QWidget *parent)
{
    auto *view = new QChartView(parent);
    view->setObjectName(objectName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(260, 240);
    view->setFrameShape(QFrame::StyledPanel);
    return view;
}

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    QFont f = chart->titleFont();
    f.setPointSize(11);
    f.setBold(true);
    chart->setTitleFont(f);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setBackgroundRoundness(0);
    chart->legend()->hide();
    return chart;
}

// A round upper bound for a value axis, a little above the largest value.
// The top of a value axis with `ticks` labels: a whole multiple of a round
// step, so that every label (drawn without decimals) differs from the next —
// an empty chart gets 0, 1, 2 … rather than 0, 0, 1, 1.
double niceMax(double value, int ticks)
{
    const int gaps = qMax(1, ticks - 1);
    const double wanted = qMax(0.0, value) / gaps;
    double decade = 1;
    while (decade * 10 <= wanted)
        decade *= 10;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        const double step = decade * m;
        if (step >= wanted && step == std::floor(step))
            return step * gaps;
    }
    return decade * 10 * gaps;
}

QString amountText(double value)
{
    return QLocale(QLocale::Chinese, QLocale::China).toString(value, 'f', 2);
}

// Names on a category axis stay short.
// A customer's name short enough for the bar chart's axis: the company form
// ("…有限公司") says nothing here, the place and the firm's own name do.
QString shortName(const QString &name)
{
    QString n = name.trimmed();
    for (const QString &form : {QStringLiteral("股份有限公司"), QStringLiteral("有限责任公司"), QStringLiteral("有限公司"),
                                QStringLiteral("公司")}) {
        if (n.endsWith(form) && n.size() > form.size() + 1) {
            n.chop(form.size());
            break;
        }
    }
    return n.size() > 8 ? n.left(7) + QStringLiteral("…") : n;
}

// The chart's title with its total on a second, smaller line.
QString titleWithTotal(const QString &title, double total)
{
    return title + QStringLiteral("<br><span style=\"font-size:9pt; font-weight:normal; color:#555555;\">合计 ")
           + amountText(total) + QStringLiteral("</span>");
}

void smallLabels(QAbstractAxis *axis)
{
    QFont f = axis->labelsFont();
    f.setPointSize(8);
    axis->setLabelsFont(f);
}

} // namespace

HomeOverviewPanel::HomeOverviewPanel(Tdm &dm, QWidget *parent) : QWidget(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("pnlOverview"));
    auto *title = new QLabel(QStringLiteral("经营概况"), this);
    title->setObjectName(QStringLiteral("lbOverview"));
    title->setStyleSheet(QStringLiteral("#lbOverview { color: #2f5f9a; font-size: 15px; font-weight: bold; }"));
    m_status = new QLabel(QStringLiteral("正在读取数据…"), this);
    m_status->setObjectName(QStringLiteral("lbOverviewState"));
    m_status->setStyleSheet(QStringLiteral("color: #666666;"));
    auto *head = new QHBoxLayout;
    head->addWidget(title);
    head->addStretch(1);
    head->addWidget(m_status);

    m_sales = chartView(QStringLiteral("chtSales"), this);
    m_customers = chartView(QStringLiteral("chtCustomers"), this);
    m_stock = chartView(QStringLiteral("chtStock"), this);
    auto *charts = new QHBoxLayout;
    charts->setSpacing(8);
    charts->addWidget(m_sales, 4);
    charts->addWidget(m_customers, 3);
    charts->addWidget(m_stock, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(head);
    layout->addLayout(charts, 1);
    showFigures({QDate::currentDate(), {}, {}, {}});
    m_shown = 0;
}

HomeOverviewPanel::~HomeOverviewPanel()
{
    // A read still running finishes first: it has its own connection and
    // touches nothing of the panel, but must not outlive the program.
    if (m_worker)
        m_worker->wait();
}

void HomeOverviewPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void HomeOverviewPanel::refresh()
{
    if (m_worker) {
        m_again = true;
        return;
    }
    m_again = false;
    const ConnectionConfig config = m_dm.connectionConfig();
    const QDate today = QDate::currentDate();
    auto result = std::make_shared<Result<HomeFigures::Figures>>(Status::failure(QString()));
    QThread *worker = QThread::create([config, today, result] { *result = HomeFigures::computeOwnConnection(config, today); });
    m_worker = worker;
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, result] {
        if (*result)
            showFigures(result->value());
        else
            showFailure(result->error());
        m_worker = nullptr;
        if (m_again)
            refresh();
    });
    worker->start(QThread::LowPriority);
}

void HomeOverviewPanel::showFailure(const QString &message)
{
    m_status->setText(QStringLiteral("读取经营数据失败：") + message);
}

void HomeOverviewPanel::showFigures(const HomeFigures::Figures &figures)
{
    // Sales of the last 30 days.
    QChart *sales = newChart(QStringLiteral("近%1天销售额").arg(HomeFigures::SalesDays));
    auto *line = new QLineSeries;
    double top = 0, total = 0;
    for (const HomeFigures::DayAmount &d : figures.dailySales) {
        const double v = d.amount.toDouble();
        line->append(double(QDateTime(d.day, QTime(0, 0)).toMSecsSinceEpoch()), v);
        top = qMax(top, v);
        total += v;
    }
    line->setPen(QPen(QColor(47, 95, 154), 2));
    line->setPointsVisible(true);
    sales->addSeries(line);
    auto *days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("MM-dd"));
    days->setTickCount(6);
    const QDate last = figures.today.isValid() ? figures.today : QDate::currentDate();
    days->setRange(QDateTime(last.addDays(1 - HomeFigures::SalesDays), QTime(0, 0)), QDateTime(last, QTime(0, 0)));
    auto *amounts = new QValueAxis;
    amounts->setRange(0, niceMax(top, 5));
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    amounts->setTickCount(5);
    sales->addAxis(days, Qt::AlignBottom);
    sales->addAxis(amounts, Qt::AlignLeft);
    line->attachAxis(days);
    line->attachAxis(amounts);
    smallLabels(days);
    smallLabels(amounts);
    sales->setTitle(titleWithTotal(sales->title(), total));
    QChart *oldSales = m_sales->chart();
    m_sales->setChart(sales);
    delete oldSales;

    // The best customers of the month, the best on top.
    QChart *customers = newChart(QStringLiteral("本月客户销售前%1名").arg(HomeFigures::TopCustomers));
    customers->setTitle(titleWithTotal(customers->title(), [&] {
        double sum = 0;
        for (const HomeFigures::NamedAmount &c : figures.topCustomers)
            sum += c.amount.toDouble();
        return sum;
    }()));
    auto *set = new QBarSet(QStringLiteral("销售额"));
    set->setColor(QColor(91, 143, 208));
    QStringList names;
    double best = 0;
    for (qsizetype i = figures.topCustomers.size() - 1; i >= 0; --i) {
        const HomeFigures::NamedAmount &c = figures.topCustomers.at(i);
        names.append(shortName(c.name));
        set->append(c.amount.toDouble());
        best = qMax(best, c.amount.toDouble());
    }
    auto *bars = new QHorizontalBarSeries;
    bars->append(set);
    bars->setBarWidth(0.7);
    customers->addSeries(bars);
    auto *who = new QBarCategoryAxis;
    who->append(names.isEmpty() ? QStringList{QStringLiteral("本月暂无销售")} : names);
    auto *value = new QValueAxis;
    value->setRange(0, niceMax(best, 3));
    value->setLabelFormat(QStringLiteral("%.0f"));
    value->setTickCount(3);
    smallLabels(who);
    smallLabels(value);
    // The names are short already; the axis takes the room they need.
    who->setTruncateLabels(false);
    customers->addAxis(who, Qt::AlignLeft);
    customers->addAxis(value, Qt::AlignBottom);
    bars->attachAxis(who);
    bars->attachAxis(value);
    QChart *oldCustomers = m_customers->chart();
    m_customers->setChart(customers);
    delete oldCustomers;

    // Stock value by warehouse.
    QChart *stock = newChart(QStringLiteral("各仓库库存金额"));
    auto *pie = new QPieSeries;
    double stockTotal = 0;
    for (const HomeFigures::NamedAmount &w : figures.stockValue) {
        const double v = w.amount.toDouble();
        stockTotal += v;
        // A slice cannot be negative; a warehouse below zero shows none.
        if (v > 0)
            pie->append(w.name, v);
    }
    // The names and shares in the legend below the pie: slice labels
    // would run out of a chart this narrow.
    for (QPieSlice *slice : pie->slices())
        slice->setLabel(QStringLiteral("%1 %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
    // Nothing in stock: a grey disc that says so, rather than an empty frame.
    if (pie->slices().isEmpty()) {
        QPieSlice *none = pie->append(QStringLiteral("暂无库存"), 1);
        none->setColor(QColor(225, 225, 225));
        none->setBorderColor(QColor(225, 225, 225));
    }
    pie->setPieSize(0.8);
    stock->addSeries(pie);
    stock->legend()->setVisible(true);
    stock->legend()->setAlignment(Qt::AlignBottom);
    QFont legendFont = stock->legend()->font();
    legendFont.setPointSize(8);
    stock->legend()->setFont(legendFont);
    // A name cut short in a narrow panel shows whole when pointed at.
    stock->legend()->setShowToolTips(true);
    stock->setTitle(titleWithTotal(stock->title(), stockTotal));
    QChart *oldStock = m_stock->chart();
    m_stock->setChart(stock);
    delete oldStock;

    ++m_shown;
    m_status->setText(QStringLiteral("更新于 ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    emit figuresShown();
}
