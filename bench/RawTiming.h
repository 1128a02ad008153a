#pragma once

#include "data/Tdm.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>

// Timing helpers of the database benchmarks: milliseconds elapsed, and the
// floor a figure is compared with — the plain statement run by hand.
namespace RawTiming {

inline double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Median of n runs of a raw statement (fetching its rows).
inline double rawMs(Tdm &dm, const QString &sql, const QList<QVariant> &binds = {}, int n = 5)
{
    QList<double> times;
    for (int i = 0; i < n; ++i) {
        QSqlQuery q = dm.query();
        q.setForwardOnly(true);
        QElapsedTimer t;
        t.start();
        q.prepare(sql);
        for (const QVariant &v : binds)
            q.addBindValue(v);
        q.exec();
        while (q.next())
            q.value(0);
        times.append(ms(t));
    }
    std::sort(times.begin(), times.end());
    return times.at(n / 2);
}

} // namespace RawTiming
