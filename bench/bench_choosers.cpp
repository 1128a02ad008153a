// The master-data choosers answering each keystroke, and the goods import:
//   qinghe-bench choosers   goods chooser over 100,000 goods, partner chooser
//                           over 100,000 partners, keys typed one character
//                           at a time (target: p95 of a keystroke <= 50 ms,
//                           aim 16 ms), each keystroke's statement also run
//                           raw as its floor, on SQLite and PostgreSQL
//   qinghe-bench import     50,000 goods imported from an .xlsx (aim <= 10 s)
#include "BenchCase.h"
#include "EngineRows.h"
#include "RawTiming.h"
#include "TestDatabases.h"

#include "core/pinyin/IMCode.h"
#include "core/spreadsheet/SheetWriter.h"
#include "data/Transaction.h"
#include "data/models/ListModel.h"
#include "domain/masterdata/ChooserQuery.h"
#include "domain/masterdata/MasterImport.h"
#include "ui/master/TfrmSelectSp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

#include <time.h>

namespace {

using TestDatabases::Engine;
using TestDatabases::engineName;
using namespace MasterData;

double percentile(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(qMin(v.size() - 1, qsizetype(p * double(v.size()))));
}

// Two decimals and a " ms" suffix, used for every figure in the report lines.
QString ms(double v) { return QString::number(v, 'f', 2) + QStringLiteral(" ms"); }

const QStringList &words()
{
    // Built once on first call and split on single spaces; it supplies name and address parts for
    // makeRecords.
    static const QStringList w = QStringLiteral(
        "苹果 香蕉 橙子 葡萄 西瓜 草莓 牛奶 酸奶 面包 饼干 可乐 雪碧 矿泉水 绿茶 红茶 咖啡 大米 面粉 食用油 酱油 "
        "香醋 白糖 食盐 鸡蛋 猪肉 牛肉 羊肉 鸡腿 鱼丸 虾仁 毛巾 牙膏 牙刷 洗发水 沐浴露 肥皂 洗衣粉 纸巾 电池 灯泡 "
        "插座 剪刀 胶带 铅笔 钢笔 笔记本 书包 雨伞 拖鞋 袜子 手套 帽子 围巾 水杯 饭盒 筷子 勺子 盘子 锅铲")
                                     .split(u' ');
    return w;
}

// One generated master record, shared by goods and partners; each seeding or typing uses only the
// fields it needs.
struct Master
{
    QString code, name, kg, sn, im, man, phone, addr, brand, colour;
};

// The same seed always gives the same records. The code is the prefix plus a six-digit 1-based
// number: prefix S at i = 0 gives "S000001". Names are a brand followed by two words.
QList<Master> makeRecords(int count, QChar prefix, quint32 seed)
{
    QRandomGenerator rng(seed);
    const QStringList &w = words();
    const QStringList brands = {QStringLiteral("金牌"), QStringLiteral("绿源"), QStringLiteral("华丰"), QStringLiteral("东方"),
                                QStringLiteral("宏达"), QStringLiteral("永安")};
    QList<Master> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        Master m;
        m.code = QStringLiteral("%1%2").arg(prefix).arg(i + 1, 6, 10, QLatin1Char('0'));
        m.name = brands.at(int(rng.bounded(brands.size()))) + w.at(int(rng.bounded(w.size())))
                 + w.at(int(rng.bounded(w.size())));
        m.kg = QStringLiteral("%1g*%2").arg(50 * (1 + rng.bounded(20))).arg(1 + rng.bounded(24));
        // A random digit string of up to ten digits, zero-padded to eleven after "69", giving a
        // 13-character barcode.
        m.sn = QStringLiteral("69%1").arg(rng.bounded(1000000000u) * 10ull + rng.bounded(10u), 11, 10, QLatin1Char('0'));
        // The im field is derived from the generated name, so pinyin typings search text that
        // matches the name.
        m.im = IMCode(m.name);
        m.man = QStringLiteral("联系人%1").arg(rng.bounded(5000));
        // The phone number is 10000000 plus a bound below 89999999, so always eight digits after
        // "0571-".
        m.phone = QStringLiteral("0571-%1").arg(10000000 + rng.bounded(89999999));
        m.addr = QStringLiteral("杭州市%1路%2号").arg(w.at(int(rng.bounded(w.size())))).arg(rng.bounded(900));
        m.brand = brands.at(int(rng.bounded(brands.size())));
        // The empty QString lets some records have no colour at all.
        static const QStringList colours = {QStringLiteral("红色"), QStringLiteral("蓝色"), QStringLiteral("白色"),
                                            QStringLiteral("黑色"), QStringLiteral("透明"), QString()};
        m.colour = colours.at(int(rng.bounded(colours.size())));
        out.append(m);
    }
    return out;
}

// Inserts rows as multi-row VALUES statements of up to 200 rows each, all inside one transaction.
// `head` must end just before the value lists, and every row must hold exactly `columns` values.
// Example: 100000 rows make 500 statements. On the first failure, the error is printed and false
// is returned before the commit.
bool insertAll(Tdm &dm, const QString &head, int columns, const QList<QVariantList> &rows, QTextStream &out)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    constexpr int Batch = 200;
    // One placeholder group: columns 3 gives "(?,?,?)"; a batch joins n of these with commas.
    const QString one = u'(' + QStringList(columns, QStringLiteral("?")).join(u',') + u')';
    for (int start = 0; start < rows.size(); start += Batch) {
        // Always 200 except possibly the last batch, which gets its own shorter statement.
        const int n = int(qMin<qsizetype>(Batch, rows.size() - start));
        QSqlQuery q = dm.query();
        q.prepare(head + QStringList(n, one).join(u','));
        for (int i = start; i < start + n; ++i)
            for (const QVariant &v : rows.at(i))
                q.addBindValue(v);
        if (!q.exec()) {
            out << "   seed failed: " << q.lastError().text() << "\n";
            return false;
        }
    }
    if (Status s = tx.commit(); !s) {
        out << "   seed failed: " << s.error() << "\n";
        return false;
    }
    // As a settled database is: statistics, and on PostgreSQL the visibility
    // map that index-only scans need (autovacuum's work).
    QSqlQuery(dm.ADOCon()).exec(dm.dialect().isPostgres() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
    return true;
}

// CPU time of this thread: on a loaded machine the wall time of an
// in-process SQLite search is mostly waiting for a core.
double threadCpuMs()
{
    // POSIX per-thread CPU clock, so time spent waiting for a core is not counted.
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Collectors set by runChoosers around each typing and reset to null afterwards. typeAndSearch
// appends to each one that is non-null, so when they are null nothing extra is measured.
QList<double> *cpuTimes = nullptr;
QList<double> *floorTimes = nullptr;
QList<double> *countTimes = nullptr;
// Keystrokes by the path they take: keys of three characters or more
// through the trigram index, shorter ones tested record by record.
QList<double> *indexedTimes = nullptr;
QList<double> *shortTimes = nullptr;

// Each keystroke of typing `text` is one search: the chooser's list model
// reads its first window (the count follows later, from the event loop, as
// in the chooser); returns the times.
QList<double> typeAndSearch(Tdm &dm, const QString &text, const std::function<ChooserList(const QString &)> &list,
                            qint64 *rows, QString *error)
{
    // One model serves all keystrokes of the text. Its columns come from the chooser list for an
    // empty key.
    ListModel model(dm);
    ListColumns columns;
    for (const QString &c : list({}).columns)
        columns.append(col(c, c));
    model.setColumns(columns);
    QList<double> times;
    // Each prefix is one search: "s0001" gives five searches, from "s" up to "s0001".
    for (int len = 1; len <= text.size(); ++len) {
        QElapsedTimer t;
        t.start();
        const double cpu = threadCpuMs();
        ChooserList l = list(text.left(len));
        (void)Chooser::fitToMatchCount(dm, l); // as the chooser does
        model.setSource(l.source);
        model.setFilter(l.filter);
        const Status found = model.reload();
        // Wall time covers building the list, fitting it to the match count, and the reload. The
        // floor and count below are not included.
        times.append(double(t.nsecsElapsed()) / 1e6);
        if (cpuTimes)
            cpuTimes->append(threadCpuMs() - cpu);
        // The path is chosen by the trimmed prefix length: "s0" counts as short, "s00" as indexed.
        if (QList<double> *path = text.left(len).trimmed().size() >= 3 ? indexedTimes : shortTimes)
            path->append(times.constLast());
        // The failing keystroke's time is already in the list. The caller detects the failure
        // through the non-empty error.
        if (!found) {
            *error = found.error();
            return times;
        }
        *rows += model.rowCount();
        if (floorTimes) {
            // The floor: the same first-window statement, prepared, run and
            // read by hand, without the model.
            ListQuery raw(l.source, columns, dm.dialect());
            raw.setFilter(l.filter);
            const SqlStatement first = raw.window(0, model.windowSize());
            // A single raw run (n = 1) per keystroke, not a median, so it pairs one to one with
            // the keystroke's time.
            floorTimes->append(RawTiming::rawMs(dm, first.sql, first.binds, 1));
        }
        if (countTimes) {
            // The count that follows from the event loop, on its own.
            QElapsedTimer c;
            c.start();
            // Run synchronously here and timed on its own, outside the keystroke time.
            model.ensureTotals();
            countTimes->append(double(c.nsecsElapsed()) / 1e6);
        }
    }
    return times;
}

// A label for the report, and how to derive the text typed from one record.
struct Typing
{
    const char *what;
    std::function<QString(const Master &)> text;
};

// p95 up to 16 ms is reported as within a frame, up to 50 ms as ok, and above that as over. Rows
// per keystroke is an integer average, so callers passing rows 0 print 0.
void report(QTextStream &out, Engine engine, const char *chooser, const char *what, const QList<double> &times, qint64 rows,
            const QList<double> &cpu, const QList<double> &floor = {}, const QList<double> &count = {})
{
    const double worst = times.isEmpty() ? 0 : *std::max_element(times.begin(), times.end());
    const double p95 = percentile(times, 0.95);
    out << "   " << engineName(engine) << " " << chooser << ", " << what << ": " << times.size() << " keystrokes, p50 "
        << ms(percentile(times, 0.5)) << ", p95 " << ms(p95) << ", max " << ms(worst) << " ("
        << (times.isEmpty() ? 0 : rows / times.size()) << " rows a keystroke) "
        << (p95 <= 16.0 ? "ok (within a frame)" : p95 <= 50.0 ? "ok" : "OVER 50 ms");
    if (!floor.isEmpty())
        out << "; floor (the statement raw): p50 " << ms(percentile(floor, 0.5)) << ", p95 " << ms(percentile(floor, 0.95));
    if (!count.isEmpty())
        out << "; the count after: p50 " << ms(percentile(count, 0.5)) << ", p95 " << ms(percentile(count, 0.95));
    if (!cpu.isEmpty())
        out << "; CPU of this process: median " << ms(percentile(cpu, 0.5)) << ", max "
            << ms(*std::max_element(cpu.begin(), cpu.end()));
    out << "\n";
}

// The goods chooser window itself: each keystroke into its key line lists
// again and the grid is painted, as the user sees it.
void measureChooserWindow(Tdm &dm, const QList<Master> &goods, Engine engine, QTextStream &out)
{
    // The real goods chooser window on the same database. For each typing, 10 random goods are
    // typed prefix by prefix, and each setText is followed by a forced repaint so painting is
    // timed too.
    TfrmSelectSp chooser(dm);
    chooser.resize(980, 520);
    chooser.show();
    QCoreApplication::processEvents();
    QRandomGenerator rng(9);
    const QList<Typing> typings = {
        {"code", [](const Master &m) { return m.code.left(6).toLower(); }},
        {"code middle", [](const Master &m) { return m.code.mid(3, 4); }},
        {"pinyin", [](const Master &m) { return m.im.left(4).toLower(); }},
        {"barcode", [](const Master &m) { return m.sn.left(8); }},
        {"no match", [](const Master &) { return QStringLiteral("ZZQX9"); }},
    };
    for (const Typing &typing : typings) {
        QList<double> times;
        qint64 rows = 0;
        for (int i = 0; i < 10; ++i) {
            const QString text = typing.text(goods.at(int(rng.bounded(int(goods.size())))));
            for (int len = 1; len <= text.size(); ++len) {
                QElapsedTimer t;
                t.start();
                chooser.edtKey->setText(text.left(len)); // lists again at once
                chooser.gdGrid->viewport()->repaint();
                times.append(double(t.nsecsElapsed()) / 1e6);
                rows += chooser.rowCount();
            }
            // Clears the key between texts, outside the timer, so each text starts from an empty
            // key.
            chooser.edtKey->clear();
        }
        // No CPU, floor or count figures here, only typed-and-painted time.
        report(out, engine, "goods chooser window, typed and painted", typing.what, times, rows, {});
    }
    chooser.close();
}

void runChoosers(Engine engine, QTextStream &out)
{
    // A fresh account set per engine. When it is not ready, the engine is reported as skipped and
    // nothing is seeded.
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        out << "   " << engineName(engine) << ": skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    constexpr int GoodsCount = 100000;
    constexpr int PartnerCount = 100000;
    // Fixed seeds 11 and 12 give the same goods and partners on both engines.
    const QList<Master> goods = makeRecords(GoodsCount, u'S', 11);
    const QList<Master> partners = makeRecords(PartnerCount, u'K', 12);
    QElapsedTimer seed;
    seed.start();
    QList<QVariantList> rows;
    rows.reserve(GoodsCount);
    for (int i = 0; i < goods.size(); ++i) {
        const Master &g = goods.at(i);
        // Every tenth goods row (i % 10 == 9) gets the other state, and ClassID cycles 1..20. The
        // ten values match the ten columns named below.
        rows.append({g.code, g.sn, g.name, g.kg, QStringLiteral("个"), i % 10 == 9 ? QStringLiteral("停用") : QStringLiteral("启用"),
                     g.im, 1 + i % 20, g.brand, g.colour});
    }
    if (!insertAll(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpKg, SpDw, SpState, IMCode, ClassID, SpPinPai,"
                                      " SpColor) VALUES "),
                   10, rows, out))
        return;
    rows.clear();
    for (const Master &p : partners)
        rows.append({p.code, p.name, p.man, p.phone, p.addr, QStringLiteral("启用"), p.im, 0.0, 0.0});
    if (!insertAll(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusMan, CusPhone, CusAddr, CusState, IMCode, YsMoney, YfMoney) VALUES "),
                   9, rows, out))
        return;
    out << "   " << engineName(engine) << ": " << GoodsCount << " goods and " << PartnerCount << " partners stored in "
        << seed.elapsed() << " ms\n";

    const QList<Typing> goodsTyping = {
        {"code", [](const Master &m) { return m.code.left(6).toLower(); }},
        {"code middle", [](const Master &m) { return m.code.mid(3, 4); }},
        {"pinyin", [](const Master &m) { return m.im.left(4).toLower(); }},
        {"pinyin middle", [](const Master &m) { return m.im.mid(1, 3).toLower(); }},
        {"name part", [](const Master &m) { return m.name.mid(2, 3); }},
        {"barcode", [](const Master &m) { return m.sn.left(8); }},
        {"barcode middle", [](const Master &m) { return m.sn.mid(5, 6); }},
        {"brand", [](const Master &m) { return m.brand; }},
        {"no match", [](const Master &) { return QStringLiteral("ZZQX9"); }},
    };
    // One generator, seeded 5, picks the goods records and then the partner records, so every run
    // types the same keys.
    QRandomGenerator rng(5);
    // Warm the caches as a chooser that was opened once would have them.
    qint64 ignored = 0;
    QString error;
    const auto goodsQuery = [&dm](const QString &k) { return Chooser::goods(dm.dialect(), k); };
    const auto partnersQuery = [&dm](const QString &k) { return Chooser::partners(dm.dialect(), k); };
    // A warm-up search whose figures are not recorded, because all collectors are still null. An
    // error it leaves in `error` is caught by the first check in the loop below.
    typeAndSearch(dm, QStringLiteral("s0"), goodsQuery, &ignored, &error);
    QList<double> allGoods, allGoodsFloor, goodsIndexed, goodsShort;
    // The path collectors stay set across all goods typings, so they gather every goods keystroke
    // by path.
    indexedTimes = &goodsIndexed;
    shortTimes = &goodsShort;
    for (const Typing &typing : goodsTyping) {
        QList<double> times, cpu, floor, count;
        cpuTimes = &cpu;
        floorTimes = &floor;
        countTimes = &count;
        qint64 found = 0;
        // 25 random records per typing; each contributes one keystroke per character of its text.
        for (int i = 0; i < 25; ++i) {
            const Master &m = goods.at(int(rng.bounded(GoodsCount)));
            times += typeAndSearch(dm, typing.text(m), goodsQuery, &found, &error);
            if (!error.isEmpty()) {
                out << "   query failed: " << error << "\n";
                return;
            }
        }
        // The lists these point to are locals of the loop body; resetting before they go out of
        // scope keeps later searches from writing into freed lists.
        cpuTimes = floorTimes = countTimes = nullptr;
        report(out, engine, "goods chooser (100,000)", typing.what, times, found, cpu, floor, count);
        allGoods += times;
        allGoodsFloor += floor;
    }
    indexedTimes = shortTimes = nullptr;
    // rows 0 here and below, since the per-typing lines already gave rows per keystroke.
    report(out, engine, "goods chooser (100,000)", "every key above", allGoods, 0, {}, allGoodsFloor);
    report(out, engine, "goods chooser (100,000)", "keys of 3+ characters (trigram index)", goodsIndexed, 0, {});
    report(out, engine, "goods chooser (100,000)", "keys of 1-2 characters (record by record)", goodsShort, 0, {});
    // Runs after the goods typings, so the window finds the caches they warmed.
    measureChooserWindow(dm, goods, engine, out);
    // Partner codes are typed as generated, not lowercased like goods codes.
    const QList<Typing> partnerTyping = {
        {"code", [](const Master &m) { return m.code.left(6); }},
        {"code middle", [](const Master &m) { return m.code.mid(3, 4); }},
        {"pinyin", [](const Master &m) { return m.im.left(4).toLower(); }},
        {"name part", [](const Master &m) { return m.name.mid(2, 3); }},
        {"phone", [](const Master &m) { return m.phone.left(8); }},
        {"phone middle", [](const Master &m) { return m.phone.mid(6, 5); }},
    };
    QList<double> allPartners, allPartnersFloor, partnersIndexed, partnersShort;
    indexedTimes = &partnersIndexed;
    shortTimes = &partnersShort;
    for (const Typing &typing : partnerTyping) {
        QList<double> times, cpu, floor, count;
        cpuTimes = &cpu;
        floorTimes = &floor;
        countTimes = &count;
        qint64 found = 0;
        for (int i = 0; i < 25; ++i) {
            const Master &m = partners.at(int(rng.bounded(PartnerCount)));
            times += typeAndSearch(dm, typing.text(m), partnersQuery, &found, &error);
            if (!error.isEmpty()) {
                out << "   query failed: " << error << "\n";
                return;
            }
        }
        cpuTimes = floorTimes = countTimes = nullptr;
        report(out, engine, "partner chooser (100,000)", typing.what, times, found, cpu, floor, count);
        allPartners += times;
        allPartnersFloor += floor;
    }
    indexedTimes = shortTimes = nullptr;
    report(out, engine, "partner chooser (100,000)", "every key above", allPartners, 0, {}, allPartnersFloor);
    report(out, engine, "partner chooser (100,000)", "keys of 3+ characters (trigram index)", partnersIndexed, 0, {});
    report(out, engine, "partner chooser (100,000)", "keys of 1-2 characters (record by record)", partnersShort, 0, {});
}

// The import's floor: the same rows inserted with one prepared statement in
// one transaction, on a fresh account set of the same engine.
double insertFloorMs(Engine engine, const QList<Master> &goods, QString *error)
{
    // A fresh account set, so the floor inserts into an empty goods table just as the import did.
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        *error = set.reason();
        return -1;
    }
    Tdm &dm = set.dm();
    QElapsedTimer t;
    t.start();
    // Timed from the transaction's start through its commit: one prepared statement executed once
    // per row.
    Transaction tx(dm.ADOCon(), dm.dialect());
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN, SpKg, SpDw, SpPrice, SpOutPrice, SpNote, ClassID, SpState)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < goods.size(); ++i) {
        const Master &g = goods.at(i);
        // The same price formulas as the sheet's cells, so the floor writes the same values the
        // import read.
        for (const QVariant &v : QVariantList{g.code, g.name, g.sn, g.kg, QStringLiteral("个"), Money::fromDouble(1 + i % 100 * 0.25).toVariant(),
                                              Money::fromDouble(2 + i % 100 * 0.5).toVariant(), QStringLiteral("导入测试"), 1,
                                              QStringLiteral("启用")})
            q.addBindValue(v);
        if (!q.exec()) {
            *error = q.lastError().text();
            return -1;
        }
    }
    if (Status s = tx.commit(); !s) {
        *error = s.error();
        return -1;
    }
    return t.nsecsElapsed() / 1e6;
}

void runImport(Engine engine, QTextStream &out, const QString &path, const QList<Master> &goods, qint64 readMs)
{
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        out << "   " << engineName(engine) << ": skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    QSqlQuery q = dm.query();
    // The class row gives the import a class: its MainID becomes choice.classId.
    q.exec(QStringLiteral("INSERT INTO ZlSpClass (ParentID, ClassName) VALUES (0, '全部')"));
    q.exec(QStringLiteral("SELECT MAX(MainID) FROM ZlSpClass"));
    q.next();
    QElapsedTimer t;
    // Started before the workbook is opened, so the import time includes reading it.
    t.start();
    const auto book = Spreadsheet::Workbook::open(path);
    if (!book) {
        out << "   " << book.error() << "\n";
        return;
    }
    ImportChoice choice;
    choice.classId = q.value(0).toInt();
    choice.state = QStringLiteral("启用");
    // Sheet columns 0..7 map to these fields, in the order the bench wrote the sheet's columns.
    const QStringList columns = {"SpCode", "SpName", "SpSN", "SpKg", "SpDw", "SpPrice", "SpOutPrice", "SpNote"};
    for (int i = 0; i < columns.size(); ++i)
        choice.sheetColumn.insert(columns.at(i), i);
    const auto r = MasterImport::run(dm, goodsImport(), **book, choice);
    if (!r) {
        out << "   import failed: " << r.error() << "\n";
        return;
    }
    const qint64 importMs = t.elapsed();
    out << "   " << engineName(engine) << ": " << r->imported << " goods imported from .xlsx in " << importMs
        << " ms (aim <= 10000 ms)\n";
    QString error;
    const double floor = insertFloorMs(engine, goods, &error);
    if (floor < 0) {
        out << "   " << engineName(engine) << ": floor failed: " << error << "\n";
        return;
    }
    // Both ratios divide by at least 1 ms. Example: an import of 6000 ms, a floor of 1500 ms and a
    // read of 2500 ms print x4.0 of floor and x1.5 of read plus floor.
    out << "   " << engineName(engine) << ": floor, the same rows by one prepared INSERT in one transaction " << qRound(floor)
        << " ms: import = x" << QString::number(importMs / std::max(floor, 1.0), 'f', 1) << " of floor; x"
        << QString::number(importMs / std::max(floor + readMs, 1.0), 'f', 1) << " of reading the workbook alone plus the floor ("
        << qRound(floor + double(readMs)) << " ms)\n";
}

// The arguments select the engines: "postgresql" skips SQLite, "sqlite" skips PostgreSQL, neither
// runs both, and both run none.
const BenchCase choosers("choosers", "goods and partner choosers over 100,000 records each: p95 of a keystroke <= 50 ms (aim 16 ms)",
    [](QTextStream &out, const QStringList &args) {
        // "qinghe-bench choosers sqlite" / "... postgresql": one engine only.
        if (!args.contains(QLatin1String("postgresql")))
            runChoosers(Engine::SQLite, out);
        if (!args.contains(QLatin1String("sqlite")))
            runChoosers(Engine::PostgreSQL, out);
    });

const BenchCase importGoods("import", "50,000 goods imported from an .xlsx (aim <= 10 s)", [](QTextStream &out, const QStringList &) {
    // The temporary directory, and the workbook in it, last only until the lambda returns.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    // Seed 13 and prefix G, so the imported codes differ from the choosers' S and K codes.
    const QList<Master> goods = makeRecords(50000, u'G', 13);
    Spreadsheet::SheetContent sheet{QStringLiteral("Sheet1"), {}};
    using Spreadsheet::Cell;
    // A header row of labels, then 50,000 data rows: 50,001 rows in the sheet.
    sheet.rows.append({Cell::fromText("商品编码"), Cell::fromText("商品名称"), Cell::fromText("商品条码"), Cell::fromText("规格型号"),
                       Cell::fromText("计量单位"), Cell::fromText("预设进价"), Cell::fromText("预设售价"), Cell::fromText("备注")});
    for (int i = 0; i < goods.size(); ++i) {
        const Master &g = goods.at(i);
        sheet.rows.append({Cell::fromText(g.code), Cell::fromText(g.name), Cell::fromText(g.sn), Cell::fromText(g.kg),
                           Cell::fromText(QStringLiteral("个")), Cell::fromNumber(1 + i % 100 * 0.25),
                           Cell::fromNumber(2 + i % 100 * 0.5), Cell::fromText(QStringLiteral("导入测试"))});
    }
    QElapsedTimer w;
    w.start();
    if (Status s = Spreadsheet::SheetWriter::writeXlsx(path, {sheet}); !s) {
        out << "   " << s.error() << "\n";
        return;
    }
    out << "   workbook of 50,000 rows written in " << w.elapsed() << " ms\n";
    QElapsedTimer r;
    r.start();
    qint64 cells = 0;
    (void)(*Spreadsheet::Workbook::open(path))->forEachRow(0, [&cells](int, const Spreadsheet::Row &row) {
        cells += row.size();
        return true;
    });
    const qint64 readMs = r.elapsed();
    out << "   read alone: " << cells << " cells in " << readMs << " ms\n";
    // Both engines import the same file and are compared against the same reading time.
    runImport(Engine::SQLite, out, path, goods, readMs);
    runImport(Engine::PostgreSQL, out, path, goods, readMs);
});

} // namespace
