// Every report of the catalogue runs — each grouping, each audit choice —
// on an empty account set and on a generated demo set, on both engines, and
// writes its files: CSV and spreadsheet for all, PDF through its template
// for those that print.
#include "EngineRows.h"
#include "TestDatabases.h"

#include "core/spreadsheet/XlsxReader.h"
#include "domain/demo/DemoGenerator.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"
#include "reports/query/ReportFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TestDatabases::Engine;

class TestAllReports : public QObject
{
    Q_OBJECT
private slots:
    void everyReportRuns_data() { TestDatabases::engineRows(); }
    void everyReportRuns();
    void csvFields_data();
    void csvFields();
};

namespace {

Query::Params wholeYears()
{
    Query::Params p;
    const QDate today = QDate::currentDate();
    p.begin = QDate(today.year() - 2, 1, 1);
    p.end = QDate(today.year(), 12, 31);
    return p;
}

// Runs every report in every grouping and audit choice; the failures, one
// line each, and the number of rows seen in all.
QStringList runAll(Tdm &dm, qint64 &rowsSeen)
{
    QStringList failures;
    for (const Query::Report &report : Query::all()) {
        for (int shape = 0; shape < report.shapes.size(); ++shape) {
            for (Query::Audit audit : {Query::Audit::Audited, Query::Audit::Unaudited, Query::Audit::All}) {
                Query::Params p = wholeYears();
                p.shape = shape;
                p.audit = audit;
                const Result<Query::Rows> rows = Query::run(dm, report, p);
                if (!rows)
                    failures.append(report.name + u'/' + QString::number(shape) + QStringLiteral(": ") + rows.error());
                else
                    rowsSeen += rows->values.size();
            }
        }
    }
    return failures;
}

} // namespace

void TestAllReports::everyReportRuns()
{
    QFETCH(Engine, engine);
    QH_OPEN_ACCOUNT_SET(set, engine);
    Tdm &dm = set.dm();
    QVERIFY(!Query::all().isEmpty());

    qint64 rows = 0;
    QStringList failures = runAll(dm, rows);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));

    Demo::Options options;
    options.documents = 300;
    options.seed = 5;
    options.endDate = QDate::currentDate();
    const auto demo = Demo::generate(dm, options, {});
    QVERIFY2(demo.ok(), qPrintable(demo.error()));
    rows = 0;
    failures = runAll(dm, rows);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    QVERIFY(rows > 0);

    // Files: every report as CSV and spreadsheet; the printed ones as PDF
    // when they have rows (an empty report refuses to print).
    QTemporaryDir dir;
    for (const Query::Report &report : Query::all()) {
        const Query::Params p = wholeYears();
        const QString base = dir.filePath(report.name);
        const Status csv = Query::ReportFiles::writeCsv(dm, report, p, base + QStringLiteral(".csv"));
        QVERIFY2(csv.ok(), qPrintable(report.name + u' ' + csv.error()));
        QFile f(base + QStringLiteral(".csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("\xEF\xBB\xBF"));
        const Status xlsx = Query::ReportFiles::writeXlsx(dm, report, p, base + QStringLiteral(".xlsx"));
        QVERIFY2(xlsx.ok(), qPrintable(report.name + u' ' + xlsx.error()));
        const auto book = Spreadsheet::XlsxReader::open(base + QStringLiteral(".xlsx"));
        QVERIFY2(book.ok(), qPrintable(report.name + u' ' + book.error()));
        const auto rowsOfReport = Query::run(dm, report, p);
        QVERIFY(rowsOfReport.ok());
        // What a template gets: the shown columns only, the summed ones as
        // numbers (so its "合计" row can add them).
        const auto printed = Query::dataSource(dm, report, p, QStringLiteral("主表"));
        QVERIFY2(printed.ok(), qPrintable(report.name + u' ' + printed.error()));
        QStringList shown;
        QList<int> summed;
        for (const ListColumn &c : report.shape(p.shape).columns) {
            if (!c.visible)
                continue;
            if (c.sum)
                summed.append(int(shown.size()));
            shown.append(c.caption);
        }
        QCOMPARE((*printed)->columns(), shown);
        for (int r = 0; r < qMin(5, (*printed)->rowCount()); ++r)
            for (int c : summed)
                if (!(*printed)->value(r, c).isNull())
                    QVERIFY2((*printed)->value(r, c).typeId() == QMetaType::Double, qPrintable(report.name + u' ' + shown.at(c)));
        if (report.printKind.isEmpty() || rowsOfReport->values.isEmpty())
            continue;
        const Status pdf = Query::ReportFiles::writePdf(dm, report, p, base + QStringLiteral(".pdf"));
        QVERIFY2(pdf.ok(), qPrintable(report.name + u' ' + pdf.error()));
        QVERIFY(QFile(base + QStringLiteral(".pdf")).size() > 0);
    }
}

void TestAllReports::csvFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << QStringLiteral("螺丝") << QStringLiteral("螺丝");
    QTest::newRow("comma") << QStringLiteral("1,000.00") << QStringLiteral("\"1,000.00\"");
    QTest::newRow("quote") << QStringLiteral("6\" 管") << QStringLiteral("\"6\"\" 管\"");
    QTest::newRow("line break") << QStringLiteral("一\n二") << QStringLiteral("\"一\n二\"");
    QTest::newRow("empty") << QString() << QString();
}

void TestAllReports::csvFields()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(Query::ReportFiles::csvField(text), field);
}

QTEST_MAIN(TestAllReports)
#include "tst_allreports.moc"
