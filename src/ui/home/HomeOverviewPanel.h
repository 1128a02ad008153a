#pragma once

#include "reports/home/HomeFigures.h"

#include <QPointer>
#include <QWidget>

class QChartView;
class QLabel;
class QThread;
class Tdm;

// "经营概况" on the home page: sales of the last 30 days (line), the ten best
// customers of the month (bars) and the stock value by warehouse (pie). The
// figures are read again each time the page is shown, on a worker thread
// with a connection of its own, so the window never waits for them.
class HomeOverviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HomeOverviewPanel(Tdm &dm, QWidget *parent = nullptr);
    ~HomeOverviewPanel() override;

    QChartView *salesChart() const { return m_sales; }
    QChartView *customersChart() const { return m_customers; }
    QChartView *stockChart() const { return m_stock; }
    // True once figures have been shown (the tests wait for it).
    bool hasFigures() const { return m_shown > 0; }

    // Reads the figures again (after a running read, when one is running).
    void refresh();
    // Shows `figures` (what a finished read does).
    void showFigures(const HomeFigures::Figures &figures);

signals:
    void figuresShown();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showFailure(const QString &message);

    Tdm &m_dm;
    QChartView *m_sales = nullptr, *m_customers = nullptr, *m_stock = nullptr;
    QLabel *m_status = nullptr;
    QPointer<QThread> m_worker;
    bool m_again = false;
    int m_shown = 0;
};
