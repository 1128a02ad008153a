/*
 * Lays the bands of one template page out over the data as RenderedPages of placed bands, each
 * with the row context its expressions will be evaluated in, and builds the memos of automatic
 * list columns. The Layout constructor sorts the bands by their top and ties headers, group
 * headers and footers to the data band they belong to. run() then opens the first page, walks each
 * top-level data band (detail bands once per master row) and closes with the summary and the last
 * page footer. Page breaks happen inside place(), which finishes the page and starts a new one
 * that reprints any headers stacked in m_reprint.
 */
#include "printing/engine/EngineLayout.h"

#include "printing/engine/EngineScope.h"

#include <algorithm>
#include <cmath>

namespace rpt {

// One layout pass over a template page, appending to the caller's page list; it is used once and
// then dropped.
class Layout
{
public:
    Layout(ReportEngine &e, int templatePage, QList<RenderedPage> &pages)
        : m_e(e), m_page(e.m_report.pages.at(templatePage)), m_templatePage(templatePage), m_pages(pages)
    {
        QList<const ReportBand *> sorted;
        for (const ReportBand &b : m_page.bands)
            sorted << &b;
        // A stable sort keeps the file order of bands with the same top, which decides which band
        // a header or footer attaches to.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ReportBand *a, const ReportBand *b) { return a->top < b->top; });
        // Header and group header bands wait here until the next master or detail band takes them.
        const ReportBand *pendingHeader = nullptr;
        QList<const ReportBand *> pendingGroups;
        int lastData = -1, lastMaster = -1;
        for (const ReportBand *b : sorted) {
            switch (b->type) {
            case BandType::ReportTitle: m_title = b; break;
            case BandType::ReportSummary: m_summary = b; break;
            case BandType::PageHeader: m_pageHeader = b; break;
            case BandType::PageFooter: m_pageFooter = b; break;
            case BandType::ColumnHeader: m_columnHeader = b; break;
            case BandType::Header: pendingHeader = b; break;
            case BandType::GroupHeader: pendingGroups << b; break;
            case BandType::MasterData:
            case BandType::DetailData: {
                DataInfo info;
                info.band = b;
                info.header = pendingHeader;
                info.groupHeaders = pendingGroups;
                // A detail band becomes a child only if a master came before it; a detail band
                // with no master before it is treated as a top-level band.
                info.level = (b->type == BandType::DetailData && lastMaster >= 0) ? 2 : 1;
                pendingHeader = nullptr;
                pendingGroups.clear();
                m_data << info;
                lastData = int(m_data.size()) - 1;
                if (info.level == 1) {
                    lastMaster = lastData;
                    m_top << lastData;
                } else {
                    // Children attach to the most recent master, so a detail band after two
                    // masters belongs to the second one.
                    m_data[lastMaster].children << lastData;
                }
                break;
            }
            case BandType::Footer:
                // Only the first Footer after a data band is kept; later ones are ignored.
                if (lastData >= 0 && !m_data[lastData].footer)
                    m_data[lastData].footer = b;
                break;
            case BandType::GroupFooter:
                // Group footers are appended in page order, so the innermost comes first.
                if (lastData >= 0)
                    m_data[lastData].groupFooters << b;
                break;
            }
        }
    }

    void run()
    {
        RowContext ctx;
        startPage(true, ctx);
        for (int i : m_top)
            runData(m_data.at(i), ctx);
        if (m_summary)
            place(m_summary, ctx);
        finishPage(true);
    }

private:
    RenderedPage &current() { return m_pages.last(); }

    // A band without stretch keeps its design height. A stretched band grows to fit its tallest
    // stretchable memo, generated columns included: a memo at top 2 mm, 5 mm high, whose text
    // needs 12 mm makes the band 14 mm.
    double bandHeight(const ReportBand *b, const RowContext &ctx)
    {
        double h = b->height;
        if (!b->stretched)
            return h;
        // The page total passed here is the number of pages made so far.
        EngineScope scope(m_e, ctx, b, &current(), int(m_pages.size()) - 1, int(m_pages.size()), m_templatePage);
        for (const ReportObject &o : m_e.d->generated.value(b) + b->objects) {
            if (o.kind != ObjectKind::Memo || !o.stretch)
                continue;
            const QString text = m_e.d->compile(o.text, m_e).evaluate(scope, o.formatKind, o.formatStr);
            h = qMax(h, o.rect.top() + qMax(o.rect.height(), textHeightMm(o, text)));
        }
        return h;
    }

    // Records a band at the current y without any page-break check; squeezing the copied row hash
    // trims its spare capacity, since every placed band keeps its own copy.
    void placeRaw(const ReportBand *b, const RowContext &ctx, double height, double x = 0)
    {
        Placed p;
        p.band = b;
        p.x = x;
        p.y = m_y;
        p.height = height;
        p.ctx = ctx;
        p.ctx.rows.squeeze();
        current().bands << p;
    }

    // Breaks the page when the band asks for a new page or would pass the limit, but only once the
    // page holds body bands. A band on a page holding only titles and headers is placed even if
    // too tall, so an oversized band cannot start empty page after empty page. The 1e-6 absorbs
    // rounding in summed heights.
    void place(const ReportBand *b, const RowContext &ctx, bool body = true)
    {
        const double h = bandHeight(b, ctx);
        if ((b->startNewPage && m_hasBody) || (m_y + h > m_limit + 1e-6 && m_hasBody)) {
            finishPage(false);
            startPage(false, ctx);
        }
        placeRaw(b, ctx, h);
        m_y += h;
        if (body)
            m_hasBody = true;
    }

    // A data band with several columns places records side by side.
    void placeInColumns(const ReportBand *b, const RowContext &ctx, int *column)
    {
        // Without a set column width, the content width is shared evenly between the columns.
        const double width = b->columnWidth > 0 ? b->columnWidth : m_page.contentWidth() / b->columns;
        const double h = bandHeight(b, ctx);
        // After the first column the band moves back up onto the row just placed; page breaks are
        // checked only at the first column. With 3 columns the counter runs 0, 1, 2, 0.
        if (*column > 0) {
            m_y -= h;                                   // back onto the row just placed
        } else if (m_y + h > m_limit + 1e-6 && m_hasBody) {
            finishPage(false);
            startPage(false, ctx);
        }
        placeRaw(b, ctx, h, *column * width);
        m_y += h;
        m_hasBody = true;
        *column = (*column + 1) % b->columns;
    }

    // Title, page header, column header and reprinted headers are placed with body false on a page
    // that has no body yet, so none of them can trigger a nested page break.
    void startPage(bool first, const RowContext &ctx)
    {
        RenderedPage page;
        page.templatePage = m_templatePage;
        m_pages << page;
        m_y = m_page.topMargin;
        m_hasBody = false;
        const bool footerHere = m_pageFooter && (!first || m_pageFooter->printOnFirstPage);
        // The limit leaves room for the page footer only when one will be printed on this page.
        m_limit = m_page.paperHeight - m_page.bottomMargin - (footerHere ? m_pageFooter->height : 0);
        if (first && m_title)
            place(m_title, ctx, false);
        if (m_pageHeader && (!first || m_pageHeader->printOnFirstPage))
            place(m_pageHeader, ctx, false);
        if (m_columnHeader)
            place(m_columnHeader, ctx, false);
        for (const auto &[band, bandCtx] : m_reprint)
            place(band, bandCtx, false);
    }

    // The footer sits at a fixed position above the bottom margin with an empty row context. On a
    // one-page report the first-page rule alone decides; the last-page rule applies only from the
    // second page on.
    void finishPage(bool last)
    {
        if (!m_pageFooter)
            return;
        const bool first = m_pages.size() == 1;
        if ((first && !m_pageFooter->printOnFirstPage) || (last && !m_pageFooter->printOnLastPage && !first))
            return;
        m_y = m_page.paperHeight - m_page.bottomMargin - m_pageFooter->height;
        RowContext ctx;
        placeRaw(m_pageFooter, ctx, m_pageFooter->height);
    }

    // Places one data band over all its rows with its header, groups, detail bands and footer.
    void runData(const DataInfo &info, const RowContext &parent)
    {
        const DataSourcePtr src = m_e.dataSource(info.band->dataSet);
        // A named data set that does not exist warns once and yields no rows; a band with no data
        // set repeats its own row count.
        if (!info.band->dataSet.isEmpty() && !src)
            m_e.warn(QStringLiteral("数据区 %1 的数据集“%2”不存在").arg(info.band->name, info.band->dataSet));
        const int n = src ? src->rowCount() : (info.band->dataSet.isEmpty() ? info.band->rowCount : 0);
        // With no rows nothing is placed, not even the header or footer.
        if (n <= 0)
            return;
        // Row keys are lower case, matching how EngineScope looks rows up.
        const QString key = info.band->dataSet.toLower();
        RowContext ctx = parent;
        ctx.dataBand = info.band;
        ctx.dataRows = {0, n - 1};
        ctx.groupRows = {};
        ctx.rows.insert(key, 0);
        // The header is placed once before the rows and, if it reprints, stays on the stack until
        // the band ends.
        if (info.header) {
            place(info.header, ctx);
            if (info.header->reprintOnNewPage)
                m_reprint.append({info.header, ctx});
        }
        // Group keys of every row, one per group level.
        const int levels = int(info.groupHeaders.size());
        // All group keys are computed first so that the end of each group can be found by looking
        // ahead. Each condition is wrapped in brackets and evaluated as an expression at that row.
        QList<QStringList> keys;
        if (levels > 0) {
            keys.reserve(n);
            for (int r = 0; r < n; ++r) {
                RowContext rc = ctx;
                rc.rows.insert(key, r);
                EngineScope scope(m_e, rc, info.band, nullptr, 0, 0, m_templatePage);
                QStringList k;
                for (const ReportBand *g : info.groupHeaders)
                    k << valueText(m_e.d->compile(QLatin1Char('[') + g->condition + QLatin1Char(']'), m_e).singleValue(scope));
                keys << k;
            }
        }
        // Compares every level up to the given one, so a change in an outer key also ends all
        // inner groups.
        auto sameGroup = [&keys](int a, int b, int level) {
            for (int l = 0; l <= level; ++l)
                if (keys[a][l] != keys[b][l])
                    return false;
            return true;
        };
        QList<RowRange> groupRanges(levels);
        // Reprint entries pushed beyond this size belong to this band and are dropped when it
        // ends.
        const int reprintBase = int(m_reprint.size());
        int column = 0;
        for (int r = 0; r < n; ++r) {
            ctx.rows.insert(key, r);
            ctx.line = r + 1;
            // A group at level l opens on the first row or when the row differs from the previous
            // one at levels 0..l; the scan then finds its last row. Keys A, A, B give level-0
            // ranges {0,1} and {2,2}.
            for (int l = 0; l < levels; ++l) {
                if (r > 0 && sameGroup(r, r - 1, l))
                    continue;
                int end = r;
                while (end + 1 < n && sameGroup(end + 1, r, l))
                    ++end;
                groupRanges[l] = {r, end};
                ctx.groupRows = groupRanges[l];
                // Resetting the column counter starts the next record on a fresh row of columns.
                column = 0;
                place(info.groupHeaders[l], ctx);
                if (info.groupHeaders[l]->reprintOnNewPage)
                    m_reprint.append({info.groupHeaders[l], ctx});
            }
            // The data band itself aggregates over its innermost group.
            ctx.groupRows = levels ? groupRanges[levels - 1] : RowRange();
            if (info.band->columns > 1)
                placeInColumns(info.band, ctx, &column);
            else
                place(info.band, ctx);
            // The rows shown on each page are what page headers and footers aggregate over.
            current().rowsOnPage[info.band].add(r);
            // Detail bands run once per master row, with the master's row still set in the
            // context.
            for (int child : info.children)
                runData(m_data.at(child), ctx);
            // Groups close from inner to outer on their last row. Footers are stored inner first,
            // so with two levels level 1 takes footer 0 and level 0 takes footer 1; levels without
            // a footer close silently.
            for (int l = levels - 1; l >= 0; --l) {
                if (groupRanges[l].last != r)
                    continue;
                ctx.groupRows = groupRanges[l];
                const int footerIndex = levels - 1 - l;
                if (footerIndex < info.groupFooters.size()) {
                    column = 0;
                    place(info.groupFooters[footerIndex], ctx);
                }
                // The reprinted group header is popped only when it is the top of the stack.
                if (info.groupHeaders[l]->reprintOnNewPage && !m_reprint.isEmpty()
                    && m_reprint.last().first == info.groupHeaders[l])
                    m_reprint.removeLast();
            }
        }
        while (m_reprint.size() > reprintBase)
            m_reprint.removeLast();
        // The footer aggregates over all rows of the band, not the last group.
        ctx.groupRows = {};
        if (info.footer)
            place(info.footer, ctx);
        // The header was pushed before reprintBase was taken, so it survives the loop above and is
        // popped here.
        if (info.header && info.header->reprintOnNewPage && !m_reprint.isEmpty()
            && m_reprint.last().first == info.header)
            m_reprint.removeLast();
    }

    ReportEngine &m_e;
    const ReportPage &m_page;
    int m_templatePage;
    QList<RenderedPage> &m_pages;
    QList<DataInfo> m_data;
    // Indexes into m_data of the level-1 data bands, in page order.
    QList<int> m_top;
    const ReportBand *m_title = nullptr, *m_summary = nullptr, *m_pageHeader = nullptr, *m_pageFooter = nullptr,
                     *m_columnHeader = nullptr;
    // Stack of headers to repeat at the top of each new page, each with the context it was first
    // placed in.
    QList<QPair<const ReportBand *, RowContext>> m_reprint;
    // m_y is the next free position in mm from the top of the paper; m_limit is the lowest
    // position a band may reach on this page.
    double m_y = 0, m_limit = 0;
    bool m_hasBody = false;
};

void layOut(ReportEngine &e, int templatePage, QList<RenderedPage> &pages)
{
    Layout(e, templatePage, pages).run();
}

// For each data band with automatic columns and an existing source, the nearest automatic-column
// Header above it and Footer below it get matching cells.
void generateColumns(ReportEngine &e, const ReportPage &page, QHash<const ReportBand *, QList<ReportObject>> &out)
{
    for (int i = 0; i < page.bands.size(); ++i) {
        const ReportBand &data = page.bands.at(i);
        if (!data.isData() || !data.autoColumns)
            continue;
        const DataSourcePtr src = e.dataSource(data.dataSet);
        if (!src)
            continue;
        const ReportBand *header = nullptr, *footer = nullptr;
        for (const ReportBand &b : page.bands) {
            if (!b.autoColumns)
                continue;
            if (b.type == BandType::Header && b.top < data.top && (!header || b.top > header->top))
                header = &b;
            if (b.type == BandType::Footer && b.top > data.top && (!footer || b.top < footer->top))
                footer = &b;
        }
        // All generated cells use a fixed 9 pt face; header and footer cells use its bold form.
        ReportFont font;
        font.family = QStringLiteral("宋体");
        font.size = 9;
        const QFont qf = makeFont(font);
        ReportFont bold = font;
        bold.bold = true;
        const QStringList cols = src->columns();
        // Only the first 200 rows are sampled for widths and types.
        const int sample = qMin(src->rowCount(), 200);
        QList<double> widths;
        QList<bool> numeric, real;
        for (int c = 0; c < cols.size(); ++c) {
            double w = textWidthMm(makeFont(bold), cols.at(c));
            // A column is numeric only if it has sampled rows and every non-null value is a
            // number; it is real if any sampled value is a double.
            bool isNum = sample > 0, isReal = false;
            for (int r = 0; r < sample; ++r) {
                const QVariant v = src->value(r, c);
                if (!v.isNull() && !isNumber(v))
                    isNum = false;
                if (v.typeId() == QMetaType::Double)
                    isReal = true;
                // Widths are measured on the text as it will show, so doubles are measured with
                // two decimals.
                const QString shown = v.typeId() == QMetaType::Double
                    ? formatValue(EngineScope::normalise(v), QStringLiteral("fkNumeric"), QStringLiteral("#,##0.00"))
                    : valueText(EngineScope::normalise(v));
                w = qMax(w, textWidthMm(qf, shown));
            }
            // Each width gets the frame gaps plus 1 mm and is capped at 60 mm.
            widths << qMin(w + 2 * GapX + 1, 60.0);
            numeric << isNum;
            real << (isNum && isReal);
        }
        double total = 0;
        for (double w : widths)
            total += w;
        // The scale makes the columns fill the content width exactly, widening as well as
        // narrowing: widths 30 and 50 mm on a 180 mm page become 67.5 and 112.5 mm.
        const double scale = total > 0 ? page.contentWidth() / total : 1;
        double x = 0;
        for (int c = 0; c < cols.size(); ++c) {
            const double w = widths.at(c) * scale;
            ReportObject cell;
            cell.kind = ObjectKind::Memo;
            cell.name = QStringLiteral("Auto%1").arg(c);
            cell.rect = QRectF(x, 0, w, data.height);
            cell.font = font;
            cell.frame = FrameAll;
            cell.frameWidth = 0.2;
            cell.vAlign = VAlign::Center;
            cell.wordWrap = false;
            cell.hAlign = numeric.at(c) ? HAlign::Right : HAlign::Left;
            // The cell text is a field expression on the band's data set with the column name
            // quoted.
            cell.text = QStringLiteral("[%1.\"%2\"]").arg(data.dataSet, cols.at(c));
            if (real.at(c)) {
                cell.formatKind = QStringLiteral("fkNumeric");
                cell.formatStr = QStringLiteral("#,##0.00");
            }
            out[&data] << cell;
            // The header cell copies the data cell's geometry and frame, shows the column name
            // centred and bold on a grey fill, and drops the number format.
            if (header) {
                ReportObject h = cell;
                h.rect.setHeight(header->height);
                h.text = cols.at(c);
                h.font = bold;
                h.hAlign = HAlign::Center;
                h.fill = QColor(235, 235, 235);
                h.formatKind.clear();
                h.formatStr.clear();
                out[header] << h;
            }
            // The first column always gets the fixed label, even if it is real; other real columns
            // get a SUM over the band's data set and the rest stay empty.
            if (footer) {
                ReportObject f = cell;
                f.rect.setHeight(footer->height);
                f.font = bold;
                if (c == 0)
                    f.text = QStringLiteral("合计");
                else if (real.at(c))
                    f.text = QStringLiteral("[SUM(<%1.\"%2\">)]").arg(data.dataSet, cols.at(c));
                else
                    f.text.clear();
                out[footer] << f;
            }
            x += w;
        }
    }
}

} // namespace rpt
