/*
 * Dialog and printing helpers shared by the report window and the preview. ask builds a temporary
 * high-resolution QPrinter, points it at the named printer when it is installed, seeds it with the
 * current layout and returns the layout the page setup dialog leaves on it. print lets the engine
 * draw on the whole sheet and render onto a printer the caller has already configured.
 */
#include "ui/printing/PageSetup.h"

#include "printing/ReportEngine.h"

#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace PageSetup {

bool isInstalled(const QString &printerName)
{
    // An empty name is refused before the system printer list is queried.
    return !printerName.isEmpty() && QPrinterInfo::availablePrinterNames().contains(printerName);
}

std::optional<QPageLayout> ask(QWidget *parent, const QPageLayout &current, const QString &printerName)
{
    QPrinter printer(QPrinter::HighResolution);
    if (isInstalled(printerName))
        printer.setPrinterName(printerName);
    printer.setPageLayout(current);
    QPageSetupDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return printer.pageLayout();
}

Status print(const rpt::ReportEngine &engine, QPrinter &printer, const QString &title)
{
    // The engine draws the margins itself: the paper is used whole.
    printer.setFullPage(true);
    printer.setDocName(title);
    return engine.renderTo(printer);
}

} // namespace PageSetup
