// The laid-out pages of a small template as pictures (one per page), a web
// page and text, and a new paper that lays the pages out again.
#include "SourceTree.h"

#include "printing/Fr3Format.h"
#include "printing/PageExports.h"
#include "printing/ReportEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace rpt;

namespace {

// A distinct bill number, so it can be searched for in the exported html and text.
const QString BillCode = QStringLiteral("SX.20261213-00001");

// The amount of line i: unique texts, none inside another.
QString amountText(int i)
{
    // Amounts run from 1001.00 to 1000 + i, all with the same number of digits. For i = 1 and i =
    // 100, this gives "1001.00" and "1100.00". No amount is part of another, so a search for one
    // never matches a different line.
    return QStringLiteral("%1.00").arg(1000 + i);
}

// small.fr3: a title (company, number on two lines, a rule), one band per
// line (amount, a frame, a barcode) and a page footer from the second page on.
std::unique_ptr<ReportEngine> smallReport(int lines)
{
    // qFatal instead of QVERIFY, because QVERIFY can only return from a void function.
    auto t = Fr3Format::readFile(SourceTree::path(QStringLiteral("tests/printing/fixtures/small.fr3")));
    if (!t)
        qFatal("small.fr3: %s", qPrintable(t.error()));
    auto e = std::make_unique<ReportEngine>(t->report);
    e->addDataSource(std::make_shared<MemoryDataSource>(QStringLiteral("主表"), QStringList{QStringLiteral("BillCode")},
                                                        QList<QVariantList>{{BillCode}}));
    auto rows = std::make_shared<MemoryDataSource>(QStringLiteral("从表"),
                                                   QStringList{QStringLiteral("金额"), QStringLiteral("条码")});
    // Each row's amount is the number 1000 + i; the tests expect it printed as amountText(i).
    for (int i = 1; i <= lines; ++i)
        rows->appendRow({1000 + i, QStringLiteral("6901234567892")});
    e->addDataSource(rows);
    if (const Status s = e->prepare(); !s)
        qFatal("prepare: %s", qPrintable(s.error()));
    return e;
}

// Whether `texts` stand in `in` in this order.
bool inOrder(const QString &in, const QStringList &texts)
{
    // Each search starts where the previous match ended, so the texts must appear in the given
    // order without overlapping. For example, {"a", "b"} is not in order in "ba". The first text
    // not found is logged.
    qsizetype at = 0;
    for (const QString &t : texts) {
        at = in.indexOf(t, at);
        if (at < 0) {
            qWarning("not in order: %s", qPrintable(t));
            return false;
        }
        at += t.size();
    }
    return true;
}

QStringList allAmounts(int lines)
{
    QStringList out;
    for (int i = 1; i <= lines; ++i)
        out << amountText(i);
    return out;
}

} // namespace

class TestPageExports : public QObject
{
    Q_OBJECT
private slots:
    void picturesOnePerPage();
    void webPageHoldsThePagesInOrder();
    void textHasEveryBandInReadingOrder();
    void newPaperLaysThePagesOutAgain();
};

void TestPageExports::picturesOnePerPage()
{
    // One band per line makes 100 lines fill at least three pages.
    const auto e = smallReport(100);
    QVERIFY(e->pageCount() >= 3);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pages"));
    const auto files = exportPng(*e, folder, QStringLiteral("销售出货"), 100);
    QVERIFY2(files.ok(), qPrintable(files.error()));
    // The returned names must equal those pngFileNames gives for the same folder, base name and
    // page count.
    QCOMPARE(files.value(), pngFileNames(folder, QStringLiteral("销售出货"), e->pageCount()));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), e->pageCount());
    QCOMPARE(QFileInfo(files.value().last()).fileName(), QStringLiteral("销售出货-%1.png").arg(e->pageCount()));
    const QImage first(files.value().first());
    // A4 at 100 dpi, and something drawn on it.
    QCOMPARE(first.size(), QSize(827, 1170));
    int dark = 0;
    // Every second pixel in each direction is sampled; more than 100 dark samples shows that
    // content was drawn.
    for (int y = 0; y < first.height(); y += 2)
        for (int x = 0; x < first.width(); x += 2)
            dark += qGray(first.pixel(x, y)) < 128;
    QVERIFY(dark > 100);
    // An empty report writes nothing.
    ReportEngine empty;
    // A default engine has no pages, so the export fails rather than writing an empty folder.
    QVERIFY(!exportPng(empty, folder, QStringLiteral("x")).ok());
}

void TestPageExports::webPageHoldsThePagesInOrder()
{
    const int lines = 100;
    const auto e = smallReport(lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("单据.html"));
    // The title holds angle brackets, which must come out escaped in the <title> element.
    QVERIFY(exportHtml(*e, path, QStringLiteral("销售出货 <一>")).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(QStringLiteral("<title>销售出货 &lt;一&gt;</title>")));
    QCOMPARE(html.count(QStringLiteral("<div class=\"page\"")), e->pageCount());
    QVERIFY(html.contains(QStringLiteral("width:210.00mm;height:297.00mm;")));
    QVERIFY(inOrder(html, QStringList{QStringLiteral("示例公司"), QStringLiteral("单号：") + BillCode + QStringLiteral("\n第二行")}
                              + allAmounts(lines)));
    // The footer text for page 2 must lie between the first and the last amount.
    QVERIFY(inOrder(html, {amountText(1), QStringLiteral("第 2 页"), amountText(lines)}));
    // Nothing before the page-2 div may name page 1, because the page footer is left off the first
    // page.
    QVERIFY(!html.left(html.indexOf(QStringLiteral("id=\"page-2\""))).contains(QStringLiteral("第 1 页")));
    // Barcodes as inline pictures, the rule as a line, texts positioned.
    QCOMPARE(html.count(QStringLiteral("src=\"data:image/png;base64,")), lines);
    QVERIFY(html.contains(QStringLiteral("<line ")));
    QVERIFY(html.contains(QStringLiteral("font-family:'黑体'")));
}

void TestPageExports::textHasEveryBandInReadingOrder()
{
    const int lines = 100;
    const auto e = smallReport(lines);
    const QString text = reportText(*e);
    // A form feed separates pages, so the split gives one entry per page.
    const QStringList pages = text.split(u'\f');
    QCOMPARE(pages.size(), e->pageCount());
    QVERIFY(pages.first().startsWith(QStringLiteral("示例公司\n单号：") + BillCode + QStringLiteral("\n第二行\n")));
    QVERIFY(inOrder(text, allAmounts(lines)));
    // Every line of the report once, each on its own line.
    const QStringList textLines = text.split(QRegularExpression(QStringLiteral("[\n\f]")));
    for (int i = 1; i <= lines; ++i)
        QCOMPARE(textLines.count(amountText(i)), 1);
    QVERIFY(!pages.at(0).contains(QStringLiteral("页")));
    for (int p = 1; p < pages.size(); ++p)
        QVERIFY(pages.at(p).endsWith(QStringLiteral("第 %1 页\n").arg(p + 1)));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("单据.txt"));
    QVERIFY(exportText(*e, path).ok());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The exported file holds exactly the UTF-8 of reportText.
    QCOMPARE(QString::fromUtf8(f.readAll()), text);
}

void TestPageExports::newPaperLaysThePagesOutAgain()
{
    const auto e = smallReport(100);
    const int portraitPages = e->pageCount();
    // The fixture's paper comes back as A4 portrait with 10 mm margins on every side.
    const QPageLayout a4 = e->pageLayout();
    QCOMPARE(a4.orientation(), QPageLayout::Portrait);
    QCOMPARE(a4.pageSize().id(), QPageSize::A4);
    QCOMPARE(a4.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));

    QPageLayout landscape = a4;
    landscape.setOrientation(QPageLayout::Landscape);
    QVERIFY(e->setPageLayout(landscape).ok());
    // Landscape swaps the page to 297 by 210 mm, so fewer lines fit on a page.
    QCOMPARE(e->pageSizeMm(0).toSize(), QSize(297, 210));
    QVERIFY(e->pageCount() > portraitPages);
    QCOMPARE(e->pageLayout().orientation(), QPageLayout::Landscape);
    // Page 0 is drawn at 50 dpi; landscape makes it wider than tall.
    QVERIFY(pageImage(*e, 0, 50).width() > pageImage(*e, 0, 50).height());
    // Every line still printed once, in order, on the new paper.
    QVERIFY(inOrder(reportText(*e), allAmounts(100)));

    // Wider margins, fewer lines on a page; margins that leave no room are refused.
    QPageLayout wide = landscape;
    // QMarginsF is left, top, right, bottom. A landscape height of 210 mm minus 40 + 40 leaves 130
    // mm for the bands.
    wide.setMargins(QMarginsF(20, 40, 20, 40));
    QVERIFY(e->setPageLayout(wide).ok());
    QCOMPARE(e->pageLayout().margins(QPageLayout::Millimeter), QMarginsF(20, 40, 20, 40));
    const int widePages = e->pageCount();
    QVERIFY(widePages > portraitPages);
    // A6 portrait is 105 mm wide, and two 50 mm side margins leave 5 mm of width. The engine
    // refuses that layout.
    QPageLayout full(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(50, 10, 50, 10), QPageLayout::Millimeter);
    QVERIFY(!e->setPageLayout(full).ok());
    // A refused layout keeps the pagination of the last accepted one.
    QCOMPARE(e->pageCount(), widePages);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestPageExports t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_pageexports.moc"
