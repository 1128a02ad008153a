// Texts longer than their column are refused by the services, with the
// field named, the same on SQLite (which would store them) and PostgreSQL
// (which would fail with a database error); characters outside the Basic
// Multilingual Plane count once, as PostgreSQL counts them.
#include "DocumentFixture.h"

#include "domain/documents/DocumentService.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/PartnerService.h"

#include <QTest>

using TestDatabases::Engine;
using namespace DocumentFixture;
using TestSql::count;

// Each row sets one field one character past or within its column, saves it, and checks that the
// refusal is the same on both engines.
class TestTextLimits : public QObject
{
    Q_OBJECT

private slots:
    void refusedAlikeOnBothEngines_data();
    void refusedAlikeOnBothEngines();
};

namespace {

// n characters; the astral one is a surrogate pair in a QString.
QString chars(int n, bool astral = false)
{
    // Each astral character is a surrogate pair, so chars(255, true).size() is 510 while the
    // database counts 255 characters.
    return astral ? QString::fromUtf8("\xF0\xA0\x80\x80").repeated(n) : QStringLiteral("长").repeated(n);
}

} // namespace

void TestTextLimits::refusedAlikeOnBothEngines_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::addColumn<QString>("focus");
    // Every case is added once for SQLite and once for PostgreSQL, so the expected message and
    // focus must match on both.
    for (const auto &[name, engine] : {std::pair{"SQLite", Engine::SQLite}, std::pair{"PostgreSQL", Engine::PostgreSQL}}) {
        QTest::addRow("%s document remark", name)
            << engine << "remark" << chars(256) << "摘要说明最多255个字符（现有256个）" << "edtRemark";
        // 255 astral characters fit the 255-character remark, even though the QString holds 510
        // units.
        QTest::addRow("%s document remark astral, fits", name) << engine << "remark" << chars(255, true) << "" << "";
        QTest::addRow("%s document remark astral, too long", name)
            << engine << "remark" << chars(256, true) << "摘要说明最多255个字符（现有256个）" << "edtRemark";
        // Line cases change doc.lines[1], the second line, which the expected message identifies.
        // Focus goes to the grid.
        QTest::addRow("%s line name", name) << engine << "lineName" << chars(256) << "第2行的商品名称最多255个字符" << "strGrid";
        QTest::addRow("%s line colour", name) << engine << "lineColor" << chars(51) << "第2行的商品颜色最多50个字符" << "strGrid";
        QTest::addRow("%s invoice number", name) << engine << "invoice" << chars(51) << "发票号码最多50个字符" << "edtFpCode";
        // The master-data inserts return only an error text, so their focus column is empty and is
        // never read.
        QTest::addRow("%s goods name (insert)", name) << engine << "goods" << chars(51) << "SpName最多50个字符" << "";
        // 50 astral characters (100 QString units) fit a 50-character name.
        QTest::addRow("%s goods name fits (insert)", name) << engine << "goods" << chars(50, true) << "" << "";
        QTest::addRow("%s partner name (insert)", name) << engine << "partner" << chars(51) << "CusName最多50个字符" << "";
    }
}

void TestTextLimits::refusedAlikeOnBothEngines()
{
    QFETCH(Engine, engine);
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));

    // Goods and partner names go through their master-data insert services and end the slot here,
    // so no document is saved for them.
    if (target == QLatin1String("goods") || target == QLatin1String("partner")) {
        Result<QString> r = Result<QString>::failure(QString());
        if (target == QLatin1String("goods")) {
            MasterData::GoodsRecord g;
            g.SpCode = QStringLiteral("LONG1");
            g.SpName = text;
            g.ClassID = 0;
            r = MasterData::GoodsService::insert(dm, g);
        } else {
            MasterData::PartnerRecord p;
            p.CusCode = QStringLiteral("LONG1");
            p.CusName = text;
            p.ClassID = 0;
            r = MasterData::PartnerService::insert(dm, p);
        }
        if (message.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.error()));
        } else {
            QVERIFY(!r.ok());
            QVERIFY2(r.error().contains(message), qPrintable(r.error()));
        }
        return;
    }

    DocumentService service(dm);
    // A sales delivery with two lines, so doc.lines[1] exists for the line cases.
    Document doc = makeDocument(dm, DocumentKinds::salesDelivery(), MainWarehouse,
                                {{goods(1), "1", "2"}, {goods(2), "1", "2"}});
    if (target == QLatin1String("remark"))
        doc.notes = {text};
    else if (target == QLatin1String("lineName"))
        doc.lines[1].spName = text;
    else if (target == QLatin1String("lineColor"))
        doc.lines[1].spColor = text;
    else
        doc.fpCode = text;
    // The copy goes through saveNewAndAudit, so both save paths see the same document. The
    // billCode that doc holds after saveNew is the one load reads below.
    Document copy = doc;
    const DocResult saved = service.saveNew(doc);
    const SaveAuditResult both = service.saveNewAndAudit(copy);
    if (message.isEmpty()) {
        QVERIFY2(saved.ok(), qPrintable(saved.message));
        QVERIFY2(both.save.ok() && both.audit.ok(), qPrintable(both.save.message + both.audit.message));
        auto loaded = service.load(DocumentKinds::salesDelivery(), doc.billCode);
        QVERIFY(loaded.ok());
        // Only remark cases are stored, so the loaded remark is compared with the text.
        QCOMPARE(loaded.value().remark(), text);
        return;
    }
    // Both save paths must refuse with Invalid, the expected message and the same focus field.
    for (const DocResult &r : {saved, both.save}) {
        QCOMPARE(r.outcome, DocResult::Outcome::Invalid);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(r.focus, focus);
    }
    // No delivery header may have been written by either refused save.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM SXCH")), 0);

    // Changing a stored document is held to the same limits.
    Document stored = makeDocument(dm, DocumentKinds::salesDelivery(), MainWarehouse,
                                   {{goods(1), "1", "2"}, {goods(2), "1", "2"}});
    // A valid delivery is stored first; doc then takes its billCode, so saveExisting changes a
    // document that really exists.
    QVERIFY(service.saveNew(stored).ok());
    doc.billCode = stored.billCode;
    const DocResult changed = service.saveExisting(doc);
    QCOMPARE(changed.outcome, DocResult::Outcome::Invalid);
    QVERIFY2(changed.message.contains(message), qPrintable(changed.message));
}

QTEST_GUILESS_MAIN(TestTextLimits)
#include "tst_text_limits.moc"
