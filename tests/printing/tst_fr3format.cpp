// Reading and writing .fr3 templates: round trip, skipped objects, bad files,
// and every template the program ships.
#include "printing/Fr3Format.h"
#include "printing/ReportEngine.h"
#include "printing/ReportExpression.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include "SourceTree.h"

#include <QtTest>

using namespace rpt;

namespace {

QString fixture(const QString &name)
{
    return SourceTree::path(QStringLiteral("tests/printing/fixtures/")) + name;
}

// Sets a value on most fields the format carries, so the round trip compares them. The memo text
// holds a quote, an ampersand, angle brackets and a newline, which the written XML must escape.
// The font, colours, frame, alignment and number format are not defaults. A master-data band with
// three columns, a group header that reprints on a new page, and a page footer left off the first
// page complete it.
ReportTemplate sampleTemplate()
{
    ReportTemplate t;
    t.dataSets = {QStringLiteral("主表"), QStringLiteral("从表")};
    t.variables = {{QStringLiteral(" 企业信息"), {}, {}}, {QStringLiteral("CompanyName"), QStringLiteral("企业信息"), QStringLiteral("'青禾'")}};
    ReportPage p;
    p.paperWidth = 241;
    p.paperHeight = 140;
    p.leftMargin = 8;
    ReportBand title;
    title.type = BandType::ReportTitle;
    title.name = QStringLiteral("ReportTitle1");
    title.height = 20.5;
    ReportObject memo;
    memo.name = QStringLiteral("Memo1");
    memo.rect = QRectF(0, 1.25, 100, 8);
    memo.text = QStringLiteral("单号：[主表.\"BillCode\"]\n第二行 \"引号\" & <尖括号>");
    memo.font.family = QStringLiteral("黑体");
    memo.font.size = 12;
    memo.font.bold = true;
    memo.font.color = QColor(200, 10, 20);
    memo.hAlign = HAlign::Center;
    memo.vAlign = VAlign::Bottom;
    memo.frame = FrameLeft | FrameBottom;
    memo.frameWidth = 0.5;
    memo.fill = QColor(235, 235, 235);
    memo.formatKind = QStringLiteral("fkNumeric");
    memo.formatStr = QStringLiteral("#,##0.00");
    memo.stretch = true;
    memo.wordWrap = false;
    ReportObject line;
    line.kind = ObjectKind::Line;
    line.name = QStringLiteral("Line1");
    line.rect = QRectF(0, 19, 225, 0);
    line.font = {QStringLiteral("Arial"), 9.75};
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.name = QStringLiteral("BarCode1");
    code.rect = QRectF(120, 0, 50, 15);
    code.text = QStringLiteral("[<主表.\"SpSN\">]");
    code.barType = QStringLiteral("QR");
    code.showText = false;
    code.font.size = 9;
    title.objects = {memo, line, code};
    ReportBand data;
    data.type = BandType::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.top = 30;
    data.height = 6;
    data.dataSet = QStringLiteral("从表");
    data.stretched = true;
    data.columns = 3;
    data.columnWidth = 75;
    ReportObject rect;
    rect.kind = ObjectKind::Rect;
    rect.name = QStringLiteral("Shape1");
    rect.rect = QRectF(1, 1, 10, 4);
    rect.font = {QStringLiteral("Arial"), 9.75};
    data.objects = {rect};
    ReportBand group;
    group.type = BandType::GroupHeader;
    group.name = QStringLiteral("GroupHeader1");
    group.top = 25;
    group.height = 5;
    group.condition = QStringLiteral("从表.\"品牌\"");
    group.reprintOnNewPage = true;
    ReportBand footer;
    footer.type = BandType::PageFooter;
    footer.name = QStringLiteral("PageFooter1");
    footer.top = 60;
    footer.height = 6;
    footer.printOnFirstPage = false;
    p.bands = {title, group, data, footer};
    t.pages = {p};
    return t;
}

} // namespace

class TestFr3Format : public QObject
{
    Q_OBJECT

private slots:
    void roundTripOfBuiltTemplate()
    {
        const ReportTemplate t = sampleTemplate();
        // The template is written to bytes and read straight back, with no file in between.
        auto back = Fr3Format::read(Fr3Format::write(t));
        QVERIFY2(back.ok(), qPrintable(back.error()));
        // No warnings means the reader recognised everything the writer produced.
        QVERIFY(back->warnings.isEmpty());
        const ReportTemplate &r = back->report;
        QCOMPARE(r.pages.size(), 1);
        QCOMPARE(r.pages[0].bands.size(), 4);
        // The bands are compared one by one before the whole template, so a failure names the
        // index of the band that differs.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(r.pages[0].bands[i] == t.pages[0].bands[i], qPrintable(QString::number(i)));
        QVERIFY(r == t);
    }

    // Reads a fixture that was not produced by this writer and checks selected values. It then
    // writes and reads it back, and finally checks that writing is deterministic.
    void roundTripOfForeignFile()
    {
        auto first = Fr3Format::readFile(fixture(QStringLiteral("small.fr3")));
        QVERIFY2(first.ok(), qPrintable(first.error()));
        const ReportTemplate &t = first->report;
        QCOMPARE(t.pages.size(), 1);
        const ReportPage &p = t.pages.first();
        QCOMPARE(p.bands.size(), 3);
        QCOMPARE(p.bands[0].objects.size(), 3);
        const ReportObject &m2 = p.bands[0].objects[1];
        QCOMPARE(m2.text, QStringLiteral("单号：[主表.\"BillCode\"]\n第二行"));
        QCOMPARE(m2.font.color, QColor(255, 0, 0));
        QVERIFY(m2.font.italic);
        QCOMPARE(m2.frame, int(FrameAll));
        QCOMPARE(m2.rect.top(), 10.0);   // 37.7953 units
        const ReportBand &data = p.bands[1];
        QCOMPARE(data.dataSet, QStringLiteral("从表"));
        // Frames combine as bit flags: left plus right here, and all sides on the memo above.
        QCOMPARE(data.objects[0].frame, FrameLeft | FrameRight);
        QCOMPARE(data.objects[0].formatStr, QStringLiteral("%2.2f"));
        QCOMPARE(data.objects[1].kind, ObjectKind::Rect);
        QCOMPARE(data.objects[2].kind, ObjectKind::Barcode);
        QCOMPARE(data.objects[2].barType, QStringLiteral("EAN13"));
        QCOMPARE(data.objects[2].text, QStringLiteral("[<从表.\"条码\">]"));
        QVERIFY(!p.bands[2].printOnFirstPage);

        // The second pass shows that everything read from the foreign file survives this writer
        // unchanged.
        auto second = Fr3Format::read(Fr3Format::write(t));
        QVERIFY2(second.ok(), qPrintable(second.error()));
        QVERIFY(second->report == t);
        // Writing again gives the same bytes.
        QCOMPARE(Fr3Format::write(second->report), Fr3Format::write(t));
    }

    // An unknown object directly on the page and one inside a band are both skipped. Each gives
    // one warning, in document order, and the memo after the chart is still read. The memo's
    // quotes arrive as the &#34; entity.
    void unknownObjectsAreSkipped()
    {
        const QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<TfrxReport>\n"
            " <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">\n"
            "  <TfrxOleView Name=\"Ole1\"><Inner/></TfrxOleView>\n"
            "  <TfrxMasterData Name=\"MasterData1\" Height=\"20\" DataSetName=\"从表\">\n"
            "   <TfrxChartView Name=\"Chart1\" Left=\"0\"><Series/></TfrxChartView>\n"
            "   <TfrxMemoView Name=\"Memo1\" Text=\"[从表.&#34;金额&#34;]\"/>\n"
            "  </TfrxMasterData>\n"
            " </TfrxReportPage>\n"
            "</TfrxReport>\n";
        auto r = Fr3Format::read(xml);
        QVERIFY2(r.ok(), qPrintable(r.error()));
        QCOMPARE(r->report.pages.size(), 1);
        QCOMPARE(r->report.pages[0].bands.size(), 1);
        QCOMPARE(r->report.pages[0].bands[0].objects.size(), 1);
        QCOMPARE(r->report.pages[0].bands[0].objects[0].name, QStringLiteral("Memo1"));
        // Exactly two warnings: the children of a skipped object produce no warnings of their own.
        QCOMPARE(r->warnings.size(), 2);
        QVERIFY(r->warnings[0].contains(QStringLiteral("TfrxOleView")));
        QVERIFY(r->warnings[1].contains(QStringLiteral("TfrxChartView")));
    }

    void malformedFileNamesTheLine()
    {
        const QByteArray xml = "<TfrxReport>\n<TfrxReportPage Name=\"P\">\n<TfrxMasterData Name=\"M\">\n</TfrxReportPage>\n";
        auto r = Fr3Format::read(xml);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(QStringLiteral("第 4 行")), qPrintable(r.error()));
        // A well-formed document whose root is not TfrxReport is refused too.
        QVERIFY(!Fr3Format::read("<Other/>").ok());
    }

    // With n = 3000, the first five rows nest far beyond the bound, and a flat chain of 3000
    // additions is also expected to be refused as too deep. The last row puts 100 brackets around
    // a chain of 100 additions and must parse.
    void deepExpressions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<bool>("refused");
        const int n = 3000;
        QTest::newRow("brackets") << QString(n, u'(') + u'1' + QString(n, u')') << true;
        QTest::newRow("signs") << QStringLiteral("not -").repeated(n) + u'1' << true;
        QTest::newRow("calls") << QStringLiteral("Trim(").repeated(n) + u'1' + QString(n, u')') << true;
        QTest::newRow("aggregates") << QStringLiteral("SUM(").repeated(n) + QStringLiteral("<x>") + QString(n, u')') << true;
        QTest::newRow("a chain of terms") << QStringLiteral("1+").repeated(n) + u'1' << true;
        QTest::newRow("within the bound") << QString(100, u'(') + QStringLiteral("1+").repeated(100) + u'1' + QString(100, u')')
                                          << false;
    }

    // An expression nested thousands deep once crashed print and preview.
    // Such a template is refused when read, naming the line and column of
    // the object (or band) that holds it.
    void deepExpressions()
    {
        QFETCH(QString, expression);
        QFETCH(bool, refused);
        bool tooDeep = false;
        // Parsing succeeds exactly for the rows not refused, and the tooDeep flag is set exactly
        // for the refused ones.
        QCOMPARE(Expression::parse(expression, &tooDeep).ok(), !refused);
        QCOMPARE(tooDeep, refused);

        // HTML escaping lets the expression sit inside an XML attribute.
        const QString attr = expression.toHtmlEscaped();
        const QByteArray inMemo = ("<TfrxReport>\n<TfrxReportPage Name=\"P\">\n<TfrxReportTitle Name=\"T\" Height=\"20\">\n"
                                   "  <TfrxMemoView Name=\"M\" Width=\"100\" Height=\"8\" Memo.UTF8W=\"a[" + attr + "]b\"/>\n"
                                   "</TfrxReportTitle>\n</TfrxReportPage>\n</TfrxReport>\n").toUtf8();
        const QByteArray inCondition = ("<TfrxReport>\n<TfrxReportPage Name=\"P\">\n\n"
                                        "<TfrxGroupHeader Name=\"G\" Height=\"20\" Condition=\"" + attr + "\">\n"
                                        "</TfrxGroupHeader>\n</TfrxReportPage>\n</TfrxReport>\n").toUtf8();
        for (const QByteArray &xml : {inMemo, inCondition}) {
            const auto r = Fr3Format::read(xml);
            if (!refused) {
                QVERIFY2(r.ok(), qPrintable(r.error()));
                continue;
            }
            QVERIFY(!r.ok());
            QVERIFY2(r.error().contains(QStringLiteral("第 4 行第 ")) && r.error().contains(QStringLiteral("嵌套超过256层")),
                     qPrintable(r.error().left(200)));
        }
    }

    // A write into a directory that does not exist must fail, and the file written before it must
    // still read back byte for byte.
    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.fr3"));
        QVERIFY(Fr3Format::writeFile(sampleTemplate(), path).ok());
        // The lambda is run at once, so the earlier bytes can be held in a const.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY(!Fr3Format::writeFile(sampleTemplate(), dir.filePath(QStringLiteral("no/such/dir/t.fr3"))).ok());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Every shipped .fr3 file must read without warnings, prepare with one-row data sources and
    // give at least one page.
    void everyShippedTemplateParsesAndLaysOut()
    {
        const QDir dir(SourceTree::path(QStringLiteral("resources/Reports")));
        const QStringList files = dir.entryList({QStringLiteral("*.fr3")}, QDir::Files);
        // Requiring the two barcode templates keeps an empty or moved folder from passing with no
        // files checked.
        QVERIFY(files.contains(QStringLiteral("条码EAN13.fr3")));
        QVERIFY(files.contains(QStringLiteral("条码二维码.fr3")));
        for (const QString &file : files) {
            auto r = Fr3Format::readFile(dir.filePath(file));
            QVERIFY2(r.ok(), qPrintable(file + r.error()));
            QVERIFY2(r->warnings.isEmpty(), qPrintable(file + r->warnings.join(u'\n')));
            QCOMPARE(r->report.pages.size(), 1);
            ReportEngine engine(r->report);
            // One row each, with the fields these templates use: BillCode in 主表, and 序号 and SpSN
            // in 从表.
            engine.addDataSource(std::make_shared<MemoryDataSource>(QStringLiteral("主表"), QStringList{QStringLiteral("BillCode")},
                                                                    QList<QVariantList>{{QStringLiteral("X.1")}}));
            engine.addDataSource(std::make_shared<MemoryDataSource>(
                QStringLiteral("从表"), QStringList{QStringLiteral("序号"), QStringLiteral("SpSN")},
                QList<QVariantList>{{1, QStringLiteral("6901234567892")}}));
            QVERIFY2(engine.prepare().ok(), qPrintable(file));
            QVERIFY2(engine.pageCount() >= 1, qPrintable(file));
            // Expressions of the shipped templates all parse.
            for (const QString &w : engine.warnings())
                QVERIFY2(!w.contains(QStringLiteral("表达式错误")), qPrintable(file + w));
        }
    }
};

int main(int argc, char **argv)
{
    // A QGuiApplication rather than a guiless main, because the engine lays out and paints text.
    QGuiApplication app(argc, argv);
    TestFr3Format t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_fr3format.moc"
