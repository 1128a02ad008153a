/*
 * Turns a ReportTemplate into laid-out pages and draws or reads them back. Data sources, variables
 * and functions are registered first; prepare() then fills the private page list through
 * generateColumns and layOut. pageCount, paintPage, pageItems, pageTexts, renderTo and exportPdf
 * all read that list and evaluate each object's text again through an EngineScope built for its
 * placed band. Replacing the template clears the pages and changing the page layout lays them out
 * again. Warnings go into a mutable list so const drawing code can report problems.
 */
#include "printing/ReportEngine.h"

#include "printing/BarcodePainter.h"
#include "printing/ReportExpression.h"
#include "printing/engine/EngineLayout.h"
#include "printing/engine/EngineScope.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace rpt {


// d starts empty, so pageCount() is 0 until prepare() runs.
ReportEngine::ReportEngine(ReportTemplate report) : m_report(std::move(report)), d(std::make_unique<Private>()) {}

ReportEngine::~ReportEngine() = default;

void ReportEngine::setReport(ReportTemplate report)
{
    m_report = std::move(report);
    // The old pages and generated objects point into the replaced template, so both are dropped;
    // prepare() must run before anything can be drawn.
    d->pages.clear();
    d->generated.clear();
}

void ReportEngine::addDataSource(DataSourcePtr source)
{
    if (!source)
        return;
    // A source with the same name, ignoring case, is replaced where it stands; otherwise the new
    // one is appended.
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
    // Names are lower-cased, so "Total" and "TOTAL" set the same variable.
    m_variables.insert(name.toLower(), value);
}

void ReportEngine::addFunction(const QString &name, ReportFunction fn)
{
    m_functions.insert(name.toLower(), std::move(fn));
}

void ReportEngine::warn(const QString &message) const
{
    // Repeated messages are dropped and the list stops at 200 entries, because drawing can warn
    // for every object on every repaint.
    if (!m_warnings.contains(message) && m_warnings.size() < 200)
        m_warnings << message;
}


Status ReportEngine::prepare()
{
    // The pages are cleared before the checks, so a prepare() that fails leaves pageCount() at 0
    // rather than showing stale pages.
    d->pages.clear();
    d->generated.clear();
    if (m_report.pages.isEmpty())
        return Status::failure(QStringLiteral("报表模版没有页面"));
    for (int p = 0; p < m_report.pages.size(); ++p) {
        const ReportPage &page = m_report.pages.at(p);
        // The paper must have height left after the margins: 297 mm paper with margins of 150 and
        // 150 is rejected. Width is only checked to be positive.
        if (page.paperWidth <= 0 || page.paperHeight <= page.topMargin + page.bottomMargin)
            return Status::failure(QStringLiteral("报表页面 %1 的纸张尺寸不正确").arg(page.name));
        // For each template page, generated objects go into d->generated, which drawing looks up
        // by band, and layOut appends that page's laid-out pages to d->pages.
        generateColumns(*this, page, d->generated);
        layOut(*this, p, d->pages);
    }
    return Status::success();
}

int ReportEngine::pageCount() const
{
    return int(d->pages.size());
}

QSizeF ReportEngine::pageSizeMm(int page) const
{
    // A page out of range gets the paper of the first template page, or 210 x 297 mm when the
    // template has no pages.
    if (page < 0 || page >= d->pages.size())
        return m_report.pages.isEmpty() ? QSizeF(210, 297)
                                        : QSizeF(m_report.pages.first().paperWidth, m_report.pages.first().paperHeight);
    // Each laid-out page keeps its template page index, so a report that mixes paper sizes gives
    // each page its own size.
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
        // The clip reaches half a unit past the rect so glyphs touching its edge are not cut,
        // while GapX and GapY, scaled by k, inset the text from the frame.
        p.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
        p.setFont(makeFont(o.font));
        p.setPen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
        p.drawText(r.adjusted(GapX * k, GapY * k, -GapX * k, -GapY * k), textFlags(o), text);
        p.restore();
    }
    if (o.frame) {
        // The frame width is in mm, at least 0.1, scaled to device units; SquareCap lets the sides
        // meet fully at the corners.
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
    // k is device units per millimetre: a 300 dpi image gives 300 / 25.4 = 11.81. Without a
    // device, 96 dpi gives about 3.78.
    const double k = p.device() ? p.device()->logicalDpiY() / 25.4 : 96 / 25.4;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The whole sheet, margins included, is painted white before any band.
    p.fillRect(QRectF(0, 0, tp.paperWidth * k, tp.paperHeight * k), Qt::white);
    for (const Placed &pl : page.bands) {
        // A band's x is measured from the left margin and its y from the top of the paper, so only
        // the left margin is added.
        const QPointF origin((tp.leftMargin + pl.x) * k, pl.y * k);
        // The scope gives expressions this placement's row context, band and page numbers.
        EngineScope scope(*this, pl.ctx, pl.band, &page, pageIndex, pageCount(), page.templatePage);
        // Generated objects come before the template's own objects, so the template's objects are
        // drawn over them.
        const QList<ReportObject> objects = d->generated.value(pl.band) + pl.band->objects;
        for (const ReportObject &o : objects) {
            QRectF mm = o.rect;
            // In a stretched band, a stretching object grows down to the band's placed bottom and
            // never shrinks: an object at top 5 and 6 high, in a band placed 20 high, becomes 15
            // high.
            if (pl.band->stretched && o.stretch)
                mm.setHeight(qMax(mm.height(), pl.height - mm.top()));
            const QRectF r(origin.x() + mm.left() * k, origin.y() + mm.top() * k, mm.width() * k, mm.height() * k);
            switch (o.kind) {
            case ObjectKind::Memo:
                // Memo text is evaluated at paint time in this band's scope, not during prepare().
                paintMemo(p, o, r, k, d->compile(o.text, *this).evaluate(scope, o.formatKind, o.formatStr));
                break;
            case ObjectKind::Line: {
                QPen pen(o.frameColor, qMax(0.1, o.frameWidth) * k);
                p.setPen(pen);
                // A line runs from the rect's top-left corner to its bottom-right corner, so a
                // horizontal line has zero height.
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            }
            case ObjectKind::Rect:
                p.setPen(QPen(o.frameColor, qMax(0.1, o.frameWidth) * k));
                p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
                p.drawRect(r);
                // The brush is reset so later drawing on this painter is not filled.
                p.setBrush(Qt::NoBrush);
                break;
            case ObjectKind::Picture: {
                // The picture bytes are decoded on every paint; data that does not decode draws
                // nothing and gives no warning.
                QImage img = QImage::fromData(o.picture);
                if (!img.isNull()) {
                    // The image is fitted, keeping its aspect ratio, and centred: a 200 x 100
                    // image in a 50 x 50 rect is drawn 50 x 25, 12.5 below the rect's top.
                    const QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
                    p.drawImage(QRectF(r.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
                }
                break;
            }
            case ObjectKind::Barcode: {
                // The barcode data is the value of the object's text: a text that is a single
                // [expression] gives its raw value, any other text gives the combined string.
                const QString data = valueText(d->compile(o.text, *this).singleValue(scope));
                const Status s = BarcodePainter::paint(p, r, o.barType, data, o.showText);
                // A barcode that fails becomes a warning, and the rest of the page still draws.
                if (!s)
                    warn(s.error());
                break;
            }
            }
        }
    }
    p.restore();
}

QList<PageItem> ReportEngine::pageItems(int pageIndex) const
{
    QList<PageItem> out;
    if (pageIndex < 0 || pageIndex >= d->pages.size())
        return out;
    const RenderedPage &page = d->pages.at(pageIndex);
    const ReportPage &tp = m_report.pages.at(page.templatePage);
    for (int b = 0; b < page.bands.size(); ++b) {
        const Placed &pl = page.bands.at(b);
        // Mirrors paintPage with the same scope, object order and stretching, but the coordinates
        // stay in millimetres with no k.
        EngineScope scope(*this, pl.ctx, pl.band, &page, pageIndex, pageCount(), page.templatePage);
        const QPointF origin(tp.leftMargin + pl.x, pl.y);
        const QList<ReportObject> objects = d->generated.value(pl.band) + pl.band->objects;
        for (const ReportObject &o : objects) {
            PageItem item;
            // placement is the index into page.bands; reportText groups texts by it.
            item.placement = b;
            item.band = pl.band->name;
            // The band rect spans the page's content width and the band's placed height.
            item.bandRect = QRectF(origin, QSizeF(tp.contentWidth(), pl.height));
            item.object = o;
            QRectF mm = o.rect;
            if (pl.band->stretched && o.stretch)
                mm.setHeight(qMax(mm.height(), pl.height - mm.top()));
            item.rect = mm.translated(origin);
            if (o.kind == ObjectKind::Memo)
                item.text = d->compile(o.text, *this).evaluate(scope, o.formatKind, o.formatStr);
            else if (o.kind == ObjectKind::Barcode)
                item.text = valueText(d->compile(o.text, *this).singleValue(scope));
            out << item;
        }
    }
    return out;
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
            // Unlike pageItems, the rect here does not grow with a stretched band.
            t.rect = o.rect.translated(tp.leftMargin + pl.x, pl.y);
            t.text = d->compile(o.text, *this).evaluate(scope, o.formatKind, o.formatStr);
            out << t;
        }
    }
    return out;
}

QPageLayout ReportEngine::pageLayout() const
{
    // Only the first template page is used; with no pages, a default ReportPage is used.
    const ReportPage p = m_report.pages.isEmpty() ? ReportPage() : m_report.pages.first();
    const bool landscape = p.paperWidth > p.paperHeight;
    // QPageSize takes the upright size and the orientation turns it: a 297 x 210 template gives a
    // 210 x 297 size marked Landscape.
    const QSizeF portrait = landscape ? QSizeF(p.paperHeight, p.paperWidth) : QSizeF(p.paperWidth, p.paperHeight);
    // Margins are those of the page as it is turned, as the template keeps them.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(p.leftMargin, p.topMargin, p.rightMargin, p.bottomMargin), QPageLayout::Millimeter);
}

Status ReportEngine::setPageLayout(const QPageLayout &layout)
{
    if (!layout.isValid())
        return Status::failure(QStringLiteral("页面设置无效"));
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // Less than 10 mm of printable space in either direction is rejected: 210 mm paper with
    // margins of 100 and 101 leaves 9 mm.
    if (paper.width() - margins.left() - margins.right() < 10 || paper.height() - margins.top() - margins.bottom() < 10)
        return Status::failure(QStringLiteral("页边距太大，纸张上没有可打印的地方"));
    for (ReportPage &p : m_report.pages) {
        p.paperWidth = paper.width();
        p.paperHeight = paper.height();
        p.leftMargin = margins.left();
        p.topMargin = margins.top();
        p.rightMargin = margins.right();
        p.bottomMargin = margins.bottom();
        p.landscape = layout.orientation() == QPageLayout::Landscape;
    }
    // The pages are laid out again at once, and a failure of prepare() is returned to the caller.
    return prepare();
}

Status ReportEngine::renderTo(QPagedPaintDevice &device) const
{
    if (pageCount() == 0)
        return Status::failure(QStringLiteral("报表没有内容"));
    // The device paper comes from the first page only, so every page is printed on that paper
    // size.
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
        // begin() already opened the first page, so newPage() is called only between pages.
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
        // Opening the file first gives a message with the file error; otherwise a failure would
        // only appear as the cannot-begin failure from renderTo. Opening WriteOnly also truncates
        // an existing file.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly))
            return Status::failure(QStringLiteral("无法写入文件 %1：%2").arg(path, probe.errorString()));
    }
    QPdfWriter writer(path);
    // The writer's resolution sets paintPage's k to 600 / 25.4, about 23.6 units per mm.
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("青禾进销存"));
    if (!title.isEmpty())
        writer.setTitle(title);
    return renderTo(writer);
}

QVariant ReportEngine::evaluate(const QString &expression) const
{
    // The expression is parsed on every call, not through d->compile; a parse error becomes a
    // warning and a null value.
    auto e = Expression::parse(expression);
    if (!e) {
        warn(e.error());
        return {};
    }
    RowContext ctx;
    // The scope has a default RowContext and no band, and stands on the first laid-out page, or on
    // no page before prepare().
    EngineScope scope(*this, ctx, nullptr, d->pages.isEmpty() ? nullptr : &d->pages.first(), 0, pageCount(), 0);
    return e->evaluate(scope);
}

} // namespace rpt
