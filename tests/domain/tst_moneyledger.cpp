// The money ledger moves bank and advance balances exactly, refuses to use
// more advance than a partner has (naming the partner), leaves nothing moved
// when it refuses, and lets only one of two workstations use the same
// advance at once.
#include "EngineRows.h"
#include "TestDatabases.h"
#include "TestSql.h"

#include "data/Transaction.h"
#include "data/sql/SqlCache.h"
#include "domain/money/MoneyLedger.h"

#include <QTest>

#include <barrier>
#include <mutex>
#include <thread>

using TestDatabases::Engine;
using namespace MoneyLedger;

// Qt Test suite for MoneyLedger postings, run for each database engine.
class TestMoneyLedger : public QObject
{
    Q_OBJECT

private slots:
    void movesAndReverses_data() { TestDatabases::engineRows(); }
    void movesAndReverses();
    void refusals_data();
    void refusals();
    void twoWorkstationsUseOneAdvance_data() { TestDatabases::engineRows(); }
    void twoWorkstationsUseOneAdvance();
};

namespace {

// Parses a Latin-1 literal into Money for expected values.
Money money(const char *text)
{
    return Money::fromString(QString::fromLatin1(text));
}

// Two accounts and a customer K00001 with 100 received and 40 paid in advance.
bool seed(Tdm &dm, int ids[2])
{
    // The second account starts at 25.5 and K00001 at 100 received and 40 paid, so moves are
    // checked against balances that are not zero.
    bool ok = TestSql::exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney)"
                                               " VALUES ('6222-1', '基本户', 1000, 0), ('6222-2', '现金', 0, 25.5)"));
    ok &= TestSql::exec(dm, QStringLiteral("INSERT INTO ZlCustom (CusCode, CusName, YsMoney, YfMoney)"
                                           " VALUES ('K00001', '东方商贸', 100, 40), ('K00002', '西山工厂', 0, 0)"));
    // Fills ids with both account iIDs; returns true only if both inserts succeeded and both ids
    // were found.
    ids[0] = TestSql::count(dm, QStringLiteral("SELECT iID FROM ZlBank WHERE BankCode='6222-1'"));
    ids[1] = TestSql::count(dm, QStringLiteral("SELECT iID FROM ZlBank WHERE BankCode='6222-2'"));
    return ok && ids[0] > 0 && ids[1] > 0;
}

Money bank(Tdm &dm, int id)
{
    return Money::fromVariant(TestSql::scalar(dm, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID=?"), {id}));
}

Money advance(Tdm &dm, const char *column, const QString &code)
{
    return Money::fromVariant(TestSql::scalar(
        dm, QStringLiteral("SELECT %1 FROM ZlCustom WHERE CusCode=?").arg(QString::fromLatin1(column)), {code}));
}

// Posts the moves inside one transaction on dm's connection and commits only if post succeeds; on
// failure it returns before commit, and the tests then check that nothing moved.
Status postInTransaction(Tdm &dm, const Moves &moves, AdvanceFloor floor = AdvanceFloor::Zero, Changes *changes = nullptr)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    SqlCache sql(dm.ADOCon(), dm.dialect());
    if (Status s = post(sql, moves, floor, changes); !s)
        return s;
    return tx.commit();
}

} // namespace

void TestMoneyLedger::movesAndReverses()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    int ids[2];
    QVERIFY(seed(dm, ids));

    // Moves on one row are summed; a receipt into one account, a payment
    // from another, an advance used and one raised.
    Moves m;
    // The two moves on ids[1] add up to 200.0001 - 0.0001 = 200, so 25.5 becomes 225.5.
    m.moveBank(ids[1], money("200.0001"));
    m.moveBank(ids[0], money("-0.3"));
    m.moveBank(ids[1], money("-0.0001"));
    // K00001: received 100 - 99.99 = 0.01 and paid 40 + 0.1 = 40.1; K00002's paid balance goes
    // from 0 to 0.2.
    m.moveAdvance(QStringLiteral("K00001"), Advance::Received, money("-99.99"));
    m.moveAdvance(QStringLiteral("K00001"), Advance::Paid, money("0.1"));
    m.moveAdvance(QStringLiteral("K00002"), Advance::Paid, money("0.2"));
    Changes changes;
    const Status s = postInTransaction(dm, m, AdvanceFloor::Zero, &changes);
    QVERIFY2(s.ok(), qPrintable(s.error()));
    QCOMPARE(bank(dm, ids[0]), money("-0.3"));
    QCOMPARE(bank(dm, ids[1]), money("225.5"));
    QCOMPARE(advance(dm, "YsMoney", QStringLiteral("K00001")), money("0.01"));
    QCOMPARE(advance(dm, "YfMoney", QStringLiteral("K00001")), money("40.1"));
    QCOMPARE(advance(dm, "YfMoney", QStringLiteral("K00002")), money("0.2"));
    // changes records the before and after value of each bank row and each partner's before
    // values.
    QCOMPARE(changes.bank.value(ids[1]).before, money("25.5"));
    QCOMPARE(changes.bank.value(ids[1]).after, money("225.5"));
    QCOMPARE(changes.advance.value(QStringLiteral("K00001")).ysBefore, money("100"));

    // The reverse restores every balance exactly, even an advance that
    // goes back below zero when the floor is not checked.
    const Status r = postInTransaction(dm, m.reversed());
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(bank(dm, ids[0]), Money());
    QCOMPARE(bank(dm, ids[1]), money("25.5"));
    QCOMPARE(advance(dm, "YsMoney", QStringLiteral("K00001")), money("100"));
    QCOMPARE(advance(dm, "YfMoney", QStringLiteral("K00001")), money("40"));
    QCOMPARE(advance(dm, "YfMoney", QStringLiteral("K00002")), Money());
    SqlCache sql(dm.ADOCon(), dm.dialect());
    // Read back through the ledger's own readers; the second value of advanceBalances is the paid
    // balance, 40 here against 100 received.
    QCOMPARE(MoneyLedger::bankMoney(sql, ids[1]).value(), money("25.5"));
    QCOMPARE(MoneyLedger::advanceBalances(sql, QStringLiteral("K00001")).value().second, money("40"));
}

void TestMoneyLedger::refusals_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");
    // One name and message per case; messages are matched by containment, so short fragments are
    // enough for cases 2 to 4.
    const char *names[] = {"advance received short", "advance paid short", "unknown account", "unknown partner",
                           "beyond range"};
    const char *messages[] = {"客户【K00001 东方商贸】的预收款余额不足：余额 100.00，本次使用 100.01。",
                              "供应商【K00001 东方商贸】的预付款余额不足：余额 40.00，本次使用 50.00。",
                              "不存在", "往来单位【K09999】不存在", "超出范围"};
    for (Engine e : TestDatabases::allEngines())
        for (int i = 0; i < 5; ++i)
            QTest::addRow("%s: %s", TestDatabases::engineName(e), names[i]) << e << i << QString::fromUtf8(messages[i]);
}

void TestMoneyLedger::refusals()
{
    QFETCH(Engine, engine);
    QFETCH(int, which);
    QFETCH(QString, message);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    int ids[2];
    QVERIFY(seed(dm, ids));

    // Every refused posting also carries a bank move that must not stay.
    Moves m;
    m.moveBank(ids[0], money("10"));
    switch (which) {
    // Uses 100.01 of K00001's 100 received; 707 uses 50 of its 40 paid.
    case 0: m.moveAdvance(QStringLiteral("K00001"), Advance::Received, money("-100.01")); break;
    case 1: m.moveAdvance(QStringLiteral("K00001"), Advance::Paid, money("-50")); break;
    // An iID 100 past the second account's iID, which no seeded account has.
    case 2: m.moveBank(ids[1] + 100, money("1")); break;
    case 3: m.moveAdvance(QStringLiteral("K09999"), Advance::Received, money("1")); break;
    // Adding MaxUnits to 25.5 takes the balance out of range.
    case 4: m.moveBank(ids[1], Money::fromInt(Money::MaxUnits)); break;
    }
    const Status s = postInTransaction(dm, m);
    QVERIFY(!s.ok());
    QVERIFY2(s.error().contains(message), qPrintable(s.error()));
    // The 10 moved into the first account in the same posting did not stay.
    QCOMPARE(bank(dm, ids[0]), Money());
    QCOMPARE(advance(dm, "YsMoney", QStringLiteral("K00001")), money("100"));

    // An unchecked floor lets a cancel take an advance below zero.
    if (which == 0) {
        // With an unchecked floor the same moves pass: 100 - 100.01 = -0.01.
        const Status u = postInTransaction(dm, m, AdvanceFloor::Unchecked);
        QVERIFY2(u.ok(), qPrintable(u.error()));
        QCOMPARE(advance(dm, "YsMoney", QStringLiteral("K00001")), money("-0.01"));
    }
}

void TestMoneyLedger::twoWorkstationsUseOneAdvance()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    int ids[2];
    QVERIFY(seed(dm, ids));

    // Rounds of: the advance set to 100, two workstations each using 60 of
    // it at once (and paying into opposite accounts, so their bank rows
    // differ in order of need). Exactly one may pass each round.
    constexpr int Rounds = 4;
    const ConnectionConfig config = set.config();
    std::barrier sync(2);
    std::barrier done(2);
    int passed = 0, refused = 0;
    QString failures[2];
    std::mutex mx;
    auto workstation = [&](int id) {
        Tdm ws;
        const Status c = ws.ConnToAccount(config);
        for (int r = 0; r < Rounds; ++r) {
            // Workstation 0 resets the advance to 100 before every round.
            if (id == 0 && c)
                TestSql::exec(ws, QStringLiteral("UPDATE ZlCustom SET YsMoney=100 WHERE CusCode='K00001'"));
            sync.arrive_and_wait();
            if (!c) {
                failures[id] = c.error();
                done.arrive_and_wait();
                continue;
            }
            Moves m;
            // Each pays 60 into its own account and 1 from the other, so the two postings need the
            // same bank rows in opposite orders.
            m.moveBank(ids[id], money("60"));
            m.moveBank(ids[1 - id], money("-1"));
            m.moveAdvance(QStringLiteral("K00001"), Advance::Received, money("-60"));
            const Status s = postInTransaction(ws, m);
            {
                std::lock_guard lock(mx);
                if (s)
                    ++passed;
                else if (s.error().contains(QStringLiteral("预收款余额不足")))
                    ++refused;
                else
                    failures[id] += s.error() + u'\n';
            }
            done.arrive_and_wait();
        }
        ws.close();
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    // Per round one post uses 60 of 100, leaving 40, and the other's 60 is refused.
    QCOMPARE(passed, Rounds);
    QCOMPARE(refused, Rounds);
    QCOMPARE(advance(dm, "YsMoney", QStringLiteral("K00001")), money("40"));
    // Each passing post adds 60 - 1 = 59 across both accounts: 25.5 + 59 × 4 = 261.5.
    QCOMPARE(bank(dm, ids[0]) + bank(dm, ids[1]), money("25.5") + Money::fromInt(59 * Rounds));
}

QTEST_GUILESS_MAIN(TestMoneyLedger)
#include "tst_moneyledger.moc"
