#pragma once

#include "core/Status.h"

#include <QPageLayout>
#include <QString>

#include <optional>

class QPrinter;
class QWidget;

namespace rpt {
class ReportEngine;
}

// What the report window and the preview share about paper: choosing a page
// layout, and printing the pages as the engine lays them out.
namespace PageSetup {

// Qt's page setup dialog ("页面设置") opened on `current`, for the printer
// `printerName` when it is installed; the layout chosen, none when cancelled.
std::optional<QPageLayout> ask(QWidget *parent, const QPageLayout &current, const QString &printerName);

// Every page of the laid-out `engine` to `printer`, on the paper the pages
// were laid out on (the template's, or the one set with setPageLayout).
Status print(const rpt::ReportEngine &engine, QPrinter &printer, const QString &title);

// True when `name` is one of this machine's printers.
bool isInstalled(const QString &printerName);

} // namespace PageSetup
