// Pinyin search codes, goods search by pinyin prefix, and the reminder counts
// on a big account set.
//
//   qinghe-bench pinyin          IMCode over 100,000 goods names
//   qinghe-bench pinyin-search   prefix search over 100,000 ZlSpInfo rows (target: <= 16 ms)
//   qinghe-bench systip          the sixteen reminder counts over 1,000,000 documents
//
// PostgreSQL runs when QINGHE_TEST_PG names a server.
#include "BenchCase.h"
#include "TestDatabases.h"

#include "core/pinyin/GbkText.h"
#include "core/pinyin/IMCode.h"
#include "data/Transaction.h"
#include "data/lookups/OpenMoney.h"
#include "data/models/ListModel.h"
#include "data/sql/Statements.h"
#include "domain/masterdata/ChooserQuery.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace {

using TestDatabases::Engine;

// Takes the list by value, so sorting leaves the caller's list alone; an empty list gives 0. For
// an even count it averages the two middle values: {4,1,3,2} sorts to 1,2,3,4 and gives (2+3)/2 =
// 2.5.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size()))));
}

// Formats with three decimals and a " ms" suffix for the report lines.
QString ms(double value)
{
    return QString::number(value, 'f', 3) + QStringLiteral(" ms");
}

const char *engineName(Engine e)
{
    return e == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

// Goods-like names: two to six common characters (GB2312 level 1), now and
// then with a model number or a size, as "可口可乐 500ml".
QStringList goodsNames(int count)
{
    // A fixed seed, so every run and both engines get the same 100,000 names.
    QRandomGenerator rng(20160315);
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray gbk;
        // bounded(5) gives 0..4, so a name has 2 to 6 double-byte characters. Each lead byte is
        // drawn from 0xB0..0xD7 and each trail byte from 0xA1..0xFE, both inclusive.
        const int chars = 2 + int(rng.bounded(5));
        for (int c = 0; c < chars; ++c) {
            gbk.append(char(0xB0 + rng.bounded(0xD7 - 0xB0 + 1)));
            gbk.append(char(0xA1 + rng.bounded(0xFE - 0xA1 + 1)));
        }
        QString name = GbkText::decode(gbk);
        // About one name in three gains " Nml" with N from 100 to 2000, and about one in five
        // gains an "AB-n " prefix with n from 0 to 999.
        if (rng.bounded(3) == 0)
            name += QStringLiteral(" %1ml").arg(100 * (1 + rng.bounded(20)));
        if (rng.bounded(5) == 0)
            name.prepend(QStringLiteral("AB-%1 ").arg(rng.bounded(1000)));
        names.append(name);
    }
    return names;
}

// The floor: one lookup per character in a plain table of first letters
// (built beforehand from IMCode itself), letters and digits taken as they
// are, over the same names.
double tableLookupMs(const QStringList &names, qint64 *letters)
{
    // One entry per UTF-16 code unit, filled before timing. 0 means not yet looked up; ' ' means
    // IMCode gave nothing for that character, and the timed loop drops such characters.
    std::vector<char16_t> first(0x10000, 0);
    for (const QString &name : names)
        for (QChar c : name)
            if (first[c.unicode()] == 0) {
                const QString code = IMCode(QString(c), IMCodeFlags::MarkUnknown, 255);
                first[c.unicode()] = code.isEmpty() ? u' ' : code.at(0).unicode();
            }
    QList<double> runs;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        for (const QString &name : names) {
            QString code;
            code.reserve(name.size());
            for (QChar c : name)
                if (const char16_t l = first[c.unicode()]; l != u' ')
                    code.append(QChar(l));
            *letters += code.size();
        }
        runs.append(double(t.nsecsElapsed()) / 1e6);
    }
    return median(runs);
}

void runIMCode(QTextStream &out)
{
    constexpr int Count = 100000;
    const QStringList names = goodsNames(Count);
    qint64 letters = 0;
    QList<double> runs;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        for (const QString &name : names)
            letters += IMCode(name, IMCodeFlags::MarkUnknown, 255).size();
        runs.append(double(t.nsecsElapsed()) / 1e6);
    }
    qint64 floorLetters = 0;
    const double floor = tableLookupMs(names, &floorLetters);
    out << "   IMCode over " << Count << " names: median " << ms(median(runs)) << " ("
        << QString::number(median(runs) * 1000.0 / Count, 'f', 2) << " us a name), " << letters / 5
        << " letters a round\n";
    out << "   floor, a table lookup per character: " << ms(floor) << " (" << floorLetters / 5 << " letters a round); IMCode = x"
        << QString::number(median(runs) / std::max(floor, 1e-6), 'f', 1) << " of floor\n";
}

bool seedGoods(Tdm &dm, const QStringList &names, QTextStream &out)
{
    // Every insert runs inside one transaction, committed only after the last row.
    Transaction t(dm.ADOCon(), dm.dialect());
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpState, IMCode) VALUES (?, ?, '500ml', '瓶', '启用', ?)"));
    for (int i = 0; i < names.size(); ++i) {
        // Codes S000001..S100000, six digits zero-padded.
        q.bindValue(0, QStringLiteral("S%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        // left(50) keeps at most 50 characters of the name; IMCode is computed from the full name.
        q.bindValue(1, names.at(i).left(50));
        q.bindValue(2, IMCode(names.at(i)));
        if (!q.exec()) {
            out << "   seed failed: " << q.lastError().text() << "\n";
            return false;
        }
    }
    if (Status s = t.commit(); !s) {
        out << "   seed failed: " << s.error() << "\n";
        return false;
    }
    // ANALYZE after the commit, so the planner sees the 100,000 rows before the searches.
    QSqlQuery(dm.ADOCon()).exec(QStringLiteral("ANALYZE"));
    return true;
}

void runSearch(Engine engine, QTextStream &out)
{
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        out << "   " << engineName(engine) << ": skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    constexpr int Count = 100000;
    const QStringList names = goodsNames(Count);
    QElapsedTimer seedTime;
    seedTime.start();
    if (!seedGoods(dm, names, out))
        return;
    out << "   " << engineName(engine) << ": " << Count << " goods stored in " << seedTime.elapsed() << " ms\n";

    // Prefixes taken from stored codes, so that every search finds rows.
    QRandomGenerator rng(7);
    struct Variant { const char *name; QString sql; };
    const QList<Variant> variants = {
        {"IMCode LIKE 'p%' by code", QStringLiteral("SELECT SpCode, SpName, SpKg, SpDw, IMCode FROM ZlSpInfo"
                                                    " WHERE IMCode LIKE :pre ORDER BY SpCode LIMIT 200")},
        {"IMCode LIKE 'p%' by IMCode", QStringLiteral("SELECT SpCode, SpName, SpKg, SpDw, IMCode FROM ZlSpInfo"
                                                      " WHERE IMCode LIKE :pre ORDER BY IMCode, SpCode LIMIT 200")},
        {"count of matches", QStringLiteral("SELECT count(*) FROM ZlSpInfo WHERE IMCode LIKE :pre")},
        // The goods chooser: codes, barcodes and pinyin codes from their
        // start, names and models anywhere, 200 rows by code.
        {"goods chooser", {}},
    };
    for (const Variant &v : variants) {
        for (int length : {1, 2, 3, 4}) {
            QList<double> times;
            qint64 rows = 0;
            // 60 searches per variant and length; the first 10 are not timed, so the median and
            // p95 come from 50 times, and rows / 60 is the average per search.
            for (int i = 0; i < 60; ++i) {
                const QString code = IMCode(names.at(int(rng.bounded(Count))));
                // The prefix is lowered as a user would type it; the SQL variants bind it
                // upper-cased with '%' appended.
                const QString typed = code.left(length).toLower();
                QElapsedTimer t;
                t.start();
                // An empty sql marks the chooser variant. Its time includes building the ListModel
                // and setting its columns, source and filter, not just the reload.
                if (v.sql.isEmpty()) {
                    // The chooser's list model reading its first window.
                    const MasterData::ChooserList list = MasterData::Chooser::goods(dm.dialect(), typed);
                    ListModel model(dm);
                    ListColumns columns;
                    for (const QString &c : list.columns)
                        columns.append(col(c, c));
                    model.setColumns(columns);
                    model.setWindowSize(200);
                    model.setSource(list.source);
                    model.setFilter(list.filter);
                    if (Status s = model.reload(); !s) {
                        out << "   query failed: " << s.error() << "\n";
                        // A failed query ends this engine's whole run, not just this variant.
                        return;
                    }
                    rows += model.rowCount();
                } else {
                    QSqlQuery q = dm.query();
                    q.setForwardOnly(true);
                    q.prepare(v.sql);
                    q.bindValue(QStringLiteral(":pre"), typed.toUpper() + u'%');
                    if (!q.exec()) {
                        out << "   query failed: " << q.lastError().text() << "\n";
                        return;
                    }
                    while (q.next())
                        ++rows;
                }
                if (i >= 10) // the first ones warm the cache
                    times.append(double(t.nsecsElapsed()) / 1e6);
            }
            out << "   " << engineName(engine) << " " << v.name << ", " << length << " letters: median "
                << ms(median(times)) << ", p95 " << ms(percentile(times, 0.95)) << " (" << rows / 60
                << " rows a search)\n";
        }
    }
    // SQLite's EXPLAIN QUERY PLAN puts the plan text in column 3. The two statements differ only
    // by an ESCAPE clause, so their plans can be compared.
    if (engine == Engine::SQLite) {
        for (const char *sql : {"EXPLAIN QUERY PLAN SELECT SpCode FROM ZlSpInfo WHERE IMCode LIKE 'ZG%'",
                                "EXPLAIN QUERY PLAN SELECT SpCode FROM ZlSpInfo WHERE IMCode LIKE 'ZG%' ESCAPE '\\'"}) {
            QSqlQuery q = dm.query();
            q.exec(QString::fromLatin1(sql));
            while (q.next())
                out << "   plan: " << QString::fromLatin1(sql).mid(19, 60) << "... -> " << q.value(3).toString() << "\n";
        }
    } else {
        QSqlQuery q = dm.query();
        // Only the first line of PostgreSQL's EXPLAIN output is printed.
        q.exec(QStringLiteral("EXPLAIN SELECT SpCode FROM ZlSpInfo WHERE IMCode LIKE 'ZG%'"));
        if (q.next())
            out << "   plan: " << q.value(0).toString() << "\n";
    }
}

// 1,000,000 documents: 400,000 deliveries, 300,000 receipts, 100,000 each of
// sales and purchase returns, the rest spread over the other kinds. 2% are
// not audited and 3% not settled.
bool seedDocuments(Tdm &dm, QTextStream &out)
{
    // The shares add up to 400000 + 300000 + 2 * 100000 + 8 * 12500 = 1,000,000. Only the four
    // money tables get BillMoney, NotGetMoney and GetedMoney.
    struct Share { const char *table; int rows; bool money; };
    const Share shares[] = {
        {"SXCH", 400000, true}, {"CKJH", 300000, true}, {"SXTH", 100000, true}, {"CKTH", 100000, true},
        {"CKDB", 12500, false}, {"SPRK", 12500, false}, {"SPCK", 12500, false}, {"KCPD", 12500, false},
        {"SXSK", 12500, false}, {"JHFK", 12500, false}, {"SXCHD", 12500, false}, {"CKJHD", 12500, false},
    };
    for (const Share &s : shares) {
        const QString money = s.money
            ? QStringLiteral(", BillMoney, NotGetMoney, GetedMoney")
            : QString();
        // GetedMoney equals BillMoney - NotGetMoney except where g % 33 = 0, where it is 0.
        // BillMoney is at least 0.37 and NotGetMoney at most 0.2, so those rows always differ: g =
        // 33 gives BillMoney 33.37, NotGetMoney 0 and GetedMoney 0, about 3% unsettled.
        const QString values = s.money
            ? QStringLiteral(", (g % 997) + 0.37, (g % 3) * 0.1,"
                             " CASE WHEN g % 33 = 0 THEN 0 ELSE (g % 997) + 0.37 - (g % 3) * 0.1 END")
            : QString();
        // IsSH is 0 when g % 50 = 0, which is 2% not audited. The arguments fill %1 and %2, then
        // %3 with the row count, then %4 with the date literal (PostgreSQL needs TIMESTAMP) and %5
        // with the money values.
        const QString sql = QStringLiteral(
            "INSERT INTO %1 (BillCode, dDate, IsSH%2) "
            "WITH RECURSIVE c(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM c WHERE g < %3) "
            "SELECT '%1.' || g, %4, CASE WHEN g % 50 = 0 THEN 0 ELSE 1 END%5 FROM c")
            .arg(QLatin1String(s.table), money).arg(s.rows)
            .arg(dm.dialect().isSQLite() ? QStringLiteral("'2016-03-15 00:00:00'")
                                         : QStringLiteral("TIMESTAMP '2016-03-15 00:00:00'"),
                 values);
        // One transaction per table; a failed commit returns false without a message.
        Transaction t(dm.ADOCon(), dm.dialect());
        QSqlQuery q = dm.query();
        if (!q.exec(sql)) {
            out << "   seed failed: " << q.lastError().text() << "\n";
            return false;
        }
        if (!t.commit())
            return false;
    }
    QSqlQuery(dm.ADOCon()).exec(QStringLiteral("ANALYZE"));
    return true;
}

void runSysTip(Engine engine, QTextStream &out)
{
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        out << "   " << engineName(engine) << ": skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    QElapsedTimer seedTime;
    seedTime.start();
    if (!seedDocuments(dm, out))
        return;
    out << "   " << engineName(engine) << ": 1,000,000 documents stored in " << seedTime.elapsed() << " ms\n";

    // Six runs of GetSysTip; the first is discarded as warm-up, so this is the median of five. It
    // returns -1 if a run fails.
    auto timeAll = [&dm, &out]() {
        QList<double> runs;
        for (int round = 0; round < 6; ++round) {
            QElapsedTimer t;
            t.start();
            if (Status s = dm.GetSysTip(); !s) {
                out << "   GetSysTip failed: " << s.error() << "\n";
                return -1.0;
            }
            if (round > 0)
                runs.append(double(t.nsecsElapsed()) / 1e6);
        }
        return median(runs);
    };
    out << "   " << engineName(engine) << " GetSysTip (16 counts): median " << ms(timeAll()) << "\n";
    QStringList counts;
    // SysTipCounts holds the counts from the last GetSysTip run above.
    for (int c : dm.SysTipCounts)
        counts.append(QString::number(c));
    out << "   counts: " << counts.join(u' ') << "\n";

    // Each count alone, and the unsettled counts as first written
    // (GetedMoney<>(BillMoney-NotGetMoney)) for comparison.
    auto timeOne = [&dm](const QString &sql, bool bindSH) {
        QList<double> runs;
        int value = 0;
        for (int round = 0; round < 6; ++round) {
            QSqlQuery q = dm.query();
            q.setForwardOnly(true);
            QElapsedTimer t;
            t.start();
            if (Sql::run(q, sql, bindSH ? QVariantList{0} : QVariantList{}) && q.next())
                value = q.value(0).toInt();
            if (round > 0)
                runs.append(double(t.nsecsElapsed()) / 1e6);
        }
        return std::make_pair(median(runs), value);
    };
    for (int tip = 0; tip < Tdm::SysTipCount; ++tip) {
        const QString sql = Tdm::sysTipSql(tip);
        // A '?' in the statement decides whether 0 is bound.
        const auto [time, value] = timeOne(sql, sql.contains(u'?'));
        out << "   " << QString::number(tip).rightJustified(2) << " " << ms(time).rightJustified(12) << "  " << value
            << "  " << sql.left(70) << "\n";
    }
    for (const char *table : {"SXCH", "CKJH"}) {
        const auto [time, value] = timeOne(
            QStringLiteral("SELECT count(*) AS Rec FROM %1 WHERE GetedMoney<>(BillMoney-NotGetMoney)").arg(QLatin1String(table)),
            false);
        out << "   as first written, " << table << ": " << ms(time) << "  " << value << "\n";
    }
    // VACUUM alone first (on PostgreSQL it sets the visibility map, which
    // makes index-only scans cheap), so its gain is told from the indexes'.
    QSqlQuery q = dm.query();
    // Only PostgreSQL gets this extra run; SQLite goes straight to the indexes.
    if (engine == Engine::PostgreSQL) {
        q.exec(QStringLiteral("VACUUM"));
        out << "   " << engineName(engine) << " GetSysTip after VACUUM alone: median " << ms(timeAll()) << "\n";
    }
    // What a partial index on the unsettled documents would give: each
    // unsettled count becomes a scan of the few open documents.
    for (const char *name : {"SXCH", "SXTH", "CKJH", "CKTH"}) {
        const QString table = QLatin1String(name);
        const QString where = OpenMoney::unsettledCondition();
        // A failed index is reported, and the loop still tries the other tables. Each index is
        // named bench_open_ plus its table.
        if (!q.exec(QStringLiteral("CREATE INDEX bench_open_%1 ON %1 (BillCode) WHERE %2").arg(table, where)))
            out << "   index failed: " << q.lastError().text() << "\n";
    }
    // ANALYZE so the planner knows the new indexes, and on PostgreSQL VACUUM again so index-only
    // scans can use them.
    q.exec(QStringLiteral("ANALYZE"));
    if (engine == Engine::PostgreSQL)
        q.exec(QStringLiteral("VACUUM"));
    out << "   " << engineName(engine) << " GetSysTip with partial indexes on the unsettled documents"
        << (engine == Engine::PostgreSQL ? " (after VACUUM)" : "") << ": median "
        << ms(timeAll()) << "\n";
    // On SQLite it prints how the SXCH unsettled count is now planned, from column 3 of the plan
    // rows.
    if (engine == Engine::SQLite && q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + Tdm::sysTipSql(Tdm::tipSXCHUnsettled)))
        while (q.next())
            out << "   plan: " << q.value(3).toString() << "\n";
}

// These three cases take no engine flags; each engine whose account set is not ready reports
// itself as skipped.
const BenchCase pinyin("pinyin", "IMCode over 100,000 goods names", [](QTextStream &out, const QStringList &) {
    runIMCode(out);
});

const BenchCase pinyinSearch("pinyin-search", "goods search by pinyin prefix over 100,000 ZlSpInfo rows (target <= 16 ms)",
                             [](QTextStream &out, const QStringList &) {
                                 runSearch(Engine::SQLite, out);
                                 runSearch(Engine::PostgreSQL, out);
                             });

const BenchCase sysTip("systip", "the sixteen reminder counts over 1,000,000 documents",
                       [](QTextStream &out, const QStringList &) {
                           runSysTip(Engine::SQLite, out);
                           runSysTip(Engine::PostgreSQL, out);
                       });

} // namespace
