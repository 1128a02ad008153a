// The .xlsx writer: typed cells read back from the file, tabs and line
// breaks kept inside their cell, sheet names made valid, abandon leaves
// no file.
#include "core/Money.h"
#include "core/spreadsheet/Workbook.h"
#include "core/xlsx/XlsxWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Spreadsheet::Cell;

class TestXlsx : public QObject
{
    Q_OBJECT
private slots:
    void writesTypedCells();
    void sheetNames_data();
    void sheetNames();
    void abandonLeavesNothing();
};

void TestXlsx::writesTypedCells()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    XlsxWriter w;
    using T = XlsxWriter::CellType;
    // Each column is a heading, a cell type and two integers. The Number columns give 2 and 0
    // where Text and Date give -1.
    QVERIFY(w.open(path, QStringLiteral("商品资料管理"),
                   {{QStringLiteral("编码"), T::Text, -1, 10},
                    {QStringLiteral("金额"), T::Number, 2, 12},
                    {QStringLiteral("数量"), T::Number, 0, 8},
                    {QStringLiteral("日期"), T::Date, -1, 12}}));
    // Values match columns by position: Money wrapped with QVariant::fromValue, a plain int in a
    // Number column, and a QDateTime in the Date column, which reads back by its date.
    QVERIFY(w.writeRow({QStringLiteral("S00001"), QVariant::fromValue(Money::fromString(u"1234.5")), 7,
                        QDateTime(QDate(2016, 3, 15), QTime(0, 0))}));
    // One text with a tab and a line break, an amount of -0.05, and a null QVariant that must read
    // back as an Empty cell.
    QVERIFY(w.writeRow({QStringLiteral("a\tb\nc"), QVariant::fromValue(Money::fromString(u"-0.05")), QVariant(),
                        QDate(2011, 1, 1)}));
    QVERIFY(w.writeRow({QStringLiteral("'; =1+1"), QVariant(), 0, QVariant()}));
    // Three writeRow calls give 4, so the heading row written by open is counted.
    QCOMPARE(w.rowsWritten(), 4);
    QVERIFY(w.close());

    auto book = Spreadsheet::Workbook::open(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    QCOMPARE((*book)->sheetNames(), QStringList{QStringLiteral("商品资料管理")});
    auto table = (*book)->readTable(0);
    QVERIFY(table.ok());
    QCOMPARE(table->headings, (QStringList{QStringLiteral("编码"), QStringLiteral("金额"), QStringLiteral("数量"),
                                           QStringLiteral("日期")}));
    // readTable takes the first row as headings, leaving the three data rows.
    QCOMPARE(table->rows.size(), 3);
    const auto &r0 = table->rows.at(0);
    QCOMPARE(r0.at(0).type, Cell::Type::Text);
    QCOMPARE(r0.at(1).type, Cell::Type::Number);
    QCOMPARE(r0.at(1).number, 1234.5);
    QCOMPARE(r0.at(2).number, 7.0);
    QCOMPARE(r0.at(3).type, Cell::Type::Date);
    QCOMPARE(r0.at(3).dateTime.date(), QDate(2016, 3, 15));
    const auto &r1 = table->rows.at(1);
    QCOMPARE(r1.at(0).text, QStringLiteral("a\tb\nc")); // one cell, one row
    // -0.05 must compare equal to the double literal after the round trip.
    QCOMPARE(r1.at(1).number, -0.05);
    QCOMPARE(r1.at(2).type, Cell::Type::Empty);
    QCOMPARE(r1.at(3).dateTime.date(), QDate(2011, 1, 1));
    QCOMPARE(table->rows.at(2).at(0).text, QStringLiteral("'; =1+1")); // text, not a formula
}

void TestXlsx::sheetNames_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "商品资料管理" << "商品资料管理";
    QTest::newRow("forbidden") << "a/b\\c[d]:e*f?g" << "abcdefg";
    QTest::newRow("empty") << "  " << "Sheet1";
    QTest::newRow("quotes") << "'x'" << "x";
    QTest::newRow("long") << QString(40, u'长') << QString(31, u'长');
}

void TestXlsx::sheetNames()
{
    QFETCH(QString, wanted);
    QFETCH(QString, name);
    QCOMPARE(XlsxWriter::sheetName(wanted), name);
}

void TestXlsx::abandonLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gone.xlsx"));
    {
        XlsxWriter w;
        QVERIFY(w.open(path, QStringLiteral("x"), {{QStringLiteral("a"), XlsxWriter::CellType::Text, -1, 10}}));
        QVERIFY(w.writeRow({QStringLiteral("1")}));
        // Abandoning after open and a written row, before the writer is destroyed, must leave
        // nothing at the path.
        w.abandon();
    }
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestXlsx)
#include "tst_xlsx.moc"
