// Export of a list to .xlsx: the chosen columns in order, rows in the list's
// order across chunks, values typed; existing files refused; a cancel
// leaves no file.
#include "EngineRows.h"
#include "TestDatabases.h"

#include "core/spreadsheet/Workbook.h"
#include "data/Transaction.h"
#include "data/models/ListExport.h"
#include "data/models/ListModel.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

using Spreadsheet::Cell;
using TestDatabases::Engine;
using TestDatabases::engineRows;

namespace {

// Inserts n goods rows in one transaction and aborts the whole test run on the first failed
// insert. Row 2's name holds a tab and a newline, names repeat every 13 rows, every ninth price is
// a typed null, and dates cycle over 50 days from the start of 2016.
void fill(Tdm &dm, int n)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("INSERT INTO ZlSpInfo (SpCode, SpName, SpPrice, InputDate) VALUES (?, ?, ?, ?)"));
    for (int i = 1; i <= n; ++i) {
        // Codes are padded to five digits (i = 7 gives "S00007"), so text order matches numeric
        // order.
        q.addBindValue(QStringLiteral("S%1").arg(i, 5, 10, QChar(u'0')));
        q.addBindValue(i == 2 ? QStringLiteral("换\t行\n名") : QStringLiteral("名%1").arg(i % 13));
        q.addBindValue(i % 9 == 0 ? QVariant(QMetaType(QMetaType::QString)) : Money::fromRaw(i * 12345).toVariant());
        q.addBindValue(dm.dialect().dateValue(QDate(2016, 1, 1).addDays(i % 50)));
        if (!q.exec())
            qFatal("%s", qPrintable(q.lastError().text()));
    }
    // QVERIFY here can only return from fill, so a failed commit stops the data-driven test
    // through the test framework rather than by a return value.
    QVERIFY(tx.commit());
}

ListQuery goodsQuery(Tdm &dm)
{
    // Export columns are addressed by index into this list: 0 code, 1 name, 2 price, 3 date.
    ListColumns c{col(QStringLiteral("SpCode"), QStringLiteral("编码")), col(QStringLiteral("SpName"), QStringLiteral("名称")),
                  col(QStringLiteral("SpPrice"), QStringLiteral("进价"), ColumnKind::Price),
                  col(QStringLiteral("InputDate"), QStringLiteral("日期"), ColumnKind::Date)};
    return ListQuery({QStringLiteral("ZlSpInfo"), {}, QStringLiteral("SpCode")}, c, dm.dialect());
}

} // namespace

class TestListExport : public QObject
{
    Q_OBJECT
private slots:
    void exportsRowsInOrder_data();
    void exportsRowsInOrder();
    void refusesExistingAndCancels();
    void targetName();
};

void TestListExport::exportsRowsInOrder_data()
{
    engineRows();
}

void TestListExport::exportsRowsInOrder()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(db, engine);
    // Two full chunks plus 77 rows, so the last chunk is partial and rows must keep their order
    // across chunk boundaries.
    const int n = ListExport::ChunkRows * 2 + 77; // three chunks
    fill(db.dm(), n);
    ListQuery q = goodsQuery(db.dm());
    // Column 2 is SpPrice, so null prices fall among the sorted ones.
    q.setOrder(2, Qt::DescendingOrder); // by price, nulls among them
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("goods.xlsx"));
    qint64 lastDone = 0;
    // Visible columns in grid order: price moved first, date hidden.
    const Status s = ListExport::write(db.dm(), q, {2, 0, 1}, path, QStringLiteral("商品资料管理"),
                                       [&](qint64 done, qint64 total) {
                                           lastDone = done;
                                           // Returning false would cancel, so a wrong total
                                           // reported by the export fails the write itself.
                                           return total == n;
                                       });
    QVERIFY2(s.ok(), qPrintable(s.error()));
    // The last progress call must report every row done.
    QCOMPARE(lastDone, qint64(n));
    // Hidden files are listed too, so a leftover temporary file beside the target would fail this.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("goods.xlsx")});

    auto book = Spreadsheet::Workbook::open(path);
    QVERIFY2(book.ok(), qPrintable(book.error()));
    auto table = (*book)->readTable(0);
    QVERIFY(table.ok());
    // Headings follow the requested index order {2, 0, 1}, not the query's column order.
    QCOMPARE(table->headings, (QStringList{QStringLiteral("进价"), QStringLiteral("编码"), QStringLiteral("名称")}));
    QCOMPARE(table->rows.size(), n);

    QSqlQuery ref = db.dm().query();
    // Code descending breaks ties among equal and null prices, matching the export's expected row
    // order.
    QVERIFY(ref.exec(QStringLiteral("SELECT SpCode, SpName, SpPrice FROM ZlSpInfo ORDER BY SpPrice DESC, SpCode DESC")));
    for (int r = 0; ref.next(); ++r) {
        const auto &row = table->rows.at(r);
        // Exported column 1 is the code and column 2 the name, because price was moved first.
        QCOMPARE(row.at(1).text, ref.value(0).toString());
        QCOMPARE(row.at(2).text, ref.value(1).toString());
        if (ref.value(2).isNull()) {
            // A null price becomes an empty cell, not zero.
            QCOMPARE(row.at(0).type, Cell::Type::Empty);
        } else {
            QCOMPARE(row.at(0).type, Cell::Type::Number);
            // The cell's number is compared with the stored amount rounded to two places.
            QCOMPARE(Money::fromDouble(row.at(0).number), Money::fromVariant(ref.value(2)).rounded(2));
        }
    }
}

void TestListExport::refusesExistingAndCancels()
{
    QH_OPEN_ACCOUNT_SET(db, Engine::SQLite);
    // One row more than a chunk is not enough; ten more guarantees a second chunk exists to cancel
    // before.
    fill(db.dm(), ListExport::ChunkRows + 10);
    const ListQuery q = goodsQuery(db.dm());
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    // The existing file is refused and its bytes "keep" are left untouched.
    QVERIFY(!ListExport::write(db.dm(), q, {0, 1}, existing, QStringLiteral("x")).ok());
    QFile f(existing);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep"));

    const QString cancelled = dir.filePath(QStringLiteral("cancel.xlsx"));
    const Status s = ListExport::write(db.dm(), q, {0, 1, 2, 3}, cancelled, QStringLiteral("x"),
                                       [](qint64, qint64) { return false; });
    QVERIFY(!s.ok());
    QCOMPARE(s.error(), ListExport::cancelledMessage());
    // Only the earlier file remains: the cancelled export left neither its target nor any partial
    // file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.xlsx")});
}

void TestListExport::targetName()
{
    // Input is trimmed and .xlsx appended; an .XLSX ending of any case is kept, .xls still gets
    // .xlsx, and a blank name gives a null string.
    QCOMPARE(ListExport::targetName(QStringLiteral(" /tmp/a ")), QStringLiteral("/tmp/a.xlsx"));
    QCOMPARE(ListExport::targetName(QStringLiteral("/tmp/a.XLSX")), QStringLiteral("/tmp/a.XLSX"));
    QCOMPARE(ListExport::targetName(QStringLiteral("/tmp/a.xls")), QStringLiteral("/tmp/a.xls.xlsx"));
    QCOMPARE(ListExport::targetName(QStringLiteral("  ")), QString());
}

QTEST_GUILESS_MAIN(TestListExport)
#include "tst_listmodel_export.moc"
