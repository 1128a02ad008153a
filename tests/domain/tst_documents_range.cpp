// Money beyond the range both engines store exactly: a line or a total
// beyond it is refused by the checks and by every save, naming the line;
// values at the limit are stored and read back exactly; stock that an
// audit would take beyond it refuses the audit.
#include "DocumentFixture.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryLines.h"

#include <QTest>

using namespace DocumentFixture;
using TestSql::count;
using TestDatabases::engineRows;

// Lets LineInput, and with it QList<LineInput>, be held in QTest's data columns and read back by
// QFETCH, which pass values as QVariant.
Q_DECLARE_METATYPE(DocumentFixture::LineInput)
using TestDatabases::Engine;

class TestDocumentsRange : public QObject
{
    Q_OBJECT
private slots:
    void beyondTheRangeIsRefused_data();
    void beyondTheRangeIsRefused();
    void typedNumberBeyondTheRangeIsNamed();
    // engineRows fills the rows that QFETCH(Engine, engine) reads in the matching test, so the
    // test runs once for each row it adds.
    void theLimitIsStoredExactly_data() { engineRows(); }
    void theLimitIsStoredExactly();
    void stockBeyondTheRangeRefusesTheAudit_data() { engineRows(); }
    void stockBeyondTheRangeRefusesTheAudit();
};

void TestDocumentsRange::beyondTheRangeIsRefused_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QList<LineInput>>("lines");
    // Each row names the part of the message that must identify the offending line or running
    // total.
    QTest::addColumn<QString>("named"); // in the message
    // Every case is added once per engine, so both storage back ends must refuse it the same way.
    const QList<std::pair<const char *, Engine>> engines = {{"SQLite", Engine::SQLite}, {"PostgreSQL", Engine::PostgreSQL}};
    for (const auto &[name, engine] : engines) {
        // 1,000,000 x 1,000,000,000 was once saved as -844,674,407,370,955.16.
        QTest::addRow("%s: product", name)
            << engine << QList<LineInput>{{goods(1), QStringLiteral("2"), QStringLiteral("3")},
                                          {goods(2), QStringLiteral("1000000"), QStringLiteral("1000000000")}}
            << QStringLiteral("第 2 行的金额");
        // Quantity and price multiply to only 1, but the amount given is 600,000,000,000, which is
        // above the 500,000,000,000 limit that theLimitIsStoredExactly stores. The check must
        // therefore judge the stated amount and not only the product.
        QTest::addRow("%s: amount given", name)
            << engine << QList<LineInput>{{goods(1), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("600000000000")}}
            << QStringLiteral("第 1 行的金额");
        QTest::addRow("%s: total", name)
            << engine << QList<LineInput>{{goods(1), QStringLiteral("1"), QStringLiteral("300000000000")},
                                          {goods(2), QStringLiteral("1"), QStringLiteral("300000000000")}}
            << QStringLiteral("到第 2 行为止的金额合计");
    }
}

void TestDocumentsRange::beyondTheRangeIsRefused()
{
    QFETCH(Engine, engine);
    QFETCH(QList<LineInput>, lines);
    QFETCH(QString, named);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    Document doc = makeDocument(dm, DocumentKinds::purchaseReceipt(), MainWarehouse, lines);
    // Only rows whose last line gives an amount override spMoney. If Money::parse rejects the
    // text, the line gets Money::overflowed() instead.
    if (!lines.last().amount.isEmpty())
        doc.lines.last().spMoney = Money::parse(lines.last().amount).value_or(Money::overflowed());

    const DocResult checked = service.check(doc, true);
    QVERIFY(!checked.ok());
    QVERIFY2(checked.message.contains(named) && checked.message.contains(Money::rangeText()), qPrintable(checked.message));
    // Each save starts from a fresh copy of the untouched document, because saveNew and
    // saveNewAndAudit take it by non-const reference.
    Document copy = doc;
    const DocResult saved = service.saveNew(copy);
    QVERIFY(!saved.ok());
    QVERIFY2(saved.message.contains(named), qPrintable(saved.message));
    copy = doc;
    const SaveAuditResult both = service.saveNewAndAudit(copy, QStringLiteral("admin"));
    QVERIFY(!both.save.ok());
    QVERIFY2(both.save.message.contains(named), qPrintable(both.save.message));
    // None of the three refused attempts may leave a header, a line or a stock row behind.
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH")), 0);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH_2")), 0);
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM StockInfo")), 0);
}

// The entry form's grid: a typed number beyond the range is kept as typed
// and its line is named by the form's checks, not called incomplete.
void TestDocumentsRange::typedNumberBeyondTheRangeIsNamed()
{
    QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    EntryLines grid(5);
    const Settings &settings = dm.settings();
    for (int row : {0, 1}) {
        grid.setText(row, EntryField::SpCode, goods(row + 1), settings);
        grid.setText(row, EntryField::SpName, QStringLiteral("商品"), settings);
        grid.setText(row, EntryField::Discount, QStringLiteral("1"), settings);
        // Both rows get price 1,000,000,000. Row 0 then has quantity 2, so its amount of
        // 2,000,000,000 stays in range and only row 2 is named.
        grid.setText(row, EntryField::Price, QStringLiteral("1000000000"), settings);
    }
    grid.setText(0, EntryField::Qty, QStringLiteral("2"), settings);
    grid.setText(1, EntryField::Qty, QStringLiteral("600000000000"), settings);
    QCOMPARE(grid.text(1, EntryField::Qty, settings), QStringLiteral("600000000000"));
    Document doc = makeDocument(dm, DocumentKinds::purchaseReceipt(), MainWarehouse, {});
    doc.lines = grid.documentLines();
    const DocResult r = DocumentService(dm).check(doc, true);
    QVERIFY(!r.ok());
    QVERIFY2(r.message.contains(QStringLiteral("第 2 行的数量")), qPrintable(r.message));
    // A product beyond it names the amount.
    grid.setText(1, EntryField::Qty, QStringLiteral("1000000"), settings);
    doc.lines = grid.documentLines();
    const DocResult amount = DocumentService(dm).check(doc, true);
    QVERIFY2(amount.message.contains(QStringLiteral("第 2 行的金额")), qPrintable(amount.message));
}

// The two amounts are 250000000000.0001 and 249999999999.9999, which add up to exactly
// 500000000000.0000, equal to Money::fromInt(Money::MaxUnits). The total therefore sits on the
// limit while both lines keep their fourth decimal.
void TestDocumentsRange::theLimitIsStoredExactly()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    // Two lines whose total is the limit, each with the last decimal set.
    Document doc = makeDocument(dm, DocumentKinds::purchaseReceipt(), MainWarehouse,
                                {{goods(1), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("250000000000.0001")},
                                 {goods(2), QStringLiteral("1"), QStringLiteral("1"), {}, QStringLiteral("249999999999.9999")}});
    const SaveAuditResult r = service.saveNewAndAudit(doc, QStringLiteral("admin"));
    QVERIFY2(r.save.ok(), qPrintable(r.save.message));
    QVERIFY2(r.audit.ok(), qPrintable(r.audit.message));
    // doc.billCode holds the code that saveNewAndAudit wrote into doc. The document is loaded back
    // under it, so the values compared below come from storage and not from memory.
    const auto back = service.load(DocumentKinds::purchaseReceipt(), doc.billCode);
    QVERIFY2(back.ok(), qPrintable(back.error()));
    QCOMPARE(back->billMoney, Money::fromInt(Money::MaxUnits));
    QCOMPARE(back->lines.at(0).amount().toString(), QStringLiteral("250000000000.0001"));
    QCOMPARE(back->lines.at(1).amount().toString(), QStringLiteral("249999999999.9999"));
}

void TestDocumentsRange::stockBeyondTheRangeRefusesTheAudit()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(seedMasterData(dm));
    DocumentService service(dm);
    Document first = makeDocument(dm, DocumentKinds::purchaseReceipt(), MainWarehouse,
                                  {{goods(3), QStringLiteral("300000000000"), QStringLiteral("1")}});
    // The copy is taken before the first save, so it is saved as a second document and not as the
    // first one again.
    Document second = first;
    const SaveAuditResult a = service.saveNewAndAudit(first, QStringLiteral("admin"));
    QVERIFY2(a.save.ok() && a.audit.ok(), qPrintable(a.save.message + a.audit.message));
    QVERIFY(service.saveNew(second).ok());
    // Auditing the second receipt would add another 300,000,000,000 to the 300,000,000,000 already
    // in stock. That makes 600,000,000,000, beyond the limit, so the audit is refused and the
    // message names goods(3).
    const DocResult refused = service.audit(DocumentKinds::purchaseReceipt(), second.billCode, QStringLiteral("admin"));
    QVERIFY(!refused.ok());
    QVERIFY2(refused.message.contains(goods(3)) && refused.message.contains(Money::rangeText()), qPrintable(refused.message));
    // Nothing of the refused audit is kept.
    QCOMPARE(stockOf(dm, MainWarehouse, goods(3))->count, Money::fromInt(300000000000));
    QCOMPARE(count(dm, QStringLiteral("SELECT COUNT(*) FROM CKJH WHERE IsSH = 1")), 1);
}

// Runs the test slots with a non-GUI application object, since none of them opens a window.
QTEST_GUILESS_MAIN(TestDocumentsRange)
#include "tst_documents_range.moc"
