// Sales deliveries and purchase receipts through the document service, on
// both engines: save, audit, cancel, their postings to stock and average
// cost, refusals, and two workstations acting at once.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"
#include "domain/documents/PostingRules.h"

#include <QSqlQuery>
#include <QTest>

#include <barrier>
#include <thread>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestSql::exec;
using TestSql::count;
using TestDatabases::engineRows;
using Outcome = DocResult::Outcome;

// Most slots run once per engine row. serializationFailureIsRetried runs on PostgreSQL only and
// validation on SQLite only, while kindsDescribeAllFourteen needs no database.
class TestDocuments : public QObject
{
    Q_OBJECT

private slots:
    void saveAuditCancelRestores_data() { engineRows(); }
    void saveAuditCancelRestores();
    void doubleAuditAndCancelRefused_data() { engineRows(); }
    void doubleAuditAndCancelRefused();
    void cancelAfterConsumption_data() { engineRows(); }
    void cancelAfterConsumption();
    void modifyAndDelete_data() { engineRows(); }
    void modifyAndDelete();
    void saveAndAuditInOneGo_data() { engineRows(); }
    void saveAndAuditInOneGo();
    void serializationFailureIsRetried();
    void orderProgress_data() { engineRows(); }
    void orderProgress();
    void stockShortages_data() { engineRows(); }
    void stockShortages();
    void concurrentAuditPostsOnce_data() { engineRows(); }
    void concurrentAuditPostsOnce();
    void concurrentSavesTakeDistinctNumbers_data() { engineRows(); }
    void concurrentSavesTakeDistinctNumbers();
    void validation_data();
    void validation();
    void kindsDescribeAllFourteen();
};

namespace {

const DocumentKind &SX() { return DocumentKinds::salesDelivery(); }
const DocumentKind &JH() { return DocumentKinds::purchaseReceipt(); }

// Returns the code the service gave to this copy, or an empty string after logging the failure.
// The caller's Document is not updated, because it is taken by value.
QString saveNew(DocumentService &service, Document doc)
{
    const DocResult r = service.saveNew(doc);
    if (!r.ok())
        qWarning("save failed: %s", qPrintable(r.message));
    return r.ok() ? doc.billCode : QString();
}

// Formats a stock row as "count@cost", or "none" when the warehouse has no row for the goods.
QString costText(Tdm &dm, int warehouse, const QString &code)
{
    const auto s = stockOf(dm, warehouse, code);
    return s ? s->count.toString(-1) + u'@' + s->cost.toString(-1) : QStringLiteral("none");
}

} // namespace

void TestDocuments::saveAuditCancelRestores()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    // First receipt: 10 at a discounted price of 8.50 (price 10, discount 0.85).
    const QString jh1 = saveNew(service, makeDocument(dm, JH(), MainWarehouse,
                                                      {{goods(1), "10", "10", "0.85"}, {goods(2), "4", "2.5"}}));
    // The first receipt is numbered from today's date, and its five-digit serial starts "0000".
    QVERIFY(jh1.startsWith(QStringLiteral("JH.") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + "-0000"));
    QVERIFY(service.audit(JH(), jh1).ok());
    // 10 × 0.85 = 8.5 becomes the cost of the first receipt.
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("10@8.5"));
    QCOMPARE(costText(dm, MainWarehouse, goods(2)), QStringLiteral("4@2.5"));

    // Second receipt of 10 with a line amount of 110 (11 each).
    const QString jh2 = saveNew(service, makeDocument(dm, JH(), MainWarehouse, {{goods(1), "10", "11"}}));
    QVERIFY(jh2 > jh1);
    QVERIFY(service.audit(JH(), jh2).ok());
    // Moving average: (10 × 8.5 + 110) / (10 + 10) = 195 / 20 = 9.75.
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("20@9.75"));

    // A delivery of 5 (and 6 of goods 2 from a stock of 4) lowers only counts.
    Document delivery = makeDocument(dm, SX(), MainWarehouse, {{goods(2), "6", "3"}, {goods(1), "5", "12", "0.9"}});
    const QString sx = saveNew(service, delivery);
    QVERIFY(!sx.isEmpty());
    auto stored = service.load(SX(), sx);
    QVERIFY(stored.ok());
    QCOMPARE(stored->lines.size(), 2);
    QCOMPARE(stored->lines.at(0).sh, 1);
    QCOMPARE(stored->lines.at(1).spCode, goods(1));
    // 12 × 0.9 = 10.8. Line order is kept as given, so goods 2 stays at sh 1.
    QCOMPARE(stored->lines.at(1).discountedPrice().toString(-1), QStringLiteral("10.8"));
    QCOMPARE(stored->billMoney.toString(-1), QStringLiteral("72")); // 6 x 3 + 5 x 10.80
    QCOMPARE(stored->billQty.toString(-1), QStringLiteral("11"));
    QVERIFY(!stored->isSH);

    const DocResult audited = service.audit(SX(), sx, QStringLiteral("审核员"));
    QVERIFY2(audited.ok(), qPrintable(audited.message));
    // A delivery changes only counts (20 - 5 = 15); the average cost stays 9.75.
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("15@9.75"));
    QCOMPARE(costText(dm, MainWarehouse, goods(2)), QStringLiteral("-2@2.5"));
    stored = service.load(SX(), sx);
    QVERIFY(stored->isSH);
    QCOMPARE(stored->shMan, QStringLiteral("审核员"));

    // Cancel in reverse order restores every row exactly.
    QVERIFY(service.cancel(SX(), sx, QStringLiteral("去审员")).ok());
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("20@9.75"));
    QCOMPARE(costText(dm, MainWarehouse, goods(2)), QStringLiteral("4@2.5"));
    stored = service.load(SX(), sx);
    QVERIFY(!stored->isSH);
    QCOMPARE(stored->shMan, QStringLiteral("去审员"));

    // Undoing the second receipt restores the earlier average: (20 × 9.75 - 110) / 10 = 85 / 10 =
    // 8.5.
    QVERIFY(service.cancel(JH(), jh2).ok());
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("10@8.5"));
    QVERIFY(service.cancel(JH(), jh1).ok());
    // Once the count reaches zero the cost is kept at its last value, not reset or divided by
    // zero.
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("0@8.5"));
    QCOMPARE(costText(dm, MainWarehouse, goods(2)), QStringLiteral("0@2.5"));
    QCOMPARE(costText(dm, SecondWarehouse, goods(1)), QStringLiteral("none"));

    // A delivery of goods never stocked creates the row at minus the quantity.
    const QString sx2 = saveNew(service, makeDocument(dm, SX(), SecondWarehouse, {{goods(3), "2.5", "1"}}));
    QVERIFY(service.audit(SX(), sx2).ok());
    QCOMPARE(costText(dm, SecondWarehouse, goods(3)), QStringLiteral("-2.5@0"));
    QCOMPARE(count(dm, QStringLiteral("SELECT SpName FROM StockInfo WHERE StockID = 2")), 0); // name, not a number
    QSqlQuery q = dm.query();
    // The inserted row also carries descriptive columns. The name is expected as '名称' followed by
    // the goods code, and the color as '红'.
    QVERIFY(q.exec(QStringLiteral("SELECT SpName, SpKg, SpDW, SpColor FROM StockInfo WHERE StockID = 2")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("名称") + goods(3));
    QCOMPARE(q.value(3).toString(), QStringLiteral("红"));
}

void TestDocuments::doubleAuditAndCancelRefused()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    const QString jh = saveNew(service, makeDocument(dm, JH(), MainWarehouse, {{goods(1), "3", "2"}}));
    QVERIFY(service.audit(JH(), jh).ok());
    // A second audit is refused with AlreadyAudited, and the stock stays at 3@2 with nothing
    // posted twice.
    const DocResult again = service.audit(JH(), jh);
    QCOMPARE(again.outcome, Outcome::AlreadyAudited);
    QCOMPARE(again.message, QStringLiteral("单据已经处于审核状态，不需再执行此操作。"));
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("3@2"));

    QVERIFY(service.cancel(JH(), jh).ok());
    const DocResult cancelAgain = service.cancel(JH(), jh);
    QCOMPARE(cancelAgain.outcome, Outcome::NotAudited);
    QCOMPARE(cancelAgain.message, QStringLiteral("单据已经处于未审核状态，不需再执行此操作。"));
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("0@2"));

    // The journal holds the audit and the cancel, not the refused attempts.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal WHERE BillCode = ? AND TableName = 'CKJH'"), {jh}), 2);
    // Audits are logged with Action 1 (see concurrentAuditPostsOnce). A sum of 0 over the two rows
    // means the cancel is logged with -1.
    QCOMPARE(count(dm, QStringLiteral("SELECT SUM(Action) FROM AuditJournal WHERE BillCode = ?"), {jh}), 0);

    // An unknown code gives NotFound, with a message that names the document kind.
    const DocResult missing = service.audit(SX(), QStringLiteral("SX.20000101-00001"));
    QCOMPARE(missing.outcome, Outcome::NotFound);
    QCOMPARE(missing.message, QStringLiteral("当前没有销售出货单据。"));
    QCOMPARE(service.cancel(JH(), QStringLiteral("JH.20000101-00001")).message, QStringLiteral("没有采购入库单据。"));
}

void TestDocuments::cancelAfterConsumption()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    // 10 @ 1, then 10 for 190 (average 10), then 5 delivered.
    const QString jh1 = saveNew(service, makeDocument(dm, JH(), MainWarehouse, {{goods(1), "10", "1"}}));
    const QString jh2 = saveNew(service, makeDocument(dm, JH(), MainWarehouse, {{goods(1), "10", "19"}}));
    const QString sx = saveNew(service, makeDocument(dm, SX(), MainWarehouse, {{goods(1), "5", "30"}}));
    QVERIFY(service.audit(JH(), jh1).ok());
    QVERIFY(service.audit(JH(), jh2).ok());
    QVERIFY(service.audit(SX(), sx).ok());
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("15@10"));

    // The formula would give (10 x 15 - 190) / 5 = -8: the cost stays.
    QVERIFY(service.cancel(JH(), jh2).ok());
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("5@10"));

    // Money settled against a document blocks its cancel, whatever the
    // receipt's audit state; nothing moves.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXSK_2 (BillCode, SH, BusBillCode, BillType, ThisGet) VALUES (?, 1, ?, ?, ?)"),
                 {QStringLiteral("SK.20000101-00001"), sx, QStringLiteral("销售出货单"), Money::fromInt(10).toVariant()}));
    const DocResult refused = service.cancel(SX(), sx);
    QCOMPARE(refused.outcome, Outcome::Settled);
    QCOMPARE(refused.message, QStringLiteral("单据去审失败，已有收款记录，不能去审。"));
    QVERIFY(service.load(SX(), sx)->isSH);
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("5@10"));

    // The purchase side checks payment lines (JHFK_2) in the same way, with its own message.
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO JHFK_2 (BillCode, SH, BusBillCode, BillType, ThisGet) VALUES (?, 1, ?, ?, ?)"),
                 {QStringLiteral("FK.20000101-00001"), jh1, QStringLiteral("采购入库单"), Money::fromInt(1).toVariant()}));
    QCOMPARE(service.cancel(JH(), jh1).message, QStringLiteral("单据去审失败，已发生付款记录，此单据不能去审。"));
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("5@10"));
}

void TestDocuments::modifyAndDelete()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    Document doc = makeDocument(dm, SX(), MainWarehouse, {{goods(1), "1", "5"}, {goods(2), "2", "5"}, {goods(3), "3", "5"}});
    QVERIFY(service.saveNew(doc).ok());
    const QString code = doc.billCode;

    // Saving replaces the stored lines with exactly the given ones.
    doc.lines.removeAt(1);
    doc.lines[1].spQty = Money::fromString(u"2.5");
    // The line's amount must be recomputed after its quantity changes. The expected total is 1 × 5
    // + 2.5 × 5 = 17.5.
    DocumentMath::computeLine(doc.lines[1], dm.settings());
    doc.notes = {QStringLiteral("改过")};
    QVERIFY(service.saveExisting(doc).ok());
    auto stored = service.load(SX(), code);
    QCOMPARE(stored->lines.size(), 2);
    QCOMPARE(stored->lines.at(1).sh, 3);
    QCOMPARE(stored->lines.at(1).qty().toString(-1), QStringLiteral("2.5"));
    QCOMPARE(stored->billMoney.toString(-1), QStringLiteral("17.5"));
    QCOMPARE(stored->remark(), QStringLiteral("改过"));
    // The old three rows are gone: the save replaces the line rows instead of adding to them.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH_2 WHERE BillCode = ?"), {code}), 2);

    // Audited: modify and delete are refused by the service itself.
    QVERIFY(service.audit(SX(), code).ok());
    const DocResult modify = service.saveExisting(doc);
    QCOMPARE(modify.outcome, Outcome::AlreadyAudited);
    QCOMPARE(modify.message, QStringLiteral("已审核的单据不能修改，请去审后再修改。"));
    const DocResult del = service.remove(SX(), code);
    QCOMPARE(del.outcome, Outcome::AlreadyAudited);
    QCOMPARE(del.message, QStringLiteral("单据已审核不能删除，请去审后再删除。"));

    // The invoice number can be changed in any state.
    QVERIFY(service.updateInvoice(SX(), code, QStringLiteral(" FP-001 ")).ok());
    QCOMPARE(service.load(SX(), code)->fpCode, QStringLiteral("FP-001"));
    QCOMPARE(count(dm, QStringLiteral("SELECT IsFp FROM SXCH WHERE BillCode = ?"), {code}), 1);
    // An empty number clears it and sets IsFp back to 0.
    QVERIFY(service.updateInvoice(SX(), code, QString()).ok());
    QCOMPARE(count(dm, QStringLiteral("SELECT IsFp FROM SXCH WHERE BillCode = ?"), {code}), 0);
    // Each change of the number is logged old -> new.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog WHERE ObjKey = ? AND Action = ? AND Detail LIKE ?"),
                   {code, QStringLiteral("修改"), QStringLiteral("%FP-001%")}),
             2);
    QCOMPARE(service.updateInvoice(SX(), QStringLiteral("SX.20000101-00009"), QStringLiteral("x")).message,
             QStringLiteral("没有销售出货单据。"));

    // Unaudited: delete removes the header and its lines together.
    QVERIFY(service.cancel(SX(), code).ok());
    // The document must be unaudited before remove succeeds. After that, a second remove or a
    // saveExisting reports NotFound.
    QVERIFY(service.remove(SX(), code).ok());
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH WHERE BillCode = ?"), {code}), 0);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH_2 WHERE BillCode = ?"), {code}), 0);
    QCOMPARE(service.remove(SX(), code).outcome, Outcome::NotFound);
    QCOMPARE(service.saveExisting(doc).outcome, Outcome::NotFound);
}

namespace {

// Makes every write of the stock row of `code` fail, as a full disk or a
// lost connection would half-way through a posting.
bool breakStockRow(Tdm &dm, const QString &code)
{
    auto run = [&dm](const QString &ddl) {
        QSqlQuery q = dm.query();
        // The comma expression logs the driver's error and then yields false.
        return q.exec(ddl) || (qWarning("%s", qPrintable(q.lastError().text())), false);
    };
    if (dm.dialect().isSQLite())
        return run(QStringLiteral("CREATE TRIGGER qh_test_fail BEFORE UPDATE ON StockInfo WHEN NEW.SpCode = '%1'"
                                       " BEGIN SELECT RAISE(ABORT, 'stock row broken'); END").arg(code));
    return run(QStringLiteral("CREATE FUNCTION qh_test_fail() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                                   " IF NEW.SpCode = '%1' THEN RAISE EXCEPTION 'stock row broken'; END IF; RETURN NEW; END $$")
                        .arg(code))
        && run(QStringLiteral("CREATE TRIGGER qh_test_fail BEFORE UPDATE ON StockInfo FOR EACH ROW EXECUTE FUNCTION qh_test_fail()"));
}

} // namespace

void TestDocuments::saveAndAuditInOneGo()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    Document doc = makeDocument(dm, JH(), MainWarehouse, {{goods(1), "10", "8.5"}, {goods(2), "1", "1"}});
    // Saves and then audits, reporting each step separately.
    SaveAuditResult r = service.saveNewAndAudit(doc, QStringLiteral("审核员"));
    QVERIFY2(r.save.ok() && r.audit.ok(), qPrintable(r.save.message + r.audit.message));
    QVERIFY(service.load(JH(), doc.billCode)->isSH);
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("10@8.5"));

    // A posting that fails half-way: the document stays saved, unaudited,
    // and no stock row moved; the plain audit fails the same way.
    QVERIFY(breakStockRow(dm, goods(3)));
    Document broken = makeDocument(dm, JH(), MainWarehouse, {{goods(1), "5", "1"}, {goods(3), "1", "1"}});
    r = service.saveNewAndAudit(broken);
    // The save succeeds even though the audit fails: the document keeps its number and both lines,
    // and stays unaudited.
    QVERIFY(r.save.ok());
    QCOMPARE(r.audit.outcome, Outcome::DatabaseError);
    QVERIFY2(r.audit.message.startsWith(QStringLiteral("单据审核失败。")) && r.audit.message.contains(QLatin1String("stock row broken")),
             qPrintable(r.audit.message));
    QVERIFY(!broken.billCode.isEmpty());
    auto stored = service.load(JH(), broken.billCode);
    QVERIFY(stored.ok());
    QVERIFY(!stored->isSH);
    QCOMPARE(stored->lines.size(), 2);
    // Goods 1 comes before the broken goods 3, yet its stock is unchanged. The posting is all or
    // nothing, not undone line by line.
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("10@8.5"));
    QCOMPARE(costText(dm, MainWarehouse, goods(3)), QStringLiteral("none"));

    // A plain audit of the saved document fails the same way and leaves the same state.
    const DocResult again = service.audit(JH(), broken.billCode);
    QCOMPARE(again.outcome, Outcome::DatabaseError);
    QVERIFY(!service.load(JH(), broken.billCode)->isSH);
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("10@8.5"));
    QCOMPARE(costText(dm, MainWarehouse, goods(3)), QStringLiteral("none"));
}

void TestDocuments::serializationFailureIsRetried()
{
    // PostgreSQL reports deadlocks and serialization failures; the whole
    // audit is then tried again. The first stock write here fails once.
    QH_OPEN_ACCOUNT_SET(set, Engine::PostgreSQL);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    QSqlQuery ddl = dm.query();
    QVERIFY(ddl.exec(QStringLiteral("CREATE SEQUENCE qh_test_once")));
    // The sequence counts the trigger's calls, and only the first one raises
    // serialization_failure.
    QVERIFY(ddl.exec(QStringLiteral("CREATE FUNCTION qh_test_once() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                                    " IF nextval('qh_test_once') = 1 THEN RAISE EXCEPTION 'conflict'"
                                    " USING ERRCODE = 'serialization_failure'; END IF; RETURN NEW; END $$")));
    QVERIFY(ddl.exec(QStringLiteral("CREATE TRIGGER qh_test_once BEFORE UPDATE ON StockInfo FOR EACH ROW EXECUTE FUNCTION qh_test_once()")));
    DocumentService service(dm);
    Document doc = makeDocument(dm, JH(), MainWarehouse, {{goods(1), "4", "2"}, {goods(2), "1", "1"}});
    QVERIFY(service.saveNew(doc).ok());
    const DocResult r = service.audit(JH(), doc.billCode);
    QVERIFY2(r.ok(), qPrintable(r.message));
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("4@2"));
    // Only one journal row is written, so the failed first attempt left nothing behind.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal")), 1);
    // A counter above 2 shows that stock updates ran again after the failing first call, so the
    // audit was retried rather than abandoned.
    QVERIFY(count(dm, QStringLiteral("SELECT last_value FROM qh_test_once")) > 2);
}

void TestDocuments::orderProgress()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    // An audited sales order of 10 x goods 1 (4 delivered before) and 5 x goods 2.
    const QString order = QStringLiteral("SD.20000101-00001");
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCHD (BillCode, IsSH, BillQty, BillDHQty, DHState, UnitCode) VALUES (?, 1, 15, 4, ?, 'K00001')"),
                 {order, QStringLiteral("部份到货")}));
    QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCHD_2 (BillCode, SH, SpCode, SpQty, SpDHQty) VALUES (?, 1, ?, 10, 4), (?, 2, ?, 5, 0)"),
                 {order, goods(1), order, goods(2)}));

    // Goods 9 is not on the order and adds nothing to the order's delivered quantities.
    Document doc = makeDocument(dm, SX(), MainWarehouse, {{goods(1), "6", "1"}, {goods(9), "1", "1"}});
    doc.dBillCode = order;
    QVERIFY(service.saveNew(doc).ok());
    QVERIFY(service.audit(SX(), doc.billCode).ok());
    QSqlQuery q = dm.query();
    // Delivered becomes 4 + 6 = 10, not 11. Since 10 is below 15, the state stays '部份到货'.
    QVERIFY(q.exec(QStringLiteral("SELECT BillDHQty, DHState FROM SXCHD")) && q.next());
    QCOMPARE(Money::fromVariant(q.value(0)).toString(-1), QStringLiteral("10"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("部份到货"));
    QVERIFY(q.exec(QStringLiteral("SELECT SpDHQty FROM SXCHD_2 ORDER BY SH")) && q.next());
    QCOMPARE(Money::fromVariant(q.value(0)).toString(-1), QStringLiteral("10"));

    // The cancel takes the 6 back, returning the header to 4.
    QVERIFY(service.cancel(SX(), doc.billCode).ok());
    QVERIFY(q.exec(QStringLiteral("SELECT BillDHQty, DHState FROM SXCHD")) && q.next());
    QCOMPARE(Money::fromVariant(q.value(0)).toString(-1), QStringLiteral("4"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("部份到货"));

    // An empty delivered quantity means '未到货'. Delivering exactly the ordered amount, or more,
    // means '全部到货'.
    QCOMPARE(OrderProgress::deliveryState(Money::fromInt(15), Money()), QStringLiteral("未到货"));
    QCOMPARE(OrderProgress::deliveryState(Money::fromInt(15), Money::fromInt(15)), QStringLiteral("全部到货"));
    QCOMPARE(OrderProgress::deliveryState(Money::fromInt(15), Money::fromInt(16)), QStringLiteral("全部到货"));
}

void TestDocuments::stockShortages()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const QString jh = saveNew(service, makeDocument(dm, JH(), MainWarehouse, {{goods(1), "3", "1"}}));
    QVERIFY(service.audit(JH(), jh).ok());

    // The document's total of each goods against the stock; a goods
    // without a stock row has 0. Two lines of 2 each exceed 3 together.
    const Document doc = makeDocument(dm, SX(), MainWarehouse,
                                      {{goods(1), "2", "1"}, {goods(1), "2", "1"}, {goods(2), "1", "1"}, {goods(1), "4", "1"}});
    auto shortages = service.stockShortages(doc);
    QVERIFY(shortages.ok());
    QCOMPARE(shortages->size(), 2);
    QCOMPARE(shortages->at(0).spCode, goods(1));
    // Each shortage is reported once, with the line number of the first line of that goods and the
    // document's total quantity for it.
    QCOMPARE(shortages->at(0).sh, 1);
    QCOMPARE(shortages->at(0).quantity, Money::fromInt(8));
    QCOMPARE(shortages->at(1).spCode, goods(2));
    QCOMPARE(shortages->at(1).question, QStringLiteral("商品【S00002】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"));
    // Each line of 2 fits within 3, but together they make 4, so goods 1 is short.
    QCOMPARE(service.stockShortages(makeDocument(dm, SX(), MainWarehouse, {{goods(1), "2", "1"}, {goods(1), "2", "1"}}))
                 ->size(),
             1);
    // A receipt adds stock, so it reports no shortage.
    QCOMPARE(service.stockShortages(makeDocument(dm, JH(), MainWarehouse, {{goods(2), "5", "1"}}))->size(), 0);
    // Exactly the stock on hand is not short; a ten-thousandth more is.
    QCOMPARE(service.stockShortages(makeDocument(dm, SX(), MainWarehouse, {{goods(1), "3", "1"}}))->size(), 0);
    QCOMPARE(service.stockShortages(makeDocument(dm, SX(), MainWarehouse, {{goods(1), "3.0001", "1"}}))->size(), 1);
}

void TestDocuments::concurrentAuditPostsOnce()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    // Five deliveries of the same six goods, lines in different orders.
    constexpr int Rounds = 5;
    QStringList same;
    QStringList other;
    for (int r = 0; r < Rounds; ++r) {
        QList<LineInput> lines;
        for (int g = 1; g <= 6; ++g)
            lines.append({goods(r % 2 ? 7 - g : g), "1", "1"});
        same.append(saveNew(service, makeDocument(dm, SX(), MainWarehouse, lines)));
        std::reverse(lines.begin(), lines.end());
        other.append(saveNew(service, makeDocument(dm, SX(), MainWarehouse, lines)));
    }

    // Two workstations: each round both audit the same delivery at once,
    // then each audits its own one of two others at once.
    const ConnectionConfig config = set.config();
    // Both threads meet at each arrive_and_wait, so their calls start together.
    std::barrier sync(2);
    int succeeded[2] = {0, 0};
    int alreadyAudited[2] = {0, 0};
    QString failures[2];
    auto workstation = [&](int id) {
        // Each thread opens its own connection from the same configuration and its own service; no
        // connection or service is shared across threads.
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            failures[id] = s.error();
            for (int r = 0; r < Rounds * 2; ++r)
                sync.arrive_and_drop();
            return;
        }
        auto mine = std::make_unique<DocumentService>(ws);
        for (int r = 0; r < Rounds; ++r) {
            // Both audit the same delivery at once. Exactly one must succeed, and the other must
            // get AlreadyAudited.
            sync.arrive_and_wait();
            const DocResult a = mine->audit(SX(), same.at(r), QStringLiteral("站%1").arg(id));
            if (a.ok())
                ++succeeded[id];
            else if (a.outcome == Outcome::AlreadyAudited)
                ++alreadyAudited[id];
            else
                failures[id] += a.message + u'\n';
            sync.arrive_and_wait();
            // Workstation 0 audits a delivery that was already saved. Workstation 1 saves a new
            // delivery of goods 1 and 6 and audits it, at the same time.
            const DocResult b = mine->audit(SX(), id == 0 ? other.at(r) : saveNew(*mine, makeDocument(ws, SX(), MainWarehouse, {{goods(1), "1", "1"}, {goods(6), "1", "1"}})));
            if (!b.ok())
                failures[id] += b.message + u'\n';
        }
        mine.reset(); // its prepared statements go before the connection
        ws.close();
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    // Each of the five shared deliveries was audited exactly once between the two threads.
    QCOMPARE(succeeded[0] + succeeded[1], Rounds);
    QCOMPARE(alreadyAudited[0] + alreadyAudited[1], Rounds);
    // Each goods: Rounds (same) + Rounds (other); goods 1 and 6 also Rounds more.
    QCOMPARE(costText(dm, MainWarehouse, goods(2)), QStringLiteral("-%1@0").arg(2 * Rounds));
    QCOMPARE(costText(dm, MainWarehouse, goods(1)), QStringLiteral("-%1@0").arg(3 * Rounds));
    QCOMPARE(costText(dm, MainWarehouse, goods(6)), QStringLiteral("-%1@0").arg(3 * Rounds));
    // No delivery is left unaudited, and there is one audit journal row per delivery. A
    // double-posted audit would leave the counts unequal.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH WHERE IsSH = 0")), 0);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal WHERE Action = 1")),
             count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH")));
}

void TestDocuments::concurrentSavesTakeDistinctNumbers()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    QVERIFY(seedMasterData(set.dm()));
    const ConnectionConfig config = set.config();
    constexpr int PerWorkstation = 8;
    // Before each save both threads wait at the barrier, so the sixteen saves race for numbers in
    // pairs.
    std::barrier sync(2);
    QStringList numbers[2];
    QString failures[2];
    auto workstation = [&](int id) {
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            failures[id] = s.error();
            for (int i = 0; i < PerWorkstation; ++i)
                sync.arrive_and_drop();
            return;
        }
        auto mine = std::make_unique<DocumentService>(ws);
        for (int i = 0; i < PerWorkstation; ++i) {
            Document doc = makeDocument(ws, JH(), MainWarehouse, {{goods(1 + i), "1", "1"}});
            sync.arrive_and_wait();
            const DocResult r = mine->saveNew(doc);
            // The returned code must match the one put into the document.
            if (r.ok() && r.billCode == doc.billCode)
                numbers[id].append(doc.billCode);
            else
                failures[id] += r.message + u'\n';
        }
        mine.reset();
        ws.close();
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    QStringList all = numbers[0] + numbers[1];
    // No two saves got the same number, and each saved exactly one line.
    all.removeDuplicates();
    QCOMPARE(all.size(), 2 * PerWorkstation);
    QCOMPARE(count(set.dm(), QStringLiteral("SELECT COUNT(*) FROM CKJH_2")), 2 * PerWorkstation);
    all.sort();
    // The numbers share today's prefix, so they sort by serial. The highest is -00016, zero-padded
    // to five digits.
    QVERIFY(all.last().endsWith(QStringLiteral("-%1").arg(2 * PerWorkstation, 5, 10, QLatin1Char('0'))));
}

void TestDocuments::validation_data()
{
    // `broken` names the fields to spoil. `message` and `focus` are what check() must report; both
    // are empty when the document passes.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    QTest::newRow("SX no employee") << "SXCH" << "person" << "请选择经手人。" << "edtEmp";
    QTest::newRow("SX no customer") << "SXCH" << "partner" << "请选择销售出库客户。" << "edtCustomName";
    QTest::newRow("SX no warehouse") << "SXCH" << "warehouse" << "请选择出库仓库。" << "cbbInStock";
    QTest::newRow("SX no lines") << "SXCH" << "nolines" << "表格中的商品资料填写不完整。如数量，单价等" << "strGrid";
    QTest::newRow("SX line without price") << "SXCH" << "price" << "表格中的商品资料填写不完整。如数量，单价等" << "strGrid";
    QTest::newRow("SX stored without number") << "SXCH" << "code" << "单据编号不能为空。" << "edtCode";
    QTest::newRow("JH no supplier") << "CKJH" << "partner" << "请选择供应商。" << "edtCustomName";
    QTest::newRow("JH no warehouse") << "CKJH" << "warehouse" << "请选择收货仓库。" << "cbbInStock";
    QTest::newRow("JH line without amount") << "CKJH" << "amount" << "表格中的商品资料填写不完整。如，数量，单价等" << "strGrid";
    // Both the person and the supplier are missing, but only the person is reported, so person is
    // checked first.
    QTest::newRow("JH person checked before partner") << "CKJH" << "person+partner" << "请选择经手人。" << "edtEmp";
    QTest::newRow("JH complete") << "CKJH" << "" << "" << "";
    QTest::newRow("SX blank rows are ignored") << "SXCH" << "blankrow" << "" << "";
}

void TestDocuments::validation()
{
    QFETCH(QString, kind);
    QFETCH(QString, broken);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    DocumentService service(set.dm());
    // A valid one-line document (quantity 1, price 2) for the row's kind; the row then spoils one
    // part of it.
    Document doc = makeDocument(set.dm(), *DocumentKinds::find(kind), MainWarehouse, {{goods(1), "1", "2"}});
    bool isNew = true;
    // The checks use contains() so that "person+partner" spoils both fields. The other tokens are
    // compared exactly.
    if (broken.contains(QLatin1String("person")))
        doc.person = QStringLiteral("  ");
    if (broken.contains(QLatin1String("partner")))
        doc.unitCode.clear();
    if (broken == QLatin1String("warehouse"))
        doc.ckId = -1;
    if (broken == QLatin1String("nolines"))
        doc.lines.clear();
    if (broken == QLatin1String("price"))
        doc.lines[0].spPrice.reset();
    if (broken == QLatin1String("amount"))
        doc.lines[0].spMoney.reset();
    // An all-empty line is added. It must be skipped by the line check, not reported as
    // incomplete.
    if (broken == QLatin1String("blankrow"))
        doc.lines.append(DocumentLine{});
    // When the document is not new, check() requires a bill number. makeDocument leaves it empty
    // here, so the check fails.
    if (broken == QLatin1String("code"))
        isNew = false;
    const DocResult r = service.check(doc, isNew);
    QCOMPARE(r.message, message);
    QCOMPARE(r.focus, focus);
    // check() succeeds exactly when it returns no message.
    QCOMPARE(r.ok(), message.isEmpty());
}

void TestDocuments::kindsDescribeAllFourteen()
{
    const QList<DocumentKind> &kinds = DocumentKinds::all();
    QCOMPARE(kinds.size(), 14);
    QStringList prefixes;
    for (const DocumentKind &k : kinds) {
        prefixes.append(k.prefix);
        QVERIFY2(Schema::findTable(k.code) && Schema::findTable(k.linesTable), qPrintable(k.code));
        QVERIFY2(k.hasColumn(k.personColumn), qPrintable(k.code));
        for (const QString &note : k.noteColumns)
            QVERIFY2(k.hasColumn(note), qPrintable(k.code + note));
        for (const QString &w : k.warehouseColumns)
            QVERIFY2(k.hasColumn(w), qPrintable(k.code + w));
        for (const KindListColumn &c : k.listColumns)
            QVERIFY2(k.hasColumn(c.column) || c.column == QLatin1String("GetPay") || c.column == QLatin1String("NoPay"),
                     qPrintable(k.code + c.column));
        for (const SearchColumn &c : k.searchColumns)
            QVERIFY2(k.hasColumn(c.column), qPrintable(k.code + c.column));
        // A bill code's prefix resolves to the same kind object in the list, compared by address.
        QCOMPARE(DocumentKinds::byBillCode(k.prefix + QStringLiteral("20160315-00007")), &k);
    }
    // The kinds are listed in a fixed order of prefixes.
    QCOMPARE(prefixes.join(u' '), QStringLiteral("JD. JH. TH. SD. SX. ST. RK. CK. PD. DB. SK. FK. SR. ZC."));
    // find() matches "sxch" to the SXCH kind regardless of case, and that kind posts with the
    // sales delivery rules.
    QCOMPARE(DocumentKinds::find(QStringLiteral("sxch"))->posting, &PostingRules::salesDelivery());
    QCOMPARE(SX().messages.deleteQuestion, QStringLiteral("是否真的要删除当前选中的销售出货单？"));
    QCOMPARE(JH().footerSums.size(), 6);
}

// Runs the tests under QCoreApplication; no GUI application is created.
QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
