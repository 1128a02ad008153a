/*
 * Turns laid-out report pages into plain text. Non-blank memo texts are grouped by the placed band
 * they came from, and the bands are ordered by where they stand on the paper. Inside a band, texts
 * are gathered into lines by their top edge and into tab-separated cells by their left edge. Each
 * page ends with a newline and pages are separated by form feeds; exportText writes the result as
 * UTF-8 through QSaveFile.
 */
#include "printing/PageExports.h"

#include "printing/ReportEngine.h"

#include <QSaveFile>

#include <algorithm>

namespace rpt {

namespace {

// Texts whose tops lie this close (mm) stand on one line.
constexpr double SameLineMm = 1.5;

// One band's texts: lines from the top, each from the left.
QStringList bandLines(QList<PageItem> items)
{
    // A stable sort keeps the drawing order of pageItems for texts with equal tops.
    std::stable_sort(items.begin(), items.end(), [](const PageItem &a, const PageItem &b) {
        return a.rect.top() < b.rect.top();
    });
    QStringList lines;
    for (qsizetype i = 0; i < items.size();) {
        qsizetype j = i + 1;
        // Each top is measured against the first item of the line, not the previous one. With tops
        // 0, 1.0 and 2.0 mm, the first two share a line (1.0 < 1.5), and 2.0 starts a new line
        // (2.0 - 0 >= 1.5), so a slow drift cannot chain into one long line.
        while (j < items.size() && items.at(j).rect.top() - items.at(i).rect.top() < SameLineMm)
            ++j;
        QList<PageItem> line = items.mid(i, j - i);
        std::stable_sort(line.begin(), line.end(),
                         [](const PageItem &a, const PageItem &b) { return a.rect.left() < b.rect.left(); });
        QStringList cells;
        for (const PageItem &item : line)
            cells << QString(item.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
        lines << cells.join(u'\t');
        i = j;
    }
    return lines;
}

} // namespace

QString reportText(const ReportEngine &report)
{
    QStringList pages;
    for (int page = 0; page < report.pageCount(); ++page) {
        // Bands as they stand on the paper: from the top, side by side from the left.
        QList<QList<PageItem>> bands;
        QList<QRectF> where;
        for (const PageItem &item : report.pageItems(page)) {
            // Only memos with visible text count, so lines, pictures, barcodes and blank memos
            // drop out, and a band left with nothing adds no line.
            if (item.object.kind != ObjectKind::Memo || item.text.trimmed().isEmpty())
                continue;
            // placement indexes the page's placed bands; both lists grow up to that index, leaving
            // empty slots for placements that have no text.
            while (bands.size() <= item.placement) {
                bands.append(QList<PageItem>());
                where.append(QRectF());
            }
            bands[item.placement].append(item);
            where[item.placement] = item.bandRect;
        }
        QList<int> order;
        for (int b = 0; b < bands.size(); ++b)
            if (!bands.at(b).isEmpty())
                order << b;
        std::stable_sort(order.begin(), order.end(), [&where](int a, int b) {
            // Bands whose tops differ by less than 0.01 mm count as one row and are ordered by
            // their left edge, so side-by-side bands come out left to right.
            if (qAbs(where.at(a).top() - where.at(b).top()) >= 0.01)
                return where.at(a).top() < where.at(b).top();
            return where.at(a).left() < where.at(b).left();
        });
        QStringList lines;
        for (int b : order)
            lines << bandLines(bands.at(b));
        // Pages are joined by form feeds, so the last page has no trailing one; a page without
        // text gives just "\n".
        pages << lines.join(u'\n') + u'\n';
    }
    return pages.join(u'\f');
}

Status exportText(const ReportEngine &report, const QString &path)
{
    // An empty or unprepared report fails here instead of writing an empty file.
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("报表没有内容"));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(reportText(report).toUtf8()) < 0 || !f.commit())
        return Status::failure(QStringLiteral("无法写入文件 %1：%2").arg(path, f.errorString()));
    return Status::success();
}

} // namespace rpt
