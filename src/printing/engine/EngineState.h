#pragma once

// What the report engine's parts share while a report is laid out and
// painted: the records of placed bands, the engine's private state, and the
// text measuring helpers. Only the engine's own files include this.

#include "printing/ReportEngine.h"
#include "printing/ReportExpression.h"

#include <QFont>
#include <QHash>
#include <QImage>

namespace rpt {

struct RowRange
{
    int first = -1, last = -1;
    bool isEmpty() const { return first < 0; }
    void add(int r)
    {
        if (first < 0) {
            first = last = r;
        } else {
            first = qMin(first, r);
            last = qMax(last, r);
        }
    }
};

// Where a placed band stands in the data: the current row of each source,
// the data band in whose reach it is, and the rows of that band's iteration
// and group.
struct RowContext
{
    QHash<QString, int> rows;          // lower-case source name -> row
    int line = 0;
    const ReportBand *dataBand = nullptr;
    RowRange dataRows;
    RowRange groupRows;
};

struct Placed
{
    const ReportBand *band = nullptr;
    double x = 0;                      // mm, from the left margin (columns)
    double y = 0;                      // mm, from the top of the paper
    double height = 0;
    RowContext ctx;
};

inline constexpr double GapX = 0.5;           // mm between a memo's frame and its text
inline constexpr double GapY = 0.25;
inline constexpr double MeasureDpi = 300.0;

struct RenderedPage
{
    int templatePage = 0;
    QList<Placed> bands;
    QHash<const ReportBand *, RowRange> rowsOnPage;
};

struct DataInfo
{
    const ReportBand *band = nullptr;
    const ReportBand *header = nullptr;
    const ReportBand *footer = nullptr;
    QList<const ReportBand *> groupHeaders;   // outer first
    QList<const ReportBand *> groupFooters;   // inner first (as they stand on the page)
    QList<int> children;
    int level = 1;
};

struct ReportEngine::Private
{
    QList<RenderedPage> pages;
    QHash<QString, CompiledText> compiled;                 // key: text
    QHash<const ReportBand *, QList<ReportObject>> generated;   // automatic columns
    QHash<const ReportBand *, QList<DataInfo>> unused;

    const CompiledText &compile(const QString &text, const ReportEngine &e)
    {
        auto it = compiled.find(text);
        if (it == compiled.end()) {
            QStringList warnings;
            it = compiled.insert(text, CompiledText::compile(text, &warnings));
            for (const QString &w : warnings)
                e.warn(w);
        }
        return *it;
    }
};

// Fonts and text measuring (millimetres at the measuring resolution).
QFont makeFont(const ReportFont &f);
const QImage &measureDevice();
int textFlags(const ReportObject &o);
double textHeightMm(const ReportObject &o, const QString &text);
double textWidthMm(const QFont &font, const QString &text);

} // namespace rpt
