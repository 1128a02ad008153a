// Every report of the catalogue over a demo set (default 100,000 documents;
// docs=1000000 for the full size): the first rows of each grouping as the
// page opens them, against the same window statement run raw in the same
// run. Target: first rows <= 1 s and <= 1.3x the raw statement.
//   qinghe-bench reports [docs=N] [--no-sqlite] [--no-pg] [home=DIR] [only=TEXT]
// home=DIR reads the SQLite demo account set of a program folder made
// once by `qinghe-cli --home DIR demo --docs N` (generating 1,000,000
// documents takes minutes) instead of a fresh demo, PostgreSQL skipped;
// only=TEXT opens only the reports whose name contains TEXT.
#include "BenchCase.h"
#include "ReportTiming.h"
#include "TestDatabases.h"

#include "domain/demo/DemoGenerator.h"
#include "reports/query/QueryCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>

namespace {

using TestDatabases::Engine;

QString textArgument(const QStringList &args, const QString &name)
{
    for (const QString &a : args)
        if (a.startsWith(name + u'='))
            return a.mid(name.size() + 1);
    return {};
}

qint64 documentsArgument(const QStringList &args, qint64 fallback)
{
    const QString docs = textArgument(args, QStringLiteral("docs"));
    return docs.isEmpty() ? fallback : std::max<qint64>(1, docs.toLongLong());
}

// Every report x grouping x period over the open account set.
void openReports(Tdm &dm, QTextStream &out, const Demo::Options &options, const QString &only)
{
    // The demo spreads its documents over the years up to its end date: a
    // month and a whole year, as an owner reads them.
    const QDate end = options.endDate.isValid() ? options.endDate : QDate::currentDate();
    Query::Params month;
    month.begin = QDate(end.year(), end.month(), 1);
    month.end = month.begin.addMonths(1).addDays(-1);
    Query::Params year;
    year.begin = QDate(end.year(), 1, 1);
    year.end = QDate(end.year(), 12, 31);
    int missed = 0, cases = 0;
    for (const Query::Report &report : Query::all()) {
        if (!only.isEmpty() && !report.name.contains(only))
            continue;
        for (int shape = 0; shape < report.shapes.size(); ++shape) {
            for (const auto &[period, params] : {std::pair{"month", month}, std::pair{"year", year}}) {
                Query::Params p = params;
                p.shape = shape;
                const QByteArray what = (report.name + u'/' + QString::number(shape) + u' ' + QLatin1String(period)).toUtf8();
                const double ms = ReportTiming::firstRows(dm, out, what.constData(), report, p, 1000, false);
                ++cases;
                if (ms < 0 || ms > 1000)
                    ++missed;
                if (!report.dateRange)
                    break; // no period to vary
            }
        }
    }
    out << "   " << cases - missed << " of " << cases << " report openings within 1 s\n";
}

void runEngine(Engine engine, QTextStream &out, qint64 docs, const QString &only)
{
    TestDatabases::AccountSet set(engine);
    const char *name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    if (!set.isReady()) {
        out << "   " << name << ": skipped (" << set.reason() << ")\n";
        return;
    }
    out << "-- " << name << "\n";
    Demo::Options options;
    options.documents = docs;
    options.seed = 1;
    QElapsedTimer t;
    t.start();
    const auto demo = Demo::generate(set.dm(), options);
    if (!demo) {
        out << "   demo failed: " << demo.error() << "\n";
        return;
    }
    out << "   demo " << docs << " documents (" << demo.value().lines << " lines) in " << t.elapsed() / 1000.0 << " s\n";
    {
        QSqlQuery q = set.dm().query();
        q.exec(set.dm().dialect().isSQLite() ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
    }
    openReports(set.dm(), out, options, only);
}

// An account set generated before (and analysed) by the tool: opened as the
// program opens it, so that an older set gains what opening adds.
void runExisting(const QString &home, QTextStream &out, const QString &only)
{
    const QString file = QDir(home).filePath(QStringLiteral("data/") + Demo::SetName + QStringLiteral(".db"));
    if (!QFileInfo::exists(file)) {
        out << "   no account set at " << file << "\n";
        return;
    }
    Tdm dm;
    dm.appState().AppPath = home;
    if (Status s = dm.ConnToAccount(ConnectionConfig::sqliteFile(file)); !s) {
        out << "   " << s.error() << "\n";
        return;
    }
    if (Status s = dm.InitVar(); !s) {
        out << "   " << s.error() << "\n";
        return;
    }
    QSqlQuery q = dm.query();
    q.exec(QStringLiteral("SELECT COUNT(*) FROM SXCH"));
    out << "-- SQLite " << file << " (" << (q.next() ? q.value(0).toLongLong() : 0) << " deliveries)\n";
    openReports(dm, out, Demo::Options{}, only);
}

const BenchCase reports("reports",
                        "every report over a demo set (docs=N, default 100000): first rows <= 1 s and <= 1.3x the raw statement",
                        [](QTextStream &out, const QStringList &args) {
                            const qint64 docs = documentsArgument(args, 100000);
                            const QString only = textArgument(args, QStringLiteral("only"));
                            const QString home = textArgument(args, QStringLiteral("home"));
                            if (!home.isEmpty()) {
                                runExisting(home, out, only);
                                return;
                            }
                            if (!args.contains(QStringLiteral("--no-sqlite")))
                                runEngine(Engine::SQLite, out, docs, only);
                            if (!args.contains(QStringLiteral("--no-pg")))
                                runEngine(Engine::PostgreSQL, out, docs, only);
                        });

} // namespace
