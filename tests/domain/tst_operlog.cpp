// The operation log written by the document service, on both engines: a
// modify records exactly what changed, a refused save records nothing, a
// delete records the last state, audit and cancel leave their rows, and
// two workstations changing one document each leave theirs.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"
#include "domain/documents/PostingRules.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/integrity/IntegrityCheck.h"
#include "data/classtree/ClassTree.h"
#include "domain/masterdata/ClassLog.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/SmallMasters.h"
#include "domain/money/AdvanceService.h"
#include "domain/operators/OperatorAdmin.h"
#include "domain/operators/OperatorService.h"
#include "domain/operators/PasswordHash.h"
#include "domain/operators/RightsService.h"
#include "domain/oplog/OperLogPurge.h"
#include "domain/oplog/OperLogQuery.h"

#include <QSet>
#include <QTest>

#include <barrier>
#include <thread>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestSql::count;
using TestDatabases::engineRows;

// Tests the operation log. Each _data slot calls engineRows to supply the engine column that its
// test reads with QFETCH. diffRoundTrip and signInsOperatorsAndRights have no _data slot, so each
// runs once.
class TestOperLog : public QObject
{
    Q_OBJECT

private slots:
    void modifyLogsExactlyTheChange_data() { engineRows(); }
    void modifyLogsExactlyTheChange();
    void refusedChangesLogNothing_data() { engineRows(); }
    void refusedChangesLogNothing();
    void deleteLogsLastState_data() { engineRows(); }
    void deleteLogsLastState();
    void auditAndCancelRows_data() { engineRows(); }
    void auditAndCancelRows();
    void twoWorkstationsEachLeaveTheirRow_data() { engineRows(); }
    void twoWorkstationsEachLeaveTheirRow();
    void checkFindsDisagreement_data() { engineRows(); }
    void checkFindsDisagreement();
    void olderSetGainsTheLog_data() { engineRows(); }
    void olderSetGainsTheLog();
    void advanceLifeCycle_data() { engineRows(); }
    void advanceLifeCycle();
    // Runs once, on SQLite only, and sets the hash strength itself because it is a separate test
    // class.
    void signInsOperatorsAndRights();
    void purgeIsAdminsAndLogged_data() { engineRows(); }
    void purgeIsAdminsAndLogged();
    void diffRoundTrip();
    void goodsRecordLifeCycle_data() { engineRows(); }
    void goodsRecordLifeCycle();
    void smallMastersLifeCycle_data() { engineRows(); }
    void smallMastersLifeCycle();
    void classTreeLifeCycle_data() { engineRows(); }
    void classTreeLifeCycle();
    void valuesAsShown_data();
    void valuesAsShown();
};

namespace {

// Short name for the sales-delivery document kind used throughout.
const DocumentKind &SX() { return DocumentKinds::salesDelivery(); }

// Log rows of object kind "SXCH" for one bill code, newest first. The tests compare actions latest
// first. On a query error it warns and returns an empty list, so the caller's comparison fails
// with the error visible in the output.
QList<OperLogQuery::Row> historyOf(Tdm &dm, const QString &code)
{
    auto rows = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("SXCH"), code);
    if (!rows)
        qWarning("history: %s", qPrintable(rows.error()));
    return rows ? rows.value() : QList<OperLogQuery::Row>{};
}

QStringList actions(const QList<OperLogQuery::Row> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out.append(r.action);
    return out;
}

// "line:field" of every change of a detail.
QSet<QString> changedFields(const QString &detail)
{
    QSet<QString> out;
    for (const auto &c : DocumentDiff::parse(detail))
        out.insert(QStringLiteral("%1:%2").arg(c.line).arg(c.field));
    return out;
}

// Saves a three-line delivery with quantity/price pairs 2/10, 3/5 and 1/7. It returns an empty
// code on failure so the caller's QVERIFY stops the test.
QString threeLineDelivery(Tdm &dm, DocumentService &service)
{
    Document doc = makeDocument(dm, SX(), MainWarehouse,
                                {{goods(1), "2", "10"}, {goods(2), "3", "5"}, {goods(3), "1", "7"}});
    const DocResult r = service.saveNew(doc);
    if (!r.ok())
        qWarning("save failed: %s", qPrintable(r.message));
    return r.ok() ? doc.billCode : QString();
}

} // namespace

void TestOperLog::modifyLogsExactlyTheChange()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    // Only the code is set here. The row's operator name is still expected to be 测试员.
    dm.appState().OperatorCode = QStringLiteral("01");
    DocumentService service(dm);
    const QString code = threeLineDelivery(dm, service);
    QVERIFY(!code.isEmpty());

    auto rows = historyOf(dm, code);
    QCOMPARE(actions(rows), QStringList{QStringLiteral("新增")});
    QCOMPARE(rows.at(0).operCode, QStringLiteral("01"));
    QCOMPARE(rows.at(0).operName, QStringLiteral("测试员"));
    QVERIFY(!rows.at(0).workstation.isEmpty());
    QVERIFY(rows.at(0).time.isValid());
    // A new document's row: its header and how many lines it has.
    QVERIFY(changedFields(rows.at(0).detail).contains(QStringLiteral("0:BillMoney")));
    QVERIFY(changedFields(rows.at(0).detail).contains(QStringLiteral("0:LineCount")));

    // The second line's quantity 3 -> 4: that line's quantity and amount,
    // and the totals that follow from them; nothing else.
    auto stored = service.load(SX(), code);
    QVERIFY(stored.ok());
    Document doc = stored.value();
    // computeLine redoes the line's derived values before the save. The diff must then hold
    // exactly that line's SpQty and SpMoney plus the header totals BillQty and BillMoney.
    doc.lines[1].spQty = Money::fromInt(4);
    DocumentMath::computeLine(doc.lines[1], dm.settings());
    const DocResult saved = service.saveExisting(doc);
    QVERIFY2(saved.ok(), qPrintable(saved.message));

    rows = historyOf(dm, code);
    QCOMPARE(actions(rows), (QStringList{QStringLiteral("修改"), QStringLiteral("新增")}));
    QCOMPARE(changedFields(rows.at(0).detail),
             (QSet<QString>{QStringLiteral("2:SpQty"), QStringLiteral("2:SpMoney"), QStringLiteral("0:BillQty"),
                            QStringLiteral("0:BillMoney")}));
    // Values are compared through Money, so the stored text format of the quantity does not
    // matter.
    for (const auto &c : DocumentDiff::parse(rows.at(0).detail)) {
        if (c.field == QLatin1String("SpQty")) {
            QCOMPARE(Money::fromString(c.before), Money::fromInt(3));
            QCOMPARE(Money::fromString(c.after), Money::fromInt(4));
        }
    }

    // Saved again unchanged: a row that changes nothing.
    QVERIFY(service.saveExisting(doc).ok());
    rows = historyOf(dm, code);
    QCOMPARE(rows.size(), 3);
    QVERIFY(DocumentDiff::parse(rows.at(0).detail).isEmpty());
}

void TestOperLog::refusedChangesLogNothing()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);

    // A goods that does not exist: refused inside the transaction.
    Document missing = makeDocument(dm, SX(), MainWarehouse, {{QStringLiteral("NOSUCH"), "1", "1"}});
    // The unknown goods is refused inside the transaction, and the log stays empty. So the log row
    // is written in the same transaction and is rolled back with it.
    QVERIFY(!service.saveNew(missing).ok());
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog")), 0);

    // An audited document cannot be modified, deleted or audited again.
    const QString code = threeLineDelivery(dm, service);
    QVERIFY(service.audit(SX(), code).ok());
    const int before = count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog"));
    // Save and audit give exactly two rows. Every refused call after that, including removing a
    // bill code that does not exist, must leave the count at two.
    QCOMPARE(before, 2);
    auto stored = service.load(SX(), code);
    Document doc = stored.value();
    doc.notes = {QStringLiteral("改过")};
    QVERIFY(!service.saveExisting(doc).ok());
    QVERIFY(!service.remove(SX(), code).ok());
    QVERIFY(!service.audit(SX(), code).ok());
    QVERIFY(!service.remove(SX(), QStringLiteral("SX.NOSUCH")).ok());
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog")), before);
}

void TestOperLog::deleteLogsLastState()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const QString code = threeLineDelivery(dm, service);
    Document doc = service.load(SX(), code).value();
    doc.notes = {QStringLiteral("最后的备注")};
    QVERIFY(service.saveExisting(doc).ok());
    QVERIFY(service.remove(SX(), code).ok());

    const auto rows = historyOf(dm, code);
    QCOMPARE(actions(rows), (QStringList{QStringLiteral("删除"), QStringLiteral("修改"), QStringLiteral("新增")}));
    // A delete logs each field with only its before value. These cover the header (0) and all
    // three lines, and the note has its latest saved text.
    const auto last = DocumentDiff::parse(rows.at(0).detail);
    QSet<int> lines;
    bool noteSeen = false;
    for (const auto &c : last) {
        QVERIFY(!c.hasAfter);
        lines.insert(c.line);
        if (c.field == QLatin1String("SXNote")) {
            QCOMPARE(c.before, QStringLiteral("最后的备注"));
            noteSeen = true;
        }
    }
    QVERIFY(noteSeen);
    QCOMPARE(lines, (QSet<int>{0, 1, 2, 3}));
}

void TestOperLog::auditAndCancelRows()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const QString code = threeLineDelivery(dm, service);
    // Audit and cancel take the operator name as an argument, and that name is logged. Rows come
    // back newest first, so the cancel row has the larger id.
    QVERIFY(service.audit(SX(), code, QStringLiteral("审核员")).ok());
    QVERIFY(service.cancel(SX(), code, QStringLiteral("去审员")).ok());
    Document doc = makeDocument(dm, SX(), MainWarehouse, {{goods(4), "1", "1"}});
    const SaveAuditResult both = service.saveNewAndAudit(doc);
    QVERIFY(both.save.ok() && both.audit.ok());

    const auto rows = historyOf(dm, code);
    QCOMPARE(actions(rows), (QStringList{QStringLiteral("去审"), QStringLiteral("审核"), QStringLiteral("新增")}));
    QCOMPARE(rows.at(0).operName, QStringLiteral("去审员"));
    QCOMPARE(rows.at(1).operName, QStringLiteral("审核员"));
    QVERIFY(rows.at(0).id > rows.at(1).id);
    // The audit row changes only IsSH. saveNewAndAudit leaves its own 新增 and 审核 rows on the second
    // document.
    QCOMPARE(changedFields(rows.at(1).detail), QSet<QString>{QStringLiteral("0:IsSH")});
    QCOMPARE(actions(historyOf(dm, doc.billCode)), (QStringList{QStringLiteral("审核"), QStringLiteral("新增")}));
}

void TestOperLog::twoWorkstationsEachLeaveTheirRow()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const QString code = threeLineDelivery(dm, service);
    QVERIFY(!code.isEmpty());

    // Both change the note of the same document at the same moment.
    const ConnectionConfig config = set.config();
    // Two threads, each with its own Tdm connection, load the same document and wait at the
    // barrier, so both saves start together.
    std::barrier sync(2);
    QString failures[2];
    // Each thread writes only its own failures slot. On an early failure, arrive_and_drop lowers
    // the barrier's count so the other thread does not wait for it forever.
    auto workstation = [&](int id) {
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            failures[id] = s.error();
            sync.arrive_and_drop();
            return;
        }
        ws.appState().OperatorName = QStringLiteral("站%1").arg(id);
        auto mine = std::make_unique<DocumentService>(ws);
        auto loaded = mine->load(SX(), code);
        if (!loaded) {
            failures[id] = loaded.error();
            sync.arrive_and_drop();
            return;
        }
        Document doc = loaded.value();
        doc.notes = {QStringLiteral("备注%1").arg(id)};
        sync.arrive_and_wait();
        const DocResult r = mine->saveExisting(doc);
        if (!r.ok())
            failures[id] = r.message;
        // The service is released before its connection is closed.
        mine.reset();
        ws.close();
    };
    std::thread a(workstation, 0);
    std::thread b(workstation, 1);
    a.join();
    b.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));

    const auto rows = historyOf(dm, code);
    QCOMPARE(actions(rows), (QStringList{QStringLiteral("修改"), QStringLiteral("修改"), QStringLiteral("新增")}));
    QCOMPARE((QSet<QString>{rows.at(0).operName, rows.at(1).operName}),
             (QSet<QString>{QStringLiteral("站0"), QStringLiteral("站1")}));
    // The later row replaced what the earlier one wrote: the log chains.
    auto note = [](const QString &detail) {
        for (const auto &c : DocumentDiff::parse(detail))
            if (c.field == QLatin1String("SXNote"))
                return std::pair{c.before, c.after};
        return std::pair{QString(), QString()};
    };
    // The earlier row's before is the original note. The later row's before equals the earlier
    // row's after. So the two saves were applied one after the other, and the second saw what the
    // first wrote.
    const auto later = note(rows.at(0).detail);
    const auto earlier = note(rows.at(1).detail);
    QCOMPARE(earlier.first, QStringLiteral("测试单据"));
    QCOMPARE(later.first, earlier.second);
    QCOMPARE(service.load(SX(), code)->notes.value(0), later.second);
}

void TestOperLog::checkFindsDisagreement()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const QString kept = threeLineDelivery(dm, service);
    const QString audited = threeLineDelivery(dm, service);
    const QString gone = threeLineDelivery(dm, service);
    QVERIFY(service.audit(SX(), audited).ok());
    QVERIFY(service.remove(SX(), gone).ok());
    // Runs the integrity check and keeps only the keys of findings in the 操作日志 category. A check
    // error comes back as the only entry, so the comparison fails and shows it.
    auto logFindings = [&] {
        QStringList out;
        auto r = Integrity::check(dm.ADOCon(), dm.dialect());
        if (!r)
            return QStringList{r.error()};
        for (const auto &f : r.value().findings)
            if (f.category == QStringLiteral("操作日志"))
                out.append(f.key);
        return out;
    };
    // With only logged changes, audit and delete included, the log agrees with the tables.
    QCOMPARE(logFindings(), QStringList());

    // Changed behind the program's back: the audit mark of one, and a
    // document whose log ends in its delete put back.
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE SXCH SET IsSH = 1 WHERE BillCode = ?"), {kept}));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO SXCH (BillCode, IsSH) VALUES (?, 0)"), {gone}));
    QStringList expected = {kept, gone};
    expected.sort();
    QCOMPARE(logFindings(), expected);
}

void TestOperLog::olderSetGainsTheLog()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    QSqlQuery drop = set.dm().query();
    // The table is dropped, then a new connection to the same set is opened. The insert succeeds,
    // so connecting recreates OperLog for a set that lacks it.
    QVERIFY(drop.exec(QStringLiteral("DROP TABLE OperLog")));
    Tdm again;
    QVERIFY(again.ConnToAccount(set.config()).ok());
    // Only OperName and Action are given. The other OperLog columns must accept being left out.
    QVERIFY(TestSql::exec(again, QStringLiteral("INSERT INTO OperLog (OperName, Action) VALUES ('x', '登录')")));
    QCOMPARE(count(again, QStringLiteral("SELECT COUNT(*) FROM OperLog")), 1);
    again.close();
}

void TestOperLog::advanceLifeCycle()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    QVERIFY(TestSql::exec(dm, QStringLiteral("INSERT INTO ZlBank (BankCode, BankName) VALUES ('001', '基本户')")));
    const int bank = TestSql::scalar(dm, QStringLiteral("SELECT MAX(iID) FROM ZlBank")).toInt();
    AdvanceBill a;
    a.billType = AdvanceBill::Received;
    a.bankId = bank;
    a.cusCode = QStringLiteral("K00001");
    a.man = QStringLiteral("张三");
    a.amount = QStringLiteral("70");
    a.dDate = QDate::currentDate();
    AdvanceService advances(dm);
    QVERIFY(advances.saveNew(a).ok());
    a.amount = QStringLiteral("80");
    QVERIFY(advances.saveExisting(a).ok());
    QVERIFY(advances.audit(a.billCode).ok());
    // The delete of an audited advance is refused and writes no row, so the history below has five
    // rows and not six.
    QVERIFY(!advances.remove(a.billCode).ok()); // audited: refused, not logged
    QVERIFY(advances.cancel(a.billCode).ok());
    QVERIFY(advances.remove(a.billCode).ok());

    // Advance bills are logged under kind "YSYFMoney". Index 3 is the modify, which changed only
    // yyMoney from 70 to 80. The delete row (index 0) carries the customer code.
    auto rows = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("YSYFMoney"), a.billCode);
    QVERIFY(rows.ok());
    QCOMPARE(actions(rows.value()), (QStringList{QStringLiteral("删除"), QStringLiteral("去审"), QStringLiteral("审核"),
                                                 QStringLiteral("修改"), QStringLiteral("新增")}));
    QCOMPARE(changedFields(rows.value().at(3).detail), QSet<QString>{QStringLiteral("0:yyMoney")});
    QVERIFY(changedFields(rows.value().at(0).detail).contains(QStringLiteral("0:CusCode")));
}

void TestOperLog::signInsOperatorsAndRights()
{
    PasswordHash::setStrength(PasswordHash::Strength::Minimum);
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    // No throttle is passed here. The failed login is still logged as 登录失败 and is the oldest row.
    OperatorService ops(dm);
    QVERIFY(!ops.login(QStringLiteral("admin"), QStringLiteral("超级管理员"), QStringLiteral("wrong")).ok());
    QVERIFY(ops.login(QStringLiteral("admin"), QStringLiteral("超级管理员"), QString()).ok());
    OperatorAdmin admin(dm);
    OperatorAdmin::Form f;
    f.code = QStringLiteral("u1");
    f.name = QStringLiteral("张三");
    f.password1 = f.password2 = QStringLiteral("Pa55");
    f.state = QStringLiteral("使用");
    f.question = OperatorService::standardQuestions().value(0);
    f.answer = QStringLiteral("答案");
    const OpResult added = admin.save(OperatorAdmin::Mode::Add, f);
    QVERIFY2(added.ok(), qPrintable(added.message));
    const int key = TestSql::scalar(dm, QStringLiteral("SELECT MainKey FROM ZlFunModule WHERE ModuleEnName='mmSXCH'")).toInt();
    // Grants u1 one module only, so the 权限变更 row holds a single change.
    QVERIFY(RightsService(dm).save(QStringLiteral("u1"), {{key, true}}).ok());
    // A modify logs the changed name and state, and of the password only
    // that it changed.
    f.name = QStringLiteral("张三丰");
    f.state = QStringLiteral("停用");
    f.password1 = f.password2 = QStringLiteral("Ne55");
    // An empty answer in Modify mode keeps the stored one, so the answer is not among the changes
    // below.
    f.answer.clear();
    const OpResult modified = admin.save(OperatorAdmin::Mode::Modify, f);
    QVERIFY2(modified.ok(), qPrintable(modified.message));
    QVERIFY(admin.remove(QStringLiteral("u1")).ok());

    // An empty filter returns every row, newest first. Index 4 is admin's successful login, and
    // index 2 is the rights change on u1.
    auto rows = OperLogQuery::rows(dm.ADOCon(), dm.dialect(), {});
    QVERIFY(rows.ok());
    QCOMPARE(actions(rows.value()), (QStringList{QStringLiteral("删除"), QStringLiteral("修改"), QStringLiteral("权限变更"),
                                                 QStringLiteral("新增"), QStringLiteral("登录"), QStringLiteral("登录失败")}));
    QCOMPARE(rows.value().at(4).operCode, QStringLiteral("admin"));
    QCOMPARE(rows.value().at(2).objKey, QStringLiteral("u1"));
    QCOMPARE(DocumentDiff::parse(rows.value().at(2).detail).size(), 1);
    QStringList changed;
    // Builds "caption:shown before>shown after" for each change. The password appears only as
    // 未修改/已修改, never as its value.
    for (const DocumentDiff::Change &c : DocumentDiff::parse(rows.value().at(1).detail))
        changed.append(DocumentDiff::caption(c.field) + u':' + DocumentDiff::shown(c.field, c.before) + u'>'
                       + DocumentDiff::shown(c.field, c.after));
    changed.sort();
    QCOMPARE(changed, (QStringList{QStringLiteral("使用状态:使用>停用"), QStringLiteral("密码:未修改>已修改"),
                                   QStringLiteral("用户名称:张三>张三丰")}));
    // No password or answer ever reaches the log.
    for (const auto &r : rows.value())
        QVERIFY(!r.detail.contains(QStringLiteral("Pa55")) && !r.detail.contains(QStringLiteral("Ne55"))
                && !r.detail.contains(QStringLiteral("答案")));
}

void TestOperLog::purgeIsAdminsAndLogged()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    QVERIFY(!threeLineDelivery(dm, service).isEmpty());
    // Each delivery writes one 新增 row. The oldest row is moved back a year, so with a 30-day cut
    // only that row is old enough.
    const QString recent = threeLineDelivery(dm, service);
    // The first row dated last year: only it is old enough.
    QVERIFY(TestSql::exec(dm, QStringLiteral("UPDATE OperLog SET LogTime = ? WHERE ID = (SELECT MIN(ID) FROM OperLog)"),
                          {dm.dialect().dateValue(QDate::currentDate().addYears(-1))}));
    const QDate cut = QDate::currentDate().addDays(-30);

    dm.appState().OperatorCode = QStringLiteral("u1");
    // u1 is not admin, so the purge is refused and both rows stay.
    QVERIFY(!OperLogPurge::removeBefore(dm, cut).ok());
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM OperLog")), 2);

    dm.appState().OperatorCode = QStringLiteral("admin");
    // Admin's purge reports one row removed and writes its own 清除日志 row. What is left is that row
    // plus the newer delivery's 新增.
    auto removed = OperLogPurge::removeBefore(dm, cut);
    QVERIFY2(removed.ok(), qPrintable(removed.error()));
    QCOMPARE(removed.value(), 1);
    auto rows = OperLogQuery::rows(dm.ADOCon(), dm.dialect(), {});
    QCOMPARE(actions(rows.value()), (QStringList{QStringLiteral("清除日志"), QStringLiteral("新增")}));
    QCOMPARE(rows.value().at(1).objKey, recent);
}

void TestOperLog::diffRoundTrip()
{
    DocumentDiff::Snapshot a;
    a.header = {{QStringLiteral("SXNote"), QStringLiteral("甲")}, {QStringLiteral("CKid"), QString()}};
    a.lines.insert(1, {{QStringLiteral("SpQty"), QStringLiteral("1.0000")}});
    a.lines.insert(2, {{QStringLiteral("SpQty"), QStringLiteral("2.0000")}});
    DocumentDiff::Snapshot b = a;
    b.header[0].second = QStringLiteral("乙");
    b.lines.remove(2);
    b.lines.insert(3, {{QStringLiteral("SpQty"), QStringLiteral("3.0000")}});
    // Three changes are expected, header first, then the lines in ascending order. The removed
    // line has only a before and the added line only an after. Identical snapshots give the text
    // "{}".
    const auto changes = DocumentDiff::parse(DocumentDiff::changes(a, b));
    QCOMPARE(changes.size(), 3);
    QCOMPARE(changes.at(0).field, QStringLiteral("SXNote"));
    QCOMPARE(changes.at(0).before, QStringLiteral("甲"));
    QCOMPARE(changes.at(0).after, QStringLiteral("乙"));
    QCOMPARE(changes.at(1).line, 2);
    QVERIFY(changes.at(1).hasBefore && !changes.at(1).hasAfter);
    QCOMPARE(changes.at(2).line, 3);
    QVERIFY(!changes.at(2).hasBefore && changes.at(2).hasAfter);
    QCOMPARE(DocumentDiff::changes(a, a), QStringLiteral("{}"));
}

// A goods record added, renamed, given a new code and deleted: each change
// in its own row, the rename with only the name's old and new value.
void TestOperLog::goodsRecordLifeCycle()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    // AutoSpCode is zeroed before the insert, and the history is then looked up under the SpCode
    // given here.
    dm.settings().AutoSpCode = 0;
    MasterData::GoodsRecord r;
    r.SpCode = QStringLiteral("G00001");
    r.SpName = QStringLiteral("旧名称");
    r.ClassID = 1;
    const auto code = MasterData::GoodsService::insert(dm, r);
    QVERIFY2(code.ok(), qPrintable(code.error()));
    r.SpName = QStringLiteral("新名称");
    QVERIFY(MasterData::GoodsService::update(dm, r).ok());
    QVERIFY(MasterData::GoodsService::changeCode(dm, QStringLiteral("G00001"), QStringLiteral("G00002")).ok());
    QVERIFY(MasterData::GoodsService::remove(dm, QStringLiteral("G00002")).ok());

    // History is keyed by the current code. Rows written before changeCode stay under G00001. The
    // code change and the delete appear under G00002, and the delete's last state carries the new
    // name.
    auto first = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("ZlSpInfo"), QStringLiteral("G00001"));
    QVERIFY2(first.ok(), qPrintable(first.error()));
    QCOMPARE(actions(first.value()), (QStringList{QStringLiteral("修改"), QStringLiteral("新增")}));
    const QSet<QString> renamed = changedFields(first->at(0).detail);
    QVERIFY2(renamed.contains(QStringLiteral("0:SpName")), qPrintable(first->at(0).detail));
    QVERIFY2(!renamed.contains(QStringLiteral("0:SpCode")), qPrintable(first->at(0).detail));
    auto second = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("ZlSpInfo"), QStringLiteral("G00002"));
    QVERIFY2(second.ok(), qPrintable(second.error()));
    QCOMPARE(actions(second.value()), (QStringList{QStringLiteral("删除"), QStringLiteral("编码变更")}));
    QVERIFY(second->at(0).detail.contains(QStringLiteral("新名称"))); // the last state
}

// Warehouses, accounts, fee items and dictionaries are logged by the name
// (or account number) the user knows them by: added, changed (a rename
// under the new name, with the old one in the change), deleted with the
// last state. A refused delete leaves no row.
void TestOperLog::smallMastersLifeCycle()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    using namespace MasterData;
    WarehouseRecord w;
    w.CKName = QStringLiteral("东仓");
    w.CKMan = w.CKLinkMan = QStringLiteral("张三");
    // The warehouse is added as 东仓 and renamed to 西仓, so rows after the rename are filed under 西仓.
    const Result<int> wid = WarehouseService::insert(dm, w, false);
    QVERIFY2(wid.ok(), qPrintable(wid.error()));
    w.ID = *wid;
    w.CKName = QStringLiteral("西仓");
    QVERIFY(WarehouseService::update(dm, w, false).ok());
    QVERIFY(WarehouseService::remove(dm, w.ID).ok());

    BankRecord b;
    b.BankName = QStringLiteral("工行");
    b.BankCode = QStringLiteral("6222");
    const Result<int> bid = BankService::insert(dm, b);
    QVERIFY2(bid.ok(), qPrintable(bid.error()));
    b.iID = *bid;
    b.BankAddr = QStringLiteral("北京路");
    QVERIFY(BankService::update(dm, b).ok());

    const Result<int> fid = FeeService::insert(dm, QStringLiteral("运费"));
    QVERIFY(fid.ok());
    QVERIFY(FeeService::remove(dm, *fid).ok());

    QVERIFY(Dictionary::add(dm, 1, QStringLiteral("青")).ok());
    QVERIFY(Dictionary::rename(dm, 1, QStringLiteral("青"), QStringLiteral("蓝")).ok());
    QVERIFY(Dictionary::remove(dm, 1, QStringLiteral("蓝")).ok());

    // For each expected entry, the newest row's detail must contain detailHas. The empty text for
    // the fee item matches any detail.
    struct Expect { const char *kind, *key; QStringList actions; const char *detailHas; };
    const QList<Expect> expected = {
        {"ZlCKInfo", "东仓", {QStringLiteral("新增")}, "张三"},
        {"ZlCKInfo", "西仓", {QStringLiteral("删除"), QStringLiteral("修改")}, "张三"}, // the last state
        {"ZlBank", "6222", {QStringLiteral("修改"), QStringLiteral("新增")}, "北京路"},
        {"ZlFeeClass", "运费", {QStringLiteral("删除"), QStringLiteral("新增")}, ""},
        {"ZlSpColor", "青", {QStringLiteral("新增")}, "青"},
    };
    for (const Expect &e : expected) {
        // The dictionary added with id 1 is looked up here under kind ZlSpColor.
        const auto rows = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QString::fromLatin1(e.kind), QString::fromUtf8(e.key));
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        QVERIFY2(actions(rows.value()) == e.actions, e.kind);
        QVERIFY2(rows->at(0).detail.contains(QString::fromUtf8(e.detailHas)), qPrintable(rows->at(0).detail));
    }
    // The warehouse's rename is logged under its new name, the old one in the change.
    const auto moved = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("ZlCKInfo"), QStringLiteral("西仓"));
    QVERIFY(moved.ok());
    QVERIFY2(moved->at(1).detail.contains(QStringLiteral("东仓")), qPrintable(moved->at(1).detail));
    // The colour renamed from 青 to 蓝 is filed under 蓝. Its oldest row, the rename, names 青.
    const auto renamed = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("ZlSpColor"), QStringLiteral("蓝"));
    QVERIFY(renamed.ok());
    QVERIFY(actions(renamed.value()).startsWith(QStringLiteral("删除")));
    QVERIFY(actions(renamed.value()).contains(QStringLiteral("修改")));
    QVERIFY(renamed->last().detail.contains(QStringLiteral("青"))); // the rename names the old text

    // A warehouse in use is not deleted, and no 删除 is logged for it.
    WarehouseRecord used;
    used.CKName = QStringLiteral("北仓");
    used.CKMan = used.CKLinkMan = QStringLiteral("李四");
    const Result<int> uid = WarehouseService::insert(dm, used, false);
    QVERIFY(uid.ok());
    QSqlQuery q = dm.query();
    // A StockInfo row for the new warehouse id puts it in use. The remove is then refused, and
    // only the 新增 row remains.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO StockInfo (StockID, SpCode, SpCount, SpMoney) VALUES (%1, 'S1', 1, 1)").arg(*uid)));
    QVERIFY(!WarehouseService::remove(dm, *uid).ok());
    const auto kept = OperLogQuery::history(dm.ADOCon(), dm.dialect(), QStringLiteral("ZlCKInfo"), QStringLiteral("北仓"));
    QVERIFY(kept.ok());
    QCOMPARE(actions(kept.value()), QStringList{QStringLiteral("新增")});
}

// A class added, renamed and deleted leaves 新增, 修改 (old -> new) and
// 删除 under the class table's kind; a log that fails undoes the change.
void TestOperLog::classTreeLifeCycle()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    const QString table = QStringLiteral("ZlSpClass");
    // A class change and its log row go through this callback. History is filed under the class
    // table's name as the kind.
    const ClassTree::ClassLog log = MasterData::classLog(dm);
    const ClassOutcome added = ClassTree::AddSubClass(dm, table, ClassSelection::root(), QStringLiteral("茶叶"), log);
    QVERIFY2(added.done(), qPrintable(added.message));
    const ClassSelection tea = ClassSelection::node(added.MainID, 0, QStringLiteral("茶叶"));
    QVERIFY(ClassTree::RenameClass(dm, table, tea, QStringLiteral("名茶"), log).done());
    const ClassSelection renamed = ClassSelection::node(added.MainID, 0, QStringLiteral("名茶"));
    // The delete is given ZlSpInfo along with the class. The history then shows 新增 under the first
    // name, and 修改 and 删除 under the new one.
    QVERIFY(ClassTree::DeleteClass(dm, table, QStringLiteral("ZlSpInfo"), renamed, log).done());

    const auto first = OperLogQuery::history(dm.ADOCon(), dm.dialect(), table, QStringLiteral("茶叶"));
    QVERIFY2(first.ok(), qPrintable(first.error()));
    QCOMPARE(actions(first.value()), QStringList{QStringLiteral("新增")});
    const auto second = OperLogQuery::history(dm.ADOCon(), dm.dialect(), table, QStringLiteral("名茶"));
    QVERIFY(second.ok());
    QCOMPARE(actions(second.value()), (QStringList{QStringLiteral("删除"), QStringLiteral("修改")}));
    QVERIFY2(second->at(1).detail.contains(QStringLiteral("茶叶")), qPrintable(second->at(1).detail));

    // A log callback that always fails makes AddSubClass report Failed. The class must not be in
    // the reloaded tree, so the insert is undone with the failed log.
    const ClassTree::ClassLog failing = [](ClassTree::ClassChange, const QString &, const QString &, const QString &) {
        return Status::failure(QStringLiteral("log refused"));
    };
    const ClassOutcome refused = ClassTree::AddSubClass(dm, table, ClassSelection::root(), QStringLiteral("咖啡"), failing);
    QCOMPARE(refused.kind, ClassOutcome::Kind::Failed);
    const auto rows = ClassTree::LoadClassTree(dm, table);
    QVERIFY(rows.ok());
    for (const ClassRow &r : *rows)
        QVERIFY(r.ClassName != QStringLiteral("咖啡"));
}

// Column names are matched without regard to case (ISSH still maps to 未审核). Numbers keep at least
// two decimals and drop trailing zeros after that, so 0.8750 shows as 0.875. A date at midnight
// loses its time part, and a code made of digits and dots is left as text.
void TestOperLog::valuesAsShown_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("audited") << "IsSH" << "1" << "已审核";
    QTest::newRow("not audited") << "ISSH" << "0" << "未审核";
    QTest::newRow("invoiced") << "IsFp" << "1" << "是";
    QTest::newRow("amount") << "BillMoney" << "40.0000" << "40.00";
    QTest::newRow("half") << "SpQty" << "2.5000" << "2.50";
    QTest::newRow("four decimals kept") << "SpPrice" << "1.2345" << "1.2345";
    QTest::newRow("three") << "JK" << "0.8750" << "0.875";
    QTest::newRow("negative") << "SpMoney" << "-3.1000" << "-3.10";
    QTest::newRow("midnight") << "dDate" << "2026-12-13 00:00:00" << "2026-12-13";
    QTest::newRow("a time kept") << "InputDate" << "2026-12-13 08:30:00" << "2026-12-13 08:30:00";
    QTest::newRow("text") << "SXNote" << "改为4件" << "改为4件";
    QTest::newRow("code with dots") << "SpCode" << "1.20.3" << "1.20.3";
}

void TestOperLog::valuesAsShown()
{
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QCOMPARE(DocumentDiff::shown(column, stored), shown);
}

QTEST_GUILESS_MAIN(TestOperLog)
#include "tst_operlog.moc"
