#include "printing/ReportEngine.h"

#include "printing/BarcodePainter.h"
#include "printing/ReportExpression.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace rpt {

// ---------------------------------------------------------------- layout records

namespace {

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

constexpr double GapX = 0.5;           // mm between a memo's frame and its text
constexpr double GapY = 0.25;
constexpr double MeasureDpi = 300.0;

} // namespace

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

// ---------------------------------------------------------------- fonts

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

} // namespace

// ---------------------------------------------------------------- scope

class EngineScope : public ExprScope
{
public:
    EngineScope(const ReportEngine &e, const RowContext &ctx, const ReportBand *band, const RenderedPage *page,
                int pageIndex, int pageTotal, int templatePage)
        : m_e(e), m_ctx(ctx), m_band(band), m_page(page), m_pageIndex(pageIndex), m_pageTotal(pageTotal),
          m_templatePage(templatePage)
    {
    }

    bool field(const QString &dataSet, const QString &field, QVariant *value) override
    {
        const DataSourcePtr src = m_e.dataSource(dataSet);
        if (!src)
            return false;
        const int col = src->columnIndex(field);
        if (col < 0)
            return false;
        *value = normalise(src->value(m_ctx.rows.value(dataSet.toLower(), 0), col));
        return true;
    }

    bool variable(const QString &name, QVariant *value) override
    {
        const QString key = name.toLower();
        auto it = m_e.m_variables.constFind(key);
        if (it != m_e.m_variables.constEnd()) {
            *value = *it;
            return true;
        }
        for (const ReportVariable &v : m_e.m_report.variables) {
            if (!v.category.isEmpty() || !v.value.isEmpty()) {
                if (v.name.compare(name, Qt::CaseInsensitive) != 0 || m_depth > 8)
                    continue;
                auto ex = Expression::parse(v.value);
                if (!ex) {
                    warn(ex.error());
                    *value = QVariant();
                    return true;
                }
                ++m_depth;
                *value = ex->evaluate(*this);
                --m_depth;
                return true;
            }
        }
        return false;
    }

    QVariant special(const QString &name) override
    {
        const QString n = name.toLower();
        if (n == QLatin1String("page#"))
            return QVariant::fromValue(Money::fromInt(m_pageIndex + 1));
        if (n == QLatin1String("totalpages#"))
            return QVariant::fromValue(Money::fromInt(m_pageTotal));
        if (n == QLatin1String("line#"))
            return QVariant::fromValue(Money::fromInt(m_ctx.line));
        warn(QStringLiteral("未知的系统变量 %1").arg(name));
        return {};
    }

    QVariant aggregate(const QString &function, const ExprNode &call) override;

    bool callFunction(const QString &name, const QVariantList &args, QVariant *result) override
    {
        auto it = m_e.m_functions.constFind(name.toLower());
        if (it == m_e.m_functions.constEnd())
            return false;
        *result = (*it)(args);
        return true;
    }

    void warn(const QString &message) override { m_e.warn(message); }

    static QVariant normalise(const QVariant &v)
    {
        if (v.isNull())
            return {};
        switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return QVariant::fromValue(toMoney(v));
        default:
            return v;
        }
    }

private:
    const ReportBand *targetBand(const ExprNode &call) const;

    const ReportEngine &m_e;
    RowContext m_ctx;
    const ReportBand *m_band;
    const RenderedPage *m_page;
    int m_pageIndex;
    int m_pageTotal;
    int m_templatePage;
    int m_depth = 0;
};

const ReportBand *EngineScope::targetBand(const ExprNode &call) const
{
    if (m_templatePage < 0 || m_templatePage >= m_e.m_report.pages.size())
        return nullptr;
    const ReportPage &page = m_e.m_report.pages.at(m_templatePage);
    // An explicit band name among the arguments.
    for (const ExprNode &a : call.args)
        if (a.kind == ExprNode::Kind::Name)
            for (const ReportBand &b : page.bands)
                if (b.isData() && b.name.compare(a.name, Qt::CaseInsensitive) == 0)
                    return &b;
    // The data band of the data set the argument reads.
    const QString set = call.args.empty() ? QString() : Expression::firstDataSet(call.args.front());
    if (!set.isEmpty()) {
        if (m_ctx.dataBand && m_ctx.dataBand->dataSet.compare(set, Qt::CaseInsensitive) == 0)
            return m_ctx.dataBand;
        for (const ReportBand &b : page.bands)
            if (b.isData() && b.dataSet.compare(set, Qt::CaseInsensitive) == 0)
                return &b;
    }
    if (m_ctx.dataBand)
        return m_ctx.dataBand;
    for (const ReportBand &b : page.bands)
        if (b.isData())
            return &b;
    return nullptr;
}

QVariant EngineScope::aggregate(const QString &function, const ExprNode &call)
{
    const ReportBand *target = targetBand(call);
    if (!target) {
        warn(QStringLiteral("%1 没有可统计的数据区").arg(function));
        return {};
    }
    const DataSourcePtr src = m_e.dataSource(target->dataSet);
    const int total = src ? src->rowCount() : target->rowCount;
    RowRange range;
    const BandType here = m_band ? m_band->type : BandType::ReportSummary;
    if (here == BandType::PageFooter || here == BandType::PageHeader || here == BandType::ColumnHeader) {
        if (m_page)
            range = m_page->rowsOnPage.value(target);
    } else if ((here == BandType::GroupFooter || here == BandType::GroupHeader) && m_ctx.dataBand == target) {
        range = m_ctx.groupRows;
    } else if (m_ctx.dataBand == target && !m_ctx.dataRows.isEmpty()) {
        range = m_ctx.dataRows;
    } else if (total > 0) {
        range = {0, total - 1};
    }
    const bool isCount = function == QLatin1String("COUNT");
    const bool countRowsOnly = isCount && (call.args.empty() || call.args.front().kind == ExprNode::Kind::Name);
    Money sum, best;
    int count = 0;
    if (!range.isEmpty()) {
        const QString key = target->dataSet.toLower();
        RowContext ctx = m_ctx;
        for (int r = range.first; r <= range.last; ++r) {
            if (countRowsOnly) {
                ++count;
                continue;
            }
            ctx.rows.insert(key, r);
            ctx.line = r + 1;
            EngineScope rowScope(m_e, ctx, m_band, m_page, m_pageIndex, m_pageTotal, m_templatePage);
            const QVariant v = Expression::evaluate(call.args.front(), rowScope);
            if (isCount) {
                if (!v.isNull())
                    ++count;
                continue;
            }
            if (v.isNull())
                continue;
            const Money m = toMoney(v);
            if (count == 0 || (function == QLatin1String("MIN") && m < best)
                || (function == QLatin1String("MAX") && m > best))
                best = m;
            sum += m;
            ++count;
        }
    }
    if (isCount)
        return QVariant::fromValue(Money::fromInt(count));
    if (function == QLatin1String("SUM"))
        return QVariant::fromValue(sum);
    if (function == QLatin1String("AVG"))
        return QVariant::fromValue(count ? sum / Money::fromInt(count) : Money());
    return count ? QVariant::fromValue(best) : QVariant();
}

// ---------------------------------------------------------------- layout

class Layout
{
public:
    Layout(ReportEngine &e, int templatePage, QList<RenderedPage> &pages)
        : m_e(e), m_page(e.m_report.pages.at(templatePage)), m_templatePage(templatePage), m_pages(pages)
    {
        QList<const ReportBand *> sorted;
        for (const ReportBand &b : m_page.bands)
            sorted << &b;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const ReportBand *a, const ReportBand *b) { return a->top < b->top; });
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
                info.level = (b->type == BandType::DetailData && lastMaster >= 0) ? 2 : 1;
                pendingHeader = nullptr;
                pendingGroups.clear();
                m_data << info;
                lastData = int(m_data.size()) - 1;
                if (info.level == 1) {
                    lastMaster = lastData;
                    m_top << lastData;
                } else {
                    m_data[lastMaster].children << lastData;
                }
                break;
            }
            case BandType::Footer:
                if (lastData >= 0 && !m_data[lastData].footer)
                    m_data[lastData].footer = b;
                break;
            case BandType::GroupFooter:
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

    double bandHeight(const ReportBand *b, const RowContext &ctx)
    {
        double h = b->height;
        if (!b->stretched)
            return h;
        EngineScope scope(m_e, ctx, b, &current(), int(m_pages.size()) - 1, int(m_pages.size()), m_templatePage);
        for (const ReportObject &o : m_e.d->generated.value(b) + b->objects) {
            if (o.kind != ObjectKind::Memo || !o.stretch)
                continue;
            const QString text = m_e.d->compile(o.text, m_e).evaluate(scope, o.formatKind, o.formatStr);
            h = qMax(h, o.rect.top() + qMax(o.rect.height(), textHeightMm(o, text)));
        }
        return h;
    }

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
        const double width = b->columnWidth > 0 ? b->columnWidth : m_page.contentWidth() / b->columns;
        const double h = bandHeight(b, ctx);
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

    void startPage(bool first, const RowContext &ctx)
    {
        RenderedPage page;
        page.templatePage = m_templatePage;
        m_pages << page;
        m_y = m_page.topMargin;
        m_hasBody = false;
        const bool footerHere = m_pageFooter && (!first || m_pageFooter->printOnFirstPage);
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

    void runData(const DataInfo &info, const RowContext &parent)
    {
        const DataSourcePtr src = m_e.dataSource(info.band->dataSet);
        if (!info.band->dataSet.isEmpty() && !src)
            m_e.warn(QStringLiteral("数据区 %1 的数据集“%2”不存在").arg(info.band->name, info.band->dataSet));
        const int n = src ? src->rowCount() : (info.band->dataSet.isEmpty() ? info.band->rowCount : 0);
        if (n <= 0)
            return;
        const QString key = info.band->dataSet.toLower();
        RowContext ctx = parent;
        ctx.dataBand = info.band;
        ctx.dataRows = {0, n - 1};
        ctx.groupRows = {};
        ctx.rows.insert(key, 0);
        if (info.header) {
            place(info.header, ctx);
            if (info.header->reprintOnNewPage)
                m_reprint.append({info.header, ctx});
        }
        // Group keys of every row, one per group level.
        const int levels = int(info.groupHeaders.size());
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
        auto sameGroup = [&keys](int a, int b, int level) {
            for (int l = 0; l <= level; ++l)
                if (keys[a][l] != keys[b][l])
                    return false;
            return true;
        };
        QList<RowRange> groupRanges(levels);
        const int reprintBase = int(m_reprint.size());
        int column = 0;
        for (int r = 0; r < n; ++r) {
            ctx.rows.insert(key, r);
            ctx.line = r + 1;
            for (int l = 0; l < levels; ++l) {
                if (r > 0 && sameGroup(r, r - 1, l))
                    continue;
                int end = r;
                while (end + 1 < n && sameGroup(end + 1, r, l))
                    ++end;
                groupRanges[l] = {r, end};
                ctx.groupRows = groupRanges[l];
                column = 0;
                place(info.groupHeaders[l], ctx);
                if (info.groupHeaders[l]->reprintOnNewPage)
                    m_reprint.append({info.groupHeaders[l], ctx});
            }
            ctx.groupRows = levels ? groupRanges[levels - 1] : RowRange();
            if (info.band->columns > 1)
                placeInColumns(info.band, ctx, &column);
            else
                place(info.band, ctx);
            current().rowsOnPage[info.band].add(r);
            for (int child : info.children)
                runData(m_data.at(child), ctx);
            for (int l = levels - 1; l >= 0; --l) {
                if (groupRanges[l].last != r)
                    continue;
                ctx.groupRows = groupRanges[l];
                const int footerIndex = levels - 1 - l;
                if (footerIndex < info.groupFooters.size()) {
                    column = 0;
                    place(info.groupFooters[footerIndex], ctx);
                }
                if (info.groupHeaders[l]->reprintOnNewPage && !m_reprint.isEmpty()
                    && m_reprint.last().first == info.groupHeaders[l])
                    m_reprint.removeLast();
            }
        }
        while (m_reprint.size() > reprintBase)
            m_reprint.removeLast();
        ctx.groupRows = {};
        if (info.footer)
            place(info.footer, ctx);
        if (info.header && info.header->reprintOnNewPage && !m_reprint.isEmpty()
            && m_reprint.last().first == info.header)
            m_reprint.removeLast();
    }

    ReportEngine &m_e;
    const ReportPage &m_page;
    int m_templatePage;
    QList<RenderedPage> &m_pages;
    QList<DataInfo> m_data;
    QList<int> m_top;
    const ReportBand *m_title = nullptr, *m_summary = nullptr, *m_pageHeader = nullptr, *m_pageFooter = nullptr,
                     *m_columnHeader = nullptr;
    QList<QPair<const ReportBand *, RowContext>> m_reprint;
    double m_y = 0, m_limit = 0;
    bool m_hasBody = false;
};

// ---------------------------------------------------------------- engine

ReportEngine::ReportEngine(ReportTemplate report) : m_report(std::move(report)), d(std::make_unique<Private>()) {}

ReportEngine::~ReportEngine() = default;

void ReportEngine::setReport(ReportTemplate report)
{
    m_report = std::move(report);
    d->pages.clear();
    d->generated.clear();
}

void ReportEngine::addDataSource(DataSourcePtr source)
{
    if (!source)
        return;
    for (auto &s : m_sources)
        if (s->name().compare(source->name(), Qt::CaseInsensitive) == 0) {
            s = std::move(source);
            return;
        }
    m_sources << std::move(source);
}

void ReportEngine::clearDataSources()
{
    m_sources.clear();
}

DataSourcePtr ReportEngine::dataSource(const QString &name) const
{
    for (const auto &s : m_sources)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return {};
}

void ReportEngine::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name.toLower(), value);
}

void ReportEngine::addFunction(const QString &name, ReportFunction fn)
{
    m_functions.insert(name.toLower(), std::move(fn));
}

void ReportEngine::warn(const QString &message) const
{
    if (!m_warnings.contains(message) && m_warnings.size() < 200)
        m_warnings << message;
}

namespace {

// Automatic columns: one memo per field of the band's data set, widths after
// the texts, scaled to the page width. Numbers align right; real-valued
// columns get two decimals and a total in the footer.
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
        ReportFont font;
        font.family = QStringLiteral("宋体");
        font.size = 9;
        const QFont qf = makeFont(font);
        ReportFont bold = font;
        bold.bold = true;
        const QStringList cols = src->columns();
        const int sample = qMin(src->rowCount(), 200);
        QList<double> widths;
        QList<bool> numeric, real;
        for (int c = 0; c < cols.size(); ++c) {
            double w = textWidthMm(makeFont(bold), cols.at(c));
            bool isNum = sample > 0, isReal = false;
            for (int r = 0; r < sample; ++r) {
                const QVariant v = src->value(r, c);
                if (!v.isNull() && !isNumber(v))
                    isNum = false;
                if (v.typeId() == QMetaType::Double)
                    isReal = true;
                const QString shown = v.typeId() == QMetaType::Double
                    ? formatValue(EngineScope::normalise(v), QStringLiteral("fkNumeric"), QStringLiteral("#,##0.00"))
                    : valueText(EngineScope::normalise(v));
                w = qMax(w, textWidthMm(qf, shown));
            }
            widths << qMin(w + 2 * GapX + 1, 60.0);
            numeric << isNum;
            real << (isNum && isReal);
        }
        double total = 0;
        for (double w : widths)
            total += w;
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
            cell.text = QStringLiteral("[%1.\"%2\"]").arg(data.dataSet, cols.at(c));
            if (real.at(c)) {
                cell.formatKind = QStringLiteral("fkNumeric");
                cell.formatStr = QStringLiteral("#,##0.00");
            }
            out[&data] << cell;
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

} // namespace

Status ReportEngine::prepare()
{
    d->pages.clear();
    d->generated.clear();
    if (m_report.pages.isEmpty())
        return Status::failure(QStringLiteral("报表模版没有页面"));
    for (int p = 0; p < m_report.pages.size(); ++p) {
        const ReportPage &page = m_report.pages.at(p);
        if (page.paperWidth <= 0 || page.paperHeight <= page.topMargin + page.bottomMargin)
            return Status::failure(QStringLiteral("报表页面 %1 的纸张尺寸不正确").arg(page.name));
        generateColumns(*this, page, d->generated);
        Layout(*this, p, d->pages).run();
    }
    return Status::success();
}

int ReportEngine::pageCount() const
{
    return int(d->pages.size());
}

QSizeF ReportEngine::pageSizeMm(int page) const
{
    if (page < 0 || page >= d->pages.size())
        return m_report.pages.isEmpty() ? QSizeF(210, 297)
                                        : QSizeF(m_report.pages.first().paperWidth, m_report.pages.first().paperHeight);
    const ReportPage &p = m_report.pages.at(d->pages.at(page).templatePage);
    return {p.paperWidth, p.paperHeight};
}

namespace {

void paintMemo(QPainter &p, const ReportObject &o, const QRectF &r, double k, const QString &text)
{
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    if (!text.isEmpty()) {
        p.save();
        p.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
        p.setFont(makeFont(o.font));
        p.setPen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
        p.drawText(r.adjusted(GapX * k, GapY * k, -GapX * k, -GapY * k), textFlags(o), text);
        p.restore();
    }
    if (o.frame) {
        QPen pen(o.frameColor, qMax(0.1, o.frameWidth) * k);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        if (o.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
        if (o.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
        if (o.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

} // namespace

void ReportEngine::paintPage(int pageIndex, QPainter &p) const
{
    if (pageIndex < 0 || pageIndex >= d->pages.size())
        return;
    const RenderedPage &page = d->pages.at(pageIndex);
    const ReportPage &tp = m_report.pages.at(page.templatePage);
    const double k = p.device() ? p.device()->logicalDpiY() / 25.4 : 96 / 25.4;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(QRectF(0, 0, tp.paperWidth * k, tp.paperHeight * k), Qt::white);
    for (const Placed &pl : page.bands) {
        const QPointF origin((tp.leftMargin + pl.x) * k, pl.y * k);
        EngineScope scope(*this, pl.ctx, pl.band, &page, pageIndex, pageCount(), page.templatePage);
        const QList<ReportObject> objects = d->generated.value(pl.band) + pl.band->objects;
        for (const ReportObject &o : objects) {
            QRectF mm = o.rect;
            if (pl.band->stretched && o.stretch)
                mm.setHeight(qMax(mm.height(), pl.height - mm.top()));
            const QRectF r(origin.x() + mm.left() * k, origin.y() + mm.top() * k, mm.width() * k, mm.height() * k);
            switch (o.kind) {
            case ObjectKind::Memo:
                paintMemo(p, o, r, k, d->compile(o.text, *this).evaluate(scope, o.formatKind, o.formatStr));
                break;
            case ObjectKind::Line: {
                QPen pen(o.frameColor, qMax(0.1, o.frameWidth) * k);
                p.setPen(pen);
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            case ObjectKind::Rect:
                p.setPen(QPen(o.frameColor, qMax(0.1, o.frameWidth) * k));
                p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
                p.drawRect(r);
                p.setBrush(Qt::NoBrush);
                break;
            case ObjectKind::Picture: {
                QImage img = QImage::fromData(o.picture);
                if (!img.isNull()) {
                    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    p.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
                }
                break;
            }
            case ObjectKind::Barcode: {
                const QString data = valueText(d->compile(o.text, *this).singleValue(scope));
                const Status s = BarcodePainter::paint(p, r, o.barType, data, o.showText);
                if (!s)
                    warn(s.error());
                break;
            }
            }
        }
    }
    p.restore();
}

QList<PageText> ReportEngine::pageTexts(int pageIndex) const
{
    QList<PageText> out;
    if (pageIndex < 0 || pageIndex >= d->pages.size())
        return out;
    const RenderedPage &page = d->pages.at(pageIndex);
    const ReportPage &tp = m_report.pages.at(page.templatePage);
    for (const Placed &pl : page.bands) {
        EngineScope scope(*this, pl.ctx, pl.band, &page, pageIndex, pageCount(), page.templatePage);
        const QList<ReportObject> objects = d->generated.value(pl.band) + pl.band->objects;
        for (const ReportObject &o : objects) {
            if (o.kind != ObjectKind::Memo)
                continue;
            PageText t;
            t.band = pl.band->name;
            t.object = o.name;
            t.rect = o.rect.translated(tp.leftMargin + pl.x, pl.y);
            t.text = d->compile(o.text, *this).evaluate(scope, o.formatKind, o.formatStr);
            out << t;
        }
    }
    return out;
}

Status ReportEngine::renderTo(QPagedPaintDevice &device) const
{
    if (pageCount() == 0)
        return Status::failure(QStringLiteral("报表没有内容"));
    const QSizeF size = pageSizeMm(0);
    const bool landscape = size.width() > size.height();
    const QPageSize pageSize(landscape ? size.transposed() : size, QPageSize::Millimeter, QString(),
                             QPageSize::FuzzyMatch);
    device.setPageLayout(QPageLayout(pageSize, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&device))
        return Status::failure(QStringLiteral("无法开始打印"));
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            p.end();
            return Status::failure(QStringLiteral("无法开始新的一页"));
        }
        paintPage(i, p);
    }
    p.end();
    return Status::success();
}

Status ReportEngine::exportPdf(const QString &path, const QString &title) const
{
    {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return Status::failure(QStringLiteral("无法写入文件 %1：%2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("青禾进销存"));
    if (!title.isEmpty())
        writer.setTitle(title);
    return renderTo(writer);
}

QVariant ReportEngine::evaluate(const QString &expression) const
{
    auto e = Expression::parse(expression);
    if (!e) {
        warn(e.error());
        return {};
    }
    RowContext ctx;
    EngineScope scope(*this, ctx, nullptr, d->pages.isEmpty() ? nullptr : &d->pages.first(), 0, pageCount(), 0);
    return e->evaluate(scope);
}

} // namespace rpt
