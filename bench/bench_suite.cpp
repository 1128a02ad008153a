// The demo account set and the integrity check at size, on SQLite and
// PostgreSQL: how long generating N documents takes (every audit through
// the document service) and how long checking them takes.
//   qinghe-bench demo  [docs=N]   generate N documents (default 20000), then check
//   qinghe-bench check [docs=N]   check a generated set (median of 3)
#include "BenchCase.h"
#include "TestDatabases.h"

#include "DocumentFloor.h"

#include "domain/demo/DemoGenerator.h"
#include "domain/documents/DocumentKind.h"
#include "domain/integrity/IntegrityCheck.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/resource.h>

#include <algorithm>

namespace {

using TestDatabases::Engine;

// Uses the first docs=N argument, clamped to at least 1, so a non-numeric value (read as 0)
// becomes 1; with no docs= argument the fallback applies.
qint64 documentsArgument(const QStringList &args, qint64 fallback)
{
    for (const QString &a : args)
        if (a.startsWith(QLatin1String("docs=")))
            return std::max<qint64>(1, a.mid(5).toLongLong());
    return fallback;
}

// Adds user and system CPU time of this process, seconds plus microseconds / 1e6; an in-process
// SQLite counts here, while a separate PostgreSQL server's work does not.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Two decimals below 10 s, one above, e.g. 3.456 prints 3.46 and 12.34 prints 12.3.
QString seconds(double s) { return QString::number(s, 'f', s < 10 ? 2 : 1); }

// Generates the set on one engine; false (with a line printed) when the
// engine is not available or generation failed.
bool generate(QTextStream &out, const char *name, TestDatabases::AccountSet &set, qint64 docs, bool print,
              double *wallSeconds = nullptr, qint64 *lines = nullptr)
{
    if (!set.isReady()) {
        out << "   " << name << ": skipped (" << set.reason() << ")\n";
        return false;
    }
    Demo::Options options;
    options.documents = docs;
    // A fixed seed makes both engines and repeated runs generate the same set.
    options.seed = 1;
    const double cpu0 = cpuSeconds();
    QElapsedTimer t;
    t.start();
    auto r = Demo::generate(set.dm(), options);
    const double wall = t.elapsed() / 1000.0;
    const double cpu = cpuSeconds() - cpu0;
    // The wall time is written before the failure check, so the caller gets it even when
    // generation fails.
    if (wallSeconds)
        *wallSeconds = wall;
    if (!r) {
        out << "   " << name << ": demo failed: " << r.error() << "\n";
        return false;
    }
    if (lines)
        *lines = r.value().lines;
    // The 1,000,000-document projection scales the measured time: 20,000 documents in 40 s gives
    // 40 x 1e6 / 20,000 / 60 = 33.3 min.
    if (print)
        out << "   " << name << ": demo " << docs << " documents (" << r.value().lines << " lines, "
            << r.value().audited << " audited) in " << seconds(wall) << " s = "
            << QString::number(docs / std::max(wall, 1e-9), 'f', 0) << " documents/s; client CPU " << seconds(cpu)
            << " s = " << QString::number(cpu * 1000 / docs, 'f', 3) << " ms/document; 1,000,000 documents ~ "
            << QString::number(wall * 1e6 / docs / 60, 'f', 1) << " min at this rate\n";
    // Flushed so a long multi-engine run shows each result as it finishes.
    out.flush();
    return true;
}

// Returns the check's wall time whatever the outcome; problem is only written on an error or on
// discrepancies and is never cleared, so a problem from an earlier call survives a later clean
// one.
double checkOnce(TestDatabases::AccountSet &set, QString *problem)
{
    QElapsedTimer t;
    t.start();
    auto r = Integrity::check(set.dm().ADOCon(), set.dm().dialect());
    const double s = t.elapsed() / 1000.0;
    if (!r)
        *problem = r.error();
    else if (!r.value().ok())
        *problem = QStringLiteral("%1 discrepancies, first: %2").arg(r.value().findings.size()).arg(r.value().findings.first().line());
    return s;
}

// The check's floor: every row of the tables it reads (the documents'
// headers and lines, the audit journal, the stock, the operation log, the
// partners' and banks' balances), read with a plain query, every value.
double plainReadSeconds(Tdm &dm, qint64 *rows)
{
    QStringList tables{QStringLiteral("AuditJournal"), QStringLiteral("StockInfo"), QStringLiteral("OperLog"),
                       QStringLiteral("ZlCustom"), QStringLiteral("ZlBank")};
    for (const DocumentKind &k : DocumentKinds::all()) {
        tables.append(k.code);
        if (!k.linesTable.isEmpty())
            tables.append(k.linesTable);
    }
    *rows = 0;
    QElapsedTimer t;
    t.start();
    for (const QString &table : tables) {
        QSqlQuery q = dm.query();
        // Forward-only so the driver need not keep rows it has already passed, as a plain one-pass
        // read.
        q.setForwardOnly(true);
        // A table whose query fails is skipped, adding no rows, though the time spent on it still
        // counts.
        if (!q.exec(QStringLiteral("SELECT * FROM ") + table))
            continue;
        const int columns = q.record().count();
        while (q.next()) {
            // Each value is fetched and thrown away so the cost of converting every column is
            // paid, as the check pays it.
            for (int c = 0; c < columns; ++c)
                q.value(c);
            ++*rows;
        }
    }
    return t.elapsed() / 1000.0;
}

QString floorRatio(double seconds, double floorSeconds)
{
    // The floor is clamped to 1e-6 so a zero floor cannot divide by zero, e.g. 3.0 s against a 1.2
    // s floor prints x2.5 of floor.
    return QStringLiteral("x%1 of floor").arg(seconds / std::max(floorSeconds, 1e-6), 0, 'f', 1);
}

const BenchCase demoCase("demo", "generate the demo set (docs=N, default 20000) through the document service, then check it",
    [](QTextStream &out, const QStringList &args) {
        const qint64 docs = documentsArgument(args, 20000);
        for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
            const char *name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
            // A fresh account set for each engine, so the two runs do not share data.
            TestDatabases::AccountSet set(engine);
            double bulkWall = 0;
            qint64 bulkLines = 0;
            if (!generate(out, name, set, docs, true, &bulkWall, &bulkLines))
                continue;
            // Rounds the mean lines a document to the nearest whole, at least 1: 95,000 lines over
            // 20,000 documents gives (95,000 + 10,000) / 20,000 = 5.
            const int meanLines = int(std::max<qint64>(1, (bulkLines + docs / 2) / std::max<qint64>(1, docs)));
            // The bulk's own floor: the same raw writes with commits not
            // waiting for the disk, as the bulk writes.
            {
                QString error;
                const double floorMs = DocumentFloor::medianMs(engine, meanLines, &error, 25, DocumentFloor::Durability::Off);
                // The bulk's mean wall time a document, compared with the floor at the same mean
                // size.
                const double bulkMs = bulkWall * 1000.0 / std::max<qint64>(1, docs);
                if (floorMs > 0)
                    out << "   " << name << ": floor of the bulk, raw save + audit of a " << meanLines
                        << "-line document with durability off: " << QString::number(floorMs, 'f', 2) << " ms = "
                        << QString::number(1000.0 / floorMs, 'f', 0) << " documents/s (1,000,000 ~ "
                        << QString::number(floorMs * 1e6 / 1000.0 / 60.0, 'f', 1) << " min); the bulk at "
                        << QString::number(bulkMs, 'f', 2) << " ms a document = " << floorRatio(bulkMs, floorMs) << "\n";
                else
                    out << "   " << name << ": floor of the bulk failed: " << error << "\n";
            }
            // The bulk rate writes with durability off; what one document
            // costs at full durability shows on a sample of the same mix.
            {
                TestDatabases::AccountSet durable(engine);
                // One fiftieth of the run, held between 200 and 2,000: 20,000 docs gives 400,
                // 5,000 gives 200 and 1,000,000 gives 2,000.
                const qint64 sample = std::clamp<qint64>(docs / 50, 200, 2000);
                Demo::Options options;
                options.documents = sample;
                // A different seed and fastWrites off, on a separate set, so the durable sample
                // neither shares data with the bulk nor writes into it.
                options.seed = 2;
                options.fastWrites = false;
                QElapsedTimer t;
                t.start();
                // An unready set becomes a failure result carrying its reason, so it prints
                // through the same failure branch as a failed generation.
                auto r = durable.isReady() ? Demo::generate(durable.dm(), options) : Result<Demo::Summary>::failure(durable.reason());
                const double wall = t.elapsed() / 1000.0;
                if (r) {
                    out << "   " << name << ": sample of " << sample << " documents at full durability in " << seconds(wall)
                        << " s = " << QString::number(sample / std::max(wall, 1e-9), 'f', 0)
                        << " documents/s (its master data included)\n";
                    // The floor: the same save + audit writes as raw SQL, one
                    // transaction a document of the sample's mean size.
                    const int lines = int(std::max<qint64>(1, (r.value().lines + sample / 2) / sample));
                    QString error;
                    // Called without the Durability::Off argument used for the bulk floor above,
                    // to match the full-durability sample.
                    const double floorMs = DocumentFloor::medianMs(engine, lines, &error);
                    if (floorMs > 0)
                        out << "   " << name << ": floor, raw save + audit of a " << lines << "-line document: "
                            << QString::number(floorMs, 'f', 2) << " ms = " << QString::number(1000.0 / floorMs, 'f', 0)
                            << " documents/s; the sample at " << QString::number(wall * 1000.0 / sample, 'f', 2)
                            << " ms a document = " << floorRatio(wall * 1000.0 / sample, floorMs) << "\n";
                    else
                        out << "   " << name << ": floor failed: " << error << "\n";
                } else
                    out << "   " << name << ": durable sample failed: " << r.error() << "\n";
            }
            QString problem;
            // The check runs on the bulk set; the durable sample was generated in a separate set
            // and does not change it.
            const double s = checkOnce(set, &problem);
            qint64 rows = 0;
            const double floor = plainReadSeconds(set.dm(), &rows);
            out << "   " << name << ": check of " << docs << " documents " << seconds(s) << " s"
                << (problem.isEmpty() ? QStringLiteral(", no discrepancy") : QStringLiteral(", FAILED: ") + problem)
                << "; floor, its " << rows << " rows read plainly " << seconds(floor) << " s, " << floorRatio(s, floor) << "\n";
            out.flush();
        }
    });

const BenchCase checkCase("check", "integrity check of a generated set (docs=N, default 20000), median of 3",
    [](QTextStream &out, const QStringList &args) {
        const qint64 docs = documentsArgument(args, 20000);
        for (Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
            const char *name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
            TestDatabases::AccountSet set(engine);
            if (!generate(out, name, set, docs, false))
                continue;
            QList<double> runs;
            QString problem;
            for (int i = 0; i < 3; ++i)
                runs.append(checkOnce(set, &problem));
            // After sorting three runs, at(1) is the median, so one slow outlier does not move the
            // figure.
            std::sort(runs.begin(), runs.end());
            QList<double> floors;
            qint64 rows = 0;
            for (int i = 0; i < 3; ++i)
                floors.append(plainReadSeconds(set.dm(), &rows));
            std::sort(floors.begin(), floors.end());
            // Microseconds a document from the median, e.g. 2.0 s over 20,000 documents gives
            // 100.0 us/document.
            out << "   " << name << ": check of " << docs << " documents, median " << seconds(runs.at(1)) << " s = "
                << QString::number(runs.at(1) * 1e6 / docs, 'f', 1) << " us/document"
                << (problem.isEmpty() ? QString() : QStringLiteral(", FAILED: ") + problem) << "; floor, its " << rows
                << " rows read plainly, median " << seconds(floors.at(1)) << " s, " << floorRatio(runs.at(1), floors.at(1))
                << "\n";
            out.flush();
        }
    });

} // namespace
