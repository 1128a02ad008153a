// Bank accounts on both engines: the movement list (signed amounts of the
// audited money documents, receipts settled from the advance left out, the
// account choice bound), the balance view with its sums, and the recompute
// that rebuilds every account's BankMoney in one go so that the integrity
// check agrees.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/models/ListModel.h"
#include "domain/integrity/IntegrityCheck.h"
#include "domain/money/BankBalances.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"

#include <QTest>

using TestDatabases::Engine;
using TestSql::exec;

// Each slot opens a fresh account set for its engine row and seeds it again, so the tests share no
// data.
class TestBankReports : public QObject
{
    Q_OBJECT
private slots:
    void movements_data() { TestDatabases::engineRows(); }
    void movements();
    void recompute_data() { TestDatabases::engineRows(); }
    void recompute();
    void accountFilter_data();
    void accountFilter();
};

namespace {

// IDs of the three seeded accounts, filled in by seed.
struct Accounts
{
    qint64 worked = 0, handEdited = 0, old = 0;
};

qint64 accountId(Tdm &dm, const QString &name)
{
    return TestSql::scalar(dm, QStringLiteral("SELECT iID FROM ZlBank WHERE BankName=?"), {name}).toLongLong();
}

// The worked example on one account (opening 1000, income 300, payment
// 120), a receipt settled from the advance and an unaudited expense on it
// too; an account whose BankMoney was changed by hand with no movement; an
// account moved only last year.
bool seed(Tdm &dm, Accounts &a)
{
    // The first account starts at 1000 with a stored balance of 0, and the second holds 55 with no
    // movement, so both disagree with their movements until recompute runs.
    bool ok = exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney) VALUES"
                                      " ('6222-1', '工行', 1000, 0), ('6222-2', '农行', 0, 55), ('6222-3', '中行', 0, 0)"));
    a.worked = accountId(dm, QStringLiteral("工行"));
    a.handEdited = accountId(dm, QStringLiteral("农行"));
    a.old = accountId(dm, QStringLiteral("中行"));
    const QDate today = QDate::currentDate();
    const QVariant now = dm.dialect().dateValue(today);
    const QVariant lastYear = dm.dialect().dateValue(today.addYears(-1));
    // Two audited incomes: 300 this month on the first account, 70 last year on the third.
    ok &= exec(dm, QStringLiteral("INSERT INTO SRDJ (BillCode, dDate, BankID, BankName, BankCode, SRRemark, BillMoney, IsSH)"
                                  " VALUES ('SR.1', ?, ?, '工行', '6222-1', '房租', 300, 1), ('SR.2', ?, ?, '中行', '6222-3', '', 70, 1)"),
               {now, a.worked, lastYear, a.old});
    // An audited payment of 120 with ISYF 0, which the movement list counts as −120.
    ok &= exec(dm, QStringLiteral("INSERT INTO JHFK (BillCode, dDate, BankID, BankName, BankCode, FKNote, GetedMoney, ISYF, IsSH)"
                                  " VALUES ('FK.1', ?, ?, '工行', '6222-1', '付货款', 120, 0, 1)"),
               {now, a.worked});
    // The receipt with ISYS 1 is settled from the advance, and the movement list leaves it out.
    ok &= exec(dm, QStringLiteral("INSERT INTO SXSK (BillCode, dDate, BankID, BankName, BankCode, GetedMoney, ISYS, IsSH)"
                                  " VALUES ('SK.1', ?, ?, '工行', '6222-1', 50, 1, 1)"),
               {now, a.worked});
    // The expense has IsSH 0; being unaudited, it is no movement.
    ok &= exec(dm, QStringLiteral("INSERT INTO ZCDJ (BillCode, dDate, BankID, BankName, BankCode, BillMoney, IsSH)"
                                  " VALUES ('ZC.1', ?, ?, '工行', '6222-1', 999, 0)"),
               {now, a.worked});
    return ok;
}

// The whole current month: e.g. in a 31-day month, the first of next month minus one day gives the
// 31st.
Query::Params thisMonth()
{
    Query::Params p;
    const QDate today = QDate::currentDate();
    p.begin = QDate(today.year(), today.month(), 1);
    p.end = p.begin.addMonths(1).addDays(-1);
    return p;
}

const Query::Report &report(const char *name)
{
    const Query::Report *r = Query::find(QString::fromLatin1(name));
    Q_ASSERT(r);
    return *r;
}

// Finds the column by its field name; yields an invalid QVariant when the field is absent or the
// row is out of range.
QVariant cell(const Query::Rows &rows, int row, const QString &field)
{
    for (int i = 0; i < rows.columns.size(); ++i)
        if (rows.columns.at(i).field == field)
            return rows.values.value(row).value(i);
    return {};
}

// Counts only the balance findings; −1 on a failed check makes both the "> 0" and "== 0"
// expectations fail.
int bankFindings(Tdm &dm)
{
    const Result<Integrity::Report> r = Integrity::check(dm.ADOCon(), dm.dialect());
    if (!r) {
        qWarning("%s", qPrintable(r.error()));
        return -1;
    }
    int n = 0;
    for (const Integrity::Finding &f : r->findings)
        if (f.category == QStringLiteral("帐户余额"))
            ++n;
    return n;
}

Money stored(Tdm &dm, qint64 id)
{
    return Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID=?"), {id}));
}

} // namespace

void TestBankReports::movements()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    Accounts a;
    QVERIFY(seed(dm, a));
    Query::Params p = thisMonth();
    // The bank choice is "id)name)code"; accountFilter checks how malformed and unknown choices
    // are handled.
    p.values.insert(Query::Filter::Bank, QStringLiteral("%1)工行)6222-1").arg(a.worked));
    const Query::Report &detail = report("bank-detail");
    const Result<Query::Rows> rows = Query::run(dm, detail, p);
    QVERIFY2(rows.ok(), qPrintable(rows.error()));
    // Income +300 and payment −120; the receipt settled from the advance and
    // the unaudited expense are no movements.
    QCOMPARE(rows->values.size(), 2);
    // Keyed by kind name, which works because each kind appears once here.
    QMap<QString, double> byKind;
    for (int i = 0; i < rows->values.size(); ++i)
        byKind.insert(cell(*rows, i, QStringLiteral("KindName")).toString(), cell(*rows, i, QStringLiteral("Amount")).toDouble());
    QCOMPARE(byKind.value(QStringLiteral("日常收入")), 300.0);
    QCOMPARE(byKind.value(QStringLiteral("采购支出")), -120.0);

    // The footer sum from the database.
    const Result<ListSource> src = Query::source(detail, p, dm.dialect());
    QVERIFY(src.ok());
    ListModel model(dm);
    model.setColumns(detail.shapes.first().columns);
    model.setSource(*src);
    QVERIFY(model.reload().ok());
    model.ensureTotals();
    // 300 − 120 = 180, summed by the model from the database, not from the returned rows.
    QCOMPARE(model.columnSum(model.columnOf(QStringLiteral("Amount"))), Money::fromInt(180));

    // No account chosen: every account's movements of the period (last
    // year's income is outside it).
    const Result<Query::Rows> all = Query::run(dm, detail, thisMonth());
    QVERIFY(all.ok());
    QCOMPARE(all->values.size(), 2);
    Query::Params wide = thisMonth();
    wide.begin = wide.begin.addYears(-2);
    const Result<Query::Rows> years = Query::run(dm, detail, wide);
    QVERIFY(years.ok());
    QCOMPARE(years->values.size(), 3);
}

void TestBankReports::recompute()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    Accounts a;
    QVERIFY(seed(dm, a));
    // Before recompute the stored balances are 0, 55 and 0 against movements of 180, 0 and 70.
    QVERIFY(bankFindings(dm) > 0);

    const Result<BankBalances::RecomputeOutcome> outcome = BankBalances::recompute(dm);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error()));
    QVERIFY(outcome->accounts >= 3);
    // All three seeded accounts differ, so all three are rewritten.
    QCOMPARE(outcome->changed, 3);
    QCOMPARE(stored(dm, a.worked), Money::fromInt(180));
    QCOMPARE(stored(dm, a.handEdited), Money()); // no movement: back to 0
    QCOMPARE(stored(dm, a.old), Money::fromInt(70)); // over all dates
    QCOMPARE(bankFindings(dm), 0);
    // Nothing left to set.
    const Result<BankBalances::RecomputeOutcome> again = BankBalances::recompute(dm);
    QVERIFY(again.ok());
    QCOMPARE(again->changed, 0);

    // The balance view: 流动金额 180, 本帐户余额 1180, sums from the database.
    const Query::Report &view = report("bank-balance");
    const Result<Query::Rows> rows = Query::run(dm, view, {});
    QVERIFY(rows.ok());
    bool seen = false;
    for (int i = 0; i < rows->values.size(); ++i) {
        if (cell(*rows, i, QStringLiteral("iID")).toLongLong() != a.worked)
            continue;
        seen = true;
        QCOMPARE(cell(*rows, i, QStringLiteral("BankMoney")).toDouble(), 180.0);
        QCOMPARE(cell(*rows, i, QStringLiteral("BMoney")).toDouble(), 1180.0);
    }
    QVERIFY(seen);
    const Result<ListSource> src = Query::source(view, {}, dm.dialect());
    QVERIFY(src.ok());
    ListModel model(dm);
    model.setColumns(view.shapes.first().columns);
    model.setSource(*src);
    QVERIFY(model.reload().ok());
    model.ensureTotals();
    const Money opening = Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT SUM(BankInitMoney) FROM ZlBank")));
    // 180 + 0 + 70 = 250 over the seeded accounts.
    QCOMPARE(model.columnSum(model.columnOf(QStringLiteral("BankMoney"))), Money::fromInt(250));
    // Each BMoney adds its account's opening, so the sum is the openings' total plus 250.
    QCOMPARE(model.columnSum(model.columnOf(QStringLiteral("BMoney"))), opening + Money::fromInt(250));
}

void TestBankReports::accountFilter_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<int>("rows"); // -1: refused
    for (Engine e : TestDatabases::allEngines()) {
        const QByteArray n = TestDatabases::engineName(e);
        // An empty choice keeps both of this month's movements on the first account.
        QTest::newRow(n + " empty choice: all accounts") << e << "" << 2;
        QTest::newRow(n + " text with SQL refused") << e << "1 OR 1=1)工行" << -1;
        // A well-formed choice for an absent ID runs but matches nothing.
        QTest::newRow(n + " unknown account") << e << "9999)无)无" << 0;
    }
}

void TestBankReports::accountFilter()
{
    QFETCH(Engine, engine);
    QFETCH(QString, choice);
    QFETCH(int, rows);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    Accounts a;
    QVERIFY(seed(dm, a));
    Query::Params p = thisMonth();
    p.values.insert(Query::Filter::Bank, choice);
    const Result<Query::Rows> r = Query::run(dm, report("bank-detail"), p);
    // A negative expectation means the run itself must fail.
    if (rows < 0) {
        QVERIFY(!r.ok());
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(int(r->values.size()), rows);
}

QTEST_GUILESS_MAIN(TestBankReports)
#include "tst_bankreports.moc"
