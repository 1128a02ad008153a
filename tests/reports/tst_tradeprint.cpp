// Returns and orders printed through their shipped templates: a purchase
// and a sales return, a purchase and a sales order saved and audited by the
// document service, bound to "采购退货", "销售退货", "采购订单", "销售订单".
#include "../domain/DocumentFixture.h"
#include "SourceTree.h"
#include "domain/documents/DocumentService.h"
#include "printing/ReportEngine.h"
#include "reports/binding/BillType.h"
#include "reports/binding/ReportBinding.h"

#include <QGuiApplication>
#include <QtTest>

using namespace rpt;
using TestDatabases::Engine;
using namespace DocumentFixture;

class TestTradePrint : public QObject
{
    Q_OBJECT

private slots:
    // Every kind expects "36.00", the total of the single line of 4 and 9 that printed creates.
    void printed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("shown"); // a text the page shows
        QTest::newRow("purchase return") << "CKTH" << "采购退货" << "36.00";
        QTest::newRow("sales return") << "SXTH" << "销售退货" << "36.00";
        QTest::newRow("purchase order") << "CKJHD" << "采购订单" << "36.00";
        QTest::newRow("sales order") << "SXCHD" << "销售订单" << "36.00";
    }

    // Saves and audits one document of the kind in a SQLite account set, reads its header and
    // lines through ReportBinding, loads the kind's shipped template, and checks the texts of the
    // first page.
    void printed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, templateName);
        QFETCH(QString, shown);
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        QVERIFY(seedMasterData(dm));
        DocumentService service(dm);
        // The kind code must exist among DocumentKinds, because the result is dereferenced without
        // a check.
        const DocumentKind &k = *DocumentKinds::find(kind);
        Document doc = makeDocument(dm, k, MainWarehouse, {{goods(1), "4", "9"}});
        QVERIFY(service.saveNew(doc).ok());
        QVERIFY(service.audit(k, doc.billCode).ok());

        // The kind's printKind must name a bill type, since the header and line queries need it.
        const auto type = BillTypes::fromName(k.printKind);
        QVERIFY(type);
        auto head = ReportBinding::documentHeader(dm, *type, doc.billCode);
        QVERIFY2(head.ok(), qPrintable(head.error()));
        QCOMPARE(head.value()->rowCount(), 1);
        auto lines = ReportBinding::documentLines(dm, *type, doc.billCode);
        QVERIFY2(lines.ok(), qPrintable(lines.error()));
        QCOMPARE(lines.value()->rowCount(), 1);
        const QString path = SourceTree::path(QStringLiteral("resources/Reports/%1.fr3").arg(templateName));
        // Unlike the in-memory tests, the database and its app state are passed here, and both
        // period dates are left empty.
        auto report = ReportBinding::load(path, &dm, dm.appState(), {head.value(), lines.value(), {}, {}});
        QVERIFY2(report.ok(), qPrintable(report.error()));
        // RecordCount counts the single document line.
        QCOMPARE(report.value()->evaluate(QStringLiteral("RecordCount")).toInt(), 1);
        QStringList texts;
        for (const PageText &t : report.value()->pageTexts(0))
            texts << t.text;
        // The bill code may sit inside a longer text, so the joined page texts are searched.
        QVERIFY2(texts.join(u'|').contains(doc.billCode), qPrintable(texts.join(u'|')));
        // The shown value must be one whole text item on the page.
        QVERIFY2(texts.contains(shown), qPrintable(texts.join(u'|')));
    }
};

QTEST_MAIN(TestTradePrint)
#include "tst_tradeprint.moc"
