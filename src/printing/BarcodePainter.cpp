/*
 * Encodes text as a barcode with the zint library, then either paints the vector form into a
 * rectangle or returns the modules as rows of '0' and '1'. encode owns the zint_symbol through a
 * unique_ptr whose deleter calls ZBarcode_Delete. paint scales zint's rectangles and strings to
 * the target rectangle, while encodedRows reads the symbol's encoded_data bit rows.
 */
#include "printing/BarcodePainter.h"

#include "printing/ReportEngine.h"

#include <QFont>
#include <QPainter>

#include <zint.h>

#include <memory>

namespace rpt::BarcodePainter {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Any type other than EAN13 or QR falls back to Code 128.
int symbology(const QString &barType)
{
    if (barType == QLatin1String("EAN13"))
        return BARCODE_EANX;
    if (barType == QLatin1String("QR"))
        return BARCODE_QRCODE;
    return BARCODE_CODE128;
}

Result<Symbol> encode(const QString &barType, const QString &data, bool showText, bool vector)
{
    Symbol s(ZBarcode_Create());
    if (!s)
        return Result<Symbol>::failure(QStringLiteral("条码库初始化失败"));
    s->symbology = symbology(barType);
    s->input_mode = UNICODE_MODE;
    s->show_hrt = showText ? 1 : 0;
    // The data is trimmed and sent to zint as UTF-8, matching UNICODE_MODE; empty data is refused
    // before zint is called.
    const QByteArray bytes = data.trimmed().toUtf8();
    if (bytes.isEmpty())
        return Result<Symbol>::failure(QStringLiteral("条码内容为空"));
    const auto *src = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int rc = vector ? ZBarcode_Encode_and_Buffer_Vector(s.get(), src, int(bytes.size()), 0)
                          : ZBarcode_Encode(s.get(), src, int(bytes.size()));
    // Return codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (rc >= ZINT_ERROR)
        return Result<Symbol>::failure(QStringLiteral("条码“%1”无法编码：%2").arg(data, QString::fromUtf8(s->errtxt)));
    return Result<Symbol>(std::move(s));
}

} // namespace

Status paint(QPainter &p, const QRectF &rect, const QString &barType, const QString &data, bool showText)
{
    // Human-readable text is never requested for QR codes.
    auto sym = encode(barType, data, showText && barType != QLatin1String("QR"), true);
    if (!sym) {
        // On failure, a red box with a diagonal and the raw data is drawn where the barcode would
        // be, and the failure is still returned.
        p.save();
        p.setPen(QPen(Qt::red, 0));
        p.drawRect(rect);
        p.drawLine(rect.topLeft(), rect.bottomRight());
        p.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, data);
        p.restore();
        return sym.status();
    }
    const zint_vector *v = sym.value()->vector;
    if (!v || v->width <= 0 || v->height <= 0)
        return Status::failure(QStringLiteral("条码无图形"));
    // Linear barcodes stretch independently in x and y to fill the rectangle. For QR, the smaller
    // scale is used for both axes and the symbol is centred: a 100x60 rectangle and a 50x50 symbol
    // give a scale of 1.2, a 60x60 symbol and a left offset of 20.
    double sx = rect.width() / v->width;
    double sy = rect.height() / v->height;
    double ox = rect.left(), oy = rect.top();
    if (barType == QLatin1String("QR")) {
        const double s = qMin(sx, sy);
        ox += (rect.width() - v->width * s) / 2;
        oy += (rect.height() - v->height * s) / 2;
        sx = sy = s;
    }
    p.save();
    p.setPen(Qt::NoPen);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        p.setBrush(r->colour == 8 ? Qt::white : Qt::black);
        p.drawRect(QRectF(ox + r->x * sx, oy + r->y * sy, r->width * sx, r->height * sy));
    }
    if (v->strings) {
        p.setPen(Qt::black);
        for (const zint_vector_string *t = v->strings; t; t = t->next) {
            QFont f(resolveFontFamily(QStringLiteral("Arial")));
            // The pixel size is zint's font size scaled by the smaller axis scale and by 0.9, and
            // is never below 1.
            f.setPixelSize(qMax(1, int(t->fsize * qMin(sx, sy) * 0.9)));
            p.setFont(f);
            const QString text = QString::fromUtf8(reinterpret_cast<const char *>(t->text), t->length);
            const double x = ox + t->x * sx, y = oy + t->y * sy;
            // The box is at least as wide as the text itself, so the text is not clipped.
            const double w = qMax(double(t->width) * sx, QFontMetricsF(f).horizontalAdvance(text));
            const int align = t->halign == 1 ? Qt::AlignLeft : (t->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter);
            const double left = t->halign == 1 ? x : (t->halign == 2 ? x - w : x - w / 2);
            const QFontMetricsF fm(f);
            // zint's y is taken as the baseline, so the box starts one ascent above it.
            p.drawText(QRectF(left, y - fm.ascent(), w, fm.height()), align | Qt::AlignTop, text);
        }
    }
    p.restore();
    return Status::success();
}

Result<QStringList> encodedRows(const QString &barType, const QString &data)
{
    auto sym = encode(barType, data, false, false);
    if (!sym)
        return sym.status();
    const zint_symbol *s = sym.value().get();
    QStringList rows;
    for (int r = 0; r < s->rows; ++r) {
        QString row;
        // Column c is bit c%8 of byte c/8 in row r, so each string is s->width characters long.
        for (int c = 0; c < s->width; ++c)
            row += (s->encoded_data[r][c / 8] >> (c % 8)) & 1 ? u'1' : u'0';
        rows << row;
    }
    return rows;
}

} // namespace rpt::BarcodePainter
