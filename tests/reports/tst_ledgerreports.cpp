// Receivable and payable ledgers, statements and the balance table over a
// small set of documents, on both engines: the worked example of a delivery
// with a discount and a return, unaudited documents, opening balances before
// the range, the settlement choice per document (returns included), and a
// partner who is both customer and supplier.
#include "EngineRows.h"
#include "SharedAccountSets.h"
#include "TestSql.h"

#include "reports/binding/BillType.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"
#include "SourceTree.h"

#include <QDir>
#include <QTest>

using TestDatabases::Engine;
using Query::Filter;

class TestLedgerReports : public QObject
{
    Q_OBJECT
private slots:
    void catalogue();
    void ledger_data();
    void ledger();
    void statement_data();
    void statement();
    void balance_data();
    void balance();
    void cleanupTestCase() { m_sets.clear(); }

private:
    Tdm *seeded(Engine engine);
    TestDatabases::SharedAccountSets m_sets;
};

namespace {

QDate monthStart()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1);
}

Query::Params thisMonth()
{
    Query::Params p;
    p.begin = monthStart();
    p.end = p.begin.addMonths(1).addDays(-1);
    return p;
}

// K00001 甲公司: the worked example (delivery 1000 less 100, 600 settled;
//   a return of 200, nothing settled), plus an unaudited delivery, an
//   unaudited opening balance and an opening balance of last month.
// K00002 乙公司: customer and supplier at once.
// K00003 丙公司: one delivery settled in full after its discount, one open.
bool seed(Tdm &dm)
{
    bool ok = TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName) VALUES"
                                               " ('K00001', '甲公司'), ('K00002', '乙公司'), ('K00003', '丙公司')"));
    // Dates as the program stores them; the first and the last day of the
    // month are inside the range.
    const QVariant d = dm.dialect().dateValue(monthStart());
    const QVariant last = dm.dialect().dateTimeValue(QDateTime(monthStart().addMonths(1).addDays(-1), QTime(18, 0)));
    const QVariant before = dm.dialect().dateValue(monthStart().addDays(-5));
    struct Trade { const char *table, *code, *unit, *name, *man; QVariant date; int bill, discount, settled, audited; };
    const QList<Trade> trades = {
        {"SXCH", "SX.1", "K00001", "甲公司", "张三", d, 1000, 100, 600, 1},
        {"SXTH", "ST.1", "K00001", "甲公司", "李四", last, 200, 0, 0, 1},
        {"SXCH", "SX.2", "K00001", "甲公司", "张三", d, 500, 0, 0, 0},
        {"SXCH", "SX.3", "K00003", "丙公司", "张三", d, 400, 40, 360, 1},
        {"SXCH", "SX.4", "K00003", "丙公司", "张三", d, 100, 0, 0, 1},
        {"SXCH", "SX.5", "K00002", "乙公司", "张三", d, 1000, 0, 200, 1},
        {"CKJH", "JH.1", "K00002", "乙公司", "王五", d, 300, 0, 0, 1},
    };
    for (const Trade &t : trades) {
        const QString man = QLatin1String(t.table).startsWith(u"SX") ? QStringLiteral("SXMan") : QStringLiteral("JhMan");
        ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (BillCode, dDate, UnitCode, TheUnit, %2, BillMoney, NotGetMoney,"
                                               " GetedMoney, IsSH, SHMan, OperMan) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '审核员', '操作员')")
                                    .arg(QLatin1String(t.table), man),
                            {QString::fromLatin1(t.code), t.date, QString::fromLatin1(t.unit), QString::fromUtf8(t.name),
                             QString::fromUtf8(t.man), t.bill, t.discount, t.settled, t.audited});
    }
    struct Opening { const char *code; int type; const char *unit, *name; QVariant date; int bill, audited; };
    const QList<Opening> openings = {
        {"YS.1", 1, "K00001", "甲公司", before, 300, 1},
        {"YS.2", 1, "K00001", "甲公司", d, 50, 0},
        {"YF.1", 2, "K00002", "乙公司", d, 150, 1},
    };
    for (const Opening &o : openings)
        ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlInitMoney (BillCode, BillType, dDate, UnitCode, TheUnit, InMan,"
                                               " BillMoney, GetedMoney, IsSH) VALUES (?, ?, ?, ?, ?, '张三', ?, 0, ?)"),
                            {QString::fromLatin1(o.code), o.type, o.date, QString::fromLatin1(o.unit), QString::fromUtf8(o.name),
                             o.bill, o.audited});
    return ok;
}

const Query::Report &report(const QString &name)
{
    const Query::Report *r = Query::find(name);
    Q_ASSERT(r);
    return *r;
}

QVariant cell(const Query::Rows &rows, int row, const QString &field)
{
    for (int i = 0; i < rows.columns.size(); ++i)
        if (rows.columns.at(i).field == field)
            return rows.values.value(row).value(i);
    return {};
}

int rowOf(const Query::Rows &rows, const QString &field, const QString &value)
{
    for (int i = 0; i < rows.values.size(); ++i)
        if (cell(rows, i, field).toString() == value)
            return i;
    return -1;
}

// "fields=values" figures of one row, compared to the cent.
void compareFigures(const Query::Rows &rows, int row, const QStringList &fields, const QList<double> &expected)
{
    for (int i = 0; i < fields.size(); ++i) {
        const double got = cell(rows, row, fields.at(i)).toDouble();
        QVERIFY2(qAbs(got - expected.at(i)) < 0.005,
                 qPrintable(QStringLiteral("%1: %2, expected %3").arg(fields.at(i)).arg(got).arg(expected.at(i))));
    }
}

} // namespace

Tdm *TestLedgerReports::seeded(Engine engine)
{
    TestDatabases::AccountSet &set = m_sets.get(engine);
    if (!set.isReady())
        return nullptr;
    // The cases only read: the documents are written once per engine.
    if (TestSql::count(set.dm(), QStringLiteral("SELECT COUNT(*) FROM SXCH")) == 0 && !seed(set.dm()))
        return nullptr;
    return &set.dm();
}

#define QH_SEEDED(dm, engine)                                                                   \
    Tdm *dm = seeded(engine);                                                                   \
    if (!dm) {                                                                                  \
        if (TestDatabases::ciRequiresPostgres() || engine == Engine::SQLite)                    \
            QFAIL("account set not ready");                                                     \
        QSKIP("PostgreSQL not available");                                                      \
    }

void TestLedgerReports::catalogue()
{
    const QList<std::pair<QString, QString>> pages = {
        {QStringLiteral("TfrmYsSum"), QStringLiteral("btysSum")},     {QStringLiteral("TfrmYfSum"), QStringLiteral("btYfSum")},
        {QStringLiteral("TfrmYsGetCount"), QStringLiteral("btNotGet")}, {QStringLiteral("TfrmYfPayCount"), QStringLiteral("btNotPay")},
        {QStringLiteral("TfrmGetPaySum"), QStringLiteral("btGetPaySum")},
    };
    const QDir templates(SourceTree::path(QStringLiteral("resources/Reports")));
    QStringList names;
    for (const auto &[page, kind] : pages) {
        const Query::Report *r = Query::find(page);
        QVERIFY2(r, qPrintable(page));
        QVERIFY(!r->menuItem.isEmpty());
        QVERIFY(!r->errorPrefix.isEmpty());
        QCOMPARE(r->printKind, kind);
        const auto type = BillTypes::fromName(kind);
        QVERIFY(type);
        const QString name = BillTypes::templateName(*type);
        QVERIFY(templates.exists(name + QStringLiteral(".fr3")));
        names.append(name);
    }
    // Each of the five prints through a template of its own.
    names.removeDuplicates();
    QCOMPARE(names.size(), 5);
}

void TestLedgerReports::ledger_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("settlement");
    QTest::addColumn<int>("monthsBack"); // the range starts this many months earlier
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<double>>("figures"); // 单据总金额, 优惠, 应收, 已收, 余额; empty: no row
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        const QString ys = QStringLiteral("receivable-ledger"), yf = QStringLiteral("payable-ledger");
        // The delivery, less its return; the unaudited delivery and opening
        // balance are not counted.
        QTest::newRow(n + " worked example") << e << ys << "" << 0 << "K00001" << QList<double>{800, 100, 700, 600, 100};
        QTest::newRow(n + " all") << e << ys << "统计全部" << 0 << "K00001" << QList<double>{800, 100, 700, 600, 100};
        // The opening balance of last month counts once the range covers it.
        QTest::newRow(n + " opening balance in range") << e << ys << "" << 1 << "K00001" << QList<double>{1100, 100, 1000, 600, 400};
        // Both documents are open, the return included.
        QTest::newRow(n + " open documents") << e << ys << "统计未结算" << 0 << "K00001" << QList<double>{800, 100, 700, 600, 100};
        // Neither is settled: an open return is not taken for a settled one.
        QTest::newRow(n + " open return is not settled") << e << ys << "统计已结算" << 0 << "K00001" << QList<double>{};
        // Settled or not is decided per document, not on the partner's sum.
        QTest::newRow(n + " settled per document") << e << ys << "统计已结算" << 0 << "K00003" << QList<double>{400, 40, 360, 360, 0};
        QTest::newRow(n + " open per document") << e << ys << "统计未结算" << 0 << "K00003" << QList<double>{100, 0, 100, 0, 100};
        QTest::newRow(n + " payable with opening") << e << yf << "" << 0 << "K00002" << QList<double>{450, 0, 450, 0, 450};
        QTest::newRow(n + " no customer among payables") << e << yf << "" << 0 << "K00001" << QList<double>{};
    }
}

void TestLedgerReports::ledger()
{
    QFETCH(Engine, engine);
    QFETCH(QString, reportName);
    QFETCH(QString, settlement);
    QFETCH(int, monthsBack);
    QFETCH(QString, unit);
    QFETCH(QList<double>, figures);
    QH_SEEDED(dm, engine);
    Query::Params p = thisMonth();
    p.begin = p.begin.addMonths(-monthsBack);
    if (!settlement.isEmpty())
        p.values.insert(Filter::Settlement, settlement);
    const Result<Query::Rows> rows = Query::run(*dm, report(reportName), p);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    const int row = rowOf(*rows, QStringLiteral("UnitCode"), unit);
    if (figures.isEmpty()) {
        QCOMPARE(row, -1);
        return;
    }
    QVERIFY(row >= 0);
    compareFigures(*rows, row, {QStringLiteral("BillMoney"), QStringLiteral("NotGetMoney"), QStringLiteral("GetPay"),
                                QStringLiteral("GetedMoney"), QStringLiteral("NoGetMoney")},
                   figures);
    QVERIFY(!cell(*rows, row, QStringLiteral("TheUnit")).toString().isEmpty());
}

void TestLedgerReports::statement_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("reportName");
    QTest::addColumn<QString>("setup"); // partner=…;man=…;state=…
    QTest::addColumn<QString>("codes");  // the documents listed, by number
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        const QString ys = QStringLiteral("receivable-statement"), yf = QStringLiteral("payable-statement");
        // Unaudited documents and the opening balance of last month are not listed.
        QTest::newRow(n + " every audited document") << e << ys << "" << "ST.1,SX.1,SX.3,SX.4,SX.5";
        QTest::newRow(n + " by partner") << e << ys << "partner=K00001)甲公司" << "ST.1,SX.1";
        QTest::newRow(n + " by employee") << e << ys << "man=张三" << "SX.1,SX.3,SX.4,SX.5";
        QTest::newRow(n + " quote in employee is a value") << e << ys << "man=x' OR '1'='1" << "";
        QTest::newRow(n + " settled") << e << ys << "state=统计已结算" << "SX.3";
        QTest::newRow(n + " settled after discount not open") << e << ys << "partner=K00003)丙公司;state=统计未结算" << "SX.4";
        QTest::newRow(n + " open return listed as open") << e << ys << "partner=K00001)甲公司;state=统计未结算" << "ST.1,SX.1";
        QTest::newRow(n + " payables with opening") << e << yf << "" << "JH.1,YF.1";
    }
}

void TestLedgerReports::statement()
{
    QFETCH(Engine, engine);
    QFETCH(QString, reportName);
    QFETCH(QString, setup);
    QFETCH(QString, codes);
    QH_SEEDED(dm, engine);
    Query::Params p = thisMonth();
    for (const QString &part : setup.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.section(u'=', 0, 0), value = part.section(u'=', 1);
        p.values.insert(name == u"partner" ? Filter::Partner : name == u"man" ? Filter::Employee : Filter::Settlement, value);
    }
    const Result<Query::Rows> rows = Query::run(*dm, report(reportName), p);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    QStringList listed;
    for (int i = 0; i < rows->values.size(); ++i)
        listed.append(cell(*rows, i, QStringLiteral("BillCode")).toString());
    listed.sort();
    QCOMPARE(listed.join(u','), codes);

    // The state shown agrees with the choice; a return's figures are negated.
    const int settled = rowOf(*rows, QStringLiteral("BillCode"), QStringLiteral("SX.3"));
    if (settled >= 0) {
        QCOMPARE(cell(*rows, settled, QStringLiteral("SettleState")).toString(), QStringLiteral("已结算"));
        compareFigures(*rows, settled, {QStringLiteral("GetPay"), QStringLiteral("NoPay")}, {360, 0});
    }
    const int ret = rowOf(*rows, QStringLiteral("BillCode"), QStringLiteral("ST.1"));
    if (ret >= 0) {
        QCOMPARE(cell(*rows, ret, QStringLiteral("SettleState")).toString(), QStringLiteral("未结算"));
        QCOMPARE(cell(*rows, ret, QStringLiteral("BillKind")).toString(), QStringLiteral("销售退货单"));
        compareFigures(*rows, ret, {QStringLiteral("BillMoney"), QStringLiteral("GetPay"), QStringLiteral("NoPay")}, {-200, -200, -200});
    }
    const int opening = rowOf(*rows, QStringLiteral("BillCode"), QStringLiteral("YF.1"));
    if (opening >= 0)
        QCOMPARE(cell(*rows, opening, QStringLiteral("BillKind")).toString(), QStringLiteral("期初应付"));
}

void TestLedgerReports::balance_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("partner");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QList<double>>("figures"); // 应收, 已收, 未收, 应付, 已付, 未付, 合计; empty: no row
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        // Both sides on one row; the balance is their difference.
        QTest::newRow(n + " customer and supplier") << e << "" << "K00002" << QList<double>{1000, 200, 800, 450, 0, 450, 350};
        // Amounts due after the discount; the return lowers them.
        QTest::newRow(n + " with return") << e << "" << "K00001" << QList<double>{700, 600, 100, 0, 0, 0, 100};
        // A delivery settled in full after its discount is not open.
        QTest::newRow(n + " discount settled") << e << "" << "K00003" << QList<double>{100, 0, 100, 0, 0, 0, 100};
        QTest::newRow(n + " by partner") << e << "K00002)乙公司" << "K00002" << QList<double>{1000, 200, 800, 450, 0, 450, 350};
        QTest::newRow(n + " other partners left out") << e << "K00002)乙公司" << "K00001" << QList<double>{};
    }
}

void TestLedgerReports::balance()
{
    QFETCH(Engine, engine);
    QFETCH(QString, partner);
    QFETCH(QString, unit);
    QFETCH(QList<double>, figures);
    QH_SEEDED(dm, engine);
    Query::Params p = thisMonth();
    if (!partner.isEmpty())
        p.values.insert(Filter::Partner, partner);
    const Result<Query::Rows> rows = Query::run(*dm, report(QStringLiteral("receivable-payable-balance")), p);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    const int row = rowOf(*rows, QStringLiteral("UnitCode"), unit);
    if (figures.isEmpty()) {
        QCOMPARE(row, -1);
        return;
    }
    QVERIFY(row >= 0);
    compareFigures(*rows, row,
                   {QStringLiteral("GetSumMoney"), QStringLiteral("GetedSumMoney"), QStringLiteral("NoGetSumMoney"),
                    QStringLiteral("PaySumMoney"), QStringLiteral("PayedSumMoney"), QStringLiteral("NoPaySumMoney"),
                    QStringLiteral("SumMoney")},
                   figures);
    QCOMPARE(cell(*rows, row, QStringLiteral("TheUnit")).toString().isEmpty(), false);
}

QTEST_GUILESS_MAIN(TestLedgerReports)
#include "tst_ledgerreports.moc"
