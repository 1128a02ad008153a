// Report rendering speed.
//
//   qinghe-bench print-document   a 1,000-line sales delivery (shipped template) to PDF
//   qinghe-bench print-list       a 10,000-row list report (shipped template) to PDF
//
// Figures: layout time, pages, and pages per second for the PDF (target: >= 50 pages/s).
#include "BenchCase.h"
#include "SourceTree.h"

#include "printing/ReportEngine.h"
#include "reports/binding/ReportBinding.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>

namespace {

// Builds the path of a shipped template under resources/Reports/ in the source tree, so a name X
// becomes .../resources/Reports/X.fr3.
QString shippedTemplate(const QString &name)
{
    return SourceTree::path(QStringLiteral("resources/Reports/")) + name + QStringLiteral(".fr3");
}

// The floor: the same number of text items painted straight to a PDF
// writer over the same number of pages, one font, no layout.
double pdfFloorMs(const QString &path, int pages, qint64 items)
{
    // The timer starts before the writer is built, so creating the PDF writer counts toward the
    // floor just as it does for the report's export.
    QElapsedTimer t;
    t.start();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(96);
    QPainter p(&writer);
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    // Rounds items per page up so every item lands on one of the pages, and clamps the divisor to
    // 1 so a zero page count cannot divide by zero; e.g. 10,000 items over 40 pages gives 250 a
    // page.
    const qint64 perPage = std::max<qint64>(1, (items + pages - 1) / std::max(1, pages));
    const int columns = 8;
    const int rowHeight = 16;
    for (qint64 i = 0; i < items; ++i) {
        // The writer already starts on a page, so a new page is opened only when i crosses a later
        // multiple of perPage, never at i = 0.
        if (i > 0 && i % perPage == 0)
            writer.newPage();
        const qint64 k = i % perPage;
        // Lays items on a grid of eight 90-pixel columns and 16-pixel rows, with 88-pixel cells
        // leaving a 2-pixel gap; item k = 250 sits in column 2, row 31, at x 200 and y 516.
        p.drawText(QRect(20 + int(k % columns) * 90, 20 + int(k / columns) * rowHeight, 88, rowHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("青禾绿茶 %1").arg(i));
    }
    // Ending the painter finishes the PDF file, so this cost stays inside the timed span.
    p.end();
    return t.nsecsElapsed() / 1e6;
}

// Loads the template with the two data sources, times loading as layout and the PDF export on its
// own, then times a plain painting of the same amount of text as a floor to compare against.
void render(QTextStream &out, const QString &name, const rpt::DataSourcePtr &master, const rpt::DataSourcePtr &detail,
            int detailColumns)
{
    AppState state;
    state.CompanyName = QStringLiteral("青禾商贸有限公司");
    QElapsedTimer t;
    t.start();
    // Loading does the layout, so its time is reported as layout; the two empty slots after master
    // and detail pass no further sources.
    auto report = rpt::ReportBinding::load(shippedTemplate(name), nullptr, state, {master, detail, {}, {}});
    if (!report) {
        out << "   failed: " << report.error() << "\n";
        return;
    }
    const qint64 layout = t.elapsed();
    QTemporaryDir dir;
    t.restart();
    // std::clock gives this process's CPU time, printed beside wall time to show how much of the
    // export is computing rather than waiting.
    const std::clock_t cpu0 = std::clock();
    const Status s = report.value()->exportPdf(dir.filePath(QStringLiteral("out.pdf")));
    // Clamped to 1 ms so the pages-per-second division below never divides by zero.
    const qint64 pdf = qMax<qint64>(1, t.elapsed());
    const double cpuMs = double(std::clock() - cpu0) * 1000.0 / CLOCKS_PER_SEC;
    if (!s) {
        out << "   failed: " << s.error() << "\n";
        return;
    }
    const int pages = report.value()->pageCount();
    // For example, 40 pages exported in 500 ms gives 80 pages/s, which meets the target of 50.
    const double rate = pages * 1000.0 / double(pdf);
    out << "   " << name << ": " << detail->rowCount() << " rows, " << pages << " pages; layout " << layout
        << " ms, PDF " << pdf << " ms (" << QFileInfo(dir.filePath(QStringLiteral("out.pdf"))).size() / 1024
        << " KiB): " << QString::number(rate, 'f', 1) << " pages/s (target >= 50: "
        << (rate >= 50 ? "met" : "NOT met") << "); CPU " << qRound(cpuMs) << " ms = "
        << QString::number(pages * 1000.0 / qMax(1.0, cpuMs), 'f', 1) << " pages per CPU second\n";
    // One text item per detail value, e.g. 1,000 rows x 10 columns = 10,000 items for the
    // delivery.
    const qint64 items = qint64(detail->rowCount()) * detailColumns;
    // The floor runs after the report is done, so its time is not mixed into the layout or PDF
    // figures.
    const double floor = pdfFloorMs(dir.filePath(QStringLiteral("floor.pdf")), pages, items);
    out << "   floor, " << items << " text items painted to a PDF writer over " << pages << " pages: "
        << QString::number(floor, 'f', 0) << " ms; layout + PDF = x" << QString::number((layout + pdf) / std::max(floor, 1.0), 'f', 2)
        << " of floor (PDF alone x" << QString::number(pdf / std::max(floor, 1.0), 'f', 2) << ")\n";
}

// One header row and 1,000 line rows of ten values each, matching the ten column names, so the
// floor counts 10 items a row.
const BenchCase document("print-document", "a 1,000-line sales delivery to PDF", [](QTextStream &out, const QStringList &) {
    auto head = std::make_shared<rpt::MemoryDataSource>(
        QStringLiteral("h"), QStringList{"BillCode", "dDate", "TheUnit", "SXMan", "CKid", "BillMoney", "NotGetMoney"},
        QList<QVariantList>{{"SX.20261213-00001", "2026-12-13 00:00:00", "K00001)联华超市", "张三", 1, 0.0, 0.0}});
    auto lines = std::make_shared<rpt::MemoryDataSource>(
        QStringLiteral("d"), QStringList{"序号", "商品编码", "商品名称", "规格型号", "单位", "数量", "单价", "折扣", "金额", "备注"});
    for (int i = 1; i <= 1000; ++i)
        lines->appendRow({i, QStringLiteral("S%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("青禾绿茶 %1").arg(i),
                          "500ml×24", "箱", 2.0, 45.5, 1.0, 91.0, ""});
    render(out, QStringLiteral("销售出货"), head, lines, 10);
});

const BenchCase list("print-list", "a 10,000-row list report to PDF", [](QTextStream &out, const QStringList &) {
    auto rows = std::make_shared<rpt::MemoryDataSource>(
        QStringLiteral("d"), QStringList{"单据编号", "业务日期", "往来单位", "经手人", "单据金额", "优惠金额", "已结金额", "备注"});
    for (int i = 1; i <= 10000; ++i)
        rows->appendRow({QStringLiteral("SX.20261213-%1").arg(i, 5, 10, QChar(u'0')), "2026-12-13",
                         QStringLiteral("K%1)客户%1").arg(i % 300), "张三", 100.0 + i, 0.0, 50.0, ""});
    // The 10,000 rows give the detail, and the master comes from rpt::singleRow over the same rows
    // at index 0; the partner value cycles through 300 codes by i % 300.
    render(out, QStringLiteral("销售出货明细"), rpt::singleRow(rows, 0), rows, 8);
});

} // namespace
