// The report engine: expressions, pagination, barcodes and PDF output.
#include "printing/BarcodePainter.h"
#include "printing/Fr3Format.h"
#include "printing/ReportEngine.h"
#include "printing/ReportExpression.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QtTest>

using namespace rpt;

namespace {

// An empty kind and format mean the memo's result is printed without number or date formatting.
ReportObject memo(const QString &name, const QRectF &rect, const QString &text, const QString &kind = {},
                  const QString &format = {})
{
    ReportObject o;
    o.name = name;
    o.rect = rect;
    o.text = text;
    o.formatKind = kind;
    o.formatStr = format;
    return o;
}

ReportBand band(BandType type, const QString &name, double top, double height, QList<ReportObject> objects,
                const QString &dataSet = {})
{
    ReportBand b;
    b.type = type;
    b.name = name;
    b.top = top;
    b.height = height;
    b.objects = std::move(objects);
    b.dataSet = dataSet;
    return b;
}

// One master row. dDate is a string that the date formats must parse; CKid 3 is used by the IIF
// row, and BillMoney 1234.5 is used by the number formats.
std::shared_ptr<MemoryDataSource> master()
{
    return std::make_shared<MemoryDataSource>(
        QStringLiteral("主表"),
        QStringList{QStringLiteral("BillCode"), QStringLiteral("dDate"), QStringLiteral("CKid"), QStringLiteral("BillMoney")},
        QList<QVariantList>{{QStringLiteral("SX.20261213-00001"), QStringLiteral("2026-12-13 00:00:00"), 3, 1234.5}});
}

// Row i holds i, 商品i and 0.25 × i. For n = 40, the amounts sum to 0.25 × 820 = 205.
std::shared_ptr<MemoryDataSource> lines(int n)
{
    auto d = std::make_shared<MemoryDataSource>(
        QStringLiteral("从表"), QStringList{QStringLiteral("序号"), QStringLiteral("SpName"), QStringLiteral("SpMoney")});
    for (int i = 1; i <= n; ++i)
        d->appendRow({i, QStringLiteral("商品%1").arg(i), 0.25 * i});
    return d;
}

} // namespace

class TestReportEngine : public QObject
{
    Q_OBJECT

private slots:
    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        const QString num = QStringLiteral("fkNumeric");
        const QString date = QStringLiteral("fkDateTime");
        // Lines: 12.5, 7.25, 100 -> 119.75.
        QTest::newRow("field") << "单号：[主表.\"BillCode\"]" << "" << "" << "单号：SX.20261213-00001";
        QTest::newRow("field in brackets") << "[<主表.\"BillCode\">]" << "" << "" << "SX.20261213-00001";
        QTest::newRow("field case") << "[主表.\"billcode\"]" << "" << "" << "SX.20261213-00001";
        QTest::newRow("sum") << "[SUM(<从表.\"SpMoney\">)]" << "" << "" << "119.75";
        QTest::newRow("sum %2.2f") << "[SUM(<从表.\"SpMoney\">)]" << num << "%2.2f" << "119.75";
        // %2.0f rounds 119.75 to 120.
        QTest::newRow("sum %2.0f") << "[SUM(<从表.\"SpMoney\">)]" << num << "%2.0f" << "120";
        QTest::newRow("thousands") << "[主表.\"BillMoney\"]" << num << "#,##0.00" << "1,234.50";
        QTest::newRow("%.2n") << "[主表.\"BillMoney\"]" << num << "%.2n" << "1,234.50";
        // "0.##" drops the unneeded trailing zero: 1234.50 prints as 1234.5.
        QTest::newRow("optional decimals") << "[主表.\"BillMoney\"]" << num << "0.##" << "1234.5";
        QTest::newRow("currency picture") << "[主表.\"BillMoney\"]" << num << "￥#,##0.00元" << "￥1,234.50元";
        // COUNT of a band gives the number of rows that band printed: three here.
        QTest::newRow("count") << "[COUNT(MasterData1)]" << "" << "" << "3";
        // The average is 119.75 / 3 = 39.9167, shown as 39.92. The minimum, 7.25, comes from a row
        // stored as a string, so numeric strings take part in comparison.
        QTest::newRow("avg max min") << "[AVG(<从表.\"SpMoney\">)]/[MAX(<从表.\"SpMoney\">)]/[MIN(<从表.\"SpMoney\">)]"
                                     << num << "%2.2f" << "39.92/100.00/7.25";
        QTest::newRow("pages") << "第[Page#]页/共[TotalPages#]页" << "" << "" << "第1页/共1页";
        QTest::newRow("date") << "[主表.\"dDate\"]" << date << "yyyy年mm月dd日" << "2026年12月13日";
        QTest::newRow("date time") << "[主表.\"dDate\"]" << date << "yyyy-mm-dd hh:nn" << "2026-12-13 00:00";
        // 1234.5 − 119.75 × 2 = 1234.5 − 239.5 = 995; the multiplication binds before the
        // subtraction.
        QTest::newRow("arithmetic") << "[<主表.\"BillMoney\"> - SUM(<从表.\"SpMoney\">) * 2]" << "" << "" << "995";
        QTest::newRow("text concat") << "['共' + COUNT(MasterData1) + '行']" << "" << "" << "共3行";
        QTest::newRow("iif") << "[IIF(<主表.\"CKid\"> = 3, '主仓', '其他')]" << "" << "" << "主仓";
        QTest::newRow("company with quotes") << "[CompanyName]" << "" << "" << "O'Neil \"青禾\" 商贸']";
        // An unknown field or function prints as nothing, keeping the text around it, and leaves a
        // warning.
        QTest::newRow("unknown field") << "a[主表.\"NoSuch\"]b" << "" << "" << "ab";
        QTest::newRow("unknown function") << "a[NoSuchFn(1)]b" << "" << "" << "ab";
        // An expression that does not parse stays in the output as its literal bracketed text.
        QTest::newRow("bad expression kept") << "x[1 +]y" << "" << "" << "x[1 +]y";
        QTest::newRow("plain") << "没有表达式" << "" << "" << "没有表达式";
        const QString deep = QString(3000, u'(') + u'1' + QString(3000, u')');
        QTest::newRow("nested too deep kept") << "x[" + deep + "]y" << "" << "" << "x[" + deep + "]y";
        // 200 brackets are within the bound, so the expression evaluates to 6.
        QTest::newRow("nested within bounds") << "[" + QString(200, u'(') + "2*3" + QString(200, u')') + "]" << ""
                                              << "" << "6";
        QTest::newRow("format float fn") << "[FormatFloat('0.000', <主表.\"BillMoney\">)]" << "" << "" << "1234.500";
    }

    // The memo sits in a summary band. The master-data band has no objects, so it only feeds rows
    // to the aggregates, and the memo's text is the only text on the page.
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        ReportTemplate t;
        ReportPage p;
        p.bands << band(BandType::ReportSummary, QStringLiteral("Summary1"), 50, 10,
                        {memo(QStringLiteral("M"), QRectF(0, 0, 100, 8), text, kind, format)});
        p.bands << band(BandType::MasterData, QStringLiteral("MasterData1"), 20, 5, {}, QStringLiteral("从表"));
        t.pages << p;
        ReportEngine e(t);
        // A source named "x" is registered as 从表 through NamedDataSource, so the band finds it
        // under that name. Its second value is the string "7.25", which still adds up as a number.
        auto d = std::make_shared<MemoryDataSource>(QStringLiteral("x"), QStringList{QStringLiteral("SpMoney")},
                                                    QList<QVariantList>{{12.5}, {QStringLiteral("7.25")}, {100}});
        e.addDataSource(master());
        e.addDataSource(std::make_shared<NamedDataSource>(QStringLiteral("从表"), d));
        // A variable is a value, never expression text: quotes stay as they are.
        e.setVariable(QStringLiteral("CompanyName"), QStringLiteral("O'Neil \"青禾\" 商贸']"));
        QVERIFY(e.prepare().ok());
        QCOMPARE(e.pageCount(), 1);
        const auto texts = e.pageTexts(0);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().text, expected);
        // The rows whose tags start with "unknown" or "nested too deep" must leave at least one
        // warning.
        if (QByteArray(QTest::currentDataTag()).startsWith("unknown")
            || QByteArray(QTest::currentDataTag()).startsWith("nested too deep"))
            QVERIFY(!e.warnings().isEmpty());
    }

    // A detail band longer than a page continues on the next page with the
    // page header and the column header repeated; page footers carry the
    // page's total, the summary the report's.
    // A tree made by hand rather than read is bounded when evaluated: the
    // evaluation stops with a warning instead of running out of stack.
    void evaluationDepthBounded()
    {
        // Answers no field, variable or function, and only collects the warnings the evaluator
        // reports.
        struct Scope : ExprScope
        {
            bool field(const QString &, const QString &, QVariant *) override { return false; }
            bool variable(const QString &, QVariant *) override { return false; }
            QVariant special(const QString &) override { return {}; }
            QVariant aggregate(const QString &, const ExprNode &) override { return {}; }
            bool callFunction(const QString &, const QVariantList &, QVariant *) override { return false; }
            void warn(const QString &m) override { warnings << m; }
            QStringList warnings;
        } scope;
        ExprNode n;
        n.value = QVariant::fromValue(Money::fromInt(1));
        // Each pass moves the current node under a new unary minus, which builds a chain 20000
        // deep, far past the 256-level limit.
        for (int i = 0; i < 20000; ++i) {
            ExprNode u;
            u.kind = ExprNode::Kind::Unary;
            u.name = QStringLiteral("-");
            u.args.push_back(std::move(n));
            n = std::move(u);
        }
        (void)Expression::evaluate(n, scope);
        // Exactly one warning: the evaluation stops at the limit instead of warning at every
        // level.
        QCOMPARE(scope.warnings, QStringList{QStringLiteral("表达式嵌套超过256层")});
        while (!n.args.empty()) { // taken apart from the top: no deep destructor
            // The child is moved out before n is assigned, so each old node is destroyed after
            // losing its only child.
            ExprNode inner = std::move(n.args.front());
            n = std::move(inner);
        }
    }

    // A 100 mm page holds 80 mm of bands, and 40 rows of 6 mm need 240 mm, so the data runs over
    // at least four pages.
    void pagination()
    {
        ReportTemplate t;
        ReportPage p;
        p.paperHeight = 100;   // 80 mm of content
        p.bands << band(BandType::ReportTitle, QStringLiteral("Title"), 0, 10, {memo(QStringLiteral("T"), QRectF(0, 0, 100, 10), QStringLiteral("标题"))});
        p.bands << band(BandType::PageHeader, QStringLiteral("PH"), 10, 5, {memo(QStringLiteral("PH"), QRectF(0, 0, 100, 5), QStringLiteral("页眉 [主表.\"BillCode\"]"))});
        ReportBand header = band(BandType::Header, QStringLiteral("Head"), 20, 5, {memo(QStringLiteral("H"), QRectF(0, 0, 100, 5), QStringLiteral("序号|商品"))});
        header.reprintOnNewPage = true;
        p.bands << header;
        p.bands << band(BandType::MasterData, QStringLiteral("Data"), 30, 6,
                        {memo(QStringLiteral("D"), QRectF(0, 0, 100, 6), QStringLiteral("[从表.\"序号\"]|[从表.\"SpName\"]|[Line#]"))},
                        QStringLiteral("从表"));
        p.bands << band(BandType::Footer, QStringLiteral("Foot"), 40, 5, {memo(QStringLiteral("F"), QRectF(0, 0, 100, 5), QStringLiteral("合计 [SUM(<从表.\"SpMoney\">)]"))});
        p.bands << band(BandType::PageFooter, QStringLiteral("PF"), 60, 6,
                        {memo(QStringLiteral("PF"), QRectF(0, 0, 100, 6), QStringLiteral("本页 [SUM(<从表.\"SpMoney\">)] 第[Page#]/[TotalPages#]页"))});
        p.bands << band(BandType::ReportSummary, QStringLiteral("Sum"), 50, 6, {memo(QStringLiteral("S"), QRectF(0, 0, 100, 6), QStringLiteral("总计 [SUM(<从表.\"SpMoney\">)] 共[COUNT(Data)]行"))});
        t.pages << p;

        ReportEngine e(t);
        const int n = 40;
        e.addDataSource(master());
        e.addDataSource(lines(n));
        QVERIFY(e.prepare().ok());
        QVERIFY2(e.pageCount() >= 4, qPrintable(QString::number(e.pageCount())));

        int nextRow = 1;
        Money reportTotal;
        for (int page = 0; page < e.pageCount(); ++page) {
            const auto texts = e.pageTexts(page);
            QStringList bands;
            Money pageSum;
            QString footer;
            double lastBottom = 0;
            for (const PageText &pt : texts) {
                bands << pt.band;
                // No text may extend past the bottom margin; 1e-6 absorbs floating-point error.
                QVERIFY2(pt.rect.bottom() <= p.paperHeight - p.bottomMargin + 1e-6, qPrintable(pt.text));
                // The page footer is left out of the overlap check. Every other text must start at
                // or below the bottom of the one before it.
                if (pt.band != QLatin1String("PF")) {
                    QVERIFY(pt.rect.top() >= lastBottom - 1e-6);   // no overlap
                    lastBottom = pt.rect.bottom();
                }
                if (pt.band == QLatin1String("Data")) {
                    const QStringList parts = pt.text.split(u'|');
                    // The first field is the row's own number and the third is Line#. Both must
                    // equal the running count, so Line# continues across pages instead of
                    // restarting.
                    QCOMPARE(parts[0].toInt(), nextRow);           // rows continue in order
                    QCOMPARE(parts[2].toInt(), nextRow);
                    // The page sum is built from parsed decimal text instead of adding doubles;
                    // row 3, for example, adds "0.75".
                    pageSum += Money::parse(QString::number(0.25 * nextRow)).value();
                    ++nextRow;
                }
                if (pt.band == QLatin1String("PF"))
                    footer = pt.text;
            }
            reportTotal += pageSum;
            QCOMPARE(bands.contains(QStringLiteral("Title")), page == 0);
            // Page 0 starts with the title, then the page header. Later pages start with the page
            // header, and the column header follows on every page because it reprints on a new
            // page.
            QCOMPARE(bands.at(page == 0 ? 1 : 0), QStringLiteral("PH"));
            QCOMPARE(bands.at(page == 0 ? 2 : 1), QStringLiteral("Head"));
            // Each page footer carries that page's own sum, its page number and the final page
            // count.
            QCOMPARE(footer, QStringLiteral("本页 %1 第%2/%3页").arg(pageSum.toString(-1)).arg(page + 1).arg(e.pageCount()));
        }
        QCOMPARE(nextRow, n + 1);
        const auto last = e.pageTexts(e.pageCount() - 1);
        QStringList tail;
        for (const PageText &pt : last)
            tail << pt.text;
        // The footer band after the data and the summary both give the whole report's total. The
        // summary also gives a count of 40 rows.
        QVERIFY(tail.contains(QStringLiteral("合计 %1").arg(reportTotal.toString(-1))));
        QVERIFY(tail.contains(QStringLiteral("总计 %1 共%2行").arg(reportTotal.toString(-1)).arg(n)));
        QCOMPARE(reportTotal, Money::parse(u"205").value());  // 0.25 * (1 + ... + 40)
    }

    // Every laid-out page goes to the PDF file, its texts searchable
    // (pdftotext, when installed).
    void pdfOutput()
    {
        // 12 rows of 8 mm on a 60 mm page need at least two pages.
        ReportTemplate t;
        ReportPage p;
        p.paperHeight = 60;
        p.bands << band(BandType::MasterData, QStringLiteral("Data"), 10, 8,
                        {memo(QStringLiteral("D"), QRectF(0, 0, 100, 8), QStringLiteral("[从表.\"SpName\"]"))},
                        QStringLiteral("从表"));
        t.pages << p;
        ReportEngine e(t);
        e.addDataSource(lines(12));
        QVERIFY(e.prepare().ok());
        QVERIFY(e.pageCount() >= 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("lines.pdf"));
        QVERIFY(e.exportPdf(pdf, QStringLiteral("明细")).ok());
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        // [^s] leaves out "/Type /Pages", the page-tree node, so only page objects are counted.
        static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(int(QString::fromLatin1(bytes).count(pageObject)), e.pageCount());
        // Writing into a directory that does not exist must report failure.
        QVERIFY(!e.exportPdf(dir.filePath(QStringLiteral("no/such/dir/x.pdf"))).ok());

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess proc;
        // "-" sends the text to standard output. pdftotext ends each page with a form feed, so the
        // count of form feeds must equal the page count.
        proc.start(pdftotext, {pdf, QStringLiteral("-")});
        QVERIFY(proc.waitForFinished(20000));
        const QString text = QString::fromUtf8(proc.readAllStandardOutput());
        QCOMPARE(text.count(QChar(u'\f')), e.pageCount());
        for (int i = 1; i <= 12; ++i)
            QVERIFY2(text.contains(QStringLiteral("商品%1").arg(i)), qPrintable(text));
    }

    // Keys a, a, b, c, c with values 1, 2, 5, 1, 1 form three groups with sums 3, 5 and 2. Each
    // group prints its header before its rows and its footer after them; the data band has no
    // objects, so only those texts appear.
    void groups()
    {
        ReportTemplate t;
        ReportPage p;
        ReportBand gh = band(BandType::GroupHeader, QStringLiteral("GH"), 10, 5, {memo(QStringLiteral("G"), QRectF(0, 0, 50, 5), QStringLiteral("组 [从表.\"K\"]"))});
        gh.condition = QStringLiteral("从表.\"K\"");
        p.bands << gh;
        p.bands << band(BandType::MasterData, QStringLiteral("Data"), 20, 5, {}, QStringLiteral("从表"));
        p.bands << band(BandType::GroupFooter, QStringLiteral("GF"), 30, 5, {memo(QStringLiteral("F"), QRectF(0, 0, 50, 5), QStringLiteral("小计 [SUM(<从表.\"V\">)]"))});
        t.pages << p;
        ReportEngine e(t);
        e.addDataSource(std::make_shared<MemoryDataSource>(
            QStringLiteral("从表"), QStringList{QStringLiteral("K"), QStringLiteral("V")},
            QList<QVariantList>{{"a", 1}, {"a", 2}, {"b", 5}, {"c", 1}, {"c", 1}}));
        QVERIFY(e.prepare().ok());
        QStringList texts;
        for (const PageText &pt : e.pageTexts(0))
            texts << pt.text;
        QCOMPARE(texts, (QStringList{"组 a", "小计 3", "组 b", "小计 5", "组 c", "小计 2"}));
    }

    void barcodes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::newRow("EAN-13") << "EAN13" << "6901234567892";
        QTest::newRow("Code 128") << "Code128" << "S00001-青禾";
        QTest::newRow("Code 128 ascii") << "Code128" << "S00001";
        QTest::newRow("QR") << "QR" << "6901234567892 青禾商品";
    }

    // The drawn bars match libzint's own encoding: the number of dark runs on
    // a scan line through the bars equals the runs of the encoded row.
    void barcodes()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        // Each row is a string of '1' and '0' modules from the encoder, used below as the
        // reference for what was drawn.
        auto rows = BarcodePainter::encodedRows(type, data);
        // Code 128 with Chinese characters must fail to paint instead of drawing a symbol.
        if (type == QLatin1String("Code128") && data.contains(QStringLiteral("青"))) {
            // Code 128 carries no Chinese: the object reports it and draws no symbol.
            QImage img(400, 200, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            QVERIFY(!BarcodePainter::paint(p, QRectF(0, 0, 400, 200), type, data, true).ok());
            return;
        }
        QVERIFY2(rows.ok(), qPrintable(rows.error()));
        // Linear codes get a 1200-pixel width, so each module spans several pixels and
        // neighbouring bars stay apart.
        QImage img(type == QLatin1String("QR") ? 400 : 1200, 400, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            QVERIFY(BarcodePainter::paint(p, QRectF(0, 0, img.width(), img.height()), type, data, false).ok());
        }
        int dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
        // At least a tenth of the image must be dark, which shows the symbol fills the rectangle.
        QVERIFY(dark > img.width() * img.height() / 10);
        if (type == QLatin1String("QR")) {
            // A QR symbol is square: its number of rows equals the width of a row.
            QCOMPARE(rows->size(), rows->first().size());   // square symbol
            return;
        }
        // Counts runs of '1' by counting each '1' that starts a run. For example, "0110100111" has
        // 3.
        auto runs = [](const QString &bits) {
            int n = 0;
            for (int i = 0; i < bits.size(); ++i)
                n += bits[i] == u'1' && (i == 0 || bits[i - 1] == u'0');
            return n;
        };
        QString scan;
        // One scan line a third of the way down the image, inside the bars.
        const int y = img.height() / 3;
        for (int x = 0; x < img.width(); ++x)
            scan += qGray(img.pixel(x, y)) < 128 ? u'1' : u'0';
        // Equal run counts show that no two bars merged and none was lost when drawn at this
        // scale.
        QCOMPARE(runs(scan), runs(rows->first()));
    }

};

int main(int argc, char **argv)
{
    // A QGuiApplication, because barcodes and pages are painted onto QImage and PDF output.
    QGuiApplication app(argc, argv);
    TestReportEngine t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_reportengine.moc"
