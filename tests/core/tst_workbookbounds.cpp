// Crafted workbooks: a relationship that climbs out of the archive, and the
// bounds on what one cell, one string table and one row may cost; blank
// cells are never held, and progress counts the empty rows too.
#include "core/spreadsheet/Workbook.h"

#include "ZipParts.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Spreadsheet;

namespace {

const char *const SheetHead =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const char *const SheetTail = "</sheetData></worksheet>";

// The result is SheetHead, then the given rows, then SheetTail, so each test supplies only its
// <row> elements.
QByteArray sheet(const QByteArray &rows) { return SheetHead + rows + SheetTail; }

// Adds one <si><t> entry per text, in list order, so a t="s" cell holding 0 refers to the first
// text. Texts go in unescaped, so they must not contain XML markup.
QByteArray sharedStrings(const QList<QByteArray> &texts)
{
    QByteArray x = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QByteArray &t : texts)
        x += "<si><t>" + t + "</t></si>";
    return x + "</sst>";
}

// Opens the workbook and reads its first sheet; the first failure, if any.
QString readAll(const QString &path, const ReadLimits &limits, QList<Row> *rows = nullptr)
{
    // A failure while opening returns before any row is read. Otherwise forEachRow on sheet 0
    // hands every row to the callback, which returns true so reading never stops early.
    const auto book = Workbook::open(path, limits);
    if (!book)
        return book.error();
    const Status s = (*book)->forEachRow(0, [&](int, const Row &r) {
        if (rows)
            rows->append(r);
        return true;
    });
    // An empty QString means success, so callers test isEmpty() rather than a separate flag.
    return s ? QString() : s.error();
}

} // namespace

class TestWorkbookBounds : public QObject
{
    Q_OBJECT
private slots:
    // Targets are relative to the workbook part's folder. They open if every step stays inside the
    // package, whether they are plain, contain ./ and .., or are absolute from the root. In
    // "climbs back", worksheets/.. reaches the folder, the next .. reaches the root and the third
    // goes above it, so the target fails even though its later segments would come back down.
    void relationshipTargets_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("opens");
        QTest::newRow("plain") << QByteArray("worksheets/sheet1.xml") << true;
        QTest::newRow("dots inside") << QByteArray("./worksheets/../worksheets/sheet1.xml") << true;
        QTest::newRow("absolute") << QByteArray("/xl/worksheets/sheet1.xml") << true;
        QTest::newRow("above the root") << QByteArray("../../../../worksheets/sheet1.xml") << false;
        QTest::newRow("absolute above the root") << QByteArray("/../x.xml") << false;
        QTest::newRow("climbs back") << QByteArray("worksheets/../../../xl/worksheets/sheet1.xml") << false;
    }

    // Such a target once made the reader take from an empty list (a crash).
    void relationshipTargets()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.xlsx"));
        ZipParts::Parts parts = ZipParts::workbook(sheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>"));
        // Replacing the exact attribute text in every part gives whichever part carries the sheet
        // relationship this row's target.
        for (auto &[name, content] : parts)
            content.replace("Target=\"worksheets/sheet1.xml\"", "Target=\"" + target + "\"");
        QVERIFY(ZipParts::write(path, parts));
        QList<Row> rows;
        const QString error = readAll(path, {}, &rows);
        if (opens) {
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.at(0).at(0).number, 7.0);
        } else {
            // Failure is judged by message text, not by a code, so changing the reader's wording
            // breaks this check.
            QVERIFY2(error.contains(QStringLiteral("超出了文件范围")), qPrintable(error));
        }
    }

    // tableChars and rows override the ReadLimits fields only when positive. An empty message
    // means the file must read without error; otherwise the error must contain it.
    void bounds_data()
    {
        QTest::addColumn<QByteArray>("sheetXml");
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<int>("tableChars"); // sharedStringChars; 0: the default
        QTest::addColumn<int>("rows");       // 0: the default
        QTest::addColumn<QString>("message");
        // justOver is one past the 32767-character cell bound and atLimit sits exactly on it, so
        // the first two rows bracket the bound.
        const QByteArray justOver(32768, 'x');
        const QByteArray atLimit(32767, 'x');
        QTest::newRow("shared string at the cell limit")
            << sheet("<row><c t=\"s\"><v>0</v></c></row>") << sharedStrings({atLimit}) << 0 << 0 << QString();
        // "a" comes first so the oversized text is the second entry, and the message counts shared
        // strings from 1.
        QTest::newRow("shared string over the cell limit")
            << sheet("<row><c t=\"s\"><v>0</v></c></row>") << sharedStrings({"a", justOver}) << 0 << 0
            << QStringLiteral("第2个共享字符串超过32767个字符");
        // 100 strings of 20 characters make 2000 characters, one more than the 1999 set as the
        // table limit, so the table fails although each string is small.
        QList<QByteArray> many(100, QByteArray(20, 'y'));
        QTest::newRow("string table over its limit")
            << sheet("<row><c t=\"s\"><v>0</v></c></row>") << sharedStrings(many) << 1999 << 0
            << QStringLiteral("共享字符串表超过1999个字符");
        // 200 empty strings still exceed a 3000-character table, so each entry costs more than
        // 3000 / 200 = 15 characters beyond its text.
        QTest::newRow("empty strings cost too")
            << sheet("<row><c t=\"s\"><v>0</v></c></row>") << sharedStrings(QList<QByteArray>(200, {})) << 3000 << 0
            << QStringLiteral("共享字符串表超过3000个字符");
        // 5 << 20 is 5242880 bytes, above the 4194304 (4 << 20) bytes the message names for one
        // piece of content in that part.
        QTest::newRow("one text beyond what the XML reader may hold")
            << sheet("<row><c t=\"s\"><v>0</v></c></row>") << sharedStrings({QByteArray(5 << 20, 'z')}) << 0 << 0
            << QStringLiteral("xl/sharedStrings.xml中有一段内容超过4194304字节");
        // The message names row 3 and column B, taken from the r attributes of the row and the
        // cell.
        QTest::newRow("inline text over the cell limit")
            << sheet("<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>" + justOver + "</t></is></c></row>") << QByteArray()
            << 0 << 0 << QStringLiteral("第3行的B列超过32767个字符");
        // A value in <v> counts against the same 32767 bound as text: 40000 digits fail at A2.
        QTest::newRow("number over the cell limit")
            << sheet("<row r=\"2\"><c r=\"A2\"><v>" + QByteArray(40000, '1') + "</v></c></row>") << QByteArray() << 0
            << 0 << QStringLiteral("第2行的A列超过32767个字符");
        // AMJ is column 1 × 676 + 13 × 26 + 10 = 1024, and it is accepted. XFD is 24 × 676 + 6 ×
        // 26 + 4 = 16384, and a value there fails.
        QTest::newRow("a value in the last allowed column")
            << sheet("<row r=\"1\"><c r=\"AMJ1\"><v>1</v></c></row>") << QByteArray() << 0 << 0 << QString();
        // Row 1 is valid, so the error must come from row 2.
        QTest::newRow("a value beyond the columns")
            << sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"XFD2\"><v>1</v></c></row>")
            << QByteArray() << 0 << 0 << QStringLiteral("第2行的XFD列有内容");
        // 16385 empty <c/> elements is one over 16384. Cells with neither a value nor a reference
        // still count toward the per-row bound.
        QByteArray wide = "<row r=\"1\">";
        for (int i = 0; i < 16385; ++i)
            wide += "<c/>";
        QTest::newRow("a row of too many cells") << sheet(wide + "</row>") << QByteArray() << 0 << 0
                                                 << QStringLiteral("第1行超过16384个单元格");
        // 1001 rows with no cells against a limit of 1000: empty rows count toward
        // ReadLimits::rows.
        QByteArray empty;
        for (int i = 1; i <= 1001; ++i)
            empty += "<row r=\"" + QByteArray::number(i) + "\"/>";
        QTest::newRow("too many empty rows") << sheet(empty) << QByteArray() << 0 << 1000
                                             << QStringLiteral("工作表超过1000行");
        // r = 1048577 is one past 1048576, so a single row beyond the sheet's range fails without
        // setting the rows limit.
        QTest::newRow("a row number beyond the sheet")
            << sheet("<row r=\"1048577\"><c><v>1</v></c></row>") << QByteArray() << 0 << 0
            << QStringLiteral("工作表超过1048576行");
    }

    // A few compressed bytes can stand for gigabytes: each bound refuses
    // the file with a message instead of reading it into memory.
    void bounds()
    {
        QFETCH(QByteArray, sheetXml);
        QFETCH(QByteArray, strings);
        QFETCH(int, tableChars);
        QFETCH(int, rows);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("b.xlsx"));
        QVERIFY(ZipParts::write(path, ZipParts::workbook(sheetXml, strings), true));
        ReadLimits limits;
        // Zero keeps the ReadLimits default, so each data row sets only the limit it tests.
        if (tableChars > 0)
            limits.sharedStringChars = tableChars;
        if (rows > 0)
            limits.rows = rows;
        const QString error = readAll(path, limits);
        if (message.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.contains(message), qPrintable(error));
    }

    // Formatted blank cells, however far out, are not held: the row is as
    // wide as its last value, and a row of blanks only is no row.
    void blankCellsNotHeld()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("blank.xlsx"));
        // Row 1 has a styled blank at A1, a value at C1 and a styled blank at XFD1. Row 2 has only
        // a styled blank. In row 3, the cell without r lands in C3, after B3, and the second B3
        // replaces the first.
        QVERIFY(ZipParts::write(path, ZipParts::workbook(sheet(
                    "<row r=\"1\"><c r=\"A1\" s=\"1\"/><c r=\"C1\"><v>3</v></c><c r=\"XFD1\" s=\"1\"/></row>"
                    "<row r=\"2\"><c r=\"XFD2\" s=\"1\"/></row>"
                    "<row r=\"3\"><c r=\"B3\"><v>1</v></c><c><v>2</v></c><c r=\"B3\"><v>9</v></c></row>"))));
        QList<Row> rows;
        const QString error = readAll(path, {}, &rows);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Row 2 holds blanks only and is dropped, leaving 2 rows. The blanks at XFD are not
        // refused as beyond the columns, unlike the value at XFD2 in bounds.
        QCOMPARE(rows.size(), 2);
        // The width of 3 ends at C1, the last value, and A1 stays as a blank cell inside it.
        QCOMPARE(rows.at(0).size(), 3);
        QVERIFY(rows.at(0).at(0).isBlank());
        QCOMPARE(rows.at(0).at(2).number, 3.0);
        QCOMPARE(rows.at(1).size(), 3); // B3, C3 (after B3), B3 again: the last one counts
        QCOMPARE(rows.at(1).at(1).number, 9.0);
        QCOMPARE(rows.at(1).at(2).number, 2.0);
    }

    // Progress counts every row read, the empty ones the caller never
    // sees, and stops the reading when asked.
    void progressCountsEmptyRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
        // 30000 empty rows come before the one row with a value, so progress has much to report
        // while the row callback runs once.
        QByteArray rows;
        for (int i = 1; i <= 30000; ++i)
            rows += "<row r=\"" + QByteArray::number(i) + "\"/>";
        rows += "<row r=\"30001\"><c r=\"A30001\"><v>1</v></c></row>";
        QVERIFY(ZipParts::write(path, ZipParts::workbook(sheet(rows)), true));
        const auto book = Workbook::open(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));

        QList<int> told;
        int seen = 0;
        // The row callback returns true (++seen > 0), so it never stops reading. The progress
        // callback records each count and lets reading go on.
        QVERIFY((*book)->forEachRow(0, [&](int, const Row &) { return ++seen > 0; },
                                    [&](int n) { told.append(n); return true; }).ok());
        QCOMPARE(seen, 1);
        // At least three reports, in order, the first above 0 and the last at 20000 or more:
        // progress advances through the empty rows, not only through delivered ones.
        QVERIFY(told.size() >= 3);
        QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
        QVERIFY(told.first() > 0);
        QVERIFY(told.last() >= 20000);

        seen = 0;
        // A progress callback returning false stops reading, yet forEachRow still reports ok, so
        // cancelling is not an error.
        QVERIFY((*book)->forEachRow(0, [&](int, const Row &) { return ++seen > 0; },
                                    [&](int) { return false; }).ok());
        QCOMPARE(seen, 0); // cancelled among the empty rows
    }
};

QTEST_GUILESS_MAIN(TestWorkbookBounds)
#include "tst_workbookbounds.moc"
