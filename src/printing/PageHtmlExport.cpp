/*
 * Writes a report's laid-out pages as one self-contained HTML document. exportHtml walks each
 * page's items from the engine and turns each kind into an absolutely positioned element measured
 * in millimetres. Memos become flex boxes with font, frame and alignment CSS, lines become small
 * SVGs, rectangles bordered divs, and pictures and barcodes PNG data URLs. Each page div is
 * position:relative at the engine's page size, so item rectangles are placed from the paper's
 * top-left corner. The whole document is built in memory and saved through QSaveFile in one write.
 */
#include "printing/PageExports.h"

#include "printing/BarcodePainter.h"
#include "printing/ReportEngine.h"
#include "printing/engine/EngineState.h"

#include <QBuffer>
#include <QPainter>
#include <QSaveFile>
#include <QtMath>

namespace rpt {

namespace {

QString mm(double v)
{
    // Millimetres with two decimals: 12.3456 becomes "12.35mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString box(const QRectF &r)
{
    // Negative sizes are clamped to zero because CSS rejects negative widths and heights; left and
    // top are kept as they are.
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(mm(r.left()), mm(r.top()), mm(qMax(0.0, r.width())), mm(qMax(0.0, r.height())));
}

QString cssColor(const QColor &c)
{
    // An invalid colour means none and maps to transparent.
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("transparent");
}

QString pngDataUrl(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as PNG in memory, then base64, so it sits inside the HTML.
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QString fontCss(const ReportFont &f)
{
    QString family = f.family.toHtmlEscaped();
    // Lists the template's family first, then the family resolveFontFamily gives for it, then
    // sans-serif, so a browser lacking the first can use the next.
    const QString resolved = resolveFontFamily(f.family).toHtmlEscaped();
    QString css = QStringLiteral("font-family:'%1','%2',sans-serif;font-size:%3pt;color:%4;")
                      .arg(family, resolved, QString::number(f.size), cssColor(f.color.isValid() ? f.color : Qt::black));
    if (f.bold)
        css += QStringLiteral("font-weight:bold;");
    if (f.italic)
        css += QStringLiteral("font-style:italic;");
    if (f.underline)
        css += QStringLiteral("text-decoration:underline;");
    return css;
}

QString frameCss(const ReportObject &o)
{
    // With no frame bits there is no border.
    if (!o.frame)
        return {};
    // Each chosen side gets the same border, at least 0.1 mm wide.
    const QString line = mm(qMax(0.1, o.frameWidth)) + QStringLiteral(" solid ") + cssColor(o.frameColor) + u';';
    QString css;
    if (o.frame & FrameLeft) css += QStringLiteral("border-left:") + line;
    if (o.frame & FrameRight) css += QStringLiteral("border-right:") + line;
    if (o.frame & FrameTop) css += QStringLiteral("border-top:") + line;
    if (o.frame & FrameBottom) css += QStringLiteral("border-bottom:") + line;
    return css;
}

QString memoHtml(const PageItem &item)
{
    const ReportObject &o = item.object;
    static const char *const hAlign[] = {"left", "center", "right", "justify"};
    // The memo is a column flex box, so justify-content sets the vertical position; both arrays
    // are indexed by the alignment enum values.
    static const char *const vAlign[] = {"flex-start", "center", "flex-end"};
    QString css = box(item.rect) + fontCss(o.font) + frameCss(o);
    // pre-wrap keeps the text's line breaks and also wraps, while pre keeps the breaks but never
    // wraps, matching wordWrap off.
    css += QStringLiteral("padding:%1 %2;justify-content:%3;text-align:%4;white-space:%5;")
               .arg(mm(GapY), mm(GapX), QLatin1String(vAlign[int(o.vAlign)]), QLatin1String(hAlign[int(o.hAlign)]),
                    o.wordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"));
    // Without a valid fill the box stays transparent over the page.
    if (o.fill.isValid())
        css += QStringLiteral("background:") + cssColor(o.fill) + u';';
    // The text is CRLF-normalised to LF and then escaped, so markup in the data prints literally.
    return QStringLiteral("<div class=\"memo\" style=\"%1\"><span>%2</span></div>\n")
        .arg(css, QString(item.text).replace(QLatin1String("\r\n"), QLatin1String("\n")).toHtmlEscaped());
}

QString lineHtml(const PageItem &item)
{
    const ReportObject &o = item.object;
    // The line runs from the rectangle's top-left to its bottom-right corner.
    const double w = qMax(0.1, o.frameWidth);
    const QRectF r = item.rect;
    // The SVG box is the rectangle normalised and grown by the stroke width on every side, so the
    // stroke is not clipped. For a rect at (10,20), 30 by 0 mm with w 0.5, the area is (9.5,19.5),
    // 31 by 1 mm, and the line runs from (0.5,0.5) to (30.5,0.5), one viewBox unit per millimetre.
    const QRectF area(qMin(r.left(), r.right()) - w, qMin(r.top(), r.bottom()) - w, qAbs(r.width()) + 2 * w,
                      qAbs(r.height()) + 2 * w);
    return QStringLiteral("<svg class=\"obj\" style=\"%1\" viewBox=\"0 0 %2 %3\"><line x1=\"%4\" y1=\"%5\" x2=\"%6\" "
                          "y2=\"%7\" stroke=\"%8\" stroke-width=\"%9\"/></svg>\n")
        .arg(box(area), QString::number(area.width()), QString::number(area.height()),
             QString::number(r.left() - area.left()), QString::number(r.top() - area.top()),
             QString::number(r.right() - area.left()), QString::number(r.bottom() - area.top()), cssColor(o.frameColor))
        .arg(w);
}

QString rectHtml(const PageItem &item)
{
    const ReportObject &o = item.object;
    // Rectangles always get a border of at least 0.1 mm, whatever their frame bits; the fill is
    // transparent when invalid.
    return QStringLiteral("<div class=\"obj\" style=\"%1border:%2 solid %3;background:%4;\"></div>\n")
        .arg(box(item.rect), mm(qMax(0.1, o.frameWidth)), cssColor(o.frameColor), cssColor(o.fill));
}

QString imageHtml(const PageItem &item, const QImage &image)
{
    // A null image, such as picture bytes that QImage cannot decode, emits nothing.
    if (image.isNull())
        return {};
    // object-fit:contain scales the image into the box and keeps its aspect ratio; the item's text
    // becomes the alt text.
    return QStringLiteral("<img class=\"obj\" style=\"%1object-fit:contain;\" alt=\"%2\" src=\"%3\">\n")
        .arg(box(item.rect), item.text.toHtmlEscaped(), pngDataUrl(image));
}

// A barcode drawn as it prints, at a resolution that keeps its bars sharp.
QImage barcodeImage(const PageItem &item)
{
    // 300 pixels per inch expressed per millimetre: a 40 mm wide barcode gives ceil(472.4) = 473
    // pixels, and each side is at least 1 pixel.
    constexpr double perMm = 300 / 25.4;
    QImage image(qMax(1, qCeil(item.rect.width() * perMm)), qMax(1, qCeil(item.rect.height() * perMm)),
                 QImage::Format_ARGB32);
    // Records the same 300 per inch in the image, as dots per metre.
    image.setDotsPerMeterX(qRound(300 / 0.0254));
    image.setDotsPerMeterY(qRound(300 / 0.0254));
    // A transparent background, so only what the painter draws covers the page.
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Painted into the full pixel rectangle at the item's barcode type and text.
    BarcodePainter::paint(p, QRectF(QPointF(0, 0), QSizeF(image.size())), item.object.barType, item.text,
                          item.object.showText);
    p.end();
    return image;
}

} // namespace

Status exportHtml(const ReportEngine &report, const QString &path, const QString &title)
{
    // A report with no pages gives a failure and writes no file.
    if (report.pageCount() == 0)
        return Status::failure(QStringLiteral("报表没有内容"));
    // In print, the grey background and the shadows are dropped and a page break follows each
    // sheet.
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>\nbody{background:#808080;margin:0;padding:8mm 0;}\n"
                       ".page{position:relative;overflow:hidden;background:#fff;margin:0 auto 8mm auto;"
                       "box-shadow:2mm 2mm 3mm #404040;}\n"
                       ".memo,.obj{position:absolute;box-sizing:border-box;overflow:hidden;}\n"
                       ".memo{display:flex;flex-direction:column;line-height:1.2;}\n"
                       "@media print{body{background:none;padding:0;}.page{margin:0;box-shadow:none;"
                       "page-break-after:always;}}\n</style>\n</head>\n<body>\n")
                       .arg(title.toHtmlEscaped());
    for (int page = 0; page < report.pageCount(); ++page) {
        // Each sheet takes its own page's size, so pages of different sizes keep their own
        // dimensions.
        const QSizeF size = report.pageSizeMm(page);
        html += QStringLiteral("<div class=\"page\" id=\"page-%1\" style=\"width:%2;height:%3;\">\n")
                    .arg(page + 1)
                    .arg(mm(size.width()), mm(size.height()));
        // Items are emitted in the engine's order, so a later item is drawn over an earlier one
        // where they overlap.
        for (const PageItem &item : report.pageItems(page)) {
            switch (item.object.kind) {
            case ObjectKind::Memo:
                html += memoHtml(item);
                break;
            case ObjectKind::Line:
                html += lineHtml(item);
                break;
            case ObjectKind::Rect:
                html += rectHtml(item);
                break;
            case ObjectKind::Picture:
                html += imageHtml(item, QImage::fromData(item.object.picture));
                break;
            case ObjectKind::Barcode:
                html += imageHtml(item, barcodeImage(item));
                break;
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    QSaveFile f(path);
    // Any failure to open, write or commit returns the file's error text; nothing reaches `path`
    // until commit succeeds.
    if (!f.open(QIODevice::WriteOnly) || f.write(html.toUtf8()) < 0 || !f.commit())
        return Status::failure(QStringLiteral("无法写入文件 %1：%2").arg(path, f.errorString()));
    return Status::success();
}

} // namespace rpt
