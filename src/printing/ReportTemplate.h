#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// A report template held in memory: pages, bands and objects. Lengths are
// millimetres; a file stores them in its own units (see Fr3Format).
namespace rpt {

enum class BandType {
    ReportTitle,
    ReportSummary,
    PageHeader,
    PageFooter,
    ColumnHeader,
    Header,       // header of a data band
    Footer,       // footer of a data band
    MasterData,
    DetailData,
    GroupHeader,
    GroupFooter,
};

enum class ObjectKind { Memo, Line, Rect, Picture, Barcode };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// Sides of a memo's frame, as bits.
enum FrameSide { FrameLeft = 1, FrameRight = 2, FrameTop = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportFont
{
    QString family = QStringLiteral("宋体");
    double size = 9;           // points (12 screen units, exact in files)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    bool operator==(const ReportFont &) const = default;
};

struct ReportObject
{
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF rect;               // mm, relative to the band's top-left corner
    // Memo: text with [expressions]. Barcode: the expression giving the data
    // (with or without brackets). Picture: unused.
    QString text;
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    int frame = 0;             // FrameSide bits
    double frameWidth = 0.2646; // mm (one screen unit)
    QColor frameColor = Qt::black;
    QColor fill;               // invalid: transparent
    bool wordWrap = true;
    bool stretch = false;      // grows with its text when the band stretches
    QString formatKind;        // "", "fkNumeric", "fkDateTime", "fkText", "fkBoolean"
    QString formatStr;
    QString barType;           // "EAN13", "Code128", "QR"
    bool showText = true;      // human-readable text under 1D barcodes
    QByteArray picture;        // PNG/JPEG bytes
    bool operator==(const ReportObject &) const = default;
};

struct ReportBand
{
    BandType type = BandType::MasterData;
    QString name;
    double top = 0;            // position in the designer, mm
    double height = 10;        // mm
    QString dataSet;           // data bands: "主表", "从表", ...
    QString condition;         // group header: expression whose change starts a group
    bool reprintOnNewPage = false;
    bool stretched = false;
    bool startNewPage = false;
    bool printOnFirstPage = true;   // page header/footer
    bool printOnLastPage = true;
    int rowCount = 0;          // data band without a data set: times to print
    bool autoColumns = false;  // one column per field of the data set (our extension)
    int columns = 1;           // data bands: records side by side (label sheets)
    double columnWidth = 0;    // mm; 0: the page width divided by `columns`
    QList<ReportObject> objects;
    bool operator==(const ReportBand &) const = default;

    bool isData() const { return type == BandType::MasterData || type == BandType::DetailData; }
};

struct ReportPage
{
    QString name = QStringLiteral("Page1");
    double paperWidth = 210;
    double paperHeight = 297;
    double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
    bool landscape = false;    // informative: width and height are already swapped
    QList<ReportBand> bands;
    bool operator==(const ReportPage &) const = default;

    double contentWidth() const { return paperWidth - leftMargin - rightMargin; }
};

struct ReportVariable
{
    QString name;
    QString category;          // empty for a category entry itself
    QString value;             // expression text
    bool operator==(const ReportVariable &) const = default;
};

struct ReportTemplate
{
    QList<ReportPage> pages;
    QList<ReportVariable> variables;
    QStringList dataSets;      // names of the data sets the template uses
    bool operator==(const ReportTemplate &) const = default;
};

QString bandTypeName(BandType type);       // "TfrxMasterData" ...
bool bandTypeFromName(const QString &name, BandType *type);
QString bandCaption(BandType type);         // Chinese caption for the designer

} // namespace rpt
