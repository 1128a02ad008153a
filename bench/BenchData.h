/*
 * Fills the delivery tables SXCH and SXCH_2 in bulk with SQL run by the database itself, reads
 * numeric options from the command line, and checks whether a run's durability settings allow
 * honest figures. generateDeliveries builds a list of statements for each dialect: a recursive CTE
 * on SQLite, generate_series on PostgreSQL. It runs them in order on one query and stops at the
 * first failure. The header insert must come before the line insert, because the lines are
 * selected from SXCH.
 */
#pragma once

#include "data/Tdm.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

// Data sets of the database benchmarks, written in bulk by the database
// itself (seconds for hundreds of thousands of documents).
namespace BenchData {

// The span of generated dates in days; the first date is today minus Days - 1, so today is the
// last of the Days dates.
constexpr int Days = 730;
// Used only in the printed line count; it must match the three-row join in both line inserts.
constexpr int LinesPerDocument = 3;

// Documents spread evenly over the last two years up to today, numbered
// per day as the program numbers them, most of them audited.
inline bool generateDeliveries(Tdm &dm, int docs, QTextStream &out)
{
    QElapsedTimer t;
    t.start();
    const QDate first = QDate::currentDate().addDays(-(Days - 1));
    // Documents per day, rounded up so no document falls after today. Example: 200000 docs gives
    // (200000 + 729) / 730 = 274; x = 200000 lands on day 199999 / 274 = 729, which is today.
    const int perDay = (docs + Days - 1) / Days;
    QSqlQuery q = dm.query();
    QStringList sql;
    if (dm.dialect().isSQLite()) {
        // Day of document x: the first date plus (x - 1) / perDay days by integer division. With
        // perDay 274, x = 274 falls on the first date and x = 275 on the next.
        const QString day = QStringLiteral("date('%1', '+' || ((x - 1) / %2) || ' days')").arg(first.toString(Qt::ISODate)).arg(perDay);
        // The per-day sequence 1 + (x - 1) % perDay starts again at 1 each day. For example,
        // "SX.20240101-00001" would be the first document of that day. Every tenth document (x %
        // 10 = 0) is left unaudited. UnitCode and TheUnit cycle over 2000 values, and BillMoney
        // cycles through (x % 100000) / 10.0.
        sql << QStringLiteral(
                   "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
                   "INSERT INTO SXCH (BillCode, dDate, SXMan, SXNote, IsSH, SHMan, IsPrint, OperMan, InputDate, LastDate,"
                   " UnitCode, TheUnit, CKid, BillQty, BillMoney, NotGetMoney, GetedMoney, IsOver, MoneyType, IsFp) "
                   "SELECT 'SX.' || replace(%2, '-', '') || printf('-%05d', 1 + (x - 1) % %3), %2 || ' 00:00:00', '张三', '',"
                   " CASE WHEN x % 10 = 0 THEN 0 ELSE 1 END, 'admin', 0, 'admin', %2 || ' 09:00:00', %2 || ' 09:00:00',"
                   " printf('K%05d', x % 2000), '客户' || (x % 2000), 1, 3, (x % 100000) / 10.0, 0, 0, 0, '现金', 0 FROM c")
                   .arg(docs).arg(day).arg(perDay);
        // Each header row in SXCH is joined with n = 1..3, giving three lines per document, each
        // carrying a third of BillMoney. SpCode comes from (rowid * 7 + n) % 100000.
        sql << QStringLiteral(
                   "INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpKg, SpDw, SpColor, SpQty, SpPrice, JK, JKPrice,"
                   " SpMoney, SpNote) "
                   "SELECT h.BillCode, n.x, printf('S%06d', (h.rowid * 7 + n.x) % 100000), '商品', '500ml', '瓶', '',"
                   " 1, h.BillMoney / 3, 100, h.BillMoney / 3, h.BillMoney / 3, '' "
                   "FROM SXCH h, (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3) n");
        // Gives the planner statistics on the freshly written rows before anything is measured.
        sql << QStringLiteral("ANALYZE");
    } else {
        // On PostgreSQL, a date plus an integer adds that many days, so this is the same day
        // formula as on SQLite.
        const QString day = QStringLiteral("(date '%1' + ((x - 1) / %2))").arg(first.toString(Qt::ISODate)).arg(perDay);
        sql << QStringLiteral(
                   "INSERT INTO SXCH (BillCode, dDate, SXMan, SXNote, IsSH, SHMan, IsPrint, OperMan, InputDate, LastDate,"
                   " UnitCode, TheUnit, CKid, BillQty, BillMoney, NotGetMoney, GetedMoney, IsOver, MoneyType, IsFp) "
                   "SELECT 'SX.' || to_char(%2, 'YYYYMMDD') || '-' || lpad((1 + (x - 1) % %3)::text, 5, '0'), %2, '张三', '',"
                   " CASE WHEN x % 10 = 0 THEN 0 ELSE 1 END, 'admin', 0, 'admin', %2 + time '09:00', %2 + time '09:00',"
                   " 'K' || lpad((x % 2000)::text, 5, '0'), '客户' || (x % 2000), 1, 3, (x % 100000) / 10.0, 0, 0, 0, '现金', 0"
                   " FROM generate_series(1, %1) x")
                   .arg(docs).arg(day).arg(perDay);
        // SpCode here is the low 16 bits of hashtext(BillCode) plus n, zero-padded to six digits.
        sql << QStringLiteral(
                   "INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpKg, SpDw, SpColor, SpQty, SpPrice, JK, JKPrice,"
                   " SpMoney, SpNote) "
                   "SELECT h.BillCode, n.x, 'S' || lpad(((hashtext(h.BillCode) & 65535) + n.x)::text, 6, '0'), '商品', '500ml',"
                   " '瓶', '', 1, h.BillMoney / 3, 100, h.BillMoney / 3, h.BillMoney / 3, '' "
                   "FROM SXCH h CROSS JOIN generate_series(1, 3) n(x)");
        // Each table is vacuumed and analysed separately, for statistics and the visibility map.
        sql << QStringLiteral("VACUUM ANALYZE SXCH") << QStringLiteral("VACUUM ANALYZE SXCH_2");
    }
    // On the first failing statement, the driver's error is printed and false is returned; what
    // earlier statements wrote stays in the tables.
    for (const QString &s : sql)
        if (!q.exec(s)) {
            out << "   generate failed: " << q.lastError().text() << "\n";
            return false;
        }
    // These counts are computed from docs, not read back from the tables.
    out << "   generated " << docs << " deliveries with " << docs * LinesPerDocument << " lines in " << t.elapsed()
        << " ms\n";
    return true;
}

// The number after `name` among the arguments ("--docs 200000"), or
// `fallback`.
inline qint64 numberOption(const QStringList &args, const QString &name, qint64 fallback)
{
    // indexOf finds only the first occurrence of the option.
    const qsizetype i = args.indexOf(name);
    bool ok = false;
    // Falls back when the option is missing, is the last argument, or is followed by text that is
    // not an integer. Example: "--docs abc" gives fallback, and "--docs 200000" gives 200000.
    const qint64 v = i >= 0 && i + 1 < args.size() ? args.at(i + 1).toLongLong(&ok) : 0;
    return ok ? v : fallback;
}

// PostgreSQL figures taken with fsync off would look better than any real
// server gives: refused unless the run says so (--allow-fsync-off), and
// labelled when allowed. SQLite: the connection's synchronous setting is
// printed.
inline bool durableEnough(Tdm &dm, const QStringList &args, QTextStream &out)
{
    QSqlQuery q = dm.query();
    if (dm.dialect().isPostgres()) {
        // The run is refused only when SHOW fsync succeeds and answers "off"; if the query fails,
        // the check passes.
        const bool off = q.exec(QStringLiteral("SHOW fsync")) && q.next() && q.value(0).toString() == QLatin1String("off");
        if (!off)
            return true;
        if (!args.contains(QLatin1String("--allow-fsync-off"))) {
            out << "   PostgreSQL: refused: the server runs with fsync=off (figures would be flattered);"
                   " use a server with fsync on, or --allow-fsync-off\n";
            return false;
        }
        out << "   PostgreSQL: NOTE fsync=off on this server (allowed by --allow-fsync-off): commits cost no flush\n";
        return true;
    }
    if (q.exec(QStringLiteral("PRAGMA synchronous")) && q.next())
        out << "   SQLite: synchronous=" << (q.value(0).toInt() == 2 ? "FULL" : q.value(0).toString()) << "\n";
    return true;
}

} // namespace BenchData
