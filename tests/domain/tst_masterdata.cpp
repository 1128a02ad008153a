// Master data on both engines: code changes across every holding table (all
// or none), deletes refused while the record is used, imports all or
// nothing, chooser searches, defaults written only after a save.
#include "EngineRows.h"
#include "TestSql.h"
#include "TestDatabases.h"

#include "data/Transaction.h"
#include "data/models/ListModel.h"

#include "core/IniFile.h"
#include "core/spreadsheet/SheetWriter.h"
#include "data/Dialect.h"
#include "data/schema/SchemaDef.h"
#include "domain/masterdata/ChooserQuery.h"
#include "domain/masterdata/EmployeeService.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/MasterImport.h"
#include "domain/oplog/OperLogQuery.h"
#include "domain/masterdata/PartnerService.h"
#include "domain/masterdata/SmallMasters.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace MasterData;
using TestDatabases::Engine;
using TestDatabases::engineRows;
using TestSql::exec;
using Spreadsheet::Cell;

namespace {

// The codes a chooser lists, in its order (a title clicked: `orderBy`),
// read through the list model in windows of `window` rows; at most `limit`.
QStringList listedCodes(Tdm &dm, const ChooserList &list, const QString &orderBy = {},
                        Qt::SortOrder order = Qt::AscendingOrder, int window = 256, int limit = -1)
{
    // Builds a list model over the chooser's source, filter and columns, each column titled with
    // its own name, and reads column 0 row by row. The sort is set before reload so the first
    // window read is already in that order. A failed reload returns a single "failed: …" entry, so
    // a comparison against expected codes fails and shows the error.
    ListModel model(dm);
    ListColumns columns;
    for (const QString &c : list.columns)
        columns.append(col(c, c));
    model.setColumns(columns);
    model.setWindowSize(window);
    model.setSource(list.source);
    model.setFilter(list.filter);
    if (!orderBy.isEmpty())
        model.sort(model.columnOf(orderBy), order);
    if (Status s = model.reload(); !s)
        return {QStringLiteral("failed: ") + s.error()};
    // With no limit the totals are requested first, so rowCount covers every match and the loop
    // reads through every window; with a limit only the first rows are read.
    if (limit < 0)
        model.ensureTotals();
    QStringList out;
    for (int r = 0; r < model.rowCount() && (limit < 0 || r < limit); ++r)
        out.append(model.value(r, 0).toString()); // the code comes first
    return out;
}

// The table and column are spliced in as text and only the value is bound, so callers pass names
// from the schema's holder lists. A failed query gives -1, which no check for 0 or 1 accepts.
int count(Tdm &dm, const QString &table, const QString &column, const QVariant &value)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?").arg(table, column));
    q.addBindValue(value);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Same as count over the whole table; -1 on failure.
int countAll(Tdm &dm, const QString &table)
{
    QSqlQuery q = dm.query();
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// One row holding `value` in `column` of `table`, other key columns filled.
bool holdIn(Tdm &dm, const Holder &h, const QVariant &value, int serial)
{
    // Schema::findTable must know h.table, because its pointer is used directly. The row starts
    // with the holder column set to the value, then gains the other key columns the table needs.
    const TableDef *t = Schema::findTable(h.table);
    QStringList cols{h.column};
    QVariantList vals{value};
    // Bill codes get a distinct text per holder: table "X" with serial 3 gives "T.X-3". When the
    // holder column is BillCode itself, the value already fills it.
    if (t->hasColumn(QStringLiteral("BillCode")) && h.column != QLatin1String("BillCode")) {
        cols << QStringLiteral("BillCode");
        vals << QStringLiteral("T.%1-%2").arg(h.table).arg(serial);
    }
    // A StockInfo row gets both a warehouse and a goods code. When the holder is StockID the goods
    // code is "X<serial>"; otherwise the serial becomes the StockID.
    if (h.table == QLatin1String("StockInfo")) {
        if (h.column == QLatin1String("StockID")) {
            cols << QStringLiteral("SpCode");
            vals << QStringLiteral("X%1").arg(serial);
        } else {
            cols << QStringLiteral("StockID");
            vals << serial;
        }
    }
    // One "?" per column, with values bound in the same order as the columns list.
    QStringList marks(cols.size(), QStringLiteral("?"));
    return exec(dm, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(h.table, cols.join(u','), marks.join(u',')), vals);
}

// Adds a top-level class (ParentID 0) and returns MAX(MainID) as its id, so ids must grow with
// each insert. Neither the insert nor the select is checked; a failure reads as 0.
int addClass(Tdm &dm, const QString &table)
{
    exec(dm, QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (0, '测试类')").arg(table));
    QSqlQuery q = dm.query();
    q.exec(QStringLiteral("SELECT MAX(MainID) FROM ") + table);
    q.next();
    return q.value(0).toInt();
}

// Any name other than "goods" or "partner" gives the employee kind.
const MasterKind &kindNamed(const QString &name)
{
    if (name == QLatin1String("goods"))
        return goodsKind();
    if (name == QLatin1String("partner"))
        return partnerKind();
    return employeeKind();
}

// The master row itself, with a name.
bool addMaster(Tdm &dm, const MasterKind &k, const QString &code, const QString &name, const QString &state = {})
{
    // An empty state becomes the kind's active state, so the row counts as in use for choosers and
    // checks.
    return exec(dm, QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)").arg(k.table, k.codeColumn, k.nameColumn,
                                                                                       k.stateColumn),
                {code, name, state.isEmpty() ? k.activeState : state});
}

// One row per kind and engine, named like "goods/SQLite", giving three kinds times every engine.
void addKindRows()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"goods", "partner", "employee"}) {
        for (Engine e : TestDatabases::allEngines())
            QTest::addRow("%s/%s", kind, TestDatabases::engineName(e)) << e << QString::fromLatin1(kind);
    }
}

// Runs the SQL unprepared, because DDL such as CREATE TRIGGER is sent as is; on failure it logs
// the statement and the engine's error.
bool execDirect(Tdm &dm, const QString &sql)
{
    QSqlQuery q = dm.query();
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// Installs a trigger named qh_fail that aborts updates on the table and returns the text it
// raises. On SQLite it fires only on updates of that column. On PostgreSQL a plpgsql function is
// created first, and the trigger runs it for every updated row of the table. The fixed name allows
// one such trigger at a time.
QString failingTrigger(Tdm &dm, const QString &table, const QString &column)
{
    if (dm.dialect().isSQLite()) {
        execDirect(dm, QStringLiteral("CREATE TRIGGER qh_fail BEFORE UPDATE OF %1 ON %2 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                     .arg(column, table));
    } else {
        execDirect(dm, QStringLiteral("CREATE FUNCTION qh_fail() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
        execDirect(dm, QStringLiteral("CREATE TRIGGER qh_fail BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION qh_fail()").arg(table));
    }
    return QStringLiteral("injected failure");
}

} // namespace

// Each slot takes its engine, and sometimes a master kind, from its _data rows and opens an
// account set on that engine through QH_OPEN_ACCOUNT_SET before working through dm.
class TstMasterData : public QObject
{
    Q_OBJECT

private slots:
    // A code change rewrites every holding table, or none.
    void codeChangeRewritesEveryHolder_data() { addKindRows(); }
    // Both masters OLD1 and TAKEN exist. Every holder table other than the master's own gets one
    // row holding OLD1, each with its own serial. So each holder, the master table included,
    // starts with exactly one OLD1.
    void codeChangeRewritesEveryHolder()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, kind);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        const MasterKind &k = kindNamed(kind);
        int serial = 0;
        QVERIFY(addMaster(dm, k, QStringLiteral("OLD1"), QStringLiteral("甲")));
        QVERIFY(addMaster(dm, k, QStringLiteral("TAKEN"), QStringLiteral("乙")));
        for (const Holder &h : k.codeHolders)
            if (h.table != k.table)
                QVERIFY(holdIn(dm, h, QStringLiteral("OLD1"), ++serial));

        // A code that exists is refused before anything is written.
        const Status taken = Store::changeCode(dm, k, QStringLiteral("OLD1"), QStringLiteral(" TAKEN "));
        // " TAKEN " with spaces still collides with TAKEN, so the new code is trimmed before the
        // taken check. Every holder still having one OLD1 shows nothing was written.
        QCOMPARE(taken.error(), k.codeTakenMessage);
        for (const Holder &h : k.codeHolders)
            QVERIFY2(count(dm, h.table, h.column, QStringLiteral("OLD1")) == 1, qPrintable(h.table));

        // A failure half-way (a trigger on the last table of the list, so
        // every other was already updated) leaves every table as it was.
        const Holder last = k.codeHolders.last();
        // The engine's own message must reach the returned error; the check below looks for it
        // there.
        const QString message = failingTrigger(dm, last.table, last.column);
        const Status failed = Store::changeCode(dm, k, QStringLiteral("OLD1"), QStringLiteral("NEW1"));
        QVERIFY2(failed.error().contains(message), qPrintable(failed.error()));
        // Tables earlier in the holder list were already rewritten when the last one failed, yet
        // each still has OLD1 once and NEW1 nowhere, so all updates were undone together.
        for (const Holder &h : k.codeHolders) {
            QVERIFY2(count(dm, h.table, h.column, QStringLiteral("OLD1")) == 1, qPrintable(h.table));
            QVERIFY2(count(dm, h.table, h.column, QStringLiteral("NEW1")) == 0, qPrintable(h.table));
        }
        // PostgreSQL drops a trigger only with ON <table>; SQLite takes the bare name. The qh_fail
        // function stays on PostgreSQL.
        QVERIFY(execDirect(dm, dm.dialect().isSQLite() ? QStringLiteral("DROP TRIGGER qh_fail")
                                                       : QStringLiteral("DROP TRIGGER qh_fail ON ") + last.table));

        // The new code is trimmed and lands in every table.
        const Status s = Store::changeCode(dm, k, QStringLiteral("OLD1"), QStringLiteral("  NEW1 "));
        // "  NEW1 " is stored trimmed as NEW1; the counts below match the trimmed text exactly.
        QVERIFY2(s.ok(), qPrintable(s.error()));
        for (const Holder &h : k.codeHolders) {
            QVERIFY2(count(dm, h.table, h.column, QStringLiteral("NEW1")) == 1, qPrintable(h.table));
            QVERIFY2(count(dm, h.table, h.column, QStringLiteral("OLD1")) == 0, qPrintable(h.table));
        }
        // An old code that no master row has is refused rather than treated as a change of
        // nothing.
        QVERIFY(!Store::changeCode(dm, k, QStringLiteral("NOSUCH"), QStringLiteral("NEW2")).ok());
    }

    // Each table of the usage list on its own refuses the delete.
    void deleteRefusedWhileUsed_data() { addKindRows(); }
    // Some kinds are referenced by name rather than by code, and usageByName chooses which key the
    // holder rows carry. Each usage table gets one row, the delete is tried, and the row is
    // removed before the next table. Every table therefore shows on its own that it blocks the
    // delete.
    void deleteRefusedWhileUsed()
    {
        QFETCH(Engine, engine);
        QFETCH(QString, kind);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        const MasterKind &k = kindNamed(kind);
        QVERIFY(addMaster(dm, k, QStringLiteral("C1"), QStringLiteral("张三")));
        const QVariant key = k.usageByName ? QVariant(QStringLiteral("张三")) : QVariant(QStringLiteral("C1"));
        int serial = 0;
        for (const Holder &h : k.usage) {
            QVERIFY(holdIn(dm, h, key, ++serial));
            const Status s = Store::deleteRecord(dm, k, QStringLiteral("C1"));
            QVERIFY2(s.error() == k.inUseMessage, qPrintable(h.table + u'.' + h.column + u':' + s.error()));
            QVERIFY(exec(dm, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(h.table, h.column), {key}));
        }
        // The master row outlived every refused delete; once no holder remains, the delete
        // succeeds and the row is gone.
        QCOMPARE(count(dm, k.table, k.codeColumn, QStringLiteral("C1")), 1);
        QVERIFY(Store::deleteRecord(dm, k, QStringLiteral("C1")).ok());
        QCOMPARE(count(dm, k.table, k.codeColumn, QStringLiteral("C1")), 0);
    }

    void partnerWithAdvanceBalanceIsKept_data() { engineRows(); }
    // A partner whose YfMoney is 12.5 cannot be removed even with no documents; at 0 (YsMoney is
    // already 0) it can.
    void partnerWithAdvanceBalanceIsKept()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney) VALUES ('K1', 'a', 0, 12.5)")));
        QVERIFY(!PartnerService::remove(dm, QStringLiteral("K1")).ok());
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlCustom SET YfMoney=0")));
        QVERIFY(PartnerService::remove(dm, QStringLiteral("K1")).ok());
    }

    void warehouseAndBankDeletes_data() { engineRows(); }
    // The warehouse is inserted without becoming the default. The serial keeps counting into the
    // bank loop, so bill codes stay distinct across both holder lists.
    void warehouseAndBankDeletes()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        WarehouseRecord w{-1, QStringLiteral("主仓库"), QStringLiteral("甲"), QStringLiteral("乙")};
        const Result<int> wid = WarehouseService::insert(dm, w, false);
        QVERIFY2(wid.ok(), qPrintable(wid.error()));
        int serial = 0;
        for (const Holder &h : warehouseHolders()) {
            QVERIFY(holdIn(dm, h, *wid, ++serial));
            QVERIFY2(!WarehouseService::remove(dm, *wid).ok(), qPrintable(h.table + u'.' + h.column));
            QVERIFY(exec(dm, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(h.table, h.column), {*wid}));
        }
        QVERIFY(WarehouseService::remove(dm, *wid).ok());

        // A new bank account passes the Add check, and its balance is stored as 0, never NULL.
        BankRecord b{-1, QStringLiteral("基本户"), QStringLiteral("6222"), {}, {}, {}, {}};
        QVERIFY(BankService::check(dm, b, EditMode::Add).ok());
        const Result<int> bid = BankService::insert(dm, b);
        QVERIFY2(bid.ok(), qPrintable(bid.error()));
        QSqlQuery q = dm.query();
        QVERIFY(q.exec(QStringLiteral("SELECT BankMoney FROM ZlBank")) && q.next());
        QVERIFY(!q.value(0).isNull()); // 0, never NULL
        for (const Holder &h : bankHolders()) {
            QVERIFY(holdIn(dm, h, *bid, ++serial));
            QVERIFY2(!BankService::remove(dm, *bid).ok(), qPrintable(h.table));
            QVERIFY(exec(dm, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(h.table, h.column), {*bid}));
        }
        // A nonzero balance blocks the delete even when no holder row exists; back at 0 the delete
        // succeeds.
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlBank SET BankMoney=3")));
        QVERIFY(!BankService::remove(dm, *bid).ok());
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlBank SET BankMoney=0")));
        QVERIFY(BankService::remove(dm, *bid).ok());
    }

    // Renames keep warehouse names unique; the default warehouse follows.
    void warehouseRenameAndDefault_data() { engineRows(); }
    // Inserting with true makes this warehouse the default, and DefaultCK takes its name.
    void warehouseRenameAndDefault()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        WarehouseRecord a{-1, QStringLiteral("甲仓"), QStringLiteral("甲"), QStringLiteral("乙")};
        WarehouseRecord b{-1, QStringLiteral("乙仓"), QStringLiteral("甲"), QStringLiteral("乙")};
        const Result<int> ida = WarehouseService::insert(dm, a, true);
        QVERIFY(ida.ok());
        QCOMPARE(dm.settings().DefaultCK, QStringLiteral("甲仓"));
        QVERIFY(WarehouseService::insert(dm, b, false).ok());
        WarehouseRecord rename = a;
        rename.ID = *ida;
        rename.CKName = QStringLiteral("乙仓");
        // Renaming warehouse 甲仓 to the name of the other warehouse, 乙仓, is refused in Modify mode
        // with the duplicate-name message. A fresh name, 丙仓, passes.
        QCOMPARE(WarehouseService::check(dm, rename, EditMode::Modify).error->message,
                 QStringLiteral("系统已存在相同的仓库名称，请重新录入一个。"));
        rename.CKName = QStringLiteral("丙仓");
        QVERIFY(WarehouseService::check(dm, rename, EditMode::Modify).ok());
        // The update asks for no new default, yet DefaultCK follows the rename because the renamed
        // warehouse was the default. The new name reaches both the in-memory settings and
        // SysSet/DefaultCK in the settings file.
        QVERIFY(WarehouseService::update(dm, rename, false).ok());
        QCOMPARE(dm.settings().DefaultCK, QStringLiteral("丙仓"));
        QCOMPARE(IniFile(dm.appState().settingsFile()).readString(QStringLiteral("SysSet"), QStringLiteral("DefaultCK")),
                 QStringLiteral("丙仓"));
    }

    // Each case writes a workbook (.xlsx or .xls) of six goods and a row
    // without a code; a bad case spoils sheet row 5.
    void importAllOrNothing_data() { engineRows(); }
    // One account set serves every case: a class for the imported goods and an existing goods OLD
    // for the "existing" case. The operator name is expected in OperMan.
    void importAllOrNothing()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        const int classId = addClass(dm, QStringLiteral("ZlSpClass"));
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('OLD', '旧')")));
        dm.appState().OperatorName = QStringLiteral("测试员");
        QTemporaryDir dir;

        // format picks the writer, bad names the spoiled cell (null for a clean file), and
        // expected is a fragment the error must contain.
        struct Case { const char *format; const char *bad; const char *expected; };
        const QList<Case> cases = {
            {"xlsx", nullptr, nullptr},
            {"xls", nullptr, nullptr},
            {"xlsx", "name", "EXCEL文件中的商品名称字段为空"},
            {"xls", "name", "EXCEL文件中的商品名称字段为空"},
            {"xlsx", "repeat", "与第2行重复"},
            {"xlsx", "existing", "已经存在"},
            {"xls", "price", "“预设进价”不是数字"},
            {"xlsx", "long", "最多50个字符"},
            // A NaN or infinite cell is no number (never 0), and money
            // beyond the range both engines store exactly is refused.
            {"xls", "nan", "“预设进价”不是数字"},
            {"xls", "infinite", "“预设进价”不是数字"},
            {"xlsx", "beyond", "“预设进价”超出金额范围（±500,000,000,000）"},
            {"xls", "beyond text", "“预设进价”超出金额范围"},
        };
        // n numbers the files goods1.xlsx, goods2.xls, and so on, so each case writes its own
        // file.
        int n = 0;
        for (const Case &c : cases) {
            const QString format = QString::fromLatin1(c.format);
            const QString bad = c.bad ? QString::fromLatin1(c.bad) : QString();
            const QString label = format + u'/' + bad;
            // The header row is followed by goods G1 to G6. Goods i has price i*1.5 and a numeric
            // barcode 6900000000000+i, so G4 costs 6 and has barcode 6900000000004.
            Spreadsheet::SheetContent sheet{QStringLiteral("商品"),
                                            {{Cell::fromText(QStringLiteral("编码")), Cell::fromText(QStringLiteral("名称")),
                                              Cell::fromText(QStringLiteral("进价")), Cell::fromText(QStringLiteral("条码"))}}};
            for (int i = 1; i <= 6; ++i)
                sheet.rows.append({Cell::fromText(QStringLiteral("G%1").arg(i)), Cell::fromText(QStringLiteral("商品%1").arg(i)),
                                   Cell::fromNumber(i * 1.5), Cell::fromNumber(6900000000000.0 + i)});
            sheet.rows.append({Cell(), Cell::fromText(QStringLiteral("没有编码的行"))}); // skipped
            // Index 4 counts the header as index 0, so this is G4, sheet row 5. In the "repeat"
            // case it takes code G1, which sits at index 1, sheet row 2, hence "与第2行重复".
            Spreadsheet::Row &row = sheet.rows[4]; // sheet row 5
            if (bad == QLatin1String("name"))
                row[1] = Cell::fromText(QStringLiteral("  "));
            else if (bad == QLatin1String("repeat"))
                row[0] = Cell::fromText(QStringLiteral("G1"));
            else if (bad == QLatin1String("existing"))
                row[0] = Cell::fromText(QStringLiteral("OLD"));
            else if (bad == QLatin1String("price"))
                row[2] = Cell::fromText(QStringLiteral("十二"));
            else if (bad == QLatin1String("long"))
                row[1] = Cell::fromText(QString(51, u'长'));
            else if (bad == QLatin1String("nan"))
                row[2] = Cell::fromNumber(qQNaN());
            else if (bad == QLatin1String("infinite"))
                row[2] = Cell::fromNumber(-qInf());
            else if (bad == QLatin1String("beyond"))
                row[2] = Cell::fromNumber(1e15);
            else if (bad == QLatin1String("beyond text"))
                row[2] = Cell::fromText(QStringLiteral("600,000,000,000"));
            const QString path = dir.filePath(QStringLiteral("goods%1.").arg(++n) + format);
            // The file is written in the case's format and opened again from disk, so the import
            // reads exactly what the writer produced.
            const Status w = format == QLatin1String("xls") ? Spreadsheet::SheetWriter::writeXls(path, {sheet})
                                                            : Spreadsheet::SheetWriter::writeXlsx(path, {sheet});
            QVERIFY2(w.ok(), qPrintable(w.error()));
            const auto book = Spreadsheet::Workbook::open(path);
            QVERIFY2(book.ok(), qPrintable(book.error()));

            // sheetColumn maps each goods field to a zero-based sheet column.
            ImportChoice choice;
            choice.sheetColumn = {{QStringLiteral("SpCode"), 0}, {QStringLiteral("SpName"), 1},
                                  {QStringLiteral("SpPrice"), 2}, {QStringLiteral("SpSN"), 3}};
            choice.state = QStringLiteral("启用");
            // The required choices come first, in the dialog's order.
            QCOMPARE(MasterImport::checkChoice(goodsImport(), choice)->message,
                     QStringLiteral("请选择商品类别，如果没有商品类别请在商品资料中新增。"));
            // Only with the class set does the choice pass checkChoice, and the import runs.
            choice.classId = classId;
            const Result<ImportOutcome> r = MasterImport::run(dm, goodsImport(), **book, choice);
            // Six goods import and the row without a code is skipped, so the table holds 7 rows
            // with OLD. G4's numeric barcode reads back as plain digits, its price as 6, the class
            // and state as chosen, and OperMan as the operator. IMCode is filled (SP4 for 商品4) and
            // SpOutPrice is zero.
            if (bad.isEmpty()) {
                QVERIFY2(r.ok(), qPrintable(label + r.error()));
                QCOMPARE(r->imported, 6);
                QCOMPARE(r->skipped, 1);
                QCOMPARE(countAll(dm, QStringLiteral("ZlSpInfo")), 7);
                QSqlQuery q = dm.query();
                QVERIFY(q.exec(QStringLiteral("SELECT SpPrice, SpSN, SpState, ClassID, IMCode, SpOutPrice, OperMan"
                                              " FROM ZlSpInfo WHERE SpCode='G4'")));
                QVERIFY(q.next());
                QCOMPARE(Money::fromVariant(q.value(0)), Money::parse(u"6").value());
                QCOMPARE(q.value(1).toString(), QStringLiteral("6900000000004"));
                QCOMPARE(q.value(2).toString(), QStringLiteral("启用"));
                QCOMPARE(q.value(3).toInt(), classId);
                QCOMPARE(q.value(4).toString(), QStringLiteral("SP4"));
                QVERIFY(Money::fromVariant(q.value(5)).isZero());
                QCOMPARE(q.value(6).toString(), QStringLiteral("测试员"));
                // Removing the imported goods leaves only OLD, so the next case starts from one
                // row. The failure branch counts on that.
                QVERIFY(exec(dm, QStringLiteral("DELETE FROM ZlSpInfo WHERE SpCode<>'OLD'")));
            } else {
                // The error names sheet row 5 and the case's reason. The table still holds only
                // OLD, so rows 2 to 4, valid and read before row 5, were not kept either.
                QVERIFY2(!r.ok(), qPrintable(label));
                QVERIFY2(r.error().contains(QStringLiteral("EXCEL第5行")), qPrintable(label + r.error()));
                QVERIFY2(r.error().contains(QString::fromUtf8(c.expected)), qPrintable(label + r.error()));
                QCOMPARE(countAll(dm, QStringLiteral("ZlSpInfo")), 1);
            }
        }
    }

    // Partners and employees run through the same import.
    void importPartnersAndEmployees_data() { engineRows(); }
    // One workbook holds two sheets: partners on sheet 0, the default, and employees on sheet 1.
    void importPartnersAndEmployees()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.xlsx"));
        const QList<Spreadsheet::SheetContent> sheets = {
            {QStringLiteral("往来单位"),
             {{Cell::fromText("编码"), Cell::fromText("名称"), Cell::fromText("折扣")},
              {Cell::fromText("K1"), Cell::fromText("东方商贸"), Cell()},
              {Cell::fromText("K2"), Cell::fromText("西山工厂"), Cell::fromNumber(0.9)}}},
            {QStringLiteral("职员"),
             {{Cell::fromText("工号"), Cell::fromText("姓名"), Cell::fromText("入职")},
              {Cell::fromText("E1"), Cell::fromText("张三"), Cell::fromDate(QDateTime(QDate(2020, 5, 4), QTime(0, 0)))},
              {Cell::fromNumber(2), Cell::fromText("李四"), Cell::fromText("2021-6-7")}}}};
        QVERIFY(Spreadsheet::SheetWriter::writeXlsx(path, sheets).ok());
        const auto book = Spreadsheet::Workbook::open(path);
        QVERIFY(book.ok());

        ImportChoice p;
        // K1's discount cell is empty and K2's is 0.9. The CusPrice reads below show an empty cell
        // stored as 1.
        p.sheetColumn = {{QStringLiteral("CusCode"), 0}, {QStringLiteral("CusName"), 1}, {QStringLiteral("CusPrice"), 2}};
        p.classId = addClass(dm, QStringLiteral("ZlCustomClass"));
        p.state = QStringLiteral("启用");
        const auto rp = MasterImport::run(dm, partnerImport(), **book, p);
        QVERIFY2(rp.ok(), qPrintable(rp.error()));
        QCOMPARE(rp->imported, 2);
        // The picked text is "code)name", and an imported partner starts with zero receivable and
        // payable balances.
        const auto pick = Chooser::pickPartner(dm, QStringLiteral("K1"));
        QVERIFY(pick.ok());
        QCOMPARE(pick->text, QStringLiteral("K1)东方商贸"));
        QVERIFY(pick->ysMoney.isZero() && pick->yfMoney.isZero());
        QSqlQuery q = dm.query();
        // Ordered by code, K1 comes first with price 1 and K2 second with 0.9.
        QVERIFY(q.exec(QStringLiteral("SELECT CusPrice FROM ZlCustom ORDER BY CusCode")));
        QVERIFY(q.next());
        QCOMPARE(Money::fromVariant(q.value(0)), Money::fromInt(1)); // unmapped or empty: 1
        QVERIFY(q.next());
        QCOMPARE(Money::fromVariant(q.value(0)), Money::parse(u"0.9").value());

        ImportChoice e;
        e.sheet = 1;
        // E1's join date is a date cell and 李四's is the text "2021-6-7"; 李四's code is the number
        // 2.
        e.sheetColumn = {{QStringLiteral("EmpCode"), 0}, {QStringLiteral("EmpName"), 1}, {QStringLiteral("EmpInDate"), 2}};
        e.classId = addClass(dm, QStringLiteral("ZlEmployeeClass"));
        e.state = QStringLiteral("在职");
        // The sex choice is required for employees. It is checked before the run, and 女性 is
        // applied to every imported row.
        QCOMPARE(MasterImport::checkChoice(employeeImport(), e)->message, QStringLiteral("请选择性别对应的EXCEL列。"));
        e.sex = QStringLiteral("女性");
        const auto re = MasterImport::run(dm, employeeImport(), **book, e);
        QVERIFY2(re.ok(), qPrintable(re.error()));
        // The numeric code cell 2 is stored as the text "2", so the employee loads by that code.
        // The date text is parsed into a QDate.
        const auto emp = EmployeeService::load(dm, QStringLiteral("2"));
        QVERIFY2(emp.ok(), qPrintable(emp.error()));
        QCOMPARE(emp->EmpName, QStringLiteral("李四"));
        QCOMPARE(emp->EmpInDate, QDate(2021, 6, 7));
        QCOMPARE(emp->EmpSex, QStringLiteral("女性"));
        QCOMPARE(EmployeeService::load(dm, QStringLiteral("E1"))->EmpInDate, QDate(2020, 5, 4));
        // Each import leaves one log row with its count, under the sheet's name.
        const auto logged = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("ZlEmployee"), QStringLiteral("职员"));
        QVERIFY2(logged.ok(), qPrintable(logged.error()));
        // The history is looked up by table ZlEmployee and the sheet's name 职员, and exactly one 导入
        // row exists.
        QCOMPARE(logged->size(), 1);
        QCOMPARE(logged->at(0).action, QStringLiteral("导入"));
        QVERIFY2(logged->at(0).detail.contains(QStringLiteral("\"2\"")), qPrintable(logged->at(0).detail));
    }

    // One account set per engine; the cases run against it in turn.
    void goodsChooserSearch_data() { engineRows(); }
    // AutoSpCode 0 makes the inserts keep the given codes. Two classes let the class filter be
    // checked.
    void goodsChooserSearch()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        dm.settings().AutoSpCode = 0;
        const int cls = addClass(dm, QStringLiteral("ZlSpClass"));
        const int otherClass = addClass(dm, QStringLiteral("ZlSpClass"));
        // Each goods is checked in Add mode before the insert, the way the edit dialog saves, and
        // both steps must succeed. S00002 is saved disabled, so searches leave it out.
        auto add = [&](const char *code, const char *name, const char *kg, const char *sn, const char *state, int classId) {
            GoodsRecord r;
            r.SpCode = QString::fromUtf8(code);
            r.SpName = QString::fromUtf8(name);
            r.SpKg = QString::fromUtf8(kg);
            r.SpSN = QString::fromUtf8(sn);
            r.SpState = QString::fromUtf8(state);
            r.ClassID = classId;
            const CheckResult c = GoodsService::check(dm, r, EditMode::Add);
            const auto s = GoodsService::insert(dm, r);
            return c.ok() && s.ok();
        };
        QVERIFY(add("S00001", "红富士苹果", "大果", "6901234567890", "启用", cls));
        QVERIFY(add("S00002", "红富士苹果二号", "大果", "6901234567891", "停用", cls));
        QVERIFY(add("S00003", "梨_特价", "", "", "启用", otherClass));

        // key is the typed text, codes the expected list in code order, and classes an optional
        // class filter.
        struct Case { const char *key; QStringList codes; QList<int> classes = {}; };
        const QList<Case> cases = {
            {"S0000", {"S00001", "S00003"}},   // code prefix; S00002 is disabled
            {"s0000", {"S00001", "S00003"}},   // typed in lower case
            {"HFS", {"S00001"}},               // pinyin prefix
            {"hfs", {"S00001"}},
            {"苹果", {"S00001"}},              // a part of the name
            {"大果", {"S00001"}},              // a part of the model (规格型号)
            {"690123", {"S00001"}},            // barcode prefix
            {"4567", {"S00001"}},              // a longer key: barcodes anywhere too
            {"_", {"S00003"}},                 // wildcards are plain characters
            {"%", {}},
            {"", {"S00001", "S00003"}},        // nothing typed: everything in use
            {"", {"S00003"}, {otherClass}},    // a class
            {"S", {"S00001"}, {cls}},
        };
        for (const Case &c : cases) {
            // Every case runs against the same three goods; the failure message shows the key and
            // what was listed.
            const QStringList got = listedCodes(dm, Chooser::goods(dm.dialect(), QString::fromUtf8(c.key), c.classes));
            QVERIFY2(got == c.codes, qPrintable(QString::fromUtf8(c.key) + QStringLiteral(" -> ") + got.join(u',')));
        }

        // A clicked title: that column's order; a name that is not one of
        // the chooser's columns keeps the code order.
        struct Ordered { const char *key; const char *column; bool descending; QStringList codes; };
        // Sorting by name: 梨 sorts before 红, so S00003 comes first. "spname" in lower case still
        // finds the column. Text that is not a column name, SQL included, leaves the code order,
        // and ZlSpInfo is still there for the later searches.
        const QList<Ordered> orders = {
            {"", "SpName", false, {"S00003", "S00001"}},  // 梨 before 红 by code point
            {"", "spname", true, {"S00001", "S00003"}},
            {"S", "SpName", false, {"S00003", "S00001"}},
            {"苹果", "SpName", false, {"S00001"}},
            {"", "SpName; DROP TABLE ZlSpInfo", false, {"S00001", "S00003"}},
        };
        for (const Ordered &o : orders) {
            const QStringList got = listedCodes(dm, Chooser::goods(dm.dialect(), QString::fromUtf8(o.key)),
                                                QString::fromUtf8(o.column),
                                                o.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            QVERIFY2(got == o.codes, qPrintable(QString::fromUtf8(o.column) + QStringLiteral(" -> ") + got.join(u',')));
        }

        // Scrolling through the matches of one key found by different
        // columns (barcode, pinyin code, name), a few and then thousands of
        // pinyin matches: the windows the list reads as it is scrolled miss
        // none.
        QStringList expected;
        // Row i gets code P plus five digits and matches "ZQ" through one column picked by i % 3.
        // At 2 the name holds ZQ, at 1 the barcode, at 0 the pinyin code. For example, i=5 is
        // named 货ZQ5 with pinyin H, and i=4 has barcode ZQ4. From row 31 on every pinyin code is
        // ZQH<i>, giving thousands of pinyin matches. The codes are zero-padded and added in
        // order, so expected stays in code order.
        auto addMatching = [&](int from, int to) {
            Transaction tx(dm.ADOCon(), dm.dialect());
            for (int i = from; i <= to; ++i) {
                const QString code = QStringLiteral("P%1").arg(i, 5, 10, QChar(u'0'));
                const int how = i % 3;
                if (!exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN, IMCode, SpState, ClassID) "
                                             "VALUES (?, ?, ?, ?, '启用', ?)"),
                          {code, how == 2 ? QStringLiteral("货ZQ%1").arg(i) : QStringLiteral("货%1").arg(i),
                           how == 1 ? QStringLiteral("ZQ%1").arg(i) : QString(),
                           how == 0 || i > 30 ? QStringLiteral("ZQH%1").arg(i) : QStringLiteral("H"), cls}))
                    return false;
                expected.append(code);
            }
            return tx.commit().ok();
        };
        // The first 30 rows are read in windows of 16, two windows. Then rows up to 2600 are added
        // and read in windows of 250. expected keeps growing, so the second check wants all 2600 P
        // codes.
        for (const auto &[from, to, window] : {std::tuple{1, 30, 16}, std::tuple{31, 2600, 250}}) {
            QVERIFY(addMatching(from, to));
            QCOMPARE(listedCodes(dm, Chooser::goods(dm.dialect(), QStringLiteral("ZQ")), {}, Qt::AscendingOrder, window),
                     expected);
        }
    }

    // Codes, barcodes and pinyin codes in upper, lower and mixed case,
    // typed in another case, on both engines; the searches from the start
    // still read the indexes (on UPPER(column) for codes and barcodes).
    void choosersIgnoreLetterCase_data() { engineRows(); }
    // Codes, barcodes and pinyin codes are stored in upper, lower and mixed case across goods,
    // partners and employees. None contains "_", so the "_" search must list nothing.
    void choosersIgnoreLetterCase()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpKg, SpSN, IMCode, SpState) VALUES"
                                        " ('S00001', '农夫山泉', '550ML', '6901aBc', 'NFSQ', '启用'),"
                                        " ('ab001', '矿泉水', '', 'xy-77', 'KQS', '启用'),"
                                        " ('Mx002', '可乐', '', 'Qr88', 'KL', '启用')")));
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusState, IMCode) VALUES"
                                        " ('k00007', '某公司', '启用', 'MGS'), ('Kz008', '另一家', '启用', 'LYJ')")));
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES"
                                        " ('eM9', '张三', '在职', 'ZS')")));
        struct Case { const char *kind, *key; QStringList codes; };
        const QList<Case> cases = {
            {"goods", "s0000", {"S00001"}},  // code upper, typed lower
            {"goods", "AB", {"ab001"}},      // code lower, typed upper
            {"goods", "mX", {"Mx002"}},      // code mixed
            {"goods", "nf", {"S00001"}},     // pinyin
            {"goods", "Kq", {"ab001"}},
            {"goods", "6901ABC", {"S00001"}}, // barcode mixed
            {"goods", "XY-7", {"ab001"}},
            {"goods", "qr8", {"Mx002"}},
            {"goods", "_", {}},
            {"partners", "K00", {"k00007"}},
            {"partners", "kZ", {"Kz008"}},
            {"partners", "mgs", {"k00007"}},
            {"employees", "em", {"eM9"}},
        };
        for (const Case &c : cases) {
            const QString kind = QString::fromLatin1(c.kind);
            const QString key = QString::fromUtf8(c.key);
            // The employee chooser is searched in its 工号 mode, matching by code.
            const ChooserList list = kind == u"goods"      ? Chooser::goods(dm.dialect(), key)
                                     : kind == u"partners" ? Chooser::partners(dm.dialect(), key)
                                                           : Chooser::employees(dm.dialect(), QStringLiteral("工号"), key);
            const QStringList got = listedCodes(dm, list);
            QVERIFY2(got == c.codes, qPrintable(kind + u' ' + QString::fromUtf8(c.key) + QStringLiteral(" -> ") + got.join(u',')));
        }

        // Many matches: the first window found walking in code order, in any
        // case too; wildcards of either form are plain characters.
        {
            // 2100 goods zq00001 to zq02100 go in within one transaction, enough that a first
            // window of matches is a small part of them.
            Transaction tx(dm.ADOCon(), dm.dialect());
            for (int i = 1; i <= 2100; ++i)
                QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpState) VALUES (?, '货', '启用')"),
                             {QStringLiteral("zq%1").arg(i, 5, 10, QChar(u'0'))}));
            QVERIFY(tx.commit().ok());
        }
        // "ZQ0" and "zQ0" are prefixes in another case and must give the first three codes. The
        // forms with *, ? and [..] are taken literally and match nothing. The limit of 3 reads
        // only the start of the first window.
        for (const char *key : {"ZQ0", "zQ0", "zq*", "Zq?", "[zZ]q"}) {
            const QStringList got =
                listedCodes(dm, Chooser::goods(dm.dialect(), QString::fromLatin1(key)), {}, Qt::AscendingOrder, 256, 3);
            const QStringList want = QByteArray(key).startsWith("ZQ") || QByteArray(key).startsWith("zQ")
                                         ? QStringList{QStringLiteral("zq00001"), QStringLiteral("zq00002"), QStringLiteral("zq00003")}
                                         : QStringList{};
            QVERIFY2(got == want, qPrintable(QString::fromLatin1(key) + QStringLiteral(" -> ") + got.join(u',')));
        }

        // On SQLite a window is read walking the code index in code order
        // (it stops once the window is full): never every match sorted. On
        // PostgreSQL the searches from the start can read an index (planned
        // with the value written in, as a fresh statement is; EXPLAIN cannot
        // be prepared there).
        QSqlQuery q = dm.query();
        QStringList probes;
        if (engine == Engine::SQLite) {
            // The window SQL the model would run for key "ab" in classes 1 and 2 is built the same
            // way and run under EXPLAIN QUERY PLAN with its binds. Column 3 holds each plan line's
            // text.
            const ChooserList list = Chooser::goods(dm.dialect(), QStringLiteral("ab"), {1, 2});
            ListColumns columns;
            for (const QString &c : list.columns)
                columns.append(col(c, c));
            ListQuery query(list.source, columns, dm.dialect());
            query.setFilter(list.filter);
            const SqlStatement window = query.window(0, 256);
            QVERIFY(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + window.sql));
            for (const QVariant &v : window.binds)
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            QString plan;
            while (q.next())
                plan += q.value(3).toString() + u'\n';
            // The plan must walk an index of ZlSpInfo and build no temporary B-tree, meaning no
            // separate sort of all matches.
            QVERIFY2(plan.contains(QRegularExpression(QStringLiteral("(SCAN|SEARCH) ZlSpInfo USING (COVERING )?INDEX"))),
                     qPrintable(plan));
            QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(plan));
        } else {
            // With fresh statistics and sequential scans turned off for this connection,
            // PostgreSQL shows whether an index can serve each search. Each probe carries its
            // pattern as a literal because it is not prepared.
            QVERIFY(q.exec(QStringLiteral("ANALYZE ZlSpInfo")));
            QVERIFY(q.exec(QStringLiteral("SET enable_seqscan = off")));
            for (const QString &c : {QStringLiteral("UPPER(SpCode)"), QStringLiteral("UPPER(SpSN)"), QStringLiteral("IMCode")})
                probes.append(QStringLiteral("EXPLAIN SELECT 1 FROM ZlSpInfo WHERE %1 LIKE %2 ESCAPE '\\'")
                                  .arg(c, c == u"IMCode" ? QStringLiteral("'AB%'") : QStringLiteral("UPPER('ab%')")));
        }
        // Each probe's plan lines are joined, and the plan must contain the engine's sign of an
        // index search.
        for (const QString &sql : probes) {
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + u' ' + sql));
            QString plan;
            while (q.next())
                plan += q.value(engine == Engine::SQLite ? 3 : 0).toString() + u'\n';
            const QRegularExpression searched(engine == Engine::SQLite ? QStringLiteral("^SEARCH ZlSpInfo USING")
                                                                       : QStringLiteral("Index Cond"),
                                              QRegularExpression::MultilineOption);
            QVERIFY2(plan.contains(searched), qPrintable(sql + u'\n' + plan));
        }
    }

    // A new account set is ready for the first document: a default
    // warehouse (named by the first run's settings) with a keeper and a
    // contact who is an employee, units, settlement types, a top class for
    // goods, partners and employees, and a cash account; each row passes
    // the checks of its edit dialog.
    void newAccountSetIsReadyToWork_data() { engineRows(); }
    // Each row passes the checks its edit dialog runs, read back from the new account set with
    // nothing added.
    void newAccountSetIsReadyToWork()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        // Reads the first column of each row, trimmed. A failing query yields its error text as
        // the only item, so the comparison fails and shows it.
        auto column = [&](const QString &sql) {
            QStringList out;
            QSqlQuery q = dm.query();
            if (!q.exec(sql))
                return QStringList{q.lastError().text()};
            while (q.next())
                out.append(q.value(0).toString().trimmed());
            return out;
        };
        // Units and settlement types are compared as read, in a fixed order and number. Each of
        // the three class tables holds a single row with ParentID 0.
        QCOMPARE(column(QStringLiteral("SELECT DWName FROM ZlDW")),
                 QStringLiteral("个 件 箱 盒 包 袋 瓶 支 台 套 千克 米").split(u' '));
        QCOMPARE(column(QStringLiteral("SELECT MoneyType FROM ZlMoneyType")),
                 QStringLiteral("现金 银行转账 微信 支付宝 月结").split(u' '));
        for (const QString &table : {QStringLiteral("ZlSpClass"), QStringLiteral("ZlCustomClass"), QStringLiteral("ZlEmployeeClass")})
            QCOMPARE(column(QStringLiteral("SELECT ParentID FROM %1").arg(table)), QStringList{QStringLiteral("0")});

        // The first run's settings (the fixture's) name the warehouse.
        const auto warehouse = dm.GetDefaultCK();
        QVERIFY2(warehouse.ok(), qPrintable(warehouse.error()));
        const QStringList ids = column(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE CKName='主仓库'"));
        QCOMPARE(ids.size(), 1);
        QCOMPARE(*warehouse, ids.first() + QStringLiteral(")主仓库"));

        QSqlQuery q = dm.query();
        QVERIFY(q.exec(QStringLiteral("SELECT ID, CKName, CKMan, CKLinkMan FROM ZlCKInfo")));
        QVERIFY(q.next());
        WarehouseRecord ck;
        ck.ID = q.value(0).toInt();
        ck.CKName = q.value(1).toString(), ck.CKMan = q.value(2).toString(), ck.CKLinkMan = q.value(3).toString();
        // The stored warehouse passes the Modify check, including its keeper and contact.
        QVERIFY(WarehouseService::check(dm, ck, EditMode::Modify).ok());
        // The keeper and the contact are an employee, who passes the employee checks.
        QCOMPARE(column(QStringLiteral("SELECT EmpName FROM ZlEmployee")), QStringList{ck.CKMan});
        QCOMPARE(ck.CKLinkMan, ck.CKMan);
        const QString empCode = column(QStringLiteral("SELECT EmpCode FROM ZlEmployee")).value(0);
        auto employee = EmployeeService::load(dm, empCode);
        QVERIFY2(employee.ok(), qPrintable(employee.error()));
        EmployeeRecord keeper = *employee;
        const CheckResult empCheck = EmployeeService::check(dm, keeper, EditMode::Modify);
        QVERIFY2(empCheck.ok(), qPrintable(empCheck.error ? empCheck.error->message : QString()));
        // With E00001 taken by that employee, the next automatic code is E00002.
        QCOMPARE(*EmployeeService::nextCode(dm), QStringLiteral("E00002"));

        QVERIFY(q.exec(QStringLiteral("SELECT iID, BankCode, BankName, BankInitMoney, BankMoney FROM ZlBank")));
        QVERIFY(q.next());
        BankRecord bank;
        bank.iID = q.value(0).toInt();
        bank.BankCode = q.value(1).toString(), bank.BankName = q.value(2).toString();
        // The single bank row, the cash account, starts at a zero balance and passes its Modify
        // check; no second row exists.
        QCOMPARE(bank.BankName, QStringLiteral("现金"));
        QCOMPARE(Money::fromVariant(q.value(4)), Money());
        QVERIFY(BankService::check(dm, bank, EditMode::Modify).ok());
        QVERIFY(!q.next());
    }

    void partnerAndEmployeeChoosers_data() { engineRows(); }
    // The disabled partner K00004 shares the contact, the area code and the word 公司 with K00003.
    // Every search still lists only K00003, so disabled partners are left out.
    void partnerAndEmployeeChoosers()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, CusMan, CusPhone, CusState, IMCode, YsMoney, YfMoney)"
                                        " VALUES ('K00003', '某公司', '王五', '0571-888', '启用', 'MGS', 100.5, 2),"
                                        " ('K00004', '停用公司', '王五', '0571-999', '停用', 'TYGS', 0, 0)")));
        const QList<std::pair<QString, QStringList>> cases = {
            {QStringLiteral("K0000"), {QStringLiteral("K00003")}},
            {QStringLiteral("mg"), {QStringLiteral("K00003")}},
            {QStringLiteral("公司"), {QStringLiteral("K00003")}},
            {QStringLiteral("王五"), {QStringLiteral("K00003")}},
            {QStringLiteral("0571"), {QStringLiteral("K00003")}},
            {QStringLiteral("888"), {QStringLiteral("K00003")}}, // telephones anywhere
        };
        for (const auto &[key, codes] : cases) {
            const QStringList got = listedCodes(dm, Chooser::partners(dm.dialect(), key));
            QVERIFY2(got == codes, qPrintable(key + u':' + got.join(u',')));
        }
        // pickPartner returns the "code)name" text and both balances as stored: 100.5 receivable
        // and 2 payable.
        const auto pick = Chooser::pickPartner(dm, QStringLiteral("K00003"));
        QVERIFY(pick.ok());
        QCOMPARE(pick->text, QStringLiteral("K00003)某公司"));
        QCOMPARE(pick->ysMoney, Money::parse(u"100.5").value());
        QCOMPARE(pick->yfMoney, Money::fromInt(2));

        // Both employees share the pinyin code ZS, but only E1 is 在职, so only E1 is listed by
        // pinyin and by a part of the name.
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpState, IMCode) VALUES"
                                        " ('E1', '张三', '在职', 'ZS'), ('E2', '张四', '离职', 'ZS')")));
        QCOMPARE(listedCodes(dm, Chooser::employees(dm.dialect(), QStringLiteral("拼音简码"), QStringLiteral("zs"))),
                 QStringList{QStringLiteral("E1")});
        QCOMPARE(*Chooser::pickEmployee(dm, QStringLiteral("E1")), QStringLiteral("张三"));
        QCOMPARE(listedCodes(dm, Chooser::employees(dm.dialect(), QStringLiteral("姓名"), QStringLiteral("三"))),
                 QStringList{QStringLiteral("E1")});
    }

    // Renaming an employee leaves the documents as they were saved; the
    // default handler is written only after a successful save and follows a
    // rename.
    void employeeRenameAndDefault_data() { engineRows(); }
    // AutoEmpCode 1 lets insert assign the code. The Add check fills the pinyin code, ZS for 张三.
    void employeeRenameAndDefault()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        dm.settings().AutoEmpCode = 1;
        EmployeeRecord r;
        r.EmpName = QStringLiteral("张三");
        r.ClassID = addClass(dm, QStringLiteral("ZlEmployeeClass"));
        QVERIFY(EmployeeService::check(dm, r, EditMode::Add).ok());
        QCOMPARE(r.IMCode, QStringLiteral("ZS"));
        // Inserting with true makes the new employee the default handler, stored by name in
        // DefaultEmp.
        const auto code = EmployeeService::insert(dm, r, true);
        QVERIFY2(code.ok(), qPrintable(code.error()));
        QCOMPARE(*code, QStringLiteral("E00002")); // after the set's own E00001
        QCOMPARE(dm.settings().DefaultEmp, QStringLiteral("张三"));
        int serial = 0;
        // Each document column that records a handler by name gets a row holding 张三.
        for (const Holder &h : employeeNameHolders())
            QVERIFY(holdIn(dm, h, QStringLiteral("张三"), ++serial));

        // A failing save writes no default.
        EmployeeRecord ghost = r;
        ghost.EmpCode = QStringLiteral("NOSUCH");
        ghost.EmpName = QStringLiteral("王五");
        // Updating a code that does not exist fails, and DefaultEmp keeps 张三 though the record
        // asked to become the default as 王五.
        QVERIFY(!EmployeeService::update(dm, ghost, true).ok());
        QCOMPARE(dm.settings().DefaultEmp, QStringLiteral("张三"));

        // A rename leaves the documents with the name they were saved with.
        EmployeeRecord renamed = r;
        renamed.EmpCode = *code;
        renamed.EmpName = QStringLiteral("张叁");
        // The rename is saved without asking to become the default. DefaultEmp still moves to 张叁,
        // because it held the old name. The documents keep 张三, and none gains 张叁.
        const Status s = EmployeeService::update(dm, renamed, false);
        QVERIFY2(s.ok(), qPrintable(s.error()));
        QCOMPARE(EmployeeService::load(dm, *code)->EmpName, QStringLiteral("张叁"));
        for (const Holder &h : employeeNameHolders()) {
            QVERIFY2(count(dm, h.table, h.column, QStringLiteral("张三")) == 1, qPrintable(h.table + u'.' + h.column));
            QVERIFY2(count(dm, h.table, h.column, QStringLiteral("张叁")) == 0, qPrintable(h.table + u'.' + h.column));
        }
        QCOMPARE(dm.settings().DefaultEmp, QStringLiteral("张叁"));
        QCOMPARE(IniFile(dm.appState().settingsFile()).readString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp")),
                 QStringLiteral("张叁"));
        // The delete check looks for the current name, which no document holds.
        QVERIFY(EmployeeService::remove(dm, *code).ok());
    }

    void goodsChecksAndAutoCodes_data() { engineRows(); }
    // With S00007 present, the next automatic code is S00008; X99999 does not change that.
    void goodsChecksAndAutoCodes()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        dm.settings().AutoSpCode = 1;
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpSN) VALUES ('S00007', 'a', '123'), ('X99999', 'b', '')")));
        QCOMPARE(*GoodsService::nextCode(dm), QStringLiteral("S00008"));

        GoodsRecord r;
        // The check reports one problem at a time: first the empty name, then the class field,
        // then the price field, each once the one before is fixed.
        QCOMPARE(GoodsService::check(dm, r, EditMode::Add).error->message, QStringLiteral("商品名称不能为空。"));
        r.SpName = QStringLiteral(" 苹果 ");
        QCOMPARE(GoodsService::check(dm, r, EditMode::Add).error->field, QStringLiteral("edtClass"));
        r.ClassID = addClass(dm, QStringLiteral("ZlSpClass"));
        r.SpPrice = QStringLiteral("1.2.3");
        QCOMPARE(GoodsService::check(dm, r, EditMode::Add).error->field, QStringLiteral("edtPrices"));
        r.SpPrice.clear();
        r.SpSN = QStringLiteral("123");
        r.SpState = QStringLiteral("停用");
        // The check passes but asks two questions, and it normalises the record: the empty price
        // becomes "0" and the name is trimmed.
        const CheckResult c = GoodsService::check(dm, r, EditMode::Add);
        QVERIFY(c.ok());
        QCOMPARE(c.questions.size(), 2); // the barcode repeats, and the goods is disabled
        QCOMPARE(r.SpPrice, QStringLiteral("0"));
        QCOMPARE(r.SpName, QStringLiteral("苹果"));
        // Another workstation takes S00008 meanwhile: the code is taken again at saving.
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('S00008', 'c')")));
        // The code is taken again when the insert runs: S00008 is now used, so the goods gets
        // S00009 and pinyin code PG.
        const auto code = GoodsService::insert(dm, r);
        QVERIFY2(code.ok(), qPrintable(code.error()));
        QCOMPARE(*code, QStringLiteral("S00009"));
        const auto back = GoodsService::load(dm, *code);
        QCOMPARE(back->IMCode, QStringLiteral("PG"));
        // "生成拼音简码" recomputes the codes of the rows listed.
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlSpInfo SET IMCode=''")));
        // Only the listed codes are recomputed: S00009 gets PG again and S00007, named "a", gets
        // A. X99999 is not listed, so it keeps the empty code.
        QVERIFY(Store::regenerateIMCodes(dm, goodsKind(), {*code, QStringLiteral("S00007")}).ok());
        QCOMPARE(GoodsService::load(dm, *code)->IMCode, QStringLiteral("PG"));
        QCOMPARE(GoodsService::load(dm, QStringLiteral("S00007"))->IMCode, QStringLiteral("A"));
        QCOMPARE(GoodsService::load(dm, QStringLiteral("X99999"))->IMCode, QString());

        dm.settings().AutoSpCode = 0;
        GoodsRecord dup = r;
        dup.SpCode = QStringLiteral("S00007");
        // An existing code is refused when adding but accepted when modifying, since the record
        // then keeps its own code. The 51-character name is refused in Modify mode too.
        QCOMPARE(GoodsService::check(dm, dup, EditMode::Add).error->message,
                 QStringLiteral("注：商品编码具有唯一性，不能重复。系统已存在了相同的商品资料编码，重新录入。"));
        QVERIFY(GoodsService::check(dm, dup, EditMode::Modify).ok());
        dup.SpName = QString(51, u'名');
        QCOMPARE(GoodsService::check(dm, dup, EditMode::Modify).error->message, QStringLiteral("商品名称最多50个字符。"));
        // The automatic code refuses a hand-typed code after the prefix.
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName) VALUES ('SABCDE', 'x')")));
        // A hand-typed code after the S prefix that is not a number makes nextCode fail instead of
        // skipping it.
        QVERIFY(!GoodsService::nextCode(dm).ok());
    }

    void imCodesOfTheListCondition_data() { engineRows(); }
    // Only G1 and G3 are in class 1, so the count is 2. G3's name ' 梨子' has a leading space and
    // its OLD code is replaced by LZ. G2 keeps the empty code.
    void imCodesOfTheListCondition()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, IMCode) VALUES"
                                        " ('G1', '苹果', 1, ''), ('G2', '香蕉', 2, ''), ('G3', ' 梨子', 1, 'OLD')")));
        const Result<int> n = Store::regenerateIMCodes(dm, goodsKind(), SqlCondition::text(QStringLiteral("ClassID=?"), {1}));
        QVERIFY2(n.ok(), qPrintable(n.error()));
        QCOMPARE(*n, 2);
        QCOMPARE(count(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode"), QStringLiteral("PG")), 1);
        QCOMPARE(count(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode"), QStringLiteral("LZ")), 1);
        QCOMPARE(count(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode"), QStringLiteral("")), 1); // G2 untouched

        // More rows than one window: every matching row, none of the others.
        QStringList rows;
        // The 1001 rows B0000 to B1000 in class 3 are more than one window. Clearing the G rows
        // afterwards shows the SpName condition touches none of them.
        for (int i = 0; i < 1001; ++i)
            rows.append(QStringLiteral("('B%1', '桃', 3, '')").arg(i, 4, 10, QLatin1Char('0')));
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, ClassID, IMCode) VALUES ") + rows.join(u',')));
        QVERIFY(exec(dm, QStringLiteral("UPDATE ZlSpInfo SET IMCode='' WHERE ClassID<3")));
        const auto all = Store::regenerateIMCodes(dm, goodsKind(), SqlCondition::text(QStringLiteral("SpName=?"), {QStringLiteral("桃")}));
        QVERIFY2(all.ok(), qPrintable(all.error()));
        // All 1001 peach rows get T and the three G rows stay empty. With an empty condition every
        // row of the table, 1004, is recomputed.
        QCOMPARE(*all, 1001);
        QCOMPARE(count(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode"), QStringLiteral("T")), 1001);
        QCOMPARE(count(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode"), QStringLiteral("")), 3);
        // No condition: the whole table.
        QCOMPARE(*Store::regenerateIMCodes(dm, goodsKind(), SqlCondition{}), 1004);
        QCOMPARE(count(dm, QStringLiteral("ZlSpInfo"), QStringLiteral("IMCode"), QStringLiteral("")), 0);
    }

    void stockOfOneWarehouse_data() { engineRows(); }
    void stockOfOneWarehouse()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        // S1 is in warehouse 1 with 3.25 and S2 in warehouse 2 with -4. Quantities are written
        // through Money so both engines store the exact values.
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney) VALUES (1, 'S1', ?, 0), (2, 'S2', ?, 0)"),
                     {Money::fromString(u"3.25").toVariant(), Money::fromInt(-4).toVariant()}));
        const auto one = Store::stockQuantity(dm, 1, QStringLiteral("S1"));
        QVERIFY(one.ok() && one->has_value());
        QCOMPARE(**one, Money::fromString(u"3.25"));
        // "S2 " with a trailing space still finds the row, so the code is trimmed. A negative
        // quantity comes back as is.
        QCOMPARE(**Store::stockQuantity(dm, 2, QStringLiteral("S2 ")), Money::fromInt(-4));
        // A row of another warehouse, or a code made of quote and comment text, gives an empty
        // optional, not an error.
        QVERIFY(!Store::stockQuantity(dm, 2, QStringLiteral("S1"))->has_value()); // another warehouse's row
        QVERIFY(!Store::stockQuantity(dm, 1, QStringLiteral("' OR 1=1 --"))->has_value());
    }

    void feeNames_data() { engineRows(); }
    void feeNames()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        // A new account set has no fee names. Names come back in insertion order, and a row
        // without a name shows as an empty string.
        QCOMPARE(FeeService::names(dm)->size(), 0);
        QVERIFY(FeeService::insert(dm, QStringLiteral("运费")).ok());
        QVERIFY(FeeService::insert(dm, QStringLiteral("房租")).ok());
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlFeeClass (OperMan) VALUES ('x')"))); // no name
        QCOMPARE(*FeeService::names(dm), (QStringList{QStringLiteral("运费"), QStringLiteral("房租"), QString()}));
    }

    void dictionaries_data() { engineRows(); }
    void dictionaries()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        // Dictionary kind 1: " 红 " is refused as a repeat of 红, so names are trimmed before the
        // check. Renaming 蓝 to 红 is accepted and still leaves two names. Kind 9 is refused.
        QVERIFY(Dictionary::add(dm, 1, QStringLiteral("红")).ok());
        QCOMPARE(Dictionary::add(dm, 1, QStringLiteral(" 红 ")).error(), QStringLiteral("已存在该名称，请重新输入。"));
        QVERIFY(Dictionary::add(dm, 1, QStringLiteral("蓝")).ok());
        QVERIFY(Dictionary::rename(dm, 1, QStringLiteral("蓝"), QStringLiteral("红")).ok()); // accepted
        QCOMPARE(Dictionary::names(dm, 1)->size(), 2);
        QVERIFY(!Dictionary::add(dm, 9, QStringLiteral("x")).ok());
    }

    // A failed import says why: a broken unique key is the duplicate-code
    // message, any other failure its own text (even one that happens to
    // contain "主" or "unique").
    void importNamesTheRealFailure_data()
    {
        // Two rows per engine: a unique-index failure and another failure.
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("unique");
        for (const auto &[name, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}}) {
            QTest::addRow("%s, a unique index", name) << engine << true;
            QTest::addRow("%s, another failure", name) << engine << false;
        }
    }
    void importNamesTheRealFailure()
    {
        QFETCH(Engine, engine);
        QFETCH(bool, unique);
        QH_OPEN_ACCOUNT_SET(db, engine);
        Tdm &dm = db.dm();
        const bool pg = engine == Engine::PostgreSQL;
        // Runs DDL unprepared and reports success only when the query left no error.
        auto ddl = [&dm](const QString &sql) { // not prepared: PostgreSQL prepares no DDL
            QSqlQuery q = dm.query();
            if (!q.exec(sql))
                qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return q.lastError().type() == QSqlError::NoError;
        };
        // The unique index on CusName makes the second row, named like the first, fail. Otherwise
        // a trigger rejects every insert with a message that contains both 主 and "unique".
        if (unique) {
            QVERIFY(ddl(QStringLiteral("CREATE UNIQUE INDEX qh_test_names ON ZlCustom (CusName)")));
        } else if (pg) {
            QVERIFY(ddl(QStringLiteral("CREATE FUNCTION qh_test_full() RETURNS trigger AS $$ BEGIN"
                                       " RAISE EXCEPTION '主机磁盘已满 (unique)'; END $$ LANGUAGE plpgsql")));
            QVERIFY(ddl(QStringLiteral("CREATE TRIGGER qh_test_full BEFORE INSERT ON ZlCustom"
                                       " FOR EACH ROW EXECUTE FUNCTION qh_test_full()")));
        } else {
            QVERIFY(ddl(QStringLiteral("CREATE TRIGGER qh_test_full BEFORE INSERT ON ZlCustom"
                                       " BEGIN SELECT RAISE(ABORT, '主机磁盘已满 (unique)'); END")));
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.xlsx"));
        QVERIFY(Spreadsheet::SheetWriter::writeXlsx(
                    path, {{QStringLiteral("表"),
                            {{Cell::fromText("编码"), Cell::fromText("名称")},
                             {Cell::fromText("K1"), Cell::fromText("同名商行")},
                             {Cell::fromText("K2"), Cell::fromText("同名商行")}}}})
                    .ok());
        const auto book = Spreadsheet::Workbook::open(path);
        QVERIFY(book.ok());
        ImportChoice p;
        p.sheetColumn = {{QStringLiteral("CusCode"), 0}, {QStringLiteral("CusName"), 1}};
        p.classId = addClass(dm, QStringLiteral("ZlCustomClass"));
        p.state = QStringLiteral("启用");
        // Both rows share the name 同名商行, so with the unique index K2 breaks it after K1 went in.
        const auto r = MasterImport::run(dm, partnerImport(), **book, p);
        QVERIFY(!r.ok());
        const ImportSpec &spec = partnerImport();
        // A unique failure gives exactly the prefix plus the duplicate message. Any other failure
        // keeps its own text after the prefix.
        if (unique) {
            QCOMPARE(r.error(), spec.failurePrefix + spec.duplicateMessage);
        } else {
            QVERIFY2(r.error().startsWith(spec.failurePrefix), qPrintable(r.error()));
            QVERIFY2(r.error().contains(QStringLiteral("主机磁盘已满")), qPrintable(r.error()));
        }
        // No 同名商行 row remains. In the unique case K1 had been written before K2 failed, so the
        // import was undone as a whole.
        QCOMPARE(count(dm, QStringLiteral("ZlCustom"), QStringLiteral("CusName"), QStringLiteral("同名商行")), 0);
    }
};

// Runs the test class without a GUI application. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstMasterData)
#include "tst_masterdata.moc"
