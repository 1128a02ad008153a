#pragma once

#include "core/Status.h"
#include "printing/ReportDataSource.h"
#include "printing/ReportTemplate.h"

#include <QHash>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class QPageLayout;
class QPainter;
class QPagedPaintDevice;

namespace rpt {

using ReportFunction = std::function<QVariant(const QVariantList &args)>;

// A memo's text as it stands on a laid-out page (for checks and text export).
struct PageText
{
    QString band;              // band name
    QString object;            // object name
    QRectF rect;               // mm from the paper's top-left corner
    QString text;
};

// An object as it stands on a laid-out page (for the exports): the
// template's object, its place on the paper (mm from the paper's top-left
// corner, grown with its band where it stretches), and its text (a memo's
// text, a barcode's data).
struct PageItem
{
    int placement = 0;         // which placed band of the page, in layout order
    QString band;              // band name
    QRectF bandRect;           // the placed band, mm from the paper's top-left corner
    ReportObject object;
    QRectF rect;
    QString text;
};

struct RenderedPage;
class EngineScope;

// Lays a template out over its data sources into pages and draws them. One
// paintPage() serves the preview, the printer and PDF files alike.
class ReportEngine
{
public:
    explicit ReportEngine(ReportTemplate report = {});
    ~ReportEngine();
    ReportEngine(const ReportEngine &) = delete;
    ReportEngine &operator=(const ReportEngine &) = delete;

    const ReportTemplate &report() const { return m_report; }
    void setReport(ReportTemplate report);

    // Sources are found by name, without regard to case.
    void addDataSource(DataSourcePtr source);
    void clearDataSources();
    DataSourcePtr dataSource(const QString &name) const;
    QList<DataSourcePtr> dataSources() const { return m_sources; }

    // Variables are values; they take the place of the template's own
    // variables of the same name.
    void setVariable(const QString &name, const QVariant &value);
    void clearVariables() { m_variables.clear(); }
    void addFunction(const QString &name, ReportFunction fn);

    // Lays the pages out. Call again after changing data or variables.
    Status prepare();
    int pageCount() const;
    QSizeF pageSizeMm(int page) const;

    // Draws one page with its top-left corner at the painter's origin, one
    // millimetre being device dpi / 25.4 units (scale the painter to zoom).
    void paintPage(int page, QPainter &painter) const;

    // The memo texts of a page in drawing order.
    QList<PageText> pageTexts(int page) const;
    // Every object of a page in drawing order.
    QList<PageItem> pageItems(int page) const;

    // The paper of the first template page as a page layout (size,
    // orientation, margins in millimetres), for a page setup dialog.
    QPageLayout pageLayout() const;
    // Puts every template page on `layout`'s paper and margins and lays the
    // pages out again: what the preview, the printer and the exports show.
    Status setPageLayout(const QPageLayout &layout);

    // Every page to a printer or PDF writer (prepare() first).
    Status renderTo(QPagedPaintDevice &device) const;
    Status exportPdf(const QString &path, const QString &title = {}) const;

    // Unknown fields, variables and functions met so far, and template problems.
    QStringList warnings() const { return m_warnings; }
    void warn(const QString &message) const;

    // Expression value in the context of the first row of every source.
    QVariant evaluate(const QString &expression) const;

private:
    friend class EngineScope;
    friend class Layout;
    struct Private;

    ReportTemplate m_report;
    QList<DataSourcePtr> m_sources;
    QHash<QString, QVariant> m_variables;          // key: lower-case name
    QHash<QString, ReportFunction> m_functions;    // key: lower-case name
    std::unique_ptr<Private> d;
    mutable QStringList m_warnings;
};

// A font family this machine has for the template's family (宋体 -> a serif
// CJK face, 黑体 and the rest -> a sans CJK face).
QString resolveFontFamily(const QString &family);

} // namespace rpt
