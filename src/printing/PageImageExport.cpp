/*
 * Renders laid-out report pages to raster images and writes them as numbered PNG files. pageImage
 * sizes a white image from the page's millimetre size at the requested dpi and lets
 * ReportEngine::paintPage draw on it. pngFileNames builds one path per page, and exportPng creates
 * the folder and saves the pages in order, stopping at the first page that fails.
 */
#include "printing/PageExports.h"

#include "printing/ReportEngine.h"

#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>

namespace rpt {

QImage pageImage(const ReportEngine &report, int page, int dpi)
{
    const QSizeF mm = report.pageSizeMm(page);
    // There are 25.4 mm to the inch, so at 300 dpi an A4 page of 210 mm is 210 * 300 / 25.4 =
    // 2480.3 pixels wide, which qCeil raises to 2481.
    const double perMm = dpi / 25.4;
    QImage image(qCeil(mm.width() * perMm), qCeil(mm.height() * perMm), QImage::Format_RGB32);
    // paintPage() takes the millimetre from the device's resolution.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter p(&image);
    report.paintPage(page, p);
    // The painter is ended before the image is returned, so nothing is still drawing on the
    // device.
    p.end();
    return image;
}

QStringList pngFileNames(const QString &dir, const QString &name, int pages)
{
    QStringList out;
    // Files are numbered from 1 while pages are indexed from 0, so page 0 becomes "name-1.png".
    for (int i = 1; i <= pages; ++i)
        out << QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(name).arg(i));
    return out;
}

Result<QStringList> exportPng(const ReportEngine &report, const QString &dir, const QString &name, int dpi)
{
    if (report.pageCount() == 0)
        return Result<QStringList>::failure(QStringLiteral("报表没有内容"));
    if (!QDir().mkpath(dir))
        return Result<QStringList>::failure(QStringLiteral("无法建立文件夹 %1").arg(dir));
    const QStringList files = pngFileNames(dir, name, report.pageCount());
    for (int i = 0; i < files.size(); ++i) {
        QSaveFile f(files.at(i));
        // QSaveFile replaces the target only on commit(), so a page that fails leaves no
        // half-written PNG; pages committed before it stay on disk.
        if (!f.open(QIODevice::WriteOnly) || !pageImage(report, i, dpi).save(&f, "PNG") || !f.commit())
            return Result<QStringList>::failure(QStringLiteral("无法写入文件 %1：%2").arg(files.at(i), f.errorString()));
    }
    return files;
}

} // namespace rpt
