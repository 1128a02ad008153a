// Reading .xlsx and .xls workbooks: sheets, headings, cell kinds, and files
// that are not workbooks at all.
#include "core/spreadsheet/SheetWriter.h"
#include "core/spreadsheet/Workbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using namespace Spreadsheet;

namespace {

// Shorthands for the cell kinds in the sample sheets. date() sets midnight, so the cell reads back
// as a date without a time.
Cell text(const char *t) { return Cell::fromText(QString::fromUtf8(t)); }
Cell num(double v) { return Cell::fromNumber(v); }
Cell date(int y, int m, int d) { return Cell::fromDate(QDateTime(QDate(y, m, d), QTime(0, 0))); }

// Two sheets that both writers produce and checkSample reads back. The first has a blank heading
// in column D, an empty fourth row, a date with a time of day, and a last row of four cells whose
// empty text stores nothing.
QList<SheetContent> sampleSheets()
{
    return {
        {QStringLiteral("商品"),
         {{text("商品编码"), text("商品名称"), text("预设进价"), Cell(), text("入库日期")},
          {text("S00001"), text("红富士苹果"), num(12.5), Cell(), date(2024, 3, 1)},
          {num(1002), text("  梨 "), num(-3), text("x"), Cell::fromDate(QDateTime(QDate(2023, 12, 31), QTime(8, 30, 15)))},
          {},
          {text("S00004"), text("桃"), text("7.25"), text("")}}}, // an empty text is no cell
        {QStringLiteral("Sheet2"), {{text("A")}, {num(1)}}},
    };
}

void checkSample(const Workbook &book)
{
    // Expectations shared by the .xlsx and .xls round trips, so both formats must read back
    // identically.
    QCOMPARE(book.sheetNames(), (QStringList{QStringLiteral("商品"), QStringLiteral("Sheet2")}));
    const Result<SheetTable> t = book.readTable(0);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // A blank heading is named by its column letter, here D.
    QCOMPARE(t->headings, (QStringList{QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("预设进价"),
                                       QStringLiteral("D"), QStringLiteral("入库日期")}));
    QCOMPARE(t->columnOf(QStringLiteral("预设进价")), 2);
    QCOMPARE(t->rows.size(), 3);                 // the empty row 4 is not a row
    // rowNumbers are sheet row numbers with the heading as row 1, so skipping the empty row leaves
    // 2, 3, 5.
    QCOMPARE(t->rowNumbers, (QList<int>{2, 3, 5}));
    // Every row is padded to the heading's five columns, including the short last row.
    for (const Row &r : t->rows)
        QCOMPARE(r.size(), 5);
    QCOMPARE(t->rows[0][0].toText(), QStringLiteral("S00001"));
    QCOMPARE(t->rows[0][1].toText(), QStringLiteral("红富士苹果"));
    QCOMPARE(t->rows[0][2].type, Cell::Type::Number);
    QCOMPARE(*t->rows[0][2].toNumber(), 12.5);
    QCOMPARE(t->rows[0][4].type, Cell::Type::Date);
    QCOMPARE(t->rows[0][4].toText(), QStringLiteral("2024-03-01"));
    QCOMPARE(t->rows[1][0].toText(), QStringLiteral("1002")); // a whole number reads as "1002"
    QCOMPARE(t->rows[1][1].toText(), QStringLiteral("  梨 "));
    QCOMPARE(*t->rows[1][2].toNumber(), -3.0);
    // Text that is not a number gives no number, not 0.
    QCOMPARE(t->rows[1][3].toNumber(), std::nullopt);
    QCOMPARE(t->rows[1][4].toText(), QStringLiteral("2023-12-31 08:30:15"));
    QCOMPARE(*t->rows[2][2].toNumber(), 7.25); // a number typed as text
    QVERIFY(t->rows[2][3].isBlank());

    const Result<SheetTable> two = book.readTable(1);
    QVERIFY(two.ok());
    QCOMPARE(two->rows.size(), 1);
    QCOMPARE(two->rows[0][0].toText(), QStringLiteral("1"));
    // Sheet index 2 does not exist in a two-sheet book.
    QVERIFY(!book.readTable(2).ok());
}

} // namespace

class TstSpreadsheet : public QObject
{
    Q_OBJECT

private slots:
    void xlsxWrittenByUs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        QVERIFY(SheetWriter::writeXlsx(path, sampleSheets()).ok());
        const auto book = Workbook::open(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        // The Result holds a pointer-like book, hence the second dereference here and the -> used
        // elsewhere.
        checkSample(**book);
    }

    void xlsWrittenByUs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xls"));
        const Status s = SheetWriter::writeXls(path, sampleSheets());
        QVERIFY2(s.ok(), qPrintable(s.error()));
        const auto book = Workbook::open(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        checkSample(**book);
    }

    // A large .xls: the string table spans CONTINUE records and the file
    // spans several allocation-table sectors.
    void xlsWithManyRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xls"));
        SheetContent s{QStringLiteral("S"), {{text("编码"), text("名称")}}};
        // Each row adds two distinct strings, 6000 in all plus the two headings.
        for (int i = 1; i <= 3000; ++i)
            s.rows.append({Cell::fromText(QStringLiteral("C%1").arg(i)), Cell::fromText(QStringLiteral("名称%1").arg(i))});
        QVERIFY(SheetWriter::writeXls(path, {s}).ok());
        const auto book = Workbook::open(path);
        QVERIFY2(book.ok(), qPrintable(book.error()));
        const auto t = (*book)->readTable(0);
        QVERIFY(t.ok());
        QCOMPARE(t->rows.size(), 3000);
        // The last row's text checks that strings still read correctly once the table spans
        // several records.
        QCOMPARE(t->rows.last()[1].toText(), QStringLiteral("名称3000"));
    }

    // What other programs put into .xlsx files: formulas with cached values,
    // merged ranges, truth values, numbers formatted as dates.
    void xlsxFormulasMergesAndFormats()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("f.xlsx")));
        // libxlsxwriter builds the file directly, so it carries features SheetWriter is not used
        // for here. QFile::encodeName gives the byte path the library expects.
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "数据");
        lxw_format *cn = workbook_add_format(wb);
        format_set_num_format(cn, "yyyy\"年\"m\"月\"d\"日\"");
        lxw_format *money = workbook_add_format(wb);
        format_set_num_format(money, "#,##0.00;[Red]-#,##0.00");
        worksheet_write_string(ws, 0, 0, "编码", nullptr);
        worksheet_write_string(ws, 0, 1, "合计", nullptr);
        worksheet_write_string(ws, 0, 2, "日期", nullptr);
        worksheet_write_string(ws, 0, 3, "金额", nullptr);
        worksheet_write_string(ws, 1, 0, "A1", nullptr);
        worksheet_write_formula_num(ws, 1, 1, "=2*3", nullptr, 6);
        // 45352 is the 1900-system serial of 2024-03-01, shown through a custom Chinese date
        // format. The reader must still see a date.
        worksheet_write_number(ws, 1, 2, 45352, cn); // 2024-03-01
        worksheet_write_number(ws, 1, 3, 1234.5, money);
        // Only the top-left cell of the merged range holds the text; the other merged cells read
        // as blank.
        worksheet_merge_range(ws, 2, 0, 2, 2, "合并", nullptr);
        worksheet_write_boolean(ws, 3, 0, 1, nullptr);
        // Formulas are written with cached results, 6 and "xy", which the reader returns as the
        // cell values.
        worksheet_write_formula_str(ws, 3, 1, "=\"x\"&\"y\"", nullptr, "xy");
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        const auto book = Workbook::open(QFile::decodeName(path));
        QVERIFY2(book.ok(), qPrintable(book.error()));
        const auto t = (*book)->readTable(0);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // These are sheet rows 2 to 4, after the heading.
        QCOMPARE(t->rows.size(), 3);
        QCOMPARE(t->rows[0][1].toText(), QStringLiteral("6"));
        QCOMPARE(t->rows[0][2].toText(), QStringLiteral("2024-03-01"));
        QCOMPARE(t->rows[0][3].type, Cell::Type::Number);
        QCOMPARE(t->rows[1][0].toText(), QStringLiteral("合并"));
        QVERIFY(t->rows[1][1].isBlank());
        QCOMPARE(t->rows[2][0].toText(), QStringLiteral("TRUE"));
        QCOMPARE(t->rows[2][1].toText(), QStringLiteral("xy"));
    }

    void readingStopsWhenAsked()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        QVERIFY(SheetWriter::writeXlsx(path, sampleSheets()).ok());
        const auto book = Workbook::open(path);
        QVERIFY(book.ok());
        int seen = 0;
        // The callback returns false on its second call, which stops the reading without an error.
        QVERIFY((*book)->forEachRow(0, [&](int, const Row &) { return ++seen < 2; }).ok());
        QCOMPARE(seen, 2);
        // A row limit of 1 returns one row and sets truncated, since the sheet has more.
        const auto t = (*book)->readTable(0, 1);
        QVERIFY(t.ok());
        QCOMPARE(t->rows.size(), 1);
        QVERIFY(t->truncated);
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Each row's error must contain the given text: empty, not an Excel workbook, damaged, or
        // password protected.
        QTest::newRow("empty") << QByteArray() << QStringLiteral("空的");
        QTest::newRow("text") << QByteArray("code,name\n1,a\n") << QStringLiteral("不是EXCEL工作簿");
        QTest::newRow("broken zip") << QByteArray("PK\x03\x04garbage garbage garbage", 27) << QStringLiteral("损坏");
        // A compound-file header followed by filler bytes is damaged. The same file with a UTF-16
        // "EncryptedPackage" name is reported as password protected.
        QTest::newRow("broken compound file")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01') << QStringLiteral("损坏");
        // An encrypted .xlsx is a compound file holding "EncryptedPackage".
        QTest::newRow("password protected")
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01')
                   + QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32) + QByteArray(600, '\0')
            << QStringLiteral("密码保护");
    }

    void badFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.xlsx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const auto book = Workbook::open(path);
        QVERIFY(!book.ok());
        QVERIFY2(book.error().contains(message), qPrintable(book.error()));
        // Opening a path that does not exist must also fail.
        QVERIFY(!Workbook::open(dir.filePath(QStringLiteral("missing.xls"))).ok());
    }

    void zipWithoutWorkbook()
    {
        QTemporaryDir dir;
        // A valid .xlsx with its workbook part renamed is no workbook.
        const QString path = dir.filePath(QStringLiteral("a.xlsx"));
        QVERIFY(SheetWriter::writeXlsx(path, sampleSheets()).ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray all = f.readAll();
        // The replacement has the same length, so offsets in the zip stay valid and the archive
        // still opens. Only the workbook part can no longer be found.
        all.replace("xl/workbook.xml", "xl/workbooX.xml");
        // Writing from the start over the same number of bytes needs no truncation.
        f.seek(0);
        f.write(all);
        f.close();
        const auto book = Workbook::open(path);
        QVERIFY(!book.ok());
        QVERIFY2(book.error().contains(QStringLiteral("损坏")), qPrintable(book.error()));
    }

    void dateSerials()
    {
        // Serial 1 is 1 January 1900. Serial 60 is the nonexistent 29 February 1900 of the 1900
        // date system, so 61 is 1 March.
        QCOMPARE(dateFromSerial(1).date(), QDate(1900, 1, 1));
        QCOMPARE(dateFromSerial(61).date(), QDate(1900, 3, 1));
        // The fraction is the time of day, so .5 is noon.
        QCOMPARE(dateFromSerial(45352.5), QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
        // With the 1904 flag, serial 0 is 1 January 1904.
        QCOMPARE(dateFromSerial(0, true).date(), QDate(1904, 1, 1));
        // Columns count from 1: AB is 1 × 26 + 2 = 28, and columnName reverses this. The row
        // digits are ignored.
        QCOMPARE(columnNumber(u"AB12"), 28);
        QCOMPARE(columnName(28), QStringLiteral("AB"));
    }
};

QTEST_GUILESS_MAIN(TstSpreadsheet)
#include "tst_spreadsheet.moc"
