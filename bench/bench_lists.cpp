// List pages over 1,000,000 goods: first rows, jumps to the middle and the
// end, scrolling on, sorting by other columns, footer sums, memory while
// scrolling, and the export of 100,000 rows x 15 columns, against the raw
// statements a list needs (measured in the same run).
#include "BenchCase.h"
#include "RawTiming.h"
#include "TestDatabases.h"
#include "TotalsTiming.h"

#include "data/models/ListExport.h"
#include "data/models/ListModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <tuple>

using TestDatabases::Engine;

namespace {

// Generated table size. It also fixes the jump targets: Rows / 2 = 500000 for the middle and Rows
// - 1 = 999999 for the end. The raw floors below write OFFSET 500000 and the key 'S0500000' as
// literals, so they match these positions only while Rows is 1,000,000.
constexpr int Rows = 1000000;

// Returns the number after the first /proc/self/status line that starts with key, in kB. For
// example, "VmRSS:    123456 kB" loses the key, is trimmed to "123456 kB", and its first
// space-separated token becomes 123456. It returns -1 when the file cannot be opened or no line
// matches.
long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray k(key);
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(k))
            return line.mid(k.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Fills ZlSpInfo with one INSERT ... SELECT on the server, with no per-row round trips. SpCode is
// 'S' plus x zero-padded to seven digits (x = 500000 gives 'S0500000'), so text order equals x
// order. Names come from (x * 7919) % 100003, so they repeat and do not follow code order. Prices
// are (x * k) % 100000 / 100.0, between 0.00 and 999.99. It returns false only when the INSERT
// fails; the ANALYZE result is not checked.
bool generate(Tdm &dm, QTextStream &out, int rows = Rows)
{
    QSqlQuery q = dm.query();
    QElapsedTimer t;
    t.start();
    QString sql;
    // SQLite counts with a recursive CTE and builds InputDate from x % 12 and x % 28. The
    // PostgreSQL branch uses generate_series and adds x % 365 days, so the two engines get
    // different dates. PostgreSQL casts x to bigint because 1,000,000 * 7919 exceeds a 32-bit
    // integer.
    if (dm.dialect().isSQLite()) {
        sql = QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < %1) "
            "INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, ClassID, SpPrice, SpOutPrice, SpCosPrice, SpCount, "
            "SpLow, SpHi, SpNote, SpState, IMCode, InputDate) "
            "SELECT printf('S%07d', x), '商品' || ((x * 7919) % 100003), (x % 9) || '00ml', '瓶', x % 50, "
            "((x * 37) % 100000) / 100.0, ((x * 53) % 100000) / 100.0, ((x * 41) % 100000) / 100.0, x % 300, "
            "0, 0, '', '正常', 'SP' || (x % 1000), printf('2016-%02d-%02d 00:00:00', 1 + x % 12, 1 + x % 28) FROM c")
                  .arg(rows);
    } else {
        sql = QStringLiteral(
            "INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, ClassID, SpPrice, SpOutPrice, SpCosPrice, SpCount, "
            "SpLow, SpHi, SpNote, SpState, IMCode, InputDate) "
            "SELECT 'S' || lpad(x::text, 7, '0'), '商品' || ((x::bigint * 7919) % 100003), (x % 9) || '00ml', '瓶', x % 50, "
            "((x * 37) % 100000) / 100.0, ((x * 53) % 100000) / 100.0, ((x * 41) % 100000) / 100.0, x % 300, "
            "0, 0, '', '正常', 'SP' || (x % 1000), timestamp '2016-01-01' + (x % 365) * interval '1 day' "
            "FROM generate_series(1, %1) x")
                  .arg(rows);
    }
    if (!q.exec(sql)) {
        out << "   generate failed: " << q.lastError().text() << "\n";
        return false;
    }
    // As a settled database is: statistics, and on PostgreSQL the
    // visibility map that index-only scans need (autovacuum's work).
    q.exec(dm.dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE ZlSpInfo") : QStringLiteral("ANALYZE"));
    out << "   generated " << rows << " goods in " << t.elapsed() << " ms\n";
    return true;
}

// The 15 list columns, in the same order as every SELECT column list in this file; xlsxFloorMs
// reads q.value(c) by this index. Indices 6 (SpOutPrice) and 8 (SpCount) are summed in the footer,
// the same two sums the raw COUNT+2 SUM floor measures.
ListColumns goodsColumns()
{
    ListColumns c{col(QStringLiteral("SpCode"), QStringLiteral("商品编码")),
                  col(QStringLiteral("SpName"), QStringLiteral("商品名称")),
                  col(QStringLiteral("SpKg"), QStringLiteral("规格型号")),
                  col(QStringLiteral("SpDw"), QStringLiteral("单位")),
                  col(QStringLiteral("ClassID"), QStringLiteral("类别"), ColumnKind::Integer),
                  col(QStringLiteral("SpPrice"), QStringLiteral("进货价"), ColumnKind::Price),
                  col(QStringLiteral("SpOutPrice"), QStringLiteral("销售价"), ColumnKind::Price),
                  col(QStringLiteral("SpCosPrice"), QStringLiteral("成本价"), ColumnKind::Price),
                  col(QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Quantity),
                  col(QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Quantity),
                  col(QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Quantity),
                  col(QStringLiteral("SpNote"), QStringLiteral("备注")),
                  col(QStringLiteral("SpState"), QStringLiteral("状态")),
                  col(QStringLiteral("IMCode"), QStringLiteral("拼音简码")),
                  col(QStringLiteral("InputDate"), QStringLiteral("录入日期"), ColumnKind::Date)};
    c[6].sum = true;
    c[8].sum = true;
    return c;
}

using RawTiming::ms;
using RawTiming::rawMs;

// Declared ahead because runEngine calls it at its end.
void exportRows(Tdm &dm, QTextStream &out, const SqlCondition &filter);

// Runs one engine end to end on a fresh account set: generate the data, time the raw floors, then
// time one ListModel m step after step. Each step starts from whatever state the step before left
// in m.
void runEngine(Engine engine, QTextStream &out)
{
    TestDatabases::AccountSet db(engine);
    const char *name = engine == Engine::SQLite ? "SQLite" : "PostgreSQL";
    // An unavailable engine is reported and skipped, not treated as a failure.
    if (!db.isReady()) {
        out << "   " << name << ": skipped (" << db.reason() << ")\n";
        return;
    }
    out << "-- " << name << "\n";
    Tdm &dm = db.dm();
    if (!generate(dm, out))
        return;

    // Floors: the raw statements, same connection.
    const QString cols = QStringLiteral("SpCode, SpName, SpKg, SpDw, ClassID, SpPrice, SpOutPrice, SpCosPrice, SpCount, "
                                        "SpLow, SpHi, SpNote, SpState, IMCode, InputDate");
    const double fFirst = rawMs(dm, QStringLiteral("SELECT %1 FROM ZlSpInfo ORDER BY SpCode LIMIT 256").arg(cols));
    const double fOffset = rawMs(dm, QStringLiteral("SELECT %1 FROM ZlSpInfo ORDER BY SpCode LIMIT 256 OFFSET 500000").arg(cols));
    // Rows after 'S0500000' begin at x = 500001, which is row index 500000: the same page as the
    // OFFSET floor, read by key instead.
    const double fKeyset = rawMs(dm, QStringLiteral("SELECT %1 FROM ZlSpInfo WHERE SpCode > ? ORDER BY SpCode LIMIT 256").arg(cols),
                                 {QStringLiteral("S0500000")});
    const double fSum = rawMs(dm, QStringLiteral("SELECT COUNT(*), SUM(SpOutPrice), SUM(SpCount) FROM ZlSpInfo"), {}, 3);
    const double fSortName = rawMs(dm, QStringLiteral("SELECT %1 FROM ZlSpInfo ORDER BY SpName, SpCode LIMIT 256").arg(cols), {}, 3);
    const double fSortPrice = rawMs(dm, QStringLiteral("SELECT %1 FROM ZlSpInfo ORDER BY SpPrice, SpCode LIMIT 256").arg(cols), {}, 3);
    const double fMiddleName = rawMs(dm, QStringLiteral("SELECT %1 FROM ZlSpInfo ORDER BY SpName, SpCode LIMIT 256 OFFSET %2").arg(cols).arg(Rows / 2), {}, 3);
    const double fMiddlePrice = rawMs(dm, QStringLiteral("SELECT %1 FROM ZlSpInfo ORDER BY SpPrice, SpCode LIMIT 256 OFFSET %2").arg(cols).arg(Rows / 2), {}, 3);
    out << QStringLiteral("   floors: first page %1 ms, OFFSET 500000 %2 ms, keyset page %3 ms, COUNT+2 SUM %4 ms, "
                          "top page by SpName %5 ms, by SpPrice %6 ms\n")
               .arg(fFirst, 0, 'f', 2).arg(fOffset, 0, 'f', 2).arg(fKeyset, 0, 'f', 2).arg(fSum, 0, 'f', 1)
               .arg(fSortName, 0, 'f', 1).arg(fSortPrice, 0, 'f', 1);
    out << QStringLiteral("   floors: middle page by SpName %1 ms, by SpPrice %2 ms (ORDER BY .. LIMIT 256 OFFSET %3)\n")
               .arg(fMiddleName, 0, 'f', 1).arg(fMiddlePrice, 0, 'f', 1).arg(Rows / 2);

    // Builds the setup that TotalsTiming::measure applies to its own list. -1 leaves the source's
    // SpCode order; any other value sorts ascending on that column. sortColumn is captured by
    // value so the inner lambda stays valid after prepare returns.
    const auto prepare = [](int sortColumn) {
        return [sortColumn](ListModel &list) {
            list.setColumns(goodsColumns());
            list.setSource({QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")});
            if (sortColumn >= 0)
                list.sort(sortColumn, Qt::AscendingOrder);
        };
    };
    out << "   " << TotalsTiming::describe(TotalsTiming::measure(dm, prepare(-1))) << "\n";
    // Flushed so results already measured appear before the slower steps run.
    out.flush();

    ListModel m(dm);
    m.setColumns(goodsColumns());
    m.setSource({QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")});
    // Prints the label left-aligned in 34 characters (a negative field width) and the time in 7
    // characters with 2 decimals. It adds the ratio to the floor only when floor > 0; for example,
    // t = 12.5 and floor = 2.5 print "(x5.0 of floor)". Passing 0 leaves the ratio out.
    auto line = [&out](const QString &what, double t, double floor) {
        out << QStringLiteral("   %1: %2 ms").arg(what, -34).arg(t, 7, 'f', 2);
        if (floor > 0)
            out << QStringLiteral("  (x%1 of floor)").arg(t / floor, 0, 'f', 1);
        out << "\n";
    };
    QElapsedTimer t;
    t.start();
    m.reload();
    line(QStringLiteral("open, first rows"), ms(t), fFirst);
    t.restart();
    m.ensureTotals();
    line(QStringLiteral("row count + footer sums"), ms(t), fSum);
    t.restart();
    // Asking for a cell far from the rows already read is the jump; the value is discarded and
    // only the time is kept.
    m.value(Rows / 2, 0);
    line(QStringLiteral("jump to the middle"), ms(t), fOffset);
    t.restart();
    // The next 256 rows after the jump are compared with the keyset floor.
    m.value(Rows / 2 + 256, 0);
    line(QStringLiteral("scroll on one window (by key)"), ms(t), fKeyset);
    t.restart();
    m.value(Rows - 1, 0);
    line(QStringLiteral("jump to the end"), ms(t), fFirst);

    // Scrolling through 400,000 rows window after window: memory stays put.
    const long rssBefore = statusKb("VmRSS:");
    t.restart();
    int windows = 0;
    for (int r = 0; r < 400000; r += m.windowSize(), ++windows)
        m.value(r, 0);
    const double scroll = ms(t);
    const long rssAfter = statusKb("VmRSS:");
    out << QStringLiteral("   scroll 400,000 rows: %1 windows, %2 ms each; RSS %3 -> %4 MB; cached windows %5 of at most %6\n")
               .arg(windows).arg(scroll / windows, 0, 'f', 2).arg(rssBefore / 1024.0, 0, 'f', 1)
               .arg(rssAfter / 1024.0, 0, 'f', 1).arg(m.cachedWindows()).arg(m.maxCachedWindows());

    // Column 1 is SpName and column 5 is SpPrice. Each sort replaces the previous one on the same
    // model m. The middle jump is compared with the matching ORDER BY .. OFFSET floor, and the
    // final scroll passes floor 0, so it prints no ratio.
    for (auto [column, what, floor, middle] : {std::tuple{1, "sort by SpName (indexed)", fSortName, fMiddleName},
                                               std::tuple{5, "sort by SpPrice (no index)", fSortPrice, fMiddlePrice}}) {
        t.restart();
        m.sort(column, Qt::AscendingOrder);
        line(QString::fromLatin1(what) + QStringLiteral(", first rows"), ms(t), floor);
        t.restart();
        m.ensureTotals();
        line(QStringLiteral("  then count + sums"), ms(t), fSum);
        t.restart();
        m.value(Rows - 1, 0);
        line(QStringLiteral("  then jump to the end"), ms(t), floor);
        t.restart();
        m.value(Rows / 2, 0);
        line(QStringLiteral("  then jump to the middle"), ms(t), middle);
        t.restart();
        m.value(Rows / 2 + 256, 0);
        line(QStringLiteral("  then scroll on one window"), ms(t), 0);
        out << "     " << TotalsTiming::describe(TotalsTiming::measure(dm, prepare(column))) << "\n";
        out.flush();
    }

    // ClassID is x % 50, so ClassID < 5 keeps 5 of every 50 rows, which is 100,000 of 1,000,000.
    exportRows(dm, out, SqlCondition::text(QStringLiteral("ClassID < ?"), {5})); // 100,000 rows
}

// The export's floor: the same cells written with libxlsxwriter directly
// (constant memory, as the export writes) from a plain query; numbers as
// numbers, everything else as its text.
double xlsxFloorMs(Tdm &dm, const SqlCondition &filter, const QString &path, QString *error)
{
    // The timer starts before the query, so the floor includes reading the rows, as the export's
    // time does.
    QElapsedTimer t;
    t.start();
    QSqlQuery q = dm.query();
    // Forward-only, because each row is read once in order.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT SpCode, SpName, SpKg, SpDw, ClassID, SpPrice, SpOutPrice, SpCosPrice, SpCount, "
                             "SpLow, SpHi, SpNote, SpState, IMCode, InputDate FROM ZlSpInfo")
              + filter.whereClause() + QStringLiteral(" ORDER BY SpCode"));
    // Bind values are added positionally, in the order of filter.binds, to match the placeholders
    // in whereClause().
    for (const QVariant &v : filter.binds)
        q.addBindValue(v);
    // error must point to a QString. A negative return means failure, and the caller checks for
    // it.
    if (!q.exec()) {
        *error = q.lastError().text();
        return -1;
    }
    lxw_workbook_options options{};
    // In constant-memory mode libxlsxwriter flushes each row once the next one starts, so cells
    // must be written row by row in order, as the loop below does.
    options.constant_memory = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    // A null book (the file could not be created) leaves sheet null too, so one check covers both.
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet) {
        *error = QStringLiteral("workbook not created");
        return -1;
    }
    const ListColumns columns = goodsColumns();
    // Row 0 holds the captions; data starts at row 1.
    for (int c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), columns.at(c).caption.toUtf8().constData(), nullptr);
    lxw_row_t row = 1;
    while (q.next()) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant v = q.value(c);
            // NULL cells are skipped and stay empty in the sheet.
            if (v.isNull())
                continue;
            if (isNumericKind(columns.at(c).kind))
                worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(), nullptr);
            else if (const QByteArray text = v.toString().toUtf8(); !text.isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), text.constData(), nullptr);
        }
        ++row;
    }
    // workbook_close writes and finishes the file, so its cost is inside the measured time.
    if (workbook_close(book) != LXW_NO_ERROR) {
        *error = QStringLiteral("workbook not written");
        return -1;
    }
    return ms(t);
}

// Export: 100,000 rows x 15 columns.
void exportRows(Tdm &dm, QTextStream &out, const SqlCondition &filter)
{
    // Restarted only just before ListExport::write, so building the model is not timed.
    QElapsedTimer t;
    // Both .xlsx files live in this temporary directory, which QTemporaryDir removes when it goes
    // out of scope.
    QTemporaryDir dir;
    ListModel ex(dm);
    ex.setColumns(goodsColumns());
    ex.setSource({QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")});
    ex.setFilter(filter);
    // VmHWM is the process's peak resident size, read before and after the export; VmRSS gives the
    // size at the start.
    const long hwmBefore = statusKb("VmHWM:");
    const long rssStart = statusKb("VmRSS:");
    t.restart();
    // Column indices 0..14, one for each column goodsColumns() returns.
    QList<int> all;
    for (int i = 0; i < 15; ++i)
        all.append(i);
    const Status s = ListExport::write(dm, ex.query(), all, dir.filePath(QStringLiteral("goods.xlsx")), QStringLiteral("商品资料管理"));
    const double exportMs = ms(t);
    const long hwmAfter = statusKb("VmHWM:");
    // File size is bytes / 1048576 in MB; the status prints "ok" or its error text.
    out << QStringLiteral("   export 100,000 x 15 to xlsx: %1 ms (%2); file %3 MB; peak RSS %4 MB (was %5 MB peak, %6 MB at start)\n")
               .arg(exportMs, 0, 'f', 0).arg(s.ok() ? QStringLiteral("ok") : s.error())
               .arg(QFileInfo(dir.filePath(QStringLiteral("goods.xlsx"))).size() / 1048576.0, 0, 'f', 1)
               .arg(hwmAfter / 1024.0, 0, 'f', 1).arg(hwmBefore / 1024.0, 0, 'f', 1).arg(rssStart / 1024.0, 0, 'f', 1);
    QString error;
    const double floor = xlsxFloorMs(dm, filter, dir.filePath(QStringLiteral("floor.xlsx")), &error);
    if (floor < 0)
        out << "   export floor failed: " << error << "\n";
    else
        out << QStringLiteral("   floor, the same cells by libxlsxwriter from a plain query: %1 ms (file %2 MB); export = x%3 of floor\n")
                   .arg(floor, 0, 'f', 0)
                   .arg(QFileInfo(dir.filePath(QStringLiteral("floor.xlsx"))).size() / 1048576.0, 0, 'f', 1)
                   .arg(exportMs / std::max(floor, 1.0), 0, 'f', 2);
    out.flush();
}

// Generates only 100,000 goods and exports them all with an empty filter, giving the same 100,000
// x 15 export without the million-row table.
void exportOnly(Engine engine, QTextStream &out)
{
    TestDatabases::AccountSet db(engine);
    if (!db.isReady()) {
        out << "   skipped (" << db.reason() << ")\n";
        return;
    }
    out << "-- " << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL") << "\n";
    if (generate(db.dm(), out, 100000))
        exportRows(db.dm(), out, {});
}

// --no-sqlite and --no-pg in the arguments leave out that engine; the same flags apply to the
// other two cases below.
const BenchCase exportCase("export", "export of 100,000 goods x 15 columns to .xlsx (aim <= 3 s)",
                           [](QTextStream &out, const QStringList &args) {
                               if (!args.contains(QLatin1String("--no-sqlite")))
                                   exportOnly(Engine::SQLite, out);
                               if (!args.contains(QLatin1String("--no-pg")))
                                   exportOnly(Engine::PostgreSQL, out);
                           });

// The grid's find over 1,000,000 goods: the database numbers the rows in
// the list's order and matches the shown text; no row reaches the program
// but the one found.
void findOnly(Engine engine, QTextStream &out)
{
    TestDatabases::AccountSet db(engine);
    if (!db.isReady()) {
        out << "   skipped (" << db.reason() << ")\n";
        return;
    }
    out << "-- " << (engine == Engine::SQLite ? "SQLite" : "PostgreSQL") << "\n";
    if (!generate(db.dm(), out))
        return;
    ListModel m(db.dm());
    m.setColumns(goodsColumns());
    m.setSource({QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")});
    m.reload();
    QList<int> all;
    for (int i = 0; i < 15; ++i)
        all.append(i);
    QElapsedTimer t;
    // Times one findRow call and prints the label in 44 characters, the time with 1 decimal, and
    // the row it returned.
    const auto run = [&](const QString &what, const QList<int> &columns, const QString &text, int from, bool forward) {
        t.restart();
        const int row = m.findRow(columns, text, from, forward);
        out << QStringLiteral("   %1: %2 ms (row %3)\n").arg(what, -44).arg(ms(t), 8, 'f', 1).arg(row);
    };
    // The code is typed with a lower-case s, while generate stores 'S0900000'; the search runs
    // forward from row 500000.
    run(QStringLiteral("code, from the middle on"), {0}, QStringLiteral("s0900000"), Rows / 2, true);
    // Column 5 is SpPrice, searched upward from the middle for the text "123.45".
    run(QStringLiteral("price as shown, upward"), {5}, QStringLiteral("123.45"), Rows / 2, false);
    // generate writes no such text in any column, so this searches all 15 columns across the whole
    // list.
    run(QStringLiteral("all 15 columns, not found (whole list)"), all, QStringLiteral("不存在"), 0, true);
    // Sorting by name first, so the last search runs in SpName order; generated names are '商品'
    // plus a number below 100003.
    m.sort(1, Qt::AscendingOrder);
    run(QStringLiteral("name, list sorted by name"), {1}, QStringLiteral("商品99999"), 0, true);
}

const BenchCase findCase("find", "the grid's find over 1,000,000 goods (by column, all columns, sorted)",
                         [](QTextStream &out, const QStringList &args) {
                             if (!args.contains(QLatin1String("--no-sqlite")))
                                 findOnly(Engine::SQLite, out);
                             if (!args.contains(QLatin1String("--no-pg")))
                                 findOnly(Engine::PostgreSQL, out);
                         });

const BenchCase lists("lists", "list model over 1,000,000 goods: first rows, jumps, sorting, sums, memory, export",
                      [](QTextStream &out, const QStringList &args) {
                          if (!args.contains(QLatin1String("--no-sqlite")))
                              runEngine(Engine::SQLite, out);
                          if (!args.contains(QLatin1String("--no-pg")))
                              runEngine(Engine::PostgreSQL, out);
                      });

} // namespace
