// The initialization on a small generated account set of each engine: each
// set of ticked tables either empties them (lines and journal too) with the
// balances rebuilt so that the integrity check still passes, or is refused
// naming the tables to tick too and changes nothing; a failure half-way
// leaves everything as it was; nobody but admin may.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "domain/admin/SystemInit.h"
#include "domain/demo/DemoGenerator.h"
#include "domain/integrity/IntegrityCheck.h"
#include "domain/oplog/OperLog.h"

#include <QTest>

using TestDatabases::Engine;

// Each slot opens its account set with QH_OPEN_ACCOUNT_SET; the slots that expect clearing to go
// through set the operator code to admin before calling SystemInit::clear.
class TestSystemInit : public QObject
{
    Q_OBJECT

private slots:
    // Builds one row for each pair of engine and tick case, so every case runs on every engine
    // that TestDatabases::allEngines returns.
    void tickSets_data();
    void tickSets();
    // One row per engine, taken from TestDatabases::engineRows.
    void failureChangesNothing_data() { TestDatabases::engineRows(); }
    void failureChangesNothing();
    void costsSetByHandOnOtherGoodsStay();
    void onlyAdmin();
};

namespace {

// A fixed document count, seed and end date give every slot the same generation options. A failure
// is printed with qWarning, so the QVERIFY in the caller fails with the reason in the log.
bool generate(Tdm &dm)
{
    Demo::Options options;
    options.documents = 80;
    options.seed = 7;
    options.endDate = QDate(2025, 6, 30);
    auto generated = Demo::generate(dm, options);
    if (!generated)
        qWarning("%s", qPrintable(generated.error()));
    return generated.ok();
}

// Row counts of every table of the list and of the lines tables.
QMap<QString, int> counts(Tdm &dm)
{
    QMap<QString, int> out;
    for (const SystemInit::Table &t : SystemInit::tables()) {
        out[t.table] = TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table));
        // Only a non-negative count is stored, so a table whose _2 query fails gets no lines key,
        // and later lookups of that key fall back to their default.
        const int lines = TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM %1_2").arg(t.table));
        if (lines >= 0)
            out[t.table + QStringLiteral("_2")] = lines;
    }
    // The journal is counted under its own key, so tickSets can leave it out when it compares
    // tables that were not ticked.
    out[QStringLiteral("AuditJournal")] = TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal"));
    return out;
}

// Counts the OperLog rows for the Initialize action. Callers compare this count before and after
// clear to tell whether a log row was written.
int initRows(Tdm &dm)
{
    return TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog WHERE Action = ?"),
                          {OperLog::actionText(OperLog::Action::Initialize)});
}

// Only the first 20 findings are joined, which keeps a failure message readable when many rows
// break the check.
QString findings(const Integrity::Report &r)
{
    QStringList lines;
    for (const auto &f : r.findings.mid(0, 20))
        lines.append(f.line());
    return lines.join(u'\n');
}

} // namespace

void TestSystemInit::tickSets_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QStringList>("ticked");
    // Empty when the clearing succeeds; otherwise texts the refusal names.
    QTest::addColumn<QStringList>("refusalNames");
    // Every table name in SystemInit::tables(), in list order. It is used for the "everything"
    // case.
    const QStringList all = [] {
        QStringList t;
        for (const SystemInit::Table &row : SystemInit::tables())
            t.append(row.table);
        return t;
    }();
    struct Case
    {
        const char *name;
        QStringList ticked;
        QStringList refusal;
    };
    // An empty refusal list means the clearing must succeed. Otherwise the clearing must fail, and
    // each listed text must appear in its error. The "twice" case ticks ZlSpClass two times to
    // show that a duplicate name is accepted.
    const QList<Case> cases = {
        {"receipts: deliveries open again, bank rebuilt", {"SXSK"}, {}},
        {"sales side with its orders and receipts", {"SXCH", "SXTH", "SXSK", "SXCHD"}, {}},
        {"purchases: stock and costs replayed", {"CKJH", "CKTH", "JHFK", "CKJHD"}, {}},
        {"warehouse documents", {"SPRK", "SPCK", "KCPD", "CKDB"}, {}},
        {"income, expense and advances", {"SRDJ", "ZCDJ", "YSYFMoney", "SXSK", "JHFK"}, {}},
        {"dictionaries nobody names", {"ZlSpColor", "ZlSpKg", "ZlSpPinPai", "ZlFeeClass"}, {}},
        {"goods class twice is harmless", {"ZlSpClass", "ZlSpClass", "ZlSpInfo", "StockInfo", "CKJH", "CKTH", "SXCH",
                                           "SXTH", "SPRK", "SPCK", "KCPD", "CKDB", "CKJHD", "SXCHD", "SXSK", "JHFK"}, {}},
        {"everything", all, {}},
        {"goods still in documents", {"ZlSpInfo"}, {"清空商品资料表", "清空采购入库表", "清空库存表"}},
        {"stock alone", {"StockInfo"}, {"清空库存表", "清空销售出库表"}},
        {"deliveries settled by receipts", {"SXCH"}, {"清空销售出库表", "清空销售收款表"}},
        {"warehouses in use", {"ZlCKInfo"}, {"清空仓库信息表", "清空库存表"}},
    };
    // Row names join the engine name and the case name, so a failure shows which engine it ran on.
    for (Engine e : TestDatabases::allEngines())
        for (const Case &c : cases)
            QTest::addRow("%s %s", TestDatabases::engineName(e), c.name) << e << c.ticked << c.refusal;
}

void TestSystemInit::tickSets()
{
    QFETCH(Engine, engine);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, refusalNames);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(generate(dm));
    dm.appState().OperatorCode = QStringLiteral("admin");
    {
        // The generated set must pass the check before clearing, so any finding after clear comes
        // from the clearing itself.
        auto clean = Integrity::check(dm.ADOCon(), dm.dialect());
        QVERIFY2(clean && clean.value().ok(), qPrintable(clean ? findings(clean.value()) : clean.error()));
    }
    // Snapshot of every table count, lines count and journal count. The refusal branch must find
    // all of these unchanged.
    const QMap<QString, int> before = counts(dm);
    const int logged = initRows(dm);

    // The same call either clears or refuses; the refusalNames column decides which branch below
    // judges it.
    const Result<SystemInit::Outcome> outcome = SystemInit::clear(dm, ticked);
    if (refusalNames.isEmpty()) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
        const QMap<QString, int> after = counts(dm);
        for (const QString &t : ticked) {
            // The default of 0 covers ticked tables that have no lines key in the map.
            QCOMPARE(after.value(t), 0);
            QCOMPARE(after.value(t + QStringLiteral("_2"), 0), 0);
            // The journal must keep no row that names a cleared table.
            QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal WHERE TableName = ?"), {t}), 0);
        }
        // Whatever was not ticked keeps its rows (balances may change).
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // Maps a lines key such as "SXCH_2" to its owner "SXCH", so lines tables follow their
            // own table's tick.
            const QString owner = it.key().endsWith(QLatin1String("_2")) ? it.key().chopped(2) : it.key();
            // Untouched tables keep their exact counts. The journal and StockInfo are not held to
            // their old counts here.
            if (!ticked.contains(owner) && it.key() != QLatin1String("AuditJournal")
                && owner != QLatin1String("StockInfo"))
                QCOMPARE(after.value(it.key()), it.value());
        }
        // A successful clearing writes exactly one Initialize row.
        QCOMPARE(initRows(dm), logged + 1);
        const QString detail = TestSql::scalar(dm, QStringLiteral("SELECT Detail FROM OperLog WHERE Action = ?"),
                                               {OperLog::actionText(OperLog::Action::Initialize)})
                                   .toString();
        // The log detail must name each ticked table by its SystemInit::description text, not by
        // its table name.
        for (const QString &t : ticked)
            QVERIFY2(detail.contains(SystemInit::description(t)), qPrintable(detail));
    } else {
        // A refusal must change no count, the journal included, and must write no log row.
        QVERIFY(!outcome.ok());
        for (const QString &name : refusalNames)
            QVERIFY2(outcome.error().contains(name), qPrintable(outcome.error()));
        QVERIFY(counts(dm) == before);
        QCOMPARE(initRows(dm), logged);
    }
    // In both branches the set must still pass the integrity check afterwards.
    auto checked = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(checked.ok(), qPrintable(checked.error()));
    QVERIFY2(checked.value().ok(), qPrintable(findings(checked.value())));
}

// A table that cannot be emptied (another workstation's lock, here a
// trigger) fails the whole initialization: the tables before it in the
// list keep their rows too, and no log row says otherwise.
void TestSystemInit::failureChangesNothing()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(generate(dm));
    dm.appState().OperatorCode = QStringLiteral("admin");
    // Both engines get a trigger that aborts any delete on SXCH_2 with the text 'locked'.
    // PostgreSQL needs the plpgsql function first, and its trigger fires once per statement.
    if (engine == Engine::SQLite) {
        QVERIFY(TestSql::exec(dm, QStringLiteral("CREATE TRIGGER keep_deliveries BEFORE DELETE ON SXCH_2"
                                                 " BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    } else {
        // A function body cannot be a prepared statement.
        QVERIFY(Sql::runFixed(dm.ADOCon(), QStringLiteral("CREATE FUNCTION keep_deliveries() RETURNS trigger AS"
                                                          " $$ BEGIN RAISE EXCEPTION 'locked'; END $$ LANGUAGE plpgsql")));
        QVERIFY(Sql::runFixed(dm.ADOCon(), QStringLiteral("CREATE TRIGGER keep_deliveries BEFORE DELETE ON SXCH_2"
                                                          " FOR EACH STATEMENT EXECUTE FUNCTION keep_deliveries()")));
    }
    // Ticking every table means the tables before SXCH in the list would already be emptied by the
    // time the trigger fires, unless the whole clearing is undone.
    QStringList all;
    for (const SystemInit::Table &t : SystemInit::tables())
        all.append(t.table);
    const QMap<QString, int> before = counts(dm);
    const int logged = initRows(dm);
    const Result<SystemInit::Outcome> outcome = SystemInit::clear(dm, all);
    QVERIFY(!outcome.ok());
    // The trigger's own text must reach the returned error.
    QVERIFY2(outcome.error().contains(QStringLiteral("locked")), qPrintable(outcome.error()));
    // Counts equal to the snapshot show that the tables cleared before the failure came back as
    // they were.
    QVERIFY(counts(dm) == before);
    QCOMPARE(initRows(dm), logged);
    auto checked = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(checked && checked.value().ok(), qPrintable(checked ? findings(checked.value()) : checked.error()));
}

// Only the goods the emptied documents moved are replayed: a cost set by
// hand on a goods they never named is left as it is.
void TestSystemInit::costsSetByHandOnOtherGoodsStay()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(generate(dm));
    dm.appState().OperatorCode = QStringLiteral("admin");
    // The smallest stock code that no SPRK line names, so clearing SPRK never touches its goods.
    const QString other = TestSql::scalar(dm, QStringLiteral("SELECT MIN(SpCode) FROM StockInfo WHERE SpCode NOT IN"
                                                             " (SELECT SpCode FROM SPRK_2)"))
                              .toString();
    QVERIFY(!other.isEmpty());
    // A hand-set cost of 123 on that goods; it must survive the clearing.
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE StockInfo SET SpMoney = 123 WHERE SpCode = ?"), {other}));
    // The smallest goods code that SPRK lines do move; its cost of 456 must be replaced when those
    // goods are replayed.
    const QString moved = TestSql::scalar(dm, QStringLiteral("SELECT MIN(SpCode) FROM SPRK_2")).toString();
    QVERIFY(!moved.isEmpty());
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE StockInfo SET SpMoney = 456 WHERE SpCode = ?"), {moved}));

    const Result<SystemInit::Outcome> outcome = SystemInit::clear(dm, {QStringLiteral("SPRK")});
    QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
    // No row of the untouched goods may have a cost other than 123.
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo WHERE SpCode = ? AND SpMoney <> 123"),
                            {other}),
             0);
    // No row of the moved goods may still hold the hand-set 456.
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo WHERE SpCode = ? AND SpMoney = 456"),
                            {moved}),
             0);
}

void TestSystemInit::onlyAdmin()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    // One colour row, so a refused clearing can be seen to leave it in place.
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlSpColor (SpColor) VALUES ('红')")));
    // Any operator code other than admin must get the AdminOnly error and delete nothing.
    dm.appState().OperatorCode = QStringLiteral("E0001");
    Result<SystemInit::Outcome> outcome = SystemInit::clear(dm, {QStringLiteral("ZlSpColor")});
    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error(), SystemInit::AdminOnly);
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 1);

    dm.appState().OperatorCode = QStringLiteral("admin");
    // An empty tick list is refused with NothingChosen.
    outcome = SystemInit::clear(dm, {});
    QCOMPARE(outcome.error(), SystemInit::NothingChosen);
    // A name outside the list never reaches a statement.
    outcome = SystemInit::clear(dm, {QStringLiteral("ZlUserInfo")});
    QVERIFY(!outcome.ok());
    // A name carrying a second statement is refused. ZlSpInfo must still answer a count
    // afterwards, which shows the table was not dropped.
    outcome = SystemInit::clear(dm, {QStringLiteral("ZlSpColor; DROP TABLE ZlSpInfo")});
    QVERIFY(!outcome.ok());
    QVERIFY(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpInfo")) >= 0);
    // The lower-case spelling is accepted and clears ZlSpColor, so names match the list without
    // regard to case.
    outcome = SystemInit::clear(dm, {QStringLiteral("zlspcolor")});
    QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
    QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ZlSpColor")), 0);
}

QTEST_GUILESS_MAIN(TestSystemInit)
#include "tst_systeminit.moc"
