// The sales delivery list over 1,000,000 documents (3,000,000 lines):
//   qinghe-bench doclist [--docs N] [--no-sqlite] [--no-pg]
// opening the list on this month (target <= 200 ms to the first rows), the
// count and footer sums after them, a whole year, and the lines of the
// clicked document (target <= 50 ms), against the raw statements.
#include "BenchCase.h"
#include "BenchData.h"
#include "RawTiming.h"
#include "TestDatabases.h"
#include "TotalsTiming.h"

#include "data/models/ListModel.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/DocumentLists.h"
#include "domain/documents/DocumentSearch.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using TestDatabases::Engine;

namespace {

constexpr int LinesPerDocument = BenchData::LinesPerDocument;

using RawTiming::ms;
using RawTiming::rawMs;

// Runs every measurement on one engine's account set after generating `docs` deliveries. It prints
// why and returns early when the set is not ready or generation fails, so the PostgreSQL run still
// follows a skipped SQLite one.
void runEngine(Engine engine, int docs, QTextStream &out)
{
    TestDatabases::AccountSet db(engine);
    const char *name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    if (!db.isReady()) {
        out << "   " << name << ": skipped (" << db.reason() << ")\n";
        return;
    }
    out << "-- " << name << "\n";
    Tdm &dm = db.dm();
    if (!BenchData::generateDeliveries(dm, docs, out))
        return;
    const DocumentKind &kind = DocumentKinds::salesDelivery();

    // Prints one timing row: the label left-aligned in 40 columns, the time, then its ratio to the
    // floor when floor is positive and a verdict when target is positive. For t = 150, floor = 30
    // and target = 200 it appends "x5.0 of floor" and "ok"; passing 0 drops either part.
    auto line = [&out](const QString &what, double t, double floor, double target) {
        out << QStringLiteral("   %1: %2 ms").arg(what, -40).arg(t, 8, 'f', 2);
        if (floor > 0)
            out << QStringLiteral("  (x%1 of floor)").arg(t / floor, 0, 'f', 1);
        if (target > 0)
            out << (t <= target ? "  ok" : "  OVER TARGET");
        out << "\n";
    };

    ListModel list(dm);
    list.setColumns(DocumentLists::headerColumns(kind));
    list.setSource(DocumentLists::headerSource(kind));
    list.sort(DocumentLists::defaultSortColumn(kind), Qt::AscendingOrder);
    struct Range
    {
        const char *what;
        DocumentSearchState state;
    };
    // Starts from the this-month state and moves only its begin date 364 days back, so with today
    // counted the second range spans 365 days.
    DocumentSearchState year = DocumentSearchState::thisMonth();
    year.FBeginDate = QDate::currentDate().addDays(-364);
    QList<Range> ranges = {{"this month", DocumentSearchState::thisMonth()}, {"last 365 days", year}};
    QStringList codes;
    for (const Range &r : ranges) {
        const Result<SqlCondition> where = DocumentSearch::condition(kind, r.state, dm.dialect());
        if (!where) {
            out << "   condition: " << where.error() << "\n";
            return;
        }
        const ListQuery &q = list.query();
        QList<QVariant> binds = where.value().binds;
        // The floor is the raw statement for the first 256 header rows under the same condition
        // and binds, in date and bill-code order.
        const double floor = rawMs(dm, QStringLiteral("SELECT * FROM SXCH") + where.value().whereClause()
                                           + QStringLiteral(" ORDER BY dDate, BillCode LIMIT 256"), binds);
        Q_UNUSED(q);
        QElapsedTimer t;
        t.start();
        list.setFilter(where.value());
        list.reload();
        // Reading a cell forces the first rows to be fetched, so the timer stops only once they
        // are there.
        list.value(0, 0);
        line(QStringLiteral("open on %1, first rows").arg(QLatin1String(r.what)), ms(t), floor, 200);
        out << "     "
            << TotalsTiming::describe(TotalsTiming::measure(dm, [&](ListModel &m) {
                   m.setColumns(DocumentLists::headerColumns(kind));
                   m.setSource(DocumentLists::headerSource(kind));
                   m.sort(DocumentLists::defaultSortColumn(kind), Qt::AscendingOrder);
                   m.setFilter(where.value());
               }))
            << "\n";
        // Totals are computed before the timer restarts, so the jump times only the fetch of the
        // last row, whose index needs totalRows.
        list.ensureTotals();
        t.restart();
        list.value(int(list.totalRows() - 1), 0);
        line(QStringLiteral("  then jump to the last row"), ms(t), 0, 200);
        // Codes come from the first range that yields rows, at most its first 200, and feed the
        // click test below; later ranges leave them alone.
        if (codes.isEmpty())
            for (int i = 0; i < qMin<qint64>(200, list.totalRows()); ++i)
                codes.append(list.value(i, QStringLiteral("BillCode")).toString());
    }

    // Clicking documents: the lines grid reloads for each.
    ListModel lines(dm);
    lines.setColumns(DocumentLists::lineColumns());
    lines.setSource(DocumentLists::lineSource(kind));
    QList<double> times;
    // A fixed seed makes every run click the same sequence of documents.
    QRandomGenerator rng(7);
    for (int i = 0; i < 50 && !codes.isEmpty(); ++i) {
        const QString code = codes.at(int(rng.bounded(codes.size())));
        QElapsedTimer t;
        t.start();
        lines.setFilter(DocumentLists::linesOf(code));
        lines.reload();
        lines.value(0, 0);
        // Each click time includes the lines grid's totals as well as its first rows.
        lines.ensureTotals();
        times.append(ms(t));
    }
    // After sorting, index size/2 is the median (the upper middle one for an even count: index 25
    // of 50) and the last entry is the maximum.
    std::sort(times.begin(), times.end());
    // The floor reads the lines of the first collected code; with no codes it stays 0, which
    // leaves the ratio out of the rows below.
    const double floor = codes.isEmpty() ? 0
                                         : rawMs(dm, QStringLiteral("SELECT * FROM SXCH_2 WHERE BillCode = ? ORDER BY SH"),
                                                 {codes.constFirst()});
    if (!times.isEmpty()) {
        line(QStringLiteral("lines of a clicked document, median"), times.at(times.size() / 2), floor, 50);
        line(QStringLiteral("lines of a clicked document, max"), times.constLast(), floor, 50);
        out << "   (" << lines.totalRows() << " lines in the last one clicked)\n";
    }
    out.flush();
}

const BenchCase doclist("doclist", "delivery list over 1,000,000 documents: open <= 200 ms, lines <= 50 ms",
                        [](QTextStream &out, const QStringList &args) {
                            int docs = 1000000;
                            const int i = int(args.indexOf(QStringLiteral("--docs")));
                            // The value after --docs is raised to at least 1000: "--docs 50" and a
                            // non-number (toInt gives 0) both run with 1000 documents.
                            if (i >= 0 && i + 1 < args.size())
                                docs = qMax(1000, args.at(i + 1).toInt());
                            if (!args.contains(QLatin1String("--no-sqlite")))
                                runEngine(Engine::SQLite, docs, out);
                            if (!args.contains(QLatin1String("--no-pg")))
                                runEngine(Engine::PostgreSQL, docs, out);
                        });

} // namespace
