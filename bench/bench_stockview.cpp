// The stock page over 100,000 goods x 3 warehouses and the movement summary
// over 1,000,000 document lines: the first rows of each, against the same
// statement run raw through the client API in the same run.
#include "BenchCase.h"
#include "RawTiming.h"
#include "ReportTiming.h"
#include "TestDatabases.h"

#include "reports/query/QueryCatalogue.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

using TestDatabases::Engine;
using RawTiming::ms;
using ReportTiming::firstRows;

namespace {

// Each good is stocked in every one of 3 warehouses, giving the 300,000 stock rows named in the
// first timing.
constexpr int Goods = 100000;
// Split evenly between the two document kinds in generate, each with LinesPerDocument lines, so
// 1,000,000 line rows in all.
constexpr int Documents = 100000; // x 10 lines: 50,000 receipts and 50,000 deliveries
constexpr int LinesPerDocument = 10;
// Dates go back x % Days days from today, so from today to 729 days ago.
constexpr int Days = 730;         // spread over two years up to today

// Runs one statement; on failure it prints the error and the first 200 characters of the SQL, and
// callers chain with ok && so the first failure skips the rest.
bool run(Tdm &dm, QTextStream &out, const QString &sql)
{
    QSqlQuery q = dm.query();
    if (q.exec(sql))
        return true;
    out << "   generate failed: " << q.lastError().text() << "\n   " << sql.left(200) << "\n";
    return false;
}

bool generate(Tdm &dm, QTextStream &out)
{
    QElapsedTimer t;
    t.start();
    // SQLite uses a recursive CTE c(x) counting 1..N and PostgreSQL uses generate_series; in both,
    // %1 is the row count, filled by the first arg().
    const bool lite = dm.dialect().isSQLite();
    const QString series = lite ? QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) ")
                                : QString();
    const QString from = lite ? QStringLiteral(" FROM c") : QStringLiteral(" FROM generate_series(1, %1) x");
    // A six-digit zero-padded goods code on either engine, e.g. x = 42 gives S000042.
    const QString code = lite ? QStringLiteral("printf('S%06d', %1)") : QStringLiteral("'S' || lpad((%1)::text, 6, '0')");
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Stored as the program stores dates: text with a time on SQLite.
    const QString day = lite ? QStringLiteral("(date('%1', '-' || (%2) || ' days') || ' 00:00:00')").arg(today)
                             : QStringLiteral("date '%1' - (%2)::int").arg(today);
    // Only warehouses 2 and 3 are inserted here, while the document headers below use warehouse
    // IDs 1 through 3.
    bool ok = run(dm, out, QStringLiteral("INSERT INTO ZlCKInfo (ID, CKName) VALUES (2, '二号仓'), (3, '三号仓')"));
    // arg(Goods) fills both %1 placeholders (series and from), and the goods code built from x
    // fills %2.
    ok = ok && run(dm, out, (series + QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor, ClassID, SpLow, SpHi, SpState)"
                                                     " SELECT %2, '商品' || x, (x % 9) || '00ml', '瓶', '红', x % 50, x % 20, 200, '启用'")
                             + from).arg(Goods).arg(code.arg(QStringLiteral("x"))));
    // Warehouse w holds (x * w) % 300 of good x, so some rows hold zero, e.g. x = 150 with w = 2,
    // which the zero-stock-hidden case filters out.
    for (int w = 1; ok && w <= 3; ++w)
        ok = run(dm, out, (series + QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney)"
                                                   " SELECT %3, %2, '商品' || x, (x % 9) || '00ml', '瓶', '红', (x * %3) % 300, 8.5")
                           + from).arg(Goods).arg(code.arg(QStringLiteral("x"))).arg(w));
    for (const char *kind : {"CKJH", "SXCH"}) {
        const QString k = QString::fromLatin1(kind);
        const int n = Documents / 2;
        // Each kind gets n = 50,000 audited headers with codes KIND.x, warehouse 1 + x % 3 and a
        // date x % Days days back, used as both business and input date.
        ok = ok && run(dm, out, (series + QStringLiteral("INSERT INTO %2 (BillCode, dDate, CKid, IsSH, InputDate)"
                                                         " SELECT '%2.' || x, %3, 1 + x % 3, 1, %3")
                                 + from).arg(n).arg(k, day.arg(QStringLiteral("x % %1").arg(Days))));
        ok = ok && run(dm, out, (series + QStringLiteral("INSERT INTO %2_2 (BillCode, SH, SpCode, SpName, SpKg, SpColor, SpQty, SpMoney)"
                                                         " SELECT '%2.' || (1 + (x - 1) / %3), 1 + (x - 1) % %3, %4, '商品', '', '红', 1 + x % 5, (1 + x % 5) * 10")
                                 + from).arg(n * LinesPerDocument).arg(k).arg(LinesPerDocument)
                                     .arg(code.arg(QStringLiteral("1 + (%1 * 7919) % %2")
                                                       .arg(lite ? QStringLiteral("x") : QStringLiteral("x::bigint"))
                                                       .arg(Goods))));
    }
    if (!ok)
        return false;
    QSqlQuery q = dm.query();
    // Refreshes planner statistics after the bulk inserts so the timed first rows are not planned
    // on empty-table statistics.
    q.exec(lite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"));
    out << "   generated " << Goods << " goods x 3 warehouses, " << Documents * LinesPerDocument << " lines in "
        << t.elapsed() << " ms\n";
    return true;
}

void runEngine(Engine engine, QTextStream &out, bool allLines)
{
    TestDatabases::AccountSet db(engine);
    const char *name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    if (!db.isReady()) {
        out << "   " << name << ": skipped (" << db.reason() << ")\n";
        return;
    }
    out << "-- " << name << "\n";
    Tdm &dm = db.dm();
    if (!generate(dm, out))
        return;
    Query::Params all;
    // Default params put no filter on the stock view, so it covers all 300,000 rows.
    firstRows(dm, out, "stock view, 300,000 rows", *Query::find(QStringLiteral("stock-view")), all);
    Query::Params zero;
    zero.hideZeroStock = true;
    firstRows(dm, out, "stock view, zero stock hidden", *Query::find(QStringLiteral("stock-view")), zero);
    // The summary chooses its statement by how many lines the range holds:
    // a day, a month, a year and both years show both statements at work.
    const QDate today = QDate::currentDate();
    struct Range { const char *what; QDate begin; };
    QList<Range> ranges = {{"movement summary, today", today},
                           {"movement summary, this month", QDate(today.year(), today.month(), 1)},
                           {"movement summary, last 365 days", today.addDays(-364)}};
    // With --all-lines, a range starting Days back covers every generated date, since the oldest
    // is 729 days ago.
    if (allLines)
        ranges.append({"movement summary, all 1,000,000 lines", today.addDays(-Days)});
    const Query::Report &summary = *Query::find(QStringLiteral("stock-movement-summary"));
    for (const Range &r : ranges) {
        // Every range ends today, so only the begin date changes the number of lines the summary
        // reads.
        Query::Params p;
        p.begin = r.begin;
        p.end = today;
        firstRows(dm, out, r.what, summary, p);
    }
}

} // namespace

// Runs both engines by default, and --no-sqlite or --no-pg skips one of them.
const BenchCase stockview("stockview",
                          "stock view over 100,000 goods x 3 warehouses, movement summary over 1,000,000 lines: "
                          "first rows <= 200 ms and <= 1.3x the raw statement",
                          [](QTextStream &out, const QStringList &args) {
                              if (!args.contains(QStringLiteral("--no-sqlite")))
                                  runEngine(Engine::SQLite, out, args.contains(QStringLiteral("--all-lines")));
                              if (!args.contains(QStringLiteral("--no-pg")))
                                  runEngine(Engine::PostgreSQL, out, args.contains(QStringLiteral("--all-lines")));
                          });
