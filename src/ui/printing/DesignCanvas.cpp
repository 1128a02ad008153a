// The designer's page: bands and objects drawn to scale, selected, moved and
// resized with the mouse (half-millimetre steps) and the arrow keys.
#include "ui/printing/TfrmReportDesigner.h"

#include "printing/ReportEngine.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace rpt;

namespace {

// Rounds a millimetre value to the nearest half millimetre, e.g. 3.26 → round(6.52) = 7 → 3.5.
double snap(double mm) { return std::round(mm * 2) / 2; }

// Side of the handle square drawn on a selected object; the hit area in mousePressEvent is twice
// as wide.
constexpr double HandleMm = 2.0;

} // namespace

DesignCanvas::DesignCanvas(TfrmReportDesigner *designer) : QWidget(designer), m_d(designer)
{
    setObjectName(QStringLiteral("designCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

double DesignCanvas::scale() const
{
    // Pixels per millimetre at 130 % of the screen's logical DPI, e.g. 96 dpi gives 96 / 25.4 ×
    // 1.3 ≈ 4.91 px/mm.
    return logicalDpiX() / 25.4 * 1.3;
}

QPointF DesignCanvas::toMm(const QPointF &px) const
{
    const ReportPage &p = m_d->page();
    // Only x is shifted by the left margin, because object x positions are relative to the margin
    // while band tops are measured from the top of the page.
    return {px.x() / scale() - p.leftMargin, px.y() / scale()};
}

QSize DesignCanvas::sizeHint() const
{
    const ReportPage &p = m_d->page();
    // The canvas reaches 20 mm below the bottom of the lowest band and is 2 px wider than the
    // paper.
    double bottom = p.topMargin;
    for (const ReportBand &b : p.bands)
        bottom = qMax(bottom, b.top + b.height);
    return QSize(qCeil(p.paperWidth * scale()) + 2, qCeil((bottom + 20) * scale()));
}

QRectF DesignCanvas::objectRectPx(int band, int object) const
{
    const ReportPage &p = m_d->page();
    const ReportBand &b = p.bands.at(band);
    const QRectF r = b.objects.at(object).rect;
    const double k = scale();
    // Object rects are in millimetres, relative to the left margin and their band's top; this
    // converts them to canvas pixels.
    return QRectF((p.leftMargin + r.left()) * k, (b.top + r.top()) * k, r.width() * k, r.height() * k);
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const ReportPage &page = m_d->page();
    const double k = scale();
    p.fillRect(rect(), Qt::white);
    p.setPen(QPen(QColor(200, 200, 200), 0, Qt::DashLine));
    p.drawLine(QPointF(page.leftMargin * k, 0), QPointF(page.leftMargin * k, height()));
    p.drawLine(QPointF((page.paperWidth - page.rightMargin) * k, 0), QPointF((page.paperWidth - page.rightMargin) * k, height()));
    for (int bi = 0; bi < page.bands.size(); ++bi) {
        const ReportBand &b = page.bands.at(bi);
        // The caption strip sits in the Gap above the band, inset by 1 mm at its top and ending
        // 0.5 mm above the band.
        const QRectF caption(page.leftMargin * k, (b.top - Gap + 1) * k, page.contentWidth() * k, (Gap - 1.5) * k);
        // The caption is highlighted only when the band itself is selected, not one of its
        // objects.
        p.fillRect(caption, bi == m_d->selectedBand() && m_d->selectedObject() < 0 ? QColor(255, 220, 150) : QColor(225, 235, 250));
        p.setPen(Qt::darkGray);
        QFont small = font();
        small.setPointSizeF(8);
        p.setFont(small);
        QString title = bandCaption(b.type) + QStringLiteral("：") + b.name;
        if (!b.dataSet.isEmpty())
            title += QStringLiteral("（%1）").arg(b.dataSet);
        if (b.autoColumns)
            title += QStringLiteral(" 自动列");
        p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
        const QRectF area(page.leftMargin * k, b.top * k, page.contentWidth() * k, b.height * k);
        p.setPen(QPen(QColor(180, 180, 180), 0));
        p.drawRect(area);
        for (int oi = 0; oi < b.objects.size(); ++oi) {
            const ReportObject &o = b.objects.at(oi);
            const QRectF r = objectRectPx(bi, oi);
            switch (o.kind) {
            case ObjectKind::Memo: {
                if (o.fill.isValid())
                    p.fillRect(r, o.fill);
                QFont f(resolveFontFamily(o.font.family));
                f.setPointSizeF(o.font.size * 1.3);   // the canvas shows the page at 130 %
                f.setBold(o.font.bold);
                p.setFont(f);
                p.setPen(o.font.color);
                int flags = o.hAlign == HAlign::Center ? Qt::AlignHCenter : o.hAlign == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
                flags |= o.vAlign == VAlign::Center ? Qt::AlignVCenter : o.vAlign == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignTop;
                p.save();
                // The clip keeps wrapped text inside the memo's rect.
                p.setClipRect(r);
                p.drawText(r.adjusted(2, 1, -2, -1), flags | Qt::TextWordWrap, o.text);
                p.restore();
                // Memos without a frame get a light dotted outline, so they can still be seen and
                // picked.
                p.setPen(QPen(o.frame ? QColor(Qt::black) : QColor(210, 210, 210), 0, o.frame ? Qt::SolidLine : Qt::DotLine));
                p.drawRect(r);
                break;
            }
            case ObjectKind::Line:
                // Lines run diagonally across their rect from top-left to bottom-right, with a pen
                // at least one pixel wide.
                p.setPen(QPen(o.frameColor, qMax(1.0, o.frameWidth * k)));
                p.drawLine(r.topLeft(), r.bottomRight());
                break;
            case ObjectKind::Rect:
                p.setPen(QPen(o.frameColor, qMax(1.0, o.frameWidth * k)));
                p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush());
                p.drawRect(r);
                p.setBrush(Qt::NoBrush);
                break;
            case ObjectKind::Picture:
            case ObjectKind::Barcode:
                // Pictures and barcodes are drawn as grey placeholders labelled with their kind
                // and text.
                p.fillRect(r, QColor(240, 240, 240));
                p.setPen(Qt::darkGray);
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap,
                           (o.kind == ObjectKind::Barcode ? o.barType + QStringLiteral(" 条码\n") : QStringLiteral("图片\n")) + o.text);
                break;
            }
            if (bi == m_d->selectedBand() && oi == m_d->selectedObject()) {
                p.setPen(QPen(Qt::blue, 0, Qt::DashLine));
                p.drawRect(r.adjusted(-1, -1, 1, 1));
                // The filled handle is centred on the bottom-right corner.
                p.fillRect(QRectF(r.bottomRight() - QPointF(HandleMm * k / 2, HandleMm * k / 2), QSizeF(HandleMm * k, HandleMm * k)), Qt::blue);
            }
        }
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    setFocus();
    const QPointF pos = e->position();
    const ReportPage &page = m_d->page();
    const double k = scale();
    // Snapshot of the whole report before any change, so mouseReleaseEvent can tell whether the
    // drag changed anything and commit it against this earlier state.
    m_before = m_d->report();
    m_drag = Drag::None;
    // The resize handle of the selected object first.
    if (m_d->selectedObject() >= 0) {
        const QRectF r = objectRectPx(m_d->selectedBand(), m_d->selectedObject());
        // The handle's hit area is a 2·HandleMm square centred on the corner, about 19.6 px wide
        // at 96 dpi, larger than the drawn handle.
        if (QRectF(r.bottomRight() - QPointF(HandleMm * k, HandleMm * k), QSizeF(2 * HandleMm * k, 2 * HandleMm * k)).contains(pos)) {
            m_drag = Drag::Resize;
            m_pressMm = toMm(pos);
            m_startRect = page.bands[m_d->selectedBand()].objects[m_d->selectedObject()].rect;
            return;
        }
    }
    // Bands and objects are searched last to first, so the one painted on top wins; each object's
    // hit rect is widened by 3 px.
    for (int bi = int(page.bands.size()) - 1; bi >= 0; --bi) {
        const ReportBand &b = page.bands.at(bi);
        for (int oi = int(b.objects.size()) - 1; oi >= 0; --oi) {
            if (objectRectPx(bi, oi).adjusted(-3, -3, 3, 3).contains(pos)) {
                m_d->select(bi, oi);
                m_drag = Drag::Move;
                m_pressMm = toMm(pos);
                m_startRect = b.objects.at(oi).rect;
                return;
            }
        }
        // A click within a band's span, including its caption strip above, that hits none of its
        // objects selects the band alone.
        if (pos.y() >= (b.top - Gap) * k && pos.y() <= (b.top + b.height) * k) {
            m_d->select(bi, -1);
            return;
        }
    }
    // A click outside every band clears the selection.
    m_d->select(-1, -1);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (m_drag == Drag::None || m_d->selectedObject() < 0)
        return;
    const QPointF delta = toMm(e->position()) - m_pressMm;
    // The rect is changed in the page directly while dragging; the change is committed only on
    // release.
    QRectF &r = m_d->page().bands[m_d->selectedBand()].objects[m_d->selectedObject()].rect;
    if (m_drag == Drag::Move) {
        // The new position is snapped rather than the delta, so an object off the grid lands on it
        // at the first move.
        r.moveTo(snap(m_startRect.left() + delta.x()), snap(m_startRect.top() + delta.y()));
    } else {
        // Resizing snaps the size and never lets width or height go below zero.
        r.setWidth(qMax(0.0, snap(m_startRect.width() + delta.x())));
        r.setHeight(qMax(0.0, snap(m_startRect.height() + delta.y())));
    }
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *)
{
    // A press that changed nothing, such as a plain click, commits no step.
    if (m_drag != Drag::None && !(m_before == m_d->report()))
        m_d->commit(m_before, m_drag == Drag::Move ? QStringLiteral("移动") : QStringLiteral("改变大小"));
    m_drag = Drag::None;
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    // Delete is handled before the selection check, so deleteSelection is called with a band or
    // nothing selected as well.
    if (e->key() == Qt::Key_Delete) {
        m_d->deleteSelection();
        return;
    }
    if (m_d->selectedObject() < 0) {
        QWidget::keyPressEvent(e);
        return;
    }
    QPointF step;
    switch (e->key()) {
    case Qt::Key_Left: step = {-0.5, 0}; break;
    case Qt::Key_Right: step = {0.5, 0}; break;
    case Qt::Key_Up: step = {0, -0.5}; break;
    case Qt::Key_Down: step = {0, 0.5}; break;
    default: QWidget::keyPressEvent(e); return;
    }
    const ReportTemplate before = m_d->report();
    // Arrow keys move by half a millimetre without snapping, and each key press is committed as
    // its own step.
    m_d->page().bands[m_d->selectedBand()].objects[m_d->selectedObject()].rect.translate(step);
    m_d->commit(before, QStringLiteral("移动"));
}
