/*
 * Preview dialog built around ReportPageView, a widget that paints one page of the shared report
 * engine at a zoom factor and sizes itself to that page so the surrounding QScrollArea can scroll
 * it. TfrmPreview wires a button bar to navigation, zoom, printing, page setup and exports. Every
 * page change goes through the view's setPage, which clamps to the engine's page count, and then
 * updatePageLabel. Printing and exports all read the same engine, so a layout applied with
 * applyPageLayout reaches each of them. The ask* slots only collect a file name and report the
 * result of the matching export method.
 */
#include "ui/printing/TfrmPreview.h"

#include "printing/PageExports.h"
#include "printing/RowsExport.h"
#include "reports/binding/ReportBinding.h"
#include "ui/common/MsgDialog.h"
#include "ui/printing/PageSetup.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ReportPageView::ReportPageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setBackgroundRole(QPalette::Dark);
}

// Starts on the first page of the new engine. updateGeometry announces the new hint and resize
// applies it, because the scroll area keeps the widget at the widget's own size.
void ReportPageView::setEngine(std::shared_ptr<rpt::ReportEngine> engine)
{
    m_engine = std::move(engine);
    m_page = 0;
    updateGeometry();
    resize(sizeHint());
    update();
}

void ReportPageView::setPage(int page)
{
    if (!m_engine)
        return;
    // Clamps into 0..pageCount-1, and to 0 when there are no pages: with 5 pages, 7 becomes 4 and
    // -1 becomes 0. Pages may differ in size, so the widget is resized.
    m_page = qBound(0, page, qMax(0, m_engine->pageCount() - 1));
    resize(sizeHint());
    update();
}

void ReportPageView::setZoom(double zoom)
{
    // Zoom is held between 0.2 and 5.0 whatever the combo or a caller asks.
    m_zoom = qBound(0.2, zoom, 5.0);
    resize(sizeHint());
    update();
}

QSize ReportPageView::sizeHint() const
{
    // Without an engine the hint falls back to an A4 sheet in millimetres.
    const QSizeF mm = m_engine ? m_engine->pageSizeMm(m_page) : QSizeF(210, 297);
    // k is pixels per millimetre at the current zoom: at 96 dpi and 100%, 96 / 25.4 ≈ 3.78, so A4
    // gives 794 × 1123 px before the 20 px border (10 on each side).
    const double k = logicalDpiX() / 25.4 * m_zoom;
    return QSize(qCeil(mm.width() * k) + 20, qCeil(mm.height() * k) + 20);
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The grey fills the border and any area beyond the page; with no engine or no pages nothing
    // else is drawn.
    p.fillRect(rect(), QColor(128, 128, 128));
    if (!m_engine || m_engine->pageCount() == 0)
        return;
    const QSizeF mm = m_engine->pageSizeMm(m_page);
    const double k = logicalDpiX() / 25.4 * m_zoom;
    // The shadow sits 4 px right of and below the page, which starts at 10,10 once the painter is
    // translated.
    p.fillRect(QRectF(14, 14, mm.width() * k, mm.height() * k), QColor(60, 60, 60));   // shadow
    p.translate(10, 10);
    // paintPage receives the painter already shifted by the 10 px border and scaled by the zoom
    // factor.
    p.scale(m_zoom, m_zoom);
    m_engine->paintPage(m_page, p);
}

TfrmPreview::TfrmPreview(std::shared_ptr<rpt::ReportEngine> engine, const QString &title, const QString &printerName,
                         QWidget *parent)
    : QDialog(parent), m_engine(std::move(engine)), m_title(title), m_printerName(printerName)
{
    setObjectName(QStringLiteral("TfrmPreview"));
    setWindowTitle(QStringLiteral("打印预览 - ") + title);
    resize(1000, 760);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    // Each button is created, named for lookup by object name, kept from becoming the default
    // button so Enter does not press it, connected to its slot and appended to the bar, so call
    // order is on-screen order.
    auto button = [this, bar](const char *name, const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button("btnPrint", QStringLiteral("打印(&P)"), &TfrmPreview::print);
    button("btnPageSetup", QStringLiteral("页面设置"), &TfrmPreview::pageSetup);
    button("btnPdf", QStringLiteral("导出PDF"), &TfrmPreview::askExportPdf);
    button("btnExcel", QStringLiteral("导出Excel"), &TfrmPreview::askExportXlsx);
    button("btnPng", QStringLiteral("导出图片"), &TfrmPreview::askExportPng);
    button("btnHtml", QStringLiteral("导出网页"), &TfrmPreview::askExportHtml);
    button("btnText", QStringLiteral("导出文本"), &TfrmPreview::askExportText);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cbbZoom"));
    m_zoom->addItems({QStringLiteral("页宽"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                      QStringLiteral("150%"), QStringLiteral("200%")});
    // The initial 100% is set before the signal is connected, so no zoom is applied at
    // construction and the view keeps its own 1.0.
    m_zoom->setCurrentText(QStringLiteral("100%"));
    connect(m_zoom, &QComboBox::currentTextChanged, this, &TfrmPreview::setZoomText);
    bar->addWidget(m_zoom);
    button("btnFirst", QStringLiteral("首页"), [this] { goToPage(0); });
    button("btnPrior", QStringLiteral("上页"), [this] { goToPage(m_view->page() - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(m_pageLabel);
    button("btnNext", QStringLiteral("下页"), [this] { goToPage(m_view->page() + 1); });
    // With no pages this asks for -1, which setPage clamps to 0.
    button("btnLast", QStringLiteral("尾页"), [this] { goToPage(m_engine->pageCount() - 1); });
    bar->addStretch();
    button("btnClose", QStringLiteral("关闭(&C)"), &QDialog::accept);
    layout->addLayout(bar);
    // Created without a parent: setWidget hands it to the scroll area.
    m_view = new ReportPageView;
    m_view->setEngine(m_engine);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scrollPages"));
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    updatePageLabel();
}

void TfrmPreview::goToPage(int page)
{
    m_view->setPage(page);
    // After a page change the new page is shown from its top.
    m_scroll->verticalScrollBar()->setValue(0);
    updatePageLabel();
}

void TfrmPreview::setZoomText(const QString &text)
{
    // 页宽 fits the page width into the viewport: at 96 dpi an A4 page is 210 × 3.78 ≈ 794 px, plus
    // 40 gives 834, so a 1000 px viewport yields a zoom of about 1.2; the result is kept at 0.2 or
    // more.
    if (text == QStringLiteral("页宽")) {
        const double k = m_view->logicalDpiX() / 25.4;
        const double width = m_engine->pageSizeMm(m_view->page()).width() * k + 40;
        m_view->setZoom(qMax(0.2, (m_scroll->viewport()->width()) / width));
    } else {
        // Percentage entries become factors: "150%" gives 1.5.
        m_view->setZoom(QString(text).remove(u'%').toDouble() / 100.0);
    }
}

void TfrmPreview::updatePageLabel()
{
    // Pages are shown 1-based: page index 0 of 3 pages reads 第 1 页 / 共 3 页.
    m_pageLabel->setText(QStringLiteral(" 第 %1 页 / 共 %2 页 ").arg(m_view->page() + 1).arg(m_engine->pageCount()));
}

Status TfrmPreview::printTo(QPrinter &printer) const
{
    // The report title becomes the print job's document name.
    return PageSetup::print(*m_engine, printer, m_title);
}

Status TfrmPreview::exportPdf(const QString &path) const
{
    return m_engine->exportPdf(path, m_title);
}

Status TfrmPreview::exportXlsx(const QString &path) const
{
    // The spreadsheet holds data rows, not laid-out pages: the detail source when the engine has
    // one, else the master, else a failure.
    rpt::DataSourcePtr rows = m_engine->dataSource(rpt::DetailName);
    if (!rows)
        rows = m_engine->dataSource(rpt::MasterName);
    if (!rows)
        return Status::failure(QStringLiteral("没有数据可导出。"));
    return rpt::exportRowsXlsx(*rows, path, m_title);
}

void TfrmPreview::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // An installed printer named by the caller is used without asking; otherwise the user picks
    // one in the print dialog, and cancelling it prints nothing.
    if (PageSetup::isInstalled(m_printerName)) {
        printer.setPrinterName(m_printerName);
    } else {
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (const Status s = printTo(printer); !s)
        ShowError(QStringLiteral("打印失败：") + s.error());
}

Result<QStringList> TfrmPreview::exportPng(const QString &path) const
{
    const QFileInfo file(path);
    // The chosen path is split into folder and base name: /out/报表.png gives /out and 报表, since
    // completeBaseName drops only the last suffix.
    return rpt::exportPng(*m_engine, file.absolutePath(), file.completeBaseName());
}

Status TfrmPreview::exportHtml(const QString &path) const
{
    return rpt::exportHtml(*m_engine, path, m_title);
}

Status TfrmPreview::exportText(const QString &path) const
{
    return rpt::exportText(*m_engine, path);
}

void TfrmPreview::pageSetup()
{
    // The dialog opens on the layout the engine currently lays the pages out on.
    const std::optional<QPageLayout> chosen = PageSetup::ask(this, m_engine->pageLayout(), m_printerName);
    if (!chosen)
        return;
    // Cancelling changes nothing; a layout the engine refuses is reported.
    if (const Status s = applyPageLayout(*chosen); !s)
        ShowError(s.error());
}

Status TfrmPreview::applyPageLayout(const QPageLayout &layout)
{
    // The page index is read before the pages are laid out again, because the page count may
    // change with the paper.
    const int page = m_view->page();
    const Status s = m_engine->setPageLayout(layout);
    // The page count changes with the paper: stay on the page, or the last.
    m_view->setPage(page);
    // A page-width zoom depends on the paper width, so it is recomputed; a percentage zoom stays
    // as it is.
    if (m_zoom->currentText() == QStringLiteral("页宽"))
        setZoomText(m_zoom->currentText());
    updatePageLabel();
    // The view and label are refreshed even when setPageLayout fails, and its status goes back to
    // the caller.
    return s;
}

QString TfrmPreview::askFileName(const QString &caption, const QString &suffix, const QString &filter)
{
    // The suggested file name is the report title plus the suffix.
    return QFileDialog::getSaveFileName(this, caption, m_title + suffix, filter);
}

void TfrmPreview::askExportPdf()
{
    const QString path = askFileName(QStringLiteral("导出PDF"), QStringLiteral(".pdf"), QStringLiteral("PDF文件 (*.pdf)"));
    // An empty path means the save dialog was cancelled.
    if (path.isEmpty())
        return;
    if (const Status s = exportPdf(path); !s)
        ShowError(s.error());
    else
        ShowInfo(QStringLiteral("导出成功。"));
}

void TfrmPreview::askExportXlsx()
{
    const QString path = askFileName(QStringLiteral("导出Excel"), QStringLiteral(".xlsx"), QStringLiteral("EXCEL文件 (*.xlsx)"));
    if (path.isEmpty())
        return;
    if (const Status s = exportXlsx(path); !s)
        ShowError(s.error());
    else
        ShowInfo(QStringLiteral("导出成功。"));
}

void TfrmPreview::askExportPng()
{
    const QString path = askFileName(QStringLiteral("导出图片"), QStringLiteral(".png"), QStringLiteral("图片 (PNG) (*.png)"));
    if (path.isEmpty())
        return;
    // The save dialog asked about the name chosen; the pictures carry page numbers.
    const QFileInfo file(path);
    // The files the export will write, one per page, are listed first so existing ones can be
    // checked before anything is written.
    const QStringList names = rpt::pngFileNames(file.absolutePath(), file.completeBaseName(), m_engine->pageCount());
    for (const QString &name : names)
        if (QFileInfo::exists(name)) {
            // One question covers all pages: No stops the export, Yes ends the check at the first
            // existing file.
            if (!AskYesNo(QStringLiteral("文件“%1”已经存在，是否覆盖？").arg(QFileInfo(name).fileName())))
                return;
            break;
        }
    const auto written = exportPng(path);
    // On success the message gives how many files were written and the first one's name.
    if (!written)
        ShowError(written.error());
    else
        ShowInfo(QStringLiteral("导出成功，共 %1 个图片文件（%2 等）。")
                     .arg(written.value().size())
                     .arg(QFileInfo(written.value().constFirst()).fileName()));
}

void TfrmPreview::askExportHtml()
{
    const QString path = askFileName(QStringLiteral("导出网页"), QStringLiteral(".html"),
                                     QStringLiteral("网页 (HTML) (*.html *.htm)"));
    if (path.isEmpty())
        return;
    if (const Status s = exportHtml(path); !s)
        ShowError(s.error());
    else
        ShowInfo(QStringLiteral("导出成功。"));
}

void TfrmPreview::askExportText()
{
    const QString path = askFileName(QStringLiteral("导出文本"), QStringLiteral(".txt"), QStringLiteral("文本 (*.txt)"));
    if (path.isEmpty())
        return;
    if (const Status s = exportText(path); !s)
        ShowError(s.error());
    else
        ShowInfo(QStringLiteral("导出成功。"));
}
