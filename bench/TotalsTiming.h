#pragma once

#include "RawTiming.h"

#include "data/models/ListModel.h"
#include "ui/framework/ListGrid.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

// A list's row count and footer sums as the window lives them: counted on
// the UI thread right after the first rows (the window waits the whole
// time), and on the counting thread (the grid paints its first rows and
// the event loop runs on until the figures come), against the totals
// statement run raw on the same connection.
namespace TotalsTiming {

struct Figures
{
    double firstRowsMs = 0;    // UI thread: reload and the first rows painted
    double blockingMs = 0;     // counted on the UI thread: the window's wait
    double countMs = 0;        // counted on the counting thread: request to figures in
    double againMs = 0;        // the same once more (the counting connection's cache warm)
    double longestStallMs = 0; // the UI thread's longest stall meanwhile
    double floorMs = 0;        // the totals statement run raw
    qint64 rows = 0;
    bool ok = false;
};

// The count and sums as the UI thread used to wait for them: a fresh model
// (`prepare` gives it columns, source, filter and order) counted here.
inline double blockingMs(Tdm &dm, const std::function<void(ListModel &)> &prepare)
{
    ListModel m(dm);
    prepare(m);
    m.reload();
    QElapsedTimer t;
    t.start();
    m.ensureTotals();
    return RawTiming::ms(t);
}

// `prepare` gives a fresh model its columns, source, filter and order.
inline Figures measure(Tdm &dm, const std::function<void(ListModel &)> &prepare, int floorRuns = 3)
{
    using RawTiming::ms;
    Figures f;
    f.blockingMs = blockingMs(dm, prepare);
    ListModel m(dm);
    prepare(m);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new ListGrid(&window);
    grid->setListModel(&m);
    layout->addWidget(grid->withFooter());
    window.resize(1000, 600);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer t;
    t.start();
    m.reload();
    grid->viewport()->repaint();
    f.firstRowsMs = ms(t);

    // The event loop until the figures are in, ticking every millisecond:
    // the longest gap between ticks is the longest the window was held up.
    const auto count = [&]() -> double {
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 now = clock.nsecsElapsed();
            f.longestStallMs = std::max(f.longestStallMs, (now - last) / 1e6);
            last = now;
        });
        QElapsedTimer counting;
        double took = 0;
        QObject::connect(&m, &ListModel::totalsChanged, &loop, [&] {
            if (m.totalsPending() && !counting.isValid())
                counting.start();
            if (m.totalsKnown()) {
                took = counting.isValid() ? ms(counting) : 0;
                loop.quit();
            }
        });
        QObject::connect(&m, &ListModel::loadFailed, &loop, &QEventLoop::quit);
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        tick.start();
        loop.exec();
        tick.stop();
        // Since the last tick: the figures taken in (the rows inserted into
        // the view) and painted.
        grid->viewport()->repaint();
        f.longestStallMs = std::max(f.longestStallMs, (clock.nsecsElapsed() - last) / 1e6);
        return took;
    };
    f.countMs = count();
    if (m.totalsKnown()) {
        m.reload();
        f.againMs = count();
    }
    f.ok = m.totalsKnown();
    f.rows = m.totalRows();
    const SqlStatement st = m.query().totals();
    f.floorMs = RawTiming::rawMs(dm, st.sql, st.binds, floorRuns);
    return f;
}

inline QString describe(const Figures &f)
{
    if (!f.ok)
        return QStringLiteral("count + sums FAILED");
    return QStringLiteral("count + sums of %1 rows: on the UI thread (before) %2 ms, the window waiting; "
                          "on the counting thread %3 ms, again %8 ms (raw statement %4 ms, x%5 of it again), "
                          "the window's longest stall %6 ms; first rows painted in %7 ms")
        .arg(f.rows)
        .arg(f.blockingMs, 0, 'f', 1)
        .arg(f.countMs, 0, 'f', 1)
        .arg(f.floorMs, 0, 'f', 1)
        .arg(f.floorMs > 0 ? f.againMs / f.floorMs : 0, 0, 'f', 2)
        .arg(f.longestStallMs, 0, 'f', 1)
        .arg(f.firstRowsMs, 0, 'f', 1)
        .arg(f.againMs, 0, 'f', 1);
}

} // namespace TotalsTiming
