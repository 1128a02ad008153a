// Fonts of report objects: families this machine lacks fall back to a CJK
// face, and texts are measured as they will be painted.
#include "printing/engine/EngineState.h"

#include <QFontDatabase>
#include <QFontMetricsF>

namespace rpt {

QString resolveFontFamily(const QString &family)
{
    static QHash<QString, QString> cache;
    auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    // A family this machine lacks falls back to a CJK face. Droid Sans
    // Fallback comes first: its glyphs map back to one code point each, so the
    // text of a PDF stays searchable (the Noto CJK faces share glyphs between
    // radicals and ideographs, and PDF readers then extract the radicals).
    QString out = family;
    if (!QFontDatabase::hasFamily(family)) {
        for (const char *c : {"Droid Sans Fallback", "Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei"})
            if (QFontDatabase::hasFamily(QLatin1String(c))) {
                out = QLatin1String(c);
                break;
            }
    }
    cache.insert(family, out);
    return out;
}

namespace {

QFont buildFont(const ReportFont &f)
{
    QFont font(resolveFontFamily(f.family));
    font.setPointSizeF(f.size > 0 ? f.size : 10);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Fonts are made once per look; pages draw thousands of memos in a few.

} // namespace

QFont makeFont(const ReportFont &f)
{
    static QHash<QString, QFont> cache;
    const QString key = f.family + u'|' + QString::number(f.size) + u'|' + QChar(u'0' + (f.bold ? 1 : 0) + (f.italic ? 2 : 0) + (f.underline ? 4 : 0));
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, buildFont(f));
    return *it;
}

const QImage &measureDevice()
{
    static QImage img = [] {
        QImage i(8, 8, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(MeasureDpi / 0.0254));
        i.setDotsPerMeterY(qRound(MeasureDpi / 0.0254));
        return i;
    }();
    return img;
}

int textFlags(const ReportObject &o)
{
    int f = 0;
    switch (o.hAlign) {
    case HAlign::Left: f |= Qt::AlignLeft; break;
    case HAlign::Center: f |= Qt::AlignHCenter; break;
    case HAlign::Right: f |= Qt::AlignRight; break;
    case HAlign::Justify: f |= Qt::AlignJustify; break;
    }
    switch (o.vAlign) {
    case VAlign::Top: f |= Qt::AlignTop; break;
    case VAlign::Center: f |= Qt::AlignVCenter; break;
    case VAlign::Bottom: f |= Qt::AlignBottom; break;
    }
    if (o.wordWrap)
        f |= Qt::TextWordWrap;
    return f;
}

// Height in mm the text of a memo needs at its width.
double textHeightMm(const ReportObject &o, const QString &text)
{
    if (text.isEmpty())
        return 0;
    const double k = MeasureDpi / 25.4;
    QImage &dev = const_cast<QImage &>(measureDevice());
    const QFontMetricsF fm(makeFont(o.font), &dev);
    const QRectF box(0, 0, qMax(1.0, (o.rect.width() - 2 * GapX) * k), 1e6);
    const QRectF need = fm.boundingRect(box, textFlags(o), text);
    return need.height() / k + 2 * GapY;
}

double textWidthMm(const QFont &font, const QString &text)
{
    QImage &dev = const_cast<QImage &>(measureDevice());
    return QFontMetricsF(font, &dev).horizontalAdvance(text) / (MeasureDpi / 25.4);
}

} // namespace rpt
