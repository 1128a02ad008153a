/*
 * Converts report templates between the .fr3 XML layout and ReportTemplate, in both directions.
 * Reading runs one streaming Reader over the XML: the root TfrxReport's children go to the
 * dataset, variable and page readers, each page goes to readBand and each band to readObject, and
 * unknown elements are skipped and noted as warnings in the shared ReadResult. Any XML error,
 * including one raised by the nesting check, ends every read loop, and run() turns it into a
 * single failure. Writing walks the template in the same page, band and object order and converts
 * millimetres back to layout units. Many optional attributes are written only when they differ
 * from what the reader assumes when they are absent.
 */
#include "printing/Fr3Format.h"

#include "printing/ReportExpression.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace rpt::Fr3Format {

namespace {

// Colour value written for an invalid QColor and read back as no colour.
constexpr int ClNone = 0x1FFFFFFF;

// Rounds to four decimals so unit conversions leave no long fractions.
double roundMm(double mm) { return std::round(mm * 10000.0) / 10000.0; }
// 96 layout units are 25.4 mm, so 1 unit is 0.26458… mm and becomes 0.2646 after rounding.
double unitsToMm(double units) { return roundMm(units / UnitsPerMm); }
// Up to 12 significant digits, so 10 mm written as units comes out as 37.7952755906.
QString num(double v) { return QString::number(v, 'g', 12); }

// An empty or absent attribute gives `fallback`. Otherwise only "True" in any case, or "1", is
// true, so "False", "0" and "yes" all read as false.
bool boolAttr(const QXmlStreamAttributes &a, const char *name, bool fallback)
{
    const QString v = a.value(QLatin1String(name)).toString();
    if (v.isEmpty())
        return fallback;
    return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("1");
}

// A missing or non-numeric attribute yields `fallback`, so the defaults cover malformed values
// too.
double numAttr(const QXmlStreamAttributes &a, const char *name, double fallback)
{
    bool ok = false;
    const double v = a.value(QLatin1String(name)).toDouble(&ok);
    return ok ? v : fallback;
}

// A colour as the layout writes it: a number 0x00BBGGRR, or a few names.
QColor colorAttr(const QXmlStreamAttributes &a, const char *name, const QColor &fallback)
{
    const QString v = a.value(QLatin1String(name)).toString().trimmed();
    if (v.isEmpty())
        return fallback;
    static const QHash<QString, QColor> names = {
        {QStringLiteral("clBlack"), Qt::black}, {QStringLiteral("clWhite"), Qt::white},
        {QStringLiteral("clRed"), Qt::red},     {QStringLiteral("clBlue"), Qt::blue},
        {QStringLiteral("clGray"), Qt::gray},   {QStringLiteral("clSilver"), QColor(192, 192, 192)},
        {QStringLiteral("clNone"), QColor()},
    };
    // Names match exactly and case-sensitively; clNone maps to an invalid colour, meaning none.
    if (names.contains(v))
        return names.value(v);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // Text that is neither a listed name nor an integer, ClNone itself, and numbers above 0xFFFFFF
    // all give an invalid colour, i.e. no colour.
    if (!ok || n == ClNone || n < 0 || n > 0xFFFFFF)
        return n < 0 ? fallback : QColor();   // system colours: keep the default
    // The low byte is red: 255 gives pure red, and 0xFF0000 (16711680) gives pure blue.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// Inverse of colorAttr's numeric form: an invalid colour becomes ClNone and any other becomes
// 0x00BBGGRR, so pure red writes 255; alpha is dropped.
QString colorText(const QColor &c)
{
    if (!c.isValid())
        return QString::number(ClNone);
    return QString::number(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// Accepts either an integer bit mask, cut down to the four frame bits by FrameAll, or text
// containing ftLeft/ftRight/ftTop/ftBottom tokens, so "ftLeft,ftTop" gives FrameLeft|FrameTop.
// Text with none of the tokens gives 0, no frame.
int frameBits(const QString &v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n & FrameAll;
    int bits = 0;
    if (v.contains(QLatin1String("ftLeft"))) bits |= FrameLeft;
    if (v.contains(QLatin1String("ftRight"))) bits |= FrameRight;
    if (v.contains(QLatin1String("ftTop"))) bits |= FrameTop;
    if (v.contains(QLatin1String("ftBottom"))) bits |= FrameBottom;
    return bits;
}

// Matches by substring on the lowercased name, tested in this order. Anything else returns empty,
// which readObject turns into Code128 with a warning.
QString barTypeFrom(const QString &v)
{
    const QString t = v.toLower();
    if (t.contains(QLatin1String("ean13")))
        return QStringLiteral("EAN13");
    if (t.contains(QLatin1String("qr")))
        return QStringLiteral("QR");
    if (t.contains(QLatin1String("128")))
        return QStringLiteral("Code128");
    return {};
}

// Any type other than EAN13 or QR, including empty, is written as bcCode128 and so reads back as
// Code128.
QString barTypeTo(const QString &t)
{
    if (t == QLatin1String("EAN13"))
        return QStringLiteral("bcCodeEAN13");
    if (t == QLatin1String("QR"))
        return QStringLiteral("bcCodeQR");
    return QStringLiteral("bcCode128");
}

// Single use: run() consumes the XML stream and fills m_result as it goes, so one Reader reads one
// document once.
class Reader
{
public:
    explicit Reader(const QByteArray &xml) : m_xml(xml) {}

    Result<ReadResult> run()
    {
        // Input with no start element at all, such as empty input, fails here.
        if (!m_xml.readNextStartElement())
            return fail(QStringLiteral("文件中没有报表"));
        if (m_xml.name() != QLatin1String("TfrxReport"))
            return fail(QStringLiteral("根元素应为 TfrxReport，实为 %1").arg(m_xml.name().toString()));
        // readNextStartElement also returns false after any error, so an error inside a sub-reader
        // stops this loop too.
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("Datasets"))
                readDatasets();
            else if (n == QLatin1String("Variables"))
                readVariables();
            else if (n == QLatin1String("TfrxReportPage"))
                readPage();
            else if (n == QLatin1String("TfrxDataPage") || n == QLatin1String("PreviewOptions")
                     || n == QLatin1String("Styles") || n == QLatin1String("TfrxDialogPage"))
                m_xml.skipCurrentElement();
            else
                skip();
        }
        // Catches both malformed XML and errors raised by refuseDeepNesting; the warnings gathered
        // so far are discarded with the result.
        if (m_xml.hasError())
            return fail(m_xml.errorString());
        return m_result;
    }

private:
    // The line and column are wherever the stream reader stood when the error arose.
    Result<ReadResult> fail(const QString &what)
    {
        return Result<ReadResult>::failure(QStringLiteral("报表模版格式错误（第 %1 行第 %2 列）：%3")
                                               .arg(m_xml.lineNumber()).arg(m_xml.columnNumber()).arg(what));
    }

    // Records the element's name and line, then skips it with all its children.
    void skip()
    {
        m_result.warnings << QStringLiteral("第 %1 行：不支持的对象 %2 已跳过")
                                 .arg(m_xml.lineNumber()).arg(m_xml.name().toString());
        m_xml.skipCurrentElement();
    }

    // An expression nested too deeply to print stops the reading; the
    // failure names the object's line and column.
    void refuseDeepNesting(const QString &text)
    {
        // Keeps the first error, so a later object cannot overwrite the one already raised.
        if (m_xml.hasError())
            return;
        // Raising the error makes every pending readNextStartElement return false, which unwinds
        // the reading back to run().
        if (const QString e = CompiledText::nestingError(text); !e.isEmpty())
            m_xml.raiseError(e);
    }

    void readDatasets()
    {
        while (m_xml.readNextStartElement()) {
            // Each child's DataSetName is kept once, in first-seen order; empty names are ignored.
            const QString n = m_xml.attributes().value(QLatin1String("DataSetName")).toString();
            if (!n.isEmpty() && !m_result.report.dataSets.contains(n))
                m_result.report.dataSets << n;
            m_xml.skipCurrentElement();
        }
    }

    void readVariables()
    {
        QString category;
        while (m_xml.readNextStartElement()) {
            const auto a = m_xml.attributes();
            ReportVariable v;
            v.name = a.value(QLatin1String("Name")).toString();
            // An item with no Value attribute whose name begins with a space is a category header.
            // Its name without the space becomes the category of the items after it, until the
            // next header. The header itself is still stored, with empty value and category, so
            // write() can emit it again.
            if (!a.hasAttribute(QLatin1String("Value")) && v.name.startsWith(u' ')) {
                category = v.name.mid(1);
            } else {
                v.category = category;
                v.value = a.value(QLatin1String("Value")).toString();
            }
            m_result.report.variables << v;
            m_xml.skipCurrentElement();
        }
    }

    void readPage()
    {
        // Page sizes and margins are read as millimetres with no conversion. Absent values default
        // to 210 by 297 mm paper with 10 mm margins.
        const auto a = m_xml.attributes();
        ReportPage page;
        page.name = a.value(QLatin1String("Name")).toString();
        page.paperWidth = numAttr(a, "PaperWidth", 210);
        page.paperHeight = numAttr(a, "PaperHeight", 297);
        page.leftMargin = numAttr(a, "LeftMargin", 10);
        page.rightMargin = numAttr(a, "RightMargin", 10);
        page.topMargin = numAttr(a, "TopMargin", 10);
        page.bottomMargin = numAttr(a, "BottomMargin", 10);
        // Any orientation other than exactly poLandscape is portrait.
        page.landscape = a.value(QLatin1String("Orientation")) == QLatin1String("poLandscape");
        while (m_xml.readNextStartElement()) {
            BandType type;
            // Only children that bandTypeFromName recognises become bands; the rest are skipped
            // with a warning.
            if (bandTypeFromName(m_xml.name().toString(), &type))
                page.bands << readBand(type);
            else
                skip();
        }
        m_result.report.pages << page;
    }

    ReportBand readBand(BandType type)
    {
        const auto a = m_xml.attributes();
        ReportBand b;
        b.type = type;
        b.name = a.value(QLatin1String("Name")).toString();
        // Band top and height are in layout units and are converted to millimetres.
        b.top = unitsToMm(numAttr(a, "Top", 0));
        b.height = unitsToMm(numAttr(a, "Height", 0));
        b.dataSet = a.value(QLatin1String("DataSetName")).toString();
        b.condition = a.value(QLatin1String("Condition")).toString();
        // The condition is a bare expression, so it is wrapped in brackets to be checked the same
        // way as an expression inside a text.
        refuseDeepNesting(QLatin1Char('[') + b.condition + QLatin1Char(']'));
        b.reprintOnNewPage = boolAttr(a, "ReprintOnNewPage", false);
        b.stretched = boolAttr(a, "Stretched", false);
        b.startNewPage = boolAttr(a, "StartNewPage", false);
        b.printOnFirstPage = boolAttr(a, "PrintOnFirstPage", true);
        b.printOnLastPage = boolAttr(a, "PrintOnLastPage", true);
        // A fractional RowCount is truncated.
        b.rowCount = int(numAttr(a, "RowCount", 0));
        b.autoColumns = boolAttr(a, "AutoColumns", false);
        // Columns below 1, including 0 or a non-number, become 1.
        b.columns = qMax(1, int(numAttr(a, "Columns", 1)));
        b.columnWidth = unitsToMm(numAttr(a, "ColumnWidth", 0));
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            // Both memo element names become Memo; any other child is skipped with a warning.
            if (n == QLatin1String("TfrxMemoView") || n == QLatin1String("TfrxSysMemoView"))
                b.objects << readObject(ObjectKind::Memo);
            else if (n == QLatin1String("TfrxLineView"))
                b.objects << readObject(ObjectKind::Line);
            else if (n == QLatin1String("TfrxShapeView"))
                b.objects << readObject(ObjectKind::Rect);
            else if (n == QLatin1String("TfrxPictureView"))
                b.objects << readObject(ObjectKind::Picture);
            else if (n == QLatin1String("TfrxBarCodeView") || n == QLatin1String("TfrxBarcode2DView"))
                b.objects << readObject(ObjectKind::Barcode);
            else
                skip();
        }
        return b;
    }

    ReportObject readObject(ObjectKind kind)
    {
        const auto a = m_xml.attributes();
        ReportObject o;
        o.kind = kind;
        o.name = a.value(QLatin1String("Name")).toString();
        o.rect = QRectF(unitsToMm(numAttr(a, "Left", 0)), unitsToMm(numAttr(a, "Top", 0)),
                        unitsToMm(numAttr(a, "Width", 0)), unitsToMm(numAttr(a, "Height", 0)));
        // The first of these attributes that is present wins, even if its value is empty. With
        // none of them, the text stays empty.
        for (const char *attr : {"Memo.UTF8W", "Memo.UTF8", "Text", "Memo.Text"}) {
            if (a.hasAttribute(QLatin1String(attr))) {
                o.text = a.value(QLatin1String(attr)).toString();
                break;
            }
        }
        // Line breaks are held as LF inside the template; writeObject turns them back into CRLF
        // for memos.
        o.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QString field = a.value(QLatin1String("DataField")).toString();
        const QString fieldSet = a.value(QLatin1String("DataSetName")).toString();
        // A bound field replaces any text: DataSetName Orders with DataField Qty gives
        // [Orders."Qty"].
        if (!field.isEmpty() && !fieldSet.isEmpty())
            o.text = QStringLiteral("[%1.\"%2\"]").arg(fieldSet, field);

        // Absent font attributes are the layout's defaults: Arial, 13 pixels.
        o.font.family = a.value(QLatin1String("Font.Name")).toString();
        if (o.font.family.isEmpty())
            o.font.family = QStringLiteral("Arial");
        // 13 pixels at 96 per inch is 9.75 points.
        o.font.size = 13 * 72.0 / 96.0;
        // Font.Height is a pixel height, usually negative, so its magnitude is converted: -16
        // gives 12 points. Font.Size, already in points, is used only when Font.Height is absent.
        if (a.hasAttribute(QLatin1String("Font.Height")))
            o.font.size = std::abs(numAttr(a, "Font.Height", -13)) * 72.0 / 96.0;
        else if (a.hasAttribute(QLatin1String("Font.Size")))
            o.font.size = numAttr(a, "Font.Size", 10);
        // Style bits are 1 bold, 2 italic and 4 underline; a non-numeric style reads as 0.
        const int style = int(numAttr(a, "Font.Style", 0));
        o.font.bold = style & 1;
        o.font.italic = style & 2;
        o.font.underline = style & 4;
        o.font.color = colorAttr(a, "Font.Color", Qt::black);

        const QString h = a.value(QLatin1String("HAlign")).toString();
        // Unrecognised or absent alignments fall back to Left, and below to Top.
        o.hAlign = h == QLatin1String("haCenter") ? HAlign::Center
                 : h == QLatin1String("haRight")  ? HAlign::Right
                 : h == QLatin1String("haBlock")  ? HAlign::Justify
                                                  : HAlign::Left;
        const QString v = a.value(QLatin1String("VAlign")).toString();
        o.vAlign = v == QLatin1String("vaCenter") ? VAlign::Center
                 : v == QLatin1String("vaBottom") ? VAlign::Bottom
                                                  : VAlign::Top;
        o.frame = frameBits(a.value(QLatin1String("Frame.Typ")).toString());
        // The default frame width is one layout unit, 0.2646 mm.
        o.frameWidth = unitsToMm(numAttr(a, "Frame.Width", 1));
        o.frameColor = colorAttr(a, "Frame.Color", Qt::black);
        // A frame colour that reads as invalid, such as clNone, is replaced by black.
        if (!o.frameColor.isValid())
            o.frameColor = Qt::black;
        // Fill.BackColor takes precedence over Color. With neither, the fill is invalid, meaning
        // no background.
        o.fill = colorAttr(a, a.hasAttribute(QLatin1String("Fill.BackColor")) ? "Fill.BackColor" : "Color", QColor());
        o.wordWrap = boolAttr(a, "WordWrap", true);
        const QString stretch = a.value(QLatin1String("StretchMode")).toString();
        // Any stretch mode other than smDontStretch counts as stretching; writeObject writes every
        // stretching memo back as smMaxHeight.
        o.stretch = !stretch.isEmpty() && stretch != QLatin1String("smDontStretch");
        o.formatKind = a.value(QLatin1String("DisplayFormat.Kind")).toString();
        o.formatStr = a.value(QLatin1String("DisplayFormat.FormatStr")).toString();

        if (kind == ObjectKind::Rect) {
            const QString shape = a.value(QLatin1String("Shape")).toString();
            if (!shape.isEmpty() && shape != QLatin1String("skRectangle"))
                m_result.warnings << QStringLiteral("第 %1 行：图形 %2 按矩形绘制").arg(m_xml.lineNumber()).arg(shape);
            // A rectangle with zero or negative frame width gets one layout unit instead.
            if (o.frameWidth <= 0)
                o.frameWidth = 0.2646;
        }
        if (kind == ObjectKind::Barcode) {
            o.barType = barTypeFrom(a.value(QLatin1String("BarType")).toString());
            if (o.barType.isEmpty()) {
                m_result.warnings << QStringLiteral("第 %1 行：条码类型 %2 不支持，按 Code 128 绘制")
                                         .arg(m_xml.lineNumber()).arg(a.value(QLatin1String("BarType")).toString());
                o.barType = QStringLiteral("Code128");
            }
            const QString expr = a.value(QLatin1String("Expression")).toString();
            // A non-empty Expression replaces the text, bracketed like an expression inside a memo
            // text.
            if (!expr.isEmpty())
                o.text = QLatin1Char('[') + expr + QLatin1Char(']');
            o.showText = boolAttr(a, "ShowText", true);
        }
        // Runs after the barcode branch so it checks the final text, whatever its source.
        refuseDeepNesting(o.text);
        if (kind == ObjectKind::Picture) {
            // Only hex Picture.Data is decoded; a picture given only as Picture.PropData stays
            // empty and is warned about.
            o.picture = QByteArray::fromHex(a.value(QLatin1String("Picture.Data")).toLatin1());
            if (o.picture.isEmpty() && a.hasAttribute(QLatin1String("Picture.PropData")))
                m_result.warnings << QStringLiteral("第 %1 行：图片 %2 的数据格式不支持").arg(m_xml.lineNumber()).arg(o.name);
        }
        // No children of an object are read; this skips any, leaving the reader after the object's
        // end tag.
        m_xml.skipCurrentElement();
        return o;
    }

    QXmlStreamReader m_xml;
    ReadResult m_result;
};

// Element names are indexed by the ObjectKind value, so this array relies on the enum order Memo,
// Line, Rect, Picture, Barcode.
void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    static const char *const elements[] = {"TfrxMemoView", "TfrxLineView", "TfrxShapeView", "TfrxPictureView",
                                           "TfrxBarCodeView"};
    const char *element = elements[int(o.kind)];
    // QR codes use the 2D barcode element and other barcodes the 1D one, matching the two names
    // the reader accepts.
    if (o.kind == ObjectKind::Barcode && o.barType == QLatin1String("QR"))
        element = "TfrxBarcode2DView";
    w.writeStartElement(QLatin1String(element));
    w.writeAttribute(QStringLiteral("Name"), o.name);
    // Positions go back to layout units unrounded. Reading rounds them again to four decimals, so
    // a round trip keeps them to within 0.0001 mm.
    w.writeAttribute(QStringLiteral("Left"), num(o.rect.left() * UnitsPerMm));
    w.writeAttribute(QStringLiteral("Top"), num(o.rect.top() * UnitsPerMm));
    w.writeAttribute(QStringLiteral("Width"), num(o.rect.width() * UnitsPerMm));
    w.writeAttribute(QStringLiteral("Height"), num(o.rect.height() * UnitsPerMm));
    // Only a line with both width and height non-zero runs corner to corner and is marked
    // Diagonal; horizontal and vertical lines are not.
    if (o.kind == ObjectKind::Line && o.rect.width() != 0 && o.rect.height() != 0)
        w.writeAttribute(QStringLiteral("Diagonal"), QStringLiteral("True"));
    if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Barcode) {
        w.writeAttribute(QStringLiteral("Font.Charset"), QStringLiteral("134"));
        w.writeAttribute(QStringLiteral("Font.Color"), colorText(o.font.color));
        // Points go back to a negative pixel height, rounded: 9 pt gives -12, while 10 pt gives
        // -13 and reads back as 9.75 pt.
        w.writeAttribute(QStringLiteral("Font.Height"), QString::number(-qRound(o.font.size * 96.0 / 72.0)));
        w.writeAttribute(QStringLiteral("Font.Name"), o.font.family);
        w.writeAttribute(QStringLiteral("Font.Style"),
                         QString::number((o.font.bold ? 1 : 0) | (o.font.italic ? 2 : 0) | (o.font.underline ? 4 : 0)));
    }
    if (o.kind == ObjectKind::Memo) {
        // Indexed by the HAlign and VAlign values, so these arrays follow those enums' order.
        static const char *const h[] = {"haLeft", "haCenter", "haRight", "haBlock"};
        static const char *const v[] = {"vaTop", "vaCenter", "vaBottom"};
        w.writeAttribute(QStringLiteral("HAlign"), QLatin1String(h[int(o.hAlign)]));
        w.writeAttribute(QStringLiteral("VAlign"), QLatin1String(v[int(o.vAlign)]));
        // The reader defaults WordWrap to true, so only false is written.
        if (!o.wordWrap)
            w.writeAttribute(QStringLiteral("WordWrap"), QStringLiteral("False"));
        if (o.stretch)
            w.writeAttribute(QStringLiteral("StretchMode"), QStringLiteral("smMaxHeight"));
        if (!o.formatKind.isEmpty())
            w.writeAttribute(QStringLiteral("DisplayFormat.Kind"), o.formatKind);
        if (!o.formatStr.isEmpty())
            w.writeAttribute(QStringLiteral("DisplayFormat.FormatStr"), o.formatStr);
    }
    // Memos, lines and rectangles carry frame and fill attributes; an invalid fill is written as
    // ClNone.
    if (o.kind != ObjectKind::Barcode && o.kind != ObjectKind::Picture) {
        w.writeAttribute(QStringLiteral("Frame.Typ"), QString::number(o.frame));
        w.writeAttribute(QStringLiteral("Frame.Width"), num(o.frameWidth * UnitsPerMm));
        w.writeAttribute(QStringLiteral("Frame.Color"), colorText(o.frameColor));
        w.writeAttribute(QStringLiteral("Color"), colorText(o.fill));
    }
    if (o.kind == ObjectKind::Rect)
        w.writeAttribute(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
    if (o.kind == ObjectKind::Barcode) {
        w.writeAttribute(QStringLiteral("BarType"), barTypeTo(o.barType));
        const QString t = o.text;
        // Only text that is a single bracketed expression goes to Expression, without its
        // brackets: [Orders."Code"] writes Orders."Code", while "A[x]" or "[a][b]" stays as Text.
        const bool oneExpression = t.startsWith(u'[') && t.endsWith(u']') && t.count(u'[') == 1;
        if (oneExpression)
            w.writeAttribute(QStringLiteral("Expression"), t.mid(1, t.size() - 2));
        else
            w.writeAttribute(QStringLiteral("Text"), t);
        if (!o.showText)
            w.writeAttribute(QStringLiteral("ShowText"), QStringLiteral("False"));
    } else if (o.kind == ObjectKind::Memo) {
        QString t = o.text;
        // Memo text gets CRLF back, undoing the LF normalisation on reading.
        w.writeAttribute(QStringLiteral("Text"), t.replace(QLatin1String("\n"), QLatin1String("\r\n")));
    } else if (o.kind == ObjectKind::Picture && !o.picture.isEmpty()) {
        // Hex-encoded, the form the reader decodes from Picture.Data.
        w.writeAttribute(QStringLiteral("Picture.Data"), QString::fromLatin1(o.picture.toHex()));
    }
    w.writeEndElement();
}

} // namespace

Result<ReadResult> read(const QByteArray &xml)
{
    // Each call gets a fresh Reader, so separate reads share no state.
    return Reader(xml).run();
}

Result<ReadResult> readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Result<ReadResult>::failure(QStringLiteral("无法打开报表模版 %1：%2").arg(path, f.errorString()));
    auto r = read(f.readAll());
    // Failures from the file's contents are prefixed with the path; warnings pass through
    // unchanged.
    if (!r)
        return Result<ReadResult>::failure(path + QStringLiteral("：") + r.error());
    return r;
}

QByteArray write(const ReportTemplate &report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    // The false argument declares standalone="no" in the XML header.
    w.writeStartDocument(QStringLiteral("1.0"), false);
    w.writeStartElement(QStringLiteral("TfrxReport"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("6.0"));
    w.writeAttribute(QStringLiteral("DotMatrixReport"), QStringLiteral("False"));
    w.writeAttribute(QStringLiteral("ReportOptions.Name"), QStringLiteral("青禾进销存"));
    if (!report.dataSets.isEmpty()) {
        w.writeStartElement(QStringLiteral("Datasets"));
        for (const QString &d : report.dataSets) {
            w.writeStartElement(QStringLiteral("item"));
            w.writeAttribute(QStringLiteral("DataSetName"), d);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    if (!report.variables.isEmpty()) {
        w.writeStartElement(QStringLiteral("Variables"));
        for (const ReportVariable &v : report.variables) {
            w.writeStartElement(QStringLiteral("item"));
            // Categories are not written; on reading they come back from the order of the headers.
            // A header (no category, no value, name starting with a space) is written without
            // Value so readVariables takes it as a category again. Every other variable gets
            // Value, even an empty one. A plain variable with no value and no category whose name
            // starts with a space is therefore read back as a header.
            if (v.category.isEmpty() && v.value.isEmpty() && v.name.startsWith(u' ')) {
                w.writeAttribute(QStringLiteral("Name"), v.name);
            } else {
                w.writeAttribute(QStringLiteral("Name"), v.name);
                w.writeAttribute(QStringLiteral("Value"), v.value);
            }
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    for (const ReportPage &p : report.pages) {
        w.writeStartElement(QStringLiteral("TfrxReportPage"));
        w.writeAttribute(QStringLiteral("Name"), p.name);
        // Page sizes and margins are written in millimetres, as the reader expects.
        w.writeAttribute(QStringLiteral("PaperWidth"), num(p.paperWidth));
        w.writeAttribute(QStringLiteral("PaperHeight"), num(p.paperHeight));
        w.writeAttribute(QStringLiteral("PaperSize"), QStringLiteral("256"));
        w.writeAttribute(QStringLiteral("LeftMargin"), num(p.leftMargin));
        w.writeAttribute(QStringLiteral("RightMargin"), num(p.rightMargin));
        w.writeAttribute(QStringLiteral("TopMargin"), num(p.topMargin));
        w.writeAttribute(QStringLiteral("BottomMargin"), num(p.bottomMargin));
        if (p.landscape)
            w.writeAttribute(QStringLiteral("Orientation"), QStringLiteral("poLandscape"));
        for (const ReportBand &b : p.bands) {
            // Every band is written from Left 0 across the page's content width; the width comes
            // from the page, not the band.
            w.writeStartElement(bandTypeName(b.type));
            w.writeAttribute(QStringLiteral("Name"), b.name);
            w.writeAttribute(QStringLiteral("Left"), QStringLiteral("0"));
            w.writeAttribute(QStringLiteral("Top"), num(b.top * UnitsPerMm));
            w.writeAttribute(QStringLiteral("Width"), num(p.contentWidth() * UnitsPerMm));
            w.writeAttribute(QStringLiteral("Height"), num(b.height * UnitsPerMm));
            if (!b.dataSet.isEmpty())
                w.writeAttribute(QStringLiteral("DataSetName"), b.dataSet);
            if (!b.condition.isEmpty())
                w.writeAttribute(QStringLiteral("Condition"), b.condition);
            // Flags are written only when they differ from readBand's defaults, so an absent
            // attribute reads back the same.
            if (b.reprintOnNewPage)
                w.writeAttribute(QStringLiteral("ReprintOnNewPage"), QStringLiteral("True"));
            if (b.stretched)
                w.writeAttribute(QStringLiteral("Stretched"), QStringLiteral("True"));
            if (b.startNewPage)
                w.writeAttribute(QStringLiteral("StartNewPage"), QStringLiteral("True"));
            if (!b.printOnFirstPage)
                w.writeAttribute(QStringLiteral("PrintOnFirstPage"), QStringLiteral("False"));
            if (!b.printOnLastPage)
                w.writeAttribute(QStringLiteral("PrintOnLastPage"), QStringLiteral("False"));
            // RowCount, Columns and ColumnWidth are left out at their neutral values 0, 1 and 0.
            if (b.rowCount > 0)
                w.writeAttribute(QStringLiteral("RowCount"), QString::number(b.rowCount));
            if (b.autoColumns)
                w.writeAttribute(QStringLiteral("AutoColumns"), QStringLiteral("True"));
            if (b.columns > 1)
                w.writeAttribute(QStringLiteral("Columns"), QString::number(b.columns));
            if (b.columnWidth > 0)
                w.writeAttribute(QStringLiteral("ColumnWidth"), num(b.columnWidth * UnitsPerMm));
            for (const ReportObject &o : b.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

Status writeFile(const ReportTemplate &report, const QString &path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("无法写入报表模版 %1：%2").arg(path, f.errorString()));
    f.write(write(report));
    // Open and commit failures give the same message with QSaveFile's error text.
    if (!f.commit())
        return Status::failure(QStringLiteral("无法写入报表模版 %1：%2").arg(path, f.errorString()));
    return Status::success();
}

} // namespace rpt::Fr3Format
