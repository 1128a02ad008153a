// Save + audit of a 100-line purchase receipt, sales delivery, purchase
// return and purchase order through the document service, on SQLite and PostgreSQL, against
// the floor: the same writes as plain SQL on the same database in the same
// run (one transaction; on PostgreSQL sent in one round trip). Also the
// first save on a freshly opened connection and of a freshly opened service
// (nothing prepared yet), each against a floor cold in the same way, and
// saves of 10, 100 and 400 lines, on a set already holding many documents:
//   qinghe-bench documents [--docs N (default 200000; 0: empty set)] [--no-sqlite] [--no-pg]
//                          [--allow-fsync-off]
#include "BenchCase.h"
#include "BenchData.h"
#include "DocumentFloor.h"
#include "TestDatabases.h"

#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentService.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

using TestDatabases::Engine;

// The line count of every document built without an explicit size, and the size the floors'
// 100-line figures refer to.
constexpr int Lines = 100;
constexpr int MaxLines = 400; // the goods seeded: the largest document saved
// Rounds run and discarded before measuring; Runs rounds are measured after them, and SizeRuns
// warm saves are taken for each document size.
constexpr int Warmup = 3;
constexpr int Runs = 20;
constexpr int SizeRuns = 10;

// Takes the list by value and sorts that copy. An even count averages the two middle values: {4,
// 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5. An empty list gives 0.
double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v.at(v.size() / 2) : (v.at(v.size() / 2 - 1) + v.at(v.size() / 2)) / 2;
}

// Zero-pads the number to five digits: goods(7) is "B00007". document() and the floors rely on
// line i naming goods(i).
QString goods(int i) { return QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')); }

// The warehouse check requires that ID to be exactly 1, because every document and floor writes
// CKid 1 and StockID 1. Any failure before the goods loop prints the driver's error; a failed
// goods insert returns false silently.
bool seed(Tdm &dm, QTextStream &out)
{
    QSqlQuery q = dm.query();
    // A new account set starts with the warehouse 主仓库, ID 1; the partner
    // the documents name must exist (saves refuse codes that do not).
    if (!q.exec(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE CKName = '主仓库'")) || !q.next() || q.value(0).toInt() != 1
        || !q.exec(QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName) VALUES ('K00001', '往来单位')"))) {
        out << "   seed failed: " << q.lastError().text() << "\n";
        return false;
    }
    // Inserts goods 1 to MaxLines with fixed spec, unit and colour text, so each line document()
    // builds names an existing goods code.
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpDw, SpColor) VALUES (?, ?, '规格', '个', '蓝')"));
    for (int i = 1; i <= MaxLines; ++i) {
        q.bindValue(0, goods(i));
        q.bindValue(1, QStringLiteral("测试商品%1").arg(i));
        if (!q.exec())
            return false;
    }
    dm.appState().OperatorName = QStringLiteral("bench");
    return true;
}

// Builds a document of `lines` lines. `round` only shifts the quantities, so consecutive rounds
// write different amounts with the same goods.
Document document(Tdm &dm, const DocumentKind &kind, int round, int lines = Lines)
{
    Document doc;
    doc.kind = &kind;
    doc.dDate = QDate::currentDate();
    doc.person = QStringLiteral("经手人");
    doc.notes = {QStringLiteral("bench")};
    doc.unitCode = QStringLiteral("K00001");
    doc.theUnit = QStringLiteral("往来单位");
    doc.ckId = 1;
    for (int i = 1; i <= lines; ++i) {
        DocumentLine line;
        line.sh = i;
        line.spCode = goods(i);
        line.spName = QStringLiteral("测试商品%1").arg(i);
        line.spKg = QStringLiteral("规格");
        line.spDw = QStringLiteral("个");
        line.spColor = QStringLiteral("蓝");
        line.spQty = Money::fromInt(1 + (i + round) % 7);
        line.spPrice = Money::fromString(QStringLiteral("%1.25").arg(3 + i % 11));
        line.jk = Money::fromString(u"0.95");
        // Fills the line's derived fields from the settings, so the floor can read the same amount
        // and discounted price through the accessors.
        DocumentMath::computeLine(line, dm.settings());
        doc.lines.append(line);
    }
    return doc;
}

// A generated value as an SQL literal (the floor sends PostgreSQL one text).
QString literal(const QVariant &v)
{
    // Only Int goes unquoted; every other non-null value becomes quoted text with each quote
    // doubled, so ab'c becomes 'ab''c'.
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Int)
        return QString::number(v.toInt());
    return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The floor: the same rows the service writes for `doc` (header, 100 lines,
// 100 moving-average stock updates, the conditional audit mark) as plain SQL
// in one transaction, or (split) in two: the save and the audit. On
// PostgreSQL each transaction goes in one round trip.
double floorOnce(Tdm &dm, const Document &doc, const QString &code, bool split, QString *error)
{
    // The floor writes fixed timestamp text instead of reading the clock, so the values are the
    // same on every run.
    const QString now = QStringLiteral("2026-01-01 10:00:00");
    const QList<QPair<QString, QVariant>> header = {
        {"BillCode", code}, {"dDate", QStringLiteral("2026-01-01 00:00:00")}, {"JhMan", doc.person},
        {"JhNote", doc.remark()}, {"UnitCode", doc.unitCode}, {"TheUnit", doc.theUnit}, {"UnitAddr", QString()},
        {"UnitPhone", QString()}, {"UnitMan", QString()}, {"CKid", doc.ckId}, {"BillQty", doc.billQty.toVariant()},
        {"BillMoney", doc.billMoney.toVariant()}, {"NotGetMoney", QStringLiteral("0")}, {"DBillCode", QString()},
        {"MoneyType", QString()}, {"FpCode", QString()}, {"IsFp", 0}, {"OperMan", QStringLiteral("bench")},
        {"LastDate", now}, {"InputDate", now}, {"GetedMoney", QStringLiteral("0")}, {"IsSH", 0}, {"IsOver", 0}};
    QStringList headerColumns;
    QVariantList headerValues;
    for (const auto &p : header) {
        headerColumns.append(p.first);
        headerValues.append(p.second);
    }
    // Produces 13 values in the order of lineColumns, which also matches the 13 placeholders of
    // the SQLite insert.
    auto lineValues = [&](const DocumentLine &l) {
        return QVariantList{code, l.sh, l.spCode, l.spName, l.spKg, l.spDw, l.spColor, l.qty().toVariant(),
                            l.price().toVariant(), l.discount().toVariant(), l.discountedPrice().toVariant(),
                            l.amount().toVariant(), l.spNote};
    };
    const QString lineColumns = QStringLiteral("BillCode, SH, SpCode, SpName, SpKg, SpDw, SpColor, SpQty, SpPrice, JK,"
                                               " JKPrice, SpMoney, SpNote");
    // A moving-average cost update; %1 is the quantity and occurs three times, each replaced by
    // arg. With 100 in stock at 5 and a line of 2 costing 8.5, SpMoney becomes round((500 + 8.5) /
    // 102, 4) = 4.9853 and SpCount 102. A zero resulting count keeps the old cost.
    const QString averageSet = QStringLiteral(
        "SpMoney = CASE WHEN SpCount + %1 <> 0 THEN round((SpMoney * SpCount + %2) / (SpCount + %1), 4) ELSE SpMoney END,"
        " SpCount = SpCount + %1, SpName = %3, SpKg = %4, SpDW = %5, SpColor = %6");
    QElapsedTimer t;
    if (dm.dialect().isPostgres()) {
        // Every value below is generated by this program, none comes from a user.
        QStringList values;
        for (const QVariant &v : headerValues)
            values.append(literal(v));
        QString save = QStringLiteral("BEGIN;INSERT INTO CKJH (%1) VALUES (%2);INSERT INTO CKJH_2 (%3) VALUES ")
                           .arg(headerColumns.join(u','), values.join(u','), lineColumns);
        QStringList rows;
        for (const DocumentLine &l : doc.lines) {
            QStringList v;
            for (const QVariant &x : lineValues(l))
                v.append(literal(x));
            rows.append(u'(' + v.join(u',') + u')');
        }
        save += rows.join(u',') + u';';
        // Before updating, the audit part locks all stock rows of warehouse 1 in SpCode order.
        QString audit = QStringLiteral("SELECT SpCode FROM StockInfo WHERE StockID = 1 ORDER BY SpCode FOR UPDATE;");
        for (const DocumentLine &l : doc.lines)
            audit += QStringLiteral("UPDATE StockInfo SET ")
                     + averageSet.arg(l.qty().toString(), l.amount().toString(), literal(l.spName), literal(l.spKg),
                                      literal(l.spDw), literal(l.spColor))
                     + QStringLiteral(" WHERE StockID = 1 AND SpCode = %1;").arg(literal(l.spCode));
        // The mark applies only while the document is unmarked, and COMMIT closes the audit part.
        audit += QStringLiteral("UPDATE CKJH SET IsSH = 1, SHMan = 'bench' WHERE BillCode = %1 AND IsSH = 0;COMMIT;")
                     .arg(literal(code));
        // Split sends two texts: the save closed by COMMIT, then a BEGIN opening the audit.
        // Unsplit, the save's BEGIN covers everything up to the audit's COMMIT in one text.
        const QStringList parts = split ? QStringList{save + QStringLiteral("COMMIT;"), QStringLiteral("BEGIN;") + audit}
                                        : QStringList{save + audit};
        QSqlQuery q = dm.query();
        // Timing starts after all text is built, so only execution is measured; the first failing
        // part stops the loop and returns -1 with the error.
        t.start();
        for (const QString &part : parts) {
            if (!q.exec(part)) {
                *error = q.lastError().text();
                return -1;
            }
        }
        return t.nsecsElapsed() / 1e6;
    }
    // SQLite: one prepared statement per kind of row, as a script would run.
    QSqlQuery control = dm.query(), headerQ = dm.query(), line = dm.query(), stock = dm.query(), mark = dm.query();
    // The header insert gets one positional placeholder per header column, so it follows the
    // length of the header list.
    headerQ.prepare(QStringLiteral("INSERT INTO CKJH (%1) VALUES (%2)")
                        .arg(headerColumns.join(u','), QStringList(headerColumns.size(), QStringLiteral("?")).join(u',')));
    line.prepare(QStringLiteral("INSERT INTO CKJH_2 (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(lineColumns));
    // Named placeholders here, since the %1 quantity occurs three times in averageSet; the same
    // seven names are bound for every line.
    stock.prepare(QStringLiteral("UPDATE StockInfo SET ") + averageSet.arg(QStringLiteral(":q"), QStringLiteral(":m"),
                  QStringLiteral(":n"), QStringLiteral(":k"), QStringLiteral(":d"), QStringLiteral(":c"))
                  + QStringLiteral(" WHERE StockID = 1 AND SpCode = :code"));
    mark.prepare(QStringLiteral("UPDATE CKJH SET IsSH = 1, SHMan = 'bench' WHERE BillCode = ? AND IsSH = 0"));
    // The timer covers BEGIN through COMMIT; the prepares above are outside it.
    t.start();
    // BEGIN IMMEDIATE takes SQLite's write lock at the start of the transaction rather than at its
    // first write.
    bool ok = control.exec(QStringLiteral("BEGIN IMMEDIATE"));
    for (int i = 0; i < headerValues.size(); ++i)
        headerQ.bindValue(i, headerValues.at(i));
    // Chaining with ok && means that after the first failure no later statement runs; the
    // remaining binds still happen.
    ok = ok && headerQ.exec();
    for (const DocumentLine &l : doc.lines) {
        const QVariantList v = lineValues(l);
        for (int i = 0; i < v.size(); ++i)
            line.bindValue(i, v.at(i));
        ok = ok && line.exec();
    }
    // The split variant commits the save and opens a second write transaction for the stock
    // updates and the mark.
    if (split)
        ok = ok && control.exec(QStringLiteral("COMMIT")) && control.exec(QStringLiteral("BEGIN IMMEDIATE"));
    for (const DocumentLine &l : doc.lines) {
        stock.bindValue(QStringLiteral(":q"), l.qty().toVariant());
        stock.bindValue(QStringLiteral(":m"), l.amount().toVariant());
        stock.bindValue(QStringLiteral(":n"), l.spName);
        stock.bindValue(QStringLiteral(":k"), l.spKg);
        stock.bindValue(QStringLiteral(":d"), l.spDw);
        stock.bindValue(QStringLiteral(":c"), l.spColor);
        stock.bindValue(QStringLiteral(":code"), l.spCode);
        ok = ok && stock.exec();
    }
    mark.addBindValue(code);
    ok = ok && mark.exec();
    ok = ok && control.exec(QStringLiteral("COMMIT"));
    // The time is taken before the outcome is checked; a failure rolls back and returns -1
    // instead.
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok) {
        *error = QStringLiteral("floor transaction failed: ") + stock.lastError().text() + line.lastError().text();
        control.exec(QStringLiteral("ROLLBACK"));
        return -1;
    }
    return ms;
}

// The floor of a `lines`-line transaction: median of `runs` after one warm-up.
double floorMedian(Tdm &dm, int lines, int runs, int *serial, QString *error)
{
    // Floors always write purchase-receipt rows, whatever kind the service side saved.
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    QList<double> v;
    // Runs runs + 1 transactions and drops the first as a warm-up, so runs = 5 gives the median of
    // 5 measured ones.
    for (int r = 0; r <= runs; ++r) {
        Document raw = document(dm, jh, r, lines);
        DocumentMath::computeTotals(raw);
        // The serial is incremented before use, so a counter starting at 0 gives suffix 00001
        // first. The shared counter keeps every floor bill code in the run distinct.
        const double f = floorOnce(dm, raw, QStringLiteral("JH.19980101-%1").arg(++*serial, 5, 10, QLatin1Char('0')),
                                   false, error);
        if (f < 0)
            return -1;
        if (r > 0)
            v.append(f);
    }
    return median(v);
}

// The load of the machine, to read the figures by.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    // Returns the first three fields of /proc/loadavg (1, 5 and 15 minute loads), or "?" when the
    // file cannot be opened.
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readLine()).section(u' ', 0, 2) : QStringLiteral("?");
}

// A second connection to the account set of `dm`, as a workstation opens
// it: nothing prepared there yet, and on PostgreSQL a new server session.
bool connectAgain(Tdm &fresh, const Tdm &dm)
{
    // Opens from dm's connection configuration; dm itself stays untouched and keeps its own
    // session.
    if (!fresh.ConnToAccount(dm.connectionConfig()))
        return false;
    // Sets the same operator name that seed sets on dm.
    fresh.appState().OperatorName = QStringLiteral("bench");
    return true;
}

// Cold saves, each against a floor cold in the same way: the first save of
// a service on a freshly opened connection against the floor's first
// transaction on another fresh one, and the first of a freshly opened
// service on the warm connection against the warm floor (and the cold one).
// Medians of ColdRuns: one cold save is one sample.
bool runCold(Tdm &dm, const QString &name, int *serial, QTextStream &out)
{
    // Each of the five runs gives one sample per list, so each reported figure is a median of
    // five.
    constexpr int ColdRuns = 5;
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    auto ms = [](double v) { return QString::number(v, 'f', 2); };
    QString error;
    QList<double> connection, service, coldFloor;
    // The first save + audit of a new service on `on` (a delivery of
    // `lines` lines), its time appended to `times`.
    const auto firstSave = [&](Tdm &on, int lines, QList<double> &times) {
        DocumentService cold(on);
        // The integer passed here is document()'s round argument, so each cold save writes Lines
        // lines with quantities shifted by it.
        Document doc = document(dm, sx, lines);
        QElapsedTimer t;
        t.start();
        const SaveAuditResult res = cold.saveNewAndAudit(doc);
        // The time is appended before the result is checked; a failed save still ends the whole
        // cold run through the false return.
        times.append(t.nsecsElapsed() / 1e6);
        if (!res.save.ok() || !res.audit.ok()) {
            out << "   " << name << ": cold save failed: " << res.save.message << res.audit.message << "\n";
            return false;
        }
        return true;
    };
    for (int r = 0; r < ColdRuns; ++r) {
        {
            // Each fresh connection lives only within its braces, so every run opens a new one for
            // the service and another for the floor.
            Tdm fresh;
            if (!connectAgain(fresh, dm)) {
                out << "   " << name << ": second connection failed\n";
                return false;
            }
            if (!firstSave(fresh, 7 + r, connection))
                return false;
        }
        {
            Tdm fresh;
            if (!connectAgain(fresh, dm)) {
                out << "   " << name << ": second connection failed\n";
                return false;
            }
            // The floor's cold sample runs a single transaction on its own fresh connection and is
            // compared against the service's first save there.
            Document raw = document(dm, jh, r);
            DocumentMath::computeTotals(raw);
            const double f = floorOnce(fresh, raw, QStringLiteral("JH.19980101-%1").arg(++*serial, 5, 10, QLatin1Char('0')),
                                       false, &error);
            if (f < 0) {
                out << "   " << name << ": floor failed: " << error << "\n";
                return false;
            }
            coldFloor.append(f);
        }
        // A new service on the long-lived connection: the connection is warm, only the service is
        // new.
        if (!firstSave(dm, 17 + r, service))
            return false;
    }
    // The warm floor runs after the cold samples on dm, taking one warm-up plus ColdRuns measured
    // transactions.
    const double warmFloor = floorMedian(dm, Lines, ColdRuns, serial, &error);
    if (warmFloor < 0) {
        out << "   " << name << ": floor failed: " << error << "\n";
        return false;
    }
    // Each ratio divides a service median by a floor median, so 1.00x means the service matched
    // the plain SQL.
    const double cf = median(coldFloor), c = median(connection), s = median(service);
    out << "     floor " << Lines << " lines: first on a fresh connection " << ms(cf) << " ms, warm " << ms(warmFloor)
        << " ms (load " << loadAverage() << ")\n";
    out << "     delivery saveAndAudit, first on a fresh connection " << ms(c) << " ms = " << ms(c / cf)
        << "x cold floor, " << ms(c / warmFloor) << "x warm floor\n";
    out << "     delivery saveAndAudit, first of a fresh service    " << ms(s) << " ms = " << ms(s / warmFloor)
        << "x warm floor, " << ms(s / cf) << "x cold floor\n";
    return true;
}

// A freshly opened connection and service (nothing prepared yet), then 10,
// 100 and 400 lines: the first save of each size and warm ones.
bool runSizes(Tdm &dm, const QString &name, QTextStream &out)
{
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));
    auto ms = [](double v) { return QString::number(v, 'f', 2); };
    QString error;
    // The serial counter is passed through runCold into floorMedian, so every floor bill code in
    // this function differs from the others.
    int serial = 0;
    QElapsedTimer t;
    if (!runCold(dm, name, &serial, out))
        return false;
    DocumentService service(dm);
    {
        // One small save and audit before the timed sizes, so the first timed save of each size is
        // the first at that size and not the service's first overall.
        Document warm = document(dm, sx, 3, 5); // prepares what every posting needs
        service.saveNewAndAudit(warm);
    }
    // Each size gets one timed first save, then SizeRuns warm ones whose median is reported.
    for (int lines : {10, 100, 400}) {
        Document first = document(dm, sx, 11, lines);
        t.start();
        const SaveAuditResult r = service.saveNewAndAudit(first);
        const double firstMs = t.nsecsElapsed() / 1e6;
        if (!r.save.ok() || !r.audit.ok()) {
            out << "   " << name << ": " << lines << "-line save failed: " << r.save.message << r.audit.message << "\n";
            return false;
        }
        QList<double> warm;
        for (int round = 0; round < SizeRuns; ++round) {
            Document doc = document(dm, sx, 20 + round, lines);
            t.restart();
            if (!service.saveNewAndAudit(doc).audit.ok()) {
                out << "   " << name << ": " << lines << "-line save failed\n";
                return false;
            }
            warm.append(t.nsecsElapsed() / 1e6);
        }
        // The floor per size is the median of SizeRuns / 2 = 5 measured transactions after one
        // warm-up.
        const double fl = floorMedian(dm, lines, SizeRuns / 2, &serial, &error);
        if (fl < 0) {
            out << "   " << name << ": floor failed: " << error << "\n";
            return false;
        }
        const double w = median(warm);
        // The per-line figure is w * 1000 / lines microseconds: 12 ms for 100 lines gives 120
        // us/line.
        out << "     delivery " << QStringLiteral("%1").arg(lines, 3) << " lines saveAndAudit: first " << ms(firstMs)
            << " ms = " << ms(firstMs / fl) << "x floor, warm " << ms(w) << " ms (" << ms(w * 1000 / lines)
            << " us/line) = " << ms(w / fl) << "x floor (" << ms(fl) << " ms)\n";
    }
    return true;
}

void runEngine(Engine engine, const QStringList &args, QTextStream &out)
{
    // Both engines run this same sequence; everything before the first output line can end the
    // engine's run with a message or silently.
    const QString name = engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        out << "   " << name << ": skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    // The durability check runs before seeding, and either failing ends this engine's run.
    if (!BenchData::durableEnough(dm, args, out) || !seed(dm, out))
        return;
    // With --docs 0 no deliveries are generated and the measurements run on an account set holding
    // only the seeded data.
    const qint64 docs = BenchData::numberOption(args, QStringLiteral("--docs"), 200000);
    if (docs > 0 && !BenchData::generateDeliveries(dm, int(docs), out))
        return;
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));
    {
        DocumentService setup(dm);
        // A MaxLines receipt covers every seeded goods code, so the stock updates of any later
        // document find their rows.
        Document first = document(dm, jh, 0, MaxLines); // creates the stock rows
        if (!setup.saveNew(first).ok() || !setup.audit(jh, first.billCode).ok()) {
            out << "   " << name << ": first receipt failed\n";
            return;
        }
    }
    out << "   " << name << ":\n";
    if (!runSizes(dm, name, out))
        return;
    DocumentService service(dm);

    // The other kinds after the receipt: a delivery, a purchase return (stock
    // and cost out), an order (its audit only marks it).
    const DocumentKind &th = *DocumentKinds::find(QStringLiteral("CKTH"));
    const DocumentKind &jd = *DocumentKinds::find(QStringLiteral("CKJHD"));
    // The order of this list is the order of timing in each round and of the printed rows.
    const QList<const DocumentKind *> kinds = {&jh, &sx, &th, &jd};
    struct Times
    {
        QList<double> split, save, audit, one;
    };
    QMap<const DocumentKind *, Times> times;
    QList<double> floor1, floor2;
    QString error;
    // Rounds 1 to Warmup run everything but are not recorded; rounds Warmup + 1 to Warmup + Runs
    // are.
    for (int round = 1; round <= Warmup + Runs; ++round) {
        Document raw = document(dm, jh, round);
        DocumentMath::computeTotals(raw);
        // Floor codes use the round padded to four digits with suffix -00001 or -00002, so the
        // unsplit and split floors of a round never share a bill code.
        const QString day = QStringLiteral("JH.1999%1").arg(round, 4, 10, QLatin1Char('0'));
        const double f1 = floorOnce(dm, raw, day + QStringLiteral("-00001"), false, &error);
        // The split floor runs only if the unsplit one succeeded; both failures share the error
        // text.
        const double f2 = f1 < 0 ? -1 : floorOnce(dm, raw, day + QStringLiteral("-00002"), true, &error);
        if (f1 < 0 || f2 < 0) {
            out << "   " << name << ": floor failed: " << error << "\n";
            return;
        }
        for (const DocumentKind *kind : kinds) {
            // Save, then audit: two operations, two transactions.
            Document doc = document(dm, *kind, round);
            QElapsedTimer t;
            t.start();
            const DocResult saved = service.saveNew(doc);
            const double s = t.nsecsElapsed() / 1e6;
            // When the save fails, its result stands in for the audit, so the failure check below
            // reports the save's message.
            const DocResult audited = saved.ok() ? service.audit(*kind, doc.billCode) : saved;
            const double total = t.nsecsElapsed() / 1e6;
            // Save and audit in one go (SaveAndSh): one transaction.
            Document one = document(dm, *kind, round + 1);
            t.restart();
            const SaveAuditResult both = service.saveNewAndAudit(one);
            const double oneMs = t.nsecsElapsed() / 1e6;
            if (!audited.ok() || !both.save.ok() || !both.audit.ok()) {
                out << "   " << name << ": " << kind->code << " failed: " << audited.message << both.save.message
                    << both.audit.message << "\n";
                return;
            }
            // Warm-up rounds still check every result, so a failing kind stops the run even before
            // measuring.
            if (round <= Warmup)
                continue;
            Times &k = times[kind];
            k.split.append(total);
            k.save.append(s);
            // The audit time is the difference of the two readings of the same timer, so it also
            // covers the audit call's set-up after the save.
            k.audit.append(total - s);
            k.one.append(oneMs);
        }
        if (round > Warmup) {
            floor1.append(f1);
            floor2.append(f2);
        }
    }
    // The split service time is compared with the split floor and the one-transaction time with
    // the one-transaction floor.
    const double fl1 = median(floor1);
    const double fl2 = median(floor2);
    auto ms = [](double v) { return QString::number(v, 'f', 2); };
    out << "   " << name << ": floor one transaction " << ms(fl1) << " ms, split in save + audit " << ms(fl2) << " ms\n";
    const QMap<const DocumentKind *, const char *> labels = {
        {&jh, "receipt "}, {&sx, "delivery"}, {&th, "return  "}, {&jd, "order   "}};
    for (const DocumentKind *kind : kinds) {
        const Times &k = times[kind];
        out << "     " << labels.value(kind) << " save, audit  " << ms(median(k.split)) << " ms (save "
            << ms(median(k.save)) << ", audit " << ms(median(k.audit)) << ") = " << ms(median(k.split) / fl2)
            << "x split floor\n";
        out << "     " << labels.value(kind) << " saveAndAudit " << ms(median(k.one)) << " ms = "
            << ms(median(k.one) / fl1) << "x floor\n";
    }
}

const BenchCase documents("documents", "save + audit of a 100-line document vs the raw-SQL floor (median ms)",
                          [](QTextStream &out, const QStringList &args) {
                              if (!args.contains(QLatin1String("--no-sqlite")))
                                  runEngine(Engine::SQLite, args, out);
                              if (!args.contains(QLatin1String("--no-pg")))
                                  runEngine(Engine::PostgreSQL, args, out);
                          });

} // namespace

namespace {

// Audit throughput: 1,000 five-line deliveries saved first, then audited one
// by one (one transaction each), against the same audit writes as raw SQL.
void runThroughput(Engine engine, const QStringList &args, QTextStream &out)
{
    // These constants hide the file's Lines-based ones only for the document count and
    // per-document line count; Lines still comes from above.
    constexpr int Documents = 1000;
    constexpr int LinesPerDocument = 5;
    const QString name = engine == Engine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        out << "   " << name << ": skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    if (!BenchData::durableEnough(dm, args, out) || !seed(dm, out))
        return;
    DocumentService service(dm);
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));
    QStringList codes;
    for (int d = 0; d < Documents; ++d) {
        Document doc = document(dm, sx, d);
        doc.lines = doc.lines.mid((d * LinesPerDocument) % (Lines - LinesPerDocument), LinesPerDocument);
        if (!service.saveNew(doc).ok()) {
            out << "   " << name << ": save failed\n";
            return;
        }
        codes.append(doc.billCode);
    }
    QElapsedTimer t;
    t.start();
    // The timed loop contains only the audits; saving all 1000 documents happened before the timer
    // started.
    for (const QString &code : codes)
        if (!service.audit(sx, code).ok()) {
            out << "   " << name << ": audit failed\n";
            return;
        }
    const double serviceMs = t.nsecsElapsed() / 1e6;

    // Floor: per document one transaction with the stock updates and the mark.
    QSqlQuery control = dm.query(), stock = dm.query(), mark = dm.query();
    // The floor adds 1 to each stock count rather than the moving-average update used by
    // floorOnce.
    stock.prepare(QStringLiteral("UPDATE StockInfo SET SpCount = SpCount + 1 WHERE StockID = 1 AND SpCode = ?"));
    mark.prepare(QStringLiteral("UPDATE SXCH SET IsSH = 0 WHERE BillCode = ? AND IsSH = 1"));
    t.restart();
    for (int d = 0; d < Documents; ++d) {
        // Recomputes the same offset as the saved documents, plus 1 because line i names goods(i):
        // d = 18 gives goods 91 to 95.
        const int first = (d * LinesPerDocument) % (Lines - LinesPerDocument) + 1;
        if (dm.dialect().isPostgres()) {
            // Generated values only; one round trip per document.
            QString sql = QStringLiteral("BEGIN;");
            for (int i = 0; i < LinesPerDocument; ++i)
                sql += QStringLiteral("UPDATE StockInfo SET SpCount = SpCount + 1 WHERE StockID = 1 AND SpCode = '%1';")
                           .arg(goods(first + i));
            sql += QStringLiteral("UPDATE SXCH SET IsSH = 0 WHERE BillCode = '%1' AND IsSH = 1;COMMIT;").arg(codes.at(d));
            if (!control.exec(sql)) {
                out << "   " << name << ": floor failed: " << control.lastError().text() << "\n";
                return;
            }
            continue;
        }
        bool ok = control.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // On SQLite a failed BEGIN or stock update skips the remaining updates, and the chain
        // below then skips the mark and COMMIT.
        for (int i = 0; ok && i < LinesPerDocument; ++i) {
            stock.bindValue(0, goods(first + i));
            ok = stock.exec();
        }
        mark.bindValue(0, codes.at(d));
        ok = ok && mark.exec() && control.exec(QStringLiteral("COMMIT"));
        if (!ok) {
            out << "   " << name << ": floor failed\n";
            return;
        }
    }
    const double floorMs = t.nsecsElapsed() / 1e6;
    // Throughput is Documents * 1000 / serviceMs: 2000 ms for 1000 audits prints 2.00 ms each and
    // 500/s.
    out << "   " << name << ": " << Documents << " audits of " << LinesPerDocument << "-line deliveries "
        << QString::number(serviceMs / Documents, 'f', 2) << " ms each (" << QString::number(Documents * 1000.0 / serviceMs, 'f', 0)
        << "/s); floor " << QString::number(floorMs / Documents, 'f', 2) << " ms = "
        << QString::number(serviceMs / floorMs, 'f', 2) << "x floor\n";
}

const BenchCase throughput("documents-throughput", "audit of 1,000 saved deliveries, one transaction each, vs raw SQL",
                           [](QTextStream &out, const QStringList &args) {
                               // This case runs both engines with no skip flags; an engine whose
                               // set is not ready prints its reason.
                               runThroughput(Engine::SQLite, args, out);
                               runThroughput(Engine::PostgreSQL, args, out);
                           });

} // namespace

#include <QFile>
#include <QSqlDriver>
#include <QTemporaryFile>

#include <libpq-fe.h>

#include <cstdio>

namespace {

// Round trips of one save + audit on PostgreSQL, counted from libpq's own
// trace of the connection: each simple Query message and each Sync of the
// extended protocol is one wait for the server.
void runRoundTrips(const QStringList &args, QTextStream &out)
{
    TestDatabases::AccountSet set(Engine::PostgreSQL);
    if (!set.isReady()) {
        out << "   PostgreSQL: skipped (" << set.reason() << ")\n";
        return;
    }
    Tdm &dm = set.dm();
    if (!seed(dm, out))
        return;
    Q_UNUSED(args);
    const QVariant handle = dm.ADOCon().driver()->handle();
    // The driver handle is a QVariant holding the PGconn pointer; data() points at that pointer,
    // which is dereferenced to reach the connection.
    PGconn *conn = *static_cast<PGconn *const *>(handle.data());
    DocumentService service(dm);
    const DocumentKind &jh = *DocumentKinds::find(QStringLiteral("CKJH"));
    const DocumentKind &sx = *DocumentKinds::find(QStringLiteral("SXCH"));
    // The last round on a freshly opened service of the warm connection.
    for (int round = 0; round < 4; ++round) {
        for (const DocumentKind *kind : {&jh, &sx}) {
            DocumentService fresh(dm);
            // Rounds 0 to 2 reuse one service; round 3 uses the service created in this iteration,
            // on the same warm connection.
            DocumentService &s = round == 3 ? fresh : service;
            Document doc = document(dm, *kind, round);
            QTemporaryFile traceFile;
            if (!traceFile.open())
                return;
            // The trace gets a duplicated descriptor, so fclose closes only the copy and the
            // temporary file stays open and readable by name.
            FILE *f = fdopen(dup(traceFile.handle()), "w");
            PQtrace(conn, f);
            const SaveAuditResult r = s.saveNewAndAudit(doc);
            PQuntrace(conn);
            fclose(f);
            if (!r.save.ok() || !r.audit.ok()) {
                out << "   failed: " << r.save.message << r.audit.message << "\n";
                return;
            }
            QFile read(traceFile.fileName());
            read.open(QIODevice::ReadOnly);
            int trips = 0, statements = 0, parsed = 0;
            // Each trace line is tab-separated; field 1 is the direction, F for messages sent to
            // the server, and field 3 the message type. Lines with fewer than four fields are
            // skipped.
            for (const QByteArray &line : read.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split('\t');
                if (fields.size() < 4 || fields.at(1) != "F")
                    continue;
                if (fields.at(3) == "Query" || fields.at(3) == "Sync")
                    ++trips;
                if (fields.at(3) == "Query" || fields.at(3) == "Execute")
                    ++statements;
                // Texts the server parses: each simple query, each Parse.
                if (fields.at(3) == "Query" || fields.at(3) == "Parse")
                    ++parsed;
            }
            // Round 1 has no label and prints nothing; it only adds another warm round before
            // round 2 is reported.
            const char *labels[] = {"first ", nullptr, "warm  ", "fresh service, warm connection: "};
            if (labels[round])
                out << "   " << labels[round] << kind->code << " 100-line saveNewAndAudit: " << trips
                    << " round trips, " << statements << " statements, " << parsed << " texts parsed\n";
        }
    }
}

const BenchCase roundTrips("roundtrips", "round trips of one save + audit on PostgreSQL (libpq trace)",
                           [](QTextStream &out, const QStringList &args) { runRoundTrips(args, out); });

} // namespace

double DocumentFloor::medianMs(TestDatabases::Engine engine, int lines, QString *error, int runs, Durability durability)
{
    // Builds its own account set, so its failure comes back through error with -1 and prints
    // nothing.
    TestDatabases::AccountSet set(engine);
    if (!set.isReady()) {
        *error = set.reason();
        return -1;
    }
    Tdm &dm = set.dm();
    QString said;
    QTextStream sink(&said);
    // The seed's output goes into a string, which becomes the error text when seeding fails.
    if (!seed(dm, sink)) {
        *error = said.isEmpty() ? QStringLiteral("seed failed") : said.trimmed();
        return -1;
    }
    // Stock rows for the moving-average updates to change, as after earlier audits.
    QSqlQuery q = dm.query();
    // Each goods gets a stock row with count 100 at cost 5, so the floor's moving-average updates
    // change existing rows.
    q.prepare(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpName, SpKg, SpDW, SpColor, SpCount, SpMoney)"
                             " VALUES (1, ?, ?, '规格', '个', '蓝', 100, 5)"));
    for (int i = 1; i <= MaxLines; ++i) {
        q.bindValue(0, goods(i));
        q.bindValue(1, QStringLiteral("测试商品%1").arg(i));
        if (!q.exec()) {
            *error = q.lastError().text();
            return -1;
        }
    }
    if (durability == Durability::Off)
        q.exec(engine == TestDatabases::Engine::SQLite ? QStringLiteral("PRAGMA synchronous=OFF")
                                                       : QStringLiteral("SET synchronous_commit TO off"));
    int serial = 0;
    // Lines are clamped to the seeded goods: 1000 becomes 400 and 0 becomes 1.
    return floorMedian(dm, std::clamp(lines, 1, MaxLines), runs, &serial, error);
}
