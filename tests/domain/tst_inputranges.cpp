// What a typed number may be, wherever it is typed: a partner's discount
// rate (dialog and import), goods prices and stock limits, and the numeric
// cells of an entry form's lines (the cell, the save check and the service
// behind the tool). Out-of-range values cost money silently otherwise: a
// rate of 150 multiplied every price of the next delivery by 150.
#include "DocumentFixture.h"
#include "TestDatabases.h"

#include "core/DiscountRate.h"
#include "core/spreadsheet/SheetWriter.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/DocumentService.h"
#include "domain/documents/EntryLines.h"
#include "domain/masterdata/GoodsService.h"
#include "domain/masterdata/MasterImport.h"
#include "domain/masterdata/PartnerService.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace MasterData;
using Spreadsheet::Cell;
using TestDatabases::Engine;

namespace {

// Inserts a top-level class row (ParentID 0) into the given class table and returns MAX(MainID),
// which is taken to be the new row's id. Records checked or imported below need a class id that
// exists in this account set. The table name is spliced into the SQL text, so callers pass only
// fixed table names.
int addClass(Tdm &dm, const QString &table)
{
    TestSql::exec(dm, QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (0, '范围类')").arg(table));
    QSqlQuery q = dm.query();
    q.exec(QStringLiteral("SELECT MAX(MainID) FROM ") + table);
    q.next();
    return q.value(0).toInt();
}

} // namespace

class TestInputRanges : public QObject
{
    Q_OBJECT

private slots:
    // The rows trace the accepted interval (0, 1] at both ends. Exactly 1 passes and 1.0001 fails
    // at the top, while 0 and -0.5 fail at the bottom. 95 and 150, typed as percentages, must
    // fail. An empty field is accepted.
    void partnerDiscountRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("no discount") << "1" << true;
        QTest::newRow("five percent off") << "0.95" << true;
        QTest::newRow("empty means 1") << "" << true;
        QTest::newRow("150") << "150" << false;
        QTest::newRow("95 for 95%") << "95" << false;
        QTest::newRow("just above 1") << "1.0001" << false;
        QTest::newRow("zero gives goods away") << "0" << false;
        QTest::newRow("negative") << "-0.5" << false;
    }
    // Builds a partner record that is otherwise complete, with code, name, state and an existing
    // class, so a refusal can only come from the rate. Each row checks one typed value in Add
    // mode.
    void partnerDiscountRate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
        Tdm &dm = db.dm();
        PartnerRecord r;
        r.CusCode = QStringLiteral("K90001");
        r.CusName = QStringLiteral("折扣商行");
        r.CusState = QStringLiteral("启用");
        r.ClassID = addClass(dm, QStringLiteral("ZlCustomClass"));
        // The rate goes in as typed text. Parsing it and checking its range are both left to
        // PartnerService::check.
        r.CusPrice = typed;
        const CheckResult c = PartnerService::check(dm, r, EditMode::Add);
        QCOMPARE(c.ok(), accepted);
        if (!accepted) {
            // The refusal must name the edit control, so the dialog can focus it. The message must
            // start with the field's label and contain DiscountRate::hint(), which keeps the
            // dialog's wording tied to the shared rate rule.
            QCOMPARE(c.error->field, QStringLiteral("edtJK"));
            QVERIFY2(c.error->message.startsWith(QStringLiteral("商品折扣")), qPrintable(c.error->message));
            QVERIFY(c.error->message.contains(DiscountRate::hint()));
        }
    }

    // Each of the four numeric goods columns gets one negative value that must be refused,
    // together with the control it should be reported on. Zero and 3.50 are accepted, so the lower
    // bound 0 is inclusive and two decimals are allowed.
    void goodsPricesAndLimitsNotNegative_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusedField"); // empty: accepted
        QTest::newRow("purchase price") << "SpPrice" << "-1" << "edtPrices";
        QTest::newRow("selling price") << "SpOutPrice" << "-0.01" << "edtOutPrice";
        QTest::newRow("upper limit") << "SpHi" << "-5" << "edtHi";
        QTest::newRow("lower limit") << "SpLow" << "-1" << "edtLow";
        QTest::newRow("zero price") << "SpPrice" << "0" << "";
        QTest::newRow("price with cents") << "SpOutPrice" << "3.50" << "";
    }
    // Fills a complete goods record, writes the typed value into the one column under test, and
    // runs the Add-mode check.
    void goodsPricesAndLimitsNotNegative()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusedField);
        QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
        Tdm &dm = db.dm();
        GoodsRecord r;
        r.SpCode = QStringLiteral("S90001");
        r.SpName = QStringLiteral("罐头");
        r.SpState = QStringLiteral("启用");
        r.ClassID = addClass(dm, QStringLiteral("ZlSpClass"));
        // Picks which string member receives the typed value. Any column text other than the first
        // three lands on SpLow.
        QString *target = column == u"SpPrice"      ? &r.SpPrice
                          : column == u"SpOutPrice" ? &r.SpOutPrice
                          : column == u"SpHi"       ? &r.SpHi
                                                    : &r.SpLow;
        *target = typed;
        const CheckResult c = GoodsService::check(dm, r, EditMode::Add);
        // A row is expected to pass exactly when its refusedField is empty.
        QCOMPARE(c.ok(), refusedField.isEmpty());
        if (!c.ok()) {
            QCOMPARE(c.error->field, refusedField);
            // All four fields share the same message ending, so only its suffix is compared.
            QVERIFY2(c.error->message.endsWith(QStringLiteral("不能为负数。")), qPrintable(c.error->message));
        }
    }

    // A typed cell: a number or nothing; a discount in (0, 1].
    void entryCells_data()
    {
        // The field is stored as int and cast back to EntryField in entryCells.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("quantity") << int(EntryField::Qty) << "5" << true;
        // "5..3", a lone "-" and a lone "." are all refused; none of them may be read as a number
        // or as zero.
        QTest::newRow("quantity 5..3") << int(EntryField::Qty) << "5..3" << false;
        QTest::newRow("a lone minus") << int(EntryField::Qty) << "-" << false;
        QTest::newRow("a lone point") << int(EntryField::Price) << "." << false;
        QTest::newRow("price with cents") << int(EntryField::Price) << "2.50" << true;
        QTest::newRow("blank") << int(EntryField::Price) << "" << true;
        QTest::newRow("discount 0.9") << int(EntryField::Discount) << "0.9" << true;
        QTest::newRow("discount 95") << int(EntryField::Discount) << "95" << false;
        QTest::newRow("discount 0") << int(EntryField::Discount) << "0" << false;
        // 12 is accepted even though it is above the list price. The cell check looks only at the
        // text it is given, not at other cells of the line.
        QTest::newRow("discounted price above list") << int(EntryField::DiscountedPrice) << "12" << true;
        // 1000000000000 is a well-formed number, yet it is refused because it is beyond the range
        // the row name gives for money.
        QTest::newRow("quantity beyond money's range") << int(EntryField::Qty) << "1000000000000" << false;
    }
    void entryCells()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        // cellProblem is static and needs no database. An empty result means the cell is taken.
        QCOMPARE(EntryLines::cellProblem(EntryField(field), typed).isEmpty(), taken);
    }

    // The save check names the row and the cell to mend.
    void saveCheckNamesTheRow()
    {
        // Five rows are created but only rows 0 and 1 are filled. The first firstProblem call
        // returning nothing shows that the untouched rows 2–4 are not reported.
        Settings s;
        EntryLines lines(5);
        for (int row : {0, 1}) {
            lines.setText(row, EntryField::SpCode, QStringLiteral("S00001"), s);
            lines.setText(row, EntryField::SpName, QStringLiteral("罐头"), s);
            lines.setText(row, EntryField::Qty, QStringLiteral("2"), s);
            lines.setText(row, EntryField::Price, QStringLiteral("3.50"), s);
            lines.setText(row, EntryField::Discount, QStringLiteral("1"), s);
        }
        QVERIFY(!lines.firstProblem());
        // 1.5 is above the discount's upper bound of 1. It is put on row 1 only, so the problem
        // found must name row 1.
        lines.setText(1, EntryField::Discount, QStringLiteral("1.5"), s);
        auto p = lines.firstProblem();
        QVERIFY(p);
        // Rows are 0-based here. cellMessage turns row 1 into the second row in its text, as the
        // expected string shows.
        QCOMPARE(p->row, 1);
        QCOMPARE(p->field, EntryField::Discount);
        // The cell's range text is DiscountRate::rangeMessage with an empty label. The entry form
        // therefore says the same thing as the partner dialog's rate rule.
        QCOMPARE(EntryLines::cellMessage(p->row, QStringLiteral("折扣"), p->message),
                 QStringLiteral("第2行“折扣”") + DiscountRate::rangeMessage(QString()));
        // Row 1 is mended first, so the format error on row 0 is the only problem left. Its
        // message is the "not a valid number" text, not a range text.
        lines.setText(1, EntryField::Discount, QStringLiteral("1"), s);
        lines.setText(0, EntryField::Qty, QStringLiteral("5..3"), s);
        p = lines.firstProblem();
        QVERIFY(p);
        QCOMPARE(p->row, 0);
        QCOMPARE(p->field, EntryField::Qty);
        QCOMPARE(EntryLines::cellMessage(p->row, QStringLiteral("数量"), p->message),
                 QStringLiteral("第1行“数量”不是有效的数字。"));
    }

    // The service (what the tool saves through) refuses the same line.
    void serviceRefusesDiscountOutOfRange()
    {
        // Runs the same discount rule through DocumentService, the path documents are saved
        // through, rather than through the form.
        QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
        Tdm &dm = db.dm();
        QVERIFY(DocumentFixture::seedMasterData(dm));
        const DocumentKind *kind = DocumentKinds::find(QStringLiteral("SXCH"));
        QVERIFY(kind);
        DocumentService service(dm);
        // Two lines of an SXCH document. The second line carries a fourth value, "150", which is
        // the out-of-range discount the service must refuse.
        Document doc = DocumentFixture::makeDocument(
            dm, *kind, DocumentFixture::MainWarehouse,
            {{DocumentFixture::goods(1), "2", "3.50"}, {DocumentFixture::goods(2), "1", "3.50", "150"}});
        const DocResult r = service.check(doc, true);
        QVERIFY(!r.ok());
        // The service's message names the row the same way as the form: lines[1] is reported as
        // the second row's discount cell.
        QVERIFY2(r.message.contains(QStringLiteral("第2行“折扣”")), qPrintable(r.message));
        // Only the discount is changed, and computeLine then recomputes the line from its inputs.
        // The second check then sees a line whose other values agree with the 0.95 rate.
        doc.lines[1].jk = Money::parse(u"0.95");
        DocumentMath::computeLine(doc.lines[1], dm.settings());
        // The check runs a second time only to print its message if the first did not pass.
        QVERIFY2(service.check(doc, true).ok(), qPrintable(service.check(doc, true).message));
    }

    // Imports keep to the same ranges, naming the sheet row.
    void importRefusesOutOfRange_data()
    {
        // partners chooses partner import or goods import. value is written as a numeric cell.
        // expected is the start of the error text, or empty when the import must succeed.
        QTest::addColumn<bool>("partners");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected"); // empty: imported
        // The header is sheet row 1 and the value sits in the second data row, so the error must
        // name sheet row 3.
        QTest::newRow("partner rate 95") << true << 95.0 << QStringLiteral("EXCEL第3行：“商品折扣”必须大于 0 且不大于 1");
        QTest::newRow("partner rate 0.9") << true << 0.9 << QString();
        QTest::newRow("goods price -1") << false << -1.0 << QStringLiteral("EXCEL第3行：“预设进价”不能为负数");
        QTest::newRow("goods price 2.5") << false << 2.5 << QString();
    }
    void importRefusesOutOfRange()
    {
        QFETCH(bool, partners);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
        Tdm &dm = db.dm();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.xlsx"));
        // Writes a one-sheet workbook: a header row, one data row whose value 1 is valid for both
        // imports, and the row under test.
        QVERIFY(Spreadsheet::SheetWriter::writeXlsx(
                    path, {{QStringLiteral("表"),
                            {{Cell::fromText("编码"), Cell::fromText("名称"), Cell::fromText("数")},
                             {Cell::fromText("X1"), Cell::fromText("甲"), Cell::fromNumber(1)},
                             {Cell::fromText("X2"), Cell::fromText("乙"), Cell::fromNumber(value)}}}})
                    .ok());
        // Reads the workbook back from disk, so the import sees the file as a user would supply
        // it.
        const auto book = Spreadsheet::Workbook::open(path);
        QVERIFY(book.ok());
        ImportChoice choice;
        const ImportSpec &spec = partners ? partnerImport() : goodsImport();
        // Maps target column names to sheet column indexes 0, 1 and 2. The code and name columns
        // come from the import spec's kind; the third column is the partner rate or the goods
        // purchase price.
        choice.sheetColumn = {{spec.kind->codeColumn, 0},
                              {spec.kind->nameColumn, 1},
                              {partners ? QStringLiteral("CusPrice") : QStringLiteral("SpPrice"), 2}};
        // The class is added to whichever class table the chosen spec's kind names.
        choice.classId = addClass(dm, spec.kind->classTable);
        choice.state = QStringLiteral("启用");
        const auto r = MasterImport::run(dm, spec, **book, choice);
        if (expected.isEmpty()) {
            QVERIFY2(r.ok(), qPrintable(r.error()));
            // Both data rows are imported when the value is in range.
            QCOMPARE(r->imported, 2);
        } else {
            QVERIFY(!r.ok());
            QVERIFY2(r.error().startsWith(expected), qPrintable(r.error()));
            // After a refusal the target table is empty: even the valid first data row was not
            // kept.
            QCOMPARE(TestSql::count(dm, QStringLiteral("SELECT COUNT(*) FROM ") + spec.kind->table), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TestInputRanges)
#include "tst_inputranges.moc"
