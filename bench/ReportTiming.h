#pragma once

#include "RawTiming.h"
#include "TotalsTiming.h"

#include "data/models/ListModel.h"
#include "reports/query/QueryDef.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

#include <algorithm>

// A report page's first rows against their floor: the same window statement
// run raw through the client API in the same run.
namespace ReportTiming {

using RawTiming::ms;

// The floor: the statement prepared, run and every value of every row
// read through the client API, as the model reads them (median of n).
inline double rawAll(Tdm &dm, const SqlStatement &st, int n = 5)
{
    QList<double> times;
    for (int i = 0; i < n; ++i) {
        QSqlQuery q = dm.query();
        q.setForwardOnly(true);
        QElapsedTimer t;
        t.start();
        q.prepare(st.sql);
        for (const QVariant &v : st.binds)
            q.addBindValue(v);
        q.exec();
        const int columns = q.record().count();
        while (q.next())
            for (int c = 0; c < columns; ++c)
                q.value(c);
        times.append(ms(t));
    }
    std::sort(times.begin(), times.end());
    return times.at(n / 2);
}

// The statements the model runs for its first window: the source's head,
// and the whole window where the head falls short of a window.
inline QList<SqlStatement> firstWindowStatements(Tdm &dm, const ListModel &m)
{
    const SqlStatement window = m.query().window(0, m.windowSize());
    const auto head = m.query().headWindow(0, m.windowSize());
    if (!head)
        return {window};
    QSqlQuery q = dm.query();
    int rows = 0;
    if (head->exec(q))
        while (q.next())
            ++rows;
    if (rows == m.windowSize())
        return {*head};
    return {*head, window};
}

inline double rawAll(Tdm &dm, const QList<SqlStatement> &statements, int n = 5)
{
    double sum = 0;
    for (const SqlStatement &st : statements)
        sum += rawAll(dm, st, n);
    return sum;
}

// The first rows as the page opens them (best of 5, as the floor is), and
// the same window statement run raw. Then the count and sums: counted here
// once, or (`countingThread`) also on the counting thread with the
// window's stalls and the raw statement (three more counts).
inline double firstRows(Tdm &dm, QTextStream &out, const char *what, const Query::Report &report, const Query::Params &params,
                        double limitMs = 200, bool countingThread = true)
{
    // The page looks at the data first where the report asks it to
    // (choosing between equivalent statements): part of the user's wait.
    QElapsedTimer measure;
    measure.start();
    const Result<ListSource> src = Query::source(report, params, dm);
    const double measureMs = report.measure ? ms(measure) : 0;
    if (!src) {
        out << "   " << what << ": " << src.error() << "\n";
        return -1;
    }
    const Query::Shape &shape = report.shape(params.shape);
    QList<double> times;
    int rows = 0;
    QList<SqlStatement> window;
    for (int i = 0; i < 5; ++i) {
        ListModel m(dm);
        m.setColumns(shape.columns);
        m.setSource(*src);
        m.sort(shape.sortColumn, shape.sortOrder);
        QElapsedTimer t;
        t.start();
        const Status s = m.reload();
        times.append(ms(t));
        if (!s) {
            out << "   " << what << ": " << s.error() << "\n";
            return -1;
        }
        rows = m.rowCount();
        window = firstWindowStatements(dm, m);
    }
    std::sort(times.begin(), times.end());
    // What follows the first rows: the row count and the footer sums.
    const auto prepare = [&](ListModel &m) {
        m.setColumns(shape.columns);
        m.setSource(*src);
        m.sort(shape.sortColumn, shape.sortOrder);
    };
    QString totalsText;
    if (countingThread) {
        totalsText = TotalsTiming::describe(TotalsTiming::measure(dm, prepare, 1));
    } else {
        totalsText = QStringLiteral("count and sums then %1 ms").arg(TotalsTiming::blockingMs(dm, prepare), 0, 'f', 1);
    }
    const double floor = rawAll(dm, window);
    const double t = times.at(2) + measureMs;
    if (measureMs > 0)
        out << QStringLiteral("   %1: measured the data in %2 ms (counted in below)\n").arg(QString::fromLatin1(what), -34).arg(measureMs, 0, 'f', 1);
    out << QStringLiteral("   %1: first %2 rows %3 ms, raw %4 ms (x%5 of floor) %6\n     %7\n")
               .arg(QString::fromLatin1(what), -34).arg(rows).arg(t, 0, 'f', 1).arg(floor, 0, 'f', 1)
               .arg(floor > 0 ? t / floor : 0, 0, 'f', 2)
               .arg(t <= limitMs && t <= 1.3 * floor + 1 ? QStringLiteral("ok") : QStringLiteral("MISSED"))
               .arg(totalsText);
    return t;
}

} // namespace ReportTiming
