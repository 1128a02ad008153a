// What a document names — the goods of its lines, its partner, its
// warehouse — must exist when it is saved, audited or cancelled: a code
// change racing saves and audits on another workstation never leaves lines
// or stock rows under a code that no longer exists, and a warehouse that
// does not exist is refused. Both engines.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"
#include "domain/integrity/IntegrityCheck.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/PartnerService.h"

#include <QSqlQuery>
#include <QTest>

#include <barrier>
#include <thread>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestSql::exec;
using TestSql::count;
using Outcome = DocResult::Outcome;

class TestDocumentReferences : public QObject
{
    Q_OBJECT

private slots:
    void codeChangeRacingPostings_data();
    void codeChangeRacingPostings();
    void missingReferencesAreRefused_data();
    void missingReferencesAreRefused();
};

namespace {

QString one(Tdm &dm, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q = dm.query();
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString().trimmed();
}

// Rows naming a goods, partner or warehouse that does not exist.
int danglingRows(Tdm &dm)
{
    return count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH_2 l WHERE NOT EXISTS (SELECT 1 FROM ZlSpInfo g WHERE g.SpCode = l.SpCode)"))
         + count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo s WHERE NOT EXISTS (SELECT 1 FROM ZlSpInfo g WHERE g.SpCode = s.SpCode)"))
         + count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH h WHERE NOT EXISTS (SELECT 1 FROM ZlCustom c WHERE c.CusCode = h.UnitCode)"));
}

} // namespace

void TestDocumentReferences::codeChangeRacingPostings_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<bool>("goods"); // else the supplier's code changes
    for (const auto &[name, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}}) {
        QTest::addRow("%s goods", name) << engine << true;
        QTest::addRow("%s partner", name) << engine << false;
    }
}

// Two workstations: one keeps changing a code; the other, each round at
// the same moment, saves and audits receipts naming the code it looked up
// just before (outside its transaction, as the entry form does).
void TestDocumentReferences::codeChangeRacingPostings()
{
    QFETCH(Engine, engine);
    QFETCH(bool, goods);
    QH_OPEN_ACCOUNT_SET(set, engine);
    QVERIFY(seedMasterData(set.dm()));
    const ConnectionConfig config = set.config();
    constexpr int Rounds = 16;
    std::barrier sync(2);
    const QString lookUp = goods ? QStringLiteral("SELECT SpCode FROM ZlSpInfo WHERE SpName = '商品1'")
                                 : QStringLiteral("SELECT CusCode FROM ZlCustom WHERE CusName = '西山工厂'");
    QString failures[2];
    int posted = 0;
    int refused = 0;
    Money quantity;

    auto changer = [&] {
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            failures[0] = s.error();
            for (int r = 0; r < Rounds; ++r)
                sync.arrive_and_drop();
            return;
        }
        for (int r = 0; r < Rounds; ++r) {
            const QString current = one(ws, lookUp);
            sync.arrive_and_wait();
            const QString next = QStringLiteral("%1-%2").arg(goods ? "NS" : "NK").arg(r);
            const Status s = goods ? MasterData::GoodsService::changeCode(ws, current, next)
                                   : MasterData::PartnerService::changeCode(ws, current, next);
            if (!s)
                failures[0] += s.error() + u'\n';
        }
        ws.close();
    };
    auto poster = [&] {
        Tdm ws;
        if (Status s = ws.ConnToAccount(config); !s) {
            failures[1] = s.error();
            for (int r = 0; r < Rounds; ++r)
                sync.arrive_and_drop();
            return;
        }
        ws.appState().OperatorName = QStringLiteral("站2");
        auto service = std::make_unique<DocumentService>(ws);
        for (int r = 0; r < Rounds; ++r) {
            // The code looked up before the other changes it, or while it does.
            if (r % 4 >= 2)
                sync.arrive_and_wait();
            const QString code = one(ws, lookUp);
            Document doc = makeDocument(ws, DocumentKinds::purchaseReceipt(), MainWarehouse,
                                        {{goods ? code : DocumentFixture::goods(2), "3", "2"},
                                         {DocumentFixture::goods(3), "1", "2"}});
            if (!goods)
                doc.unitCode = code;
            if (r % 4 < 2)
                sync.arrive_and_wait();
            // Half the rounds in one go, half as a save followed by an audit.
            DocResult outcome;
            if (r % 2 == 0) {
                const SaveAuditResult both = service->saveNewAndAudit(doc);
                outcome = both.save.ok() ? both.audit : both.save;
            } else {
                outcome = service->saveNew(doc);
                if (outcome.ok())
                    outcome = service->audit(DocumentKinds::purchaseReceipt(), doc.billCode);
            }
            if (outcome.ok()) {
                ++posted;
                quantity += Money::fromInt(goods ? 3 : 0);
            } else if (outcome.message.contains(QStringLiteral("已不存在"))) {
                ++refused;
            } else {
                failures[1] += outcome.message + u'\n';
            }
        }
        service.reset(); // its prepared statements go before the connection
        ws.close();
    };
    std::thread a(changer);
    std::thread b(poster);
    a.join();
    b.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    // Which of the two comes first is the race's; either way every
    // posting either went through whole or was refused.
    QCOMPARE(posted + refused, Rounds);

    Tdm &dm = set.dm();
    QCOMPARE(danglingRows(dm), 0);
    // An unaudited receipt left by a refused audit is fine; nothing posted
    // is under an old code.
    if (goods) {
        const QString last = one(dm, lookUp);
        QCOMPARE(last, QStringLiteral("NS-%1").arg(Rounds - 1));
        // No row at all when every posting of the race was refused.
        const auto stock = stockOf(dm, MainWarehouse, last);
        QCOMPARE(stock ? stock->count : Money(), quantity);
    }
    auto checked = Integrity::check(dm.ADOCon(), dm.dialect());
    QVERIFY2(checked.ok(), qPrintable(checked.error()));
    QStringList lines;
    for (const auto &f : checked.value().findings)
        lines.append(f.line());
    QVERIFY2(checked.value().ok(), qPrintable(lines.join(u'\n')));
}

void TestDocumentReferences::missingReferencesAreRefused_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    for (const auto &[name, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}}) {
        QTest::addRow("%s warehouse 0", name) << engine << "warehouse0" << "仓库【0】不存在" << "cbbInStock";
        QTest::addRow("%s warehouse 999", name) << engine << "warehouse999" << "仓库【999】不存在" << "cbbInStock";
        QTest::addRow("%s goods of line 2", name) << engine << "goods" << "第2行的商品【S99999】已不存在" << "strGrid";
        QTest::addRow("%s partner", name) << engine << "partner" << "往来单位【K99999】已不存在" << "edtCustomName";
    }
}

// Refused by a save, by a save with audit, and by the audit of a stored
// document that was made to name it behind the program's back; nothing
// reaches the stock.
void TestDocumentReferences::missingReferencesAreRefused()
{
    QFETCH(Engine, engine);
    QFETCH(QString, broken);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    const DocumentKind &JH = DocumentKinds::purchaseReceipt();

    auto breakIt = [&](Document &doc) {
        if (broken == QLatin1String("warehouse0"))
            doc.ckId = 0;
        else if (broken == QLatin1String("warehouse999"))
            doc.ckId = 999;
        else if (broken == QLatin1String("goods"))
            doc.lines[1].spCode = QStringLiteral("S99999");
        else
            doc.unitCode = QStringLiteral("K99999");
    };
    const QList<LineInput> lines = {{goods(1), "5", "2"}, {goods(2), "5", "2"}};

    Document doc = makeDocument(dm, JH, MainWarehouse, lines);
    breakIt(doc);
    const DocResult saved = service.saveNew(doc);
    QCOMPARE(saved.outcome, Outcome::Invalid);
    QVERIFY2(saved.message.contains(message), qPrintable(saved.message));
    QCOMPARE(saved.focus, focus);

    Document both = makeDocument(dm, JH, MainWarehouse, lines);
    breakIt(both);
    const SaveAuditResult r = service.saveNewAndAudit(both);
    QCOMPARE(r.save.outcome, Outcome::Invalid);
    QVERIFY2(r.save.message.contains(message), qPrintable(r.save.message));
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH")), 0);

    // Stored sound, then changed underneath: the audit refuses it.
    Document stored = makeDocument(dm, JH, MainWarehouse, lines);
    QVERIFY(service.saveNew(stored).ok());
    Document changed = stored;
    breakIt(changed);
    QVERIFY(exec(dm, QStringLiteral("UPDATE CKJH SET CKid = ?, UnitCode = ? WHERE BillCode = ?"),
                 {changed.ckId, changed.unitCode, stored.billCode}));
    QVERIFY(exec(dm, QStringLiteral("UPDATE CKJH_2 SET SpCode = ? WHERE BillCode = ? AND SH = 2"),
                 {changed.lines.at(1).spCode, stored.billCode}));
    const DocResult audited = service.audit(JH, stored.billCode);
    QCOMPARE(audited.outcome, Outcome::Refused);
    QVERIFY2(audited.message.contains(message), qPrintable(audited.message));
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo")), 0);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH WHERE IsSH = 1")), 0);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM AuditJournal")), 0);
}

QTEST_GUILESS_MAIN(TestDocumentReferences)
#include "tst_documents_references.moc"
