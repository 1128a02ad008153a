#pragma once

#include "printing/ReportEngine.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QPageLayout;
class QScrollArea;
class QPrinter;

// One laid-out page drawn by the report engine at a zoom factor.
class ReportPageView : public QWidget
{
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);
    void setEngine(std::shared_ptr<rpt::ReportEngine> engine);
    void setPage(int page);
    void setZoom(double zoom);
    int page() const { return m_page; }
    double zoom() const { return m_zoom; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<rpt::ReportEngine> m_engine;
    int m_page = 0;
    double m_zoom = 1.0;
};

// The preview: the pages exactly as they print, with zoom, page navigation,
// page setup (paper, orientation, margins: the pages are laid out again and
// print, preview and export alike on the new paper), print, and export to
// PDF, the spreadsheet of the rows, pictures (one PNG per page), a web page
// and text.
class TfrmPreview : public QDialog
{
    Q_OBJECT
public:
    // `printerName`: print to it without a dialog when it is installed.
    TfrmPreview(std::shared_ptr<rpt::ReportEngine> engine, const QString &title, const QString &printerName,
                QWidget *parent = nullptr);

    ReportPageView *pageView() const { return m_view; }
    void goToPage(int page);
    void setZoomText(const QString &text);

    // Prints every page to `printer` (used by the print button and tests).
    Status printTo(QPrinter &printer) const;
    Status exportPdf(const QString &path) const;
    Status exportXlsx(const QString &path) const;
    // `path` names the first picture's folder and name: 报表.png writes
    // 报表-1.png, 报表-2.png ... beside it.
    Result<QStringList> exportPng(const QString &path) const;
    Status exportHtml(const QString &path) const;
    Status exportText(const QString &path) const;

    // "页面设置": Qt's page setup dialog on the report's paper; OK lays the
    // pages out on the paper chosen.
    void pageSetup();
    Status applyPageLayout(const QPageLayout &layout);

private:
    void updatePageLabel();
    void print();
    void askExportPdf();
    void askExportXlsx();
    void askExportPng();
    void askExportHtml();
    void askExportText();
    QString askFileName(const QString &caption, const QString &suffix, const QString &filter);

    std::shared_ptr<rpt::ReportEngine> m_engine;
    QString m_title;
    QString m_printerName;
    ReportPageView *m_view = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_zoom = nullptr;
    QLabel *m_pageLabel = nullptr;
};
