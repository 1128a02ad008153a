#pragma once

#include "core/Status.h"

#include <QImage>
#include <QString>
#include <QStringList>

// The laid-out pages of a report in the file kinds the preview and the
// command-line tool offer beside PDF and the spreadsheet of the rows. Each
// reads the pages as prepare() left them (paper and margins included).
namespace rpt {

class ReportEngine;

// One page drawn by paintPage() on white paper at `dpi`.
QImage pageImage(const ReportEngine &report, int page, int dpi);

// One PNG per page, `dir`/`name`-1.png, `name`-2.png, ...; the files written.
Result<QStringList> exportPng(const ReportEngine &report, const QString &dir, const QString &name, int dpi = 150);
// The files exportPng() writes for `pages` pages.
QStringList pngFileNames(const QString &dir, const QString &name, int pages);

// One web page: every page as a sheet of its own size, its objects placed
// where they print (texts as positioned elements, lines and frames drawn,
// pictures and barcodes inline as data: URLs), pages in order.
Status exportHtml(const ReportEngine &report, const QString &path, const QString &title = {});

// UTF-8 text: page by page (a form feed between pages), band by band in
// reading order, the texts of a band line by line from the top and, on one
// line, from the left, separated by tabs.
QString reportText(const ReportEngine &report);
Status exportText(const ReportEngine &report, const QString &path);

} // namespace rpt
