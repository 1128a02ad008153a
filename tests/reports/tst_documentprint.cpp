// Printing a stored document: the header and lines queries of every document
// kind run on both engines, every line prints (also when its goods record is
// gone), and a sales delivery renders from its shipped template.
#include "SourceTree.h"
#include "reports/binding/ReportBinding.h"
#include "printing/ReportEngine.h"
#include "reports/binding/BillType.h"

#include "EngineRows.h"
#include "TestSql.h"
#include "TestDatabases.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace rpt;
using TestDatabases::Engine;
using TestDatabases::engineRows;
using TestSql::exec;

namespace {

} // namespace

class TestDocumentPrint : public QObject
{
    Q_OBJECT

private slots:
    // Checks the enum's position for btbarcodebysn and the mappings between kinds, names,
    // templates and header tables. An upper-case "BTSXCH" resolves to btSXCH, and count kinds have
    // no template.
    void kinds()
    {
        QCOMPARE(int(btbarcodebysn), 53);
        QCOMPARE(BillTypes::kindName(btCKDB), QStringLiteral("btCKDB"));
        QCOMPARE(BillTypes::fromName(QStringLiteral("BTSXCH")), std::optional<TBillType>(btSXCH));
        QCOMPARE(BillTypes::templateChoices(btSXCH).size(), 3);
        QCOMPARE(BillTypes::templateName(btCKDBDetail), QStringLiteral("调拨明细"));
        QVERIFY(BillTypes::templateName(btSpCos).isEmpty());
        QVERIFY(BillTypes::templateName(btJHFKCount).isEmpty());
        QCOMPARE(BillTypes::headerTable(btCKFK), QStringLiteral("JHFK"));
    }

    void detailQueries_data() { engineRows(); }

    void detailQueries()
    {
        QFETCH(Engine, engine);
        QH_OPEN_ACCOUNT_SET(set, engine);
        Tdm &dm = set.dm();
        // The delivery's header amount 130 equals its lines: 2×50 plus 1×30.
        const QString code = QStringLiteral("SX.20261213-00001");
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpSN, SpName, SpPinPai, IMCode) VALUES (?, ?, ?, ?, ?)"),
                     {"S00001", "6901234567892", "绿茶", "青禾", "LC"}));
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO ZlCKInfo (CKName) VALUES (?)"), {"主仓库"}));
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCH (BillCode, TheUnit, CKid, BillMoney, NotGetMoney, GetedMoney, IsSH) "
                                        "VALUES (?, ?, 1, 130, 0, 0, 0)"),
                     {code, "K00001)联华"}));
        // The second line's goods record no longer exists.
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpQty, SpPrice, SpMoney) VALUES (?, 1, ?, ?, 2, 50, 100)"),
                     {code, "S00001", "绿茶"}));
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXCH_2 (BillCode, SH, SpCode, SpName, SpQty, SpPrice, SpMoney) VALUES (?, 2, ?, ?, 1, 30, 30)"),
                     {code, "S09999", "已删除的商品"}));
        // A receipt line storing only ThisGet 40 against the delivery. Its printed document
        // figures must come from the delivery.
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXSK_2 (BillCode, SH, BusBillCode, BillType, ThisGet) VALUES (?, 1, ?, ?, 40)"),
                     {"SK.20261213-00001", code, "销售出货单"}));

        // Every document kind's queries run on this engine.
        for (int k = 0; k < BillTypes::Count; ++k) {
            const auto kind = TBillType(k);
            if (!BillTypes::isDocument(kind))
                continue;
            auto head = ReportBinding::documentHeader(dm, kind, QStringLiteral("none"));
            QVERIFY2(head.ok(), qPrintable(BillTypes::kindName(kind) + head.error()));
            auto lines = ReportBinding::documentLines(dm, kind, QStringLiteral("none"));
            QVERIFY2(lines.ok(), qPrintable(BillTypes::kindName(kind) + lines.error()));
        }

        // The code is padded with spaces on both sides and must still find the one header.
        auto head = ReportBinding::documentHeader(dm, btSXCH, u' ' + code + u' ');
        QVERIFY2(head.ok(), qPrintable(head.error()));
        QCOMPARE(head.value()->rowCount(), 1);
        auto lines = ReportBinding::documentLines(dm, btSXCH, code);
        QVERIFY2(lines.ok(), qPrintable(lines.error()));
        QCOMPARE(lines.value()->rowCount(), 2);
        // Lines columns are found by caption. The barcode comes from the goods record, while the
        // removed goods' line keeps the name stored on it.
        const int name = lines.value()->columnIndex(QStringLiteral("商品名称"));
        const int sn = lines.value()->columnIndex(QStringLiteral("条码"));
        QCOMPARE(lines.value()->value(0, sn).toString(), QStringLiteral("6901234567892"));
        QCOMPARE(lines.value()->value(1, name).toString(), QStringLiteral("已删除的商品"));

        // A receipt line shows the settled delivery's figures.
        auto receipt = ReportBinding::documentLines(dm, btSXSK, QStringLiteral("SK.20261213-00001"));
        QVERIFY2(receipt.ok(), qPrintable(receipt.error()));
        QCOMPARE(receipt.value()->rowCount(), 1);
        // Document amount 130, less discount 0 and received 0, gives an open amount of 130.
        QCOMPARE(Money::fromVariant(receipt.value()->value(0, receipt.value()->columnIndex(QStringLiteral("单据金额")))),
                 Money::fromInt(130));
        QCOMPARE(Money::fromVariant(receipt.value()->value(0, receipt.value()->columnIndex(QStringLiteral("未收金额")))),
                 Money::fromInt(130));
        // A line saved with its document's figures prints them, the discount
        // under its own heading and the open amount after it.
        QVERIFY(exec(dm, QStringLiteral("INSERT INTO SXSK_2 (BillCode, SH, BusBillCode, BillType, ThisGet, BillMoney,"
                                        " NotGetMoney, GetedMoney) VALUES (?, 1, ?, ?, 900, 1000, 50, 40)"),
                     {"SK.20261213-00002", code, "销售出货单"}));
        auto saved = ReportBinding::documentLines(dm, btSXSK, QStringLiteral("SK.20261213-00002"));
        QVERIFY2(saved.ok(), qPrintable(saved.error()));
        auto figure = [&](const char *caption) {
            return Money::fromVariant(saved.value()->value(0, saved.value()->columnIndex(QString::fromUtf8(caption))));
        };
        QCOMPARE(figure("单据金额"), Money::fromInt(1000));
        QCOMPARE(figure("优惠金额"), Money::fromInt(50));
        QCOMPARE(figure("已收金额"), Money::fromInt(40));
        // Open is the document amount less discount and received: 1000-50-40=910.
        QCOMPARE(figure("未收金额"), Money::fromInt(910));

        // The delivery through its shipped template: both lines and the
        // warehouse name from GetCKName; RecordCount is the number of lines.
        AppState state = dm.appState();
        state.CompanyName = QStringLiteral("青禾商贸");
        const QString path = SourceTree::path(QStringLiteral("resources/Reports/销售出货.fr3"));
        // The header as master and the lines as detail, with no date range.
        auto report = ReportBinding::load(path, &dm, state, {head.value(), lines.value(), {}, {}});
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(report.value()->evaluate(QStringLiteral("RecordCount")).toInt(), 2);
        QCOMPARE(report.value()->evaluate(QStringLiteral("SumRow")).toInt(), 10);
        QStringList texts;
        for (const PageText &t : report.value()->pageTexts(0))
            texts << t.text;
        QVERIFY2(texts.contains(QStringLiteral("仓库：主仓库")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("已删除的商品")));
        QVERIFY(texts.contains(QStringLiteral("130.00")));
        // The template must also render without warnings, beyond the texts checked above.
        QVERIFY2(report.value()->warnings().isEmpty(), qPrintable(report.value()->warnings().join(u'\n')));
    }
};

// The test object is run by hand under a QGuiApplication, not through one of QTest's main macros.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestDocumentPrint t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_documentprint.moc"
