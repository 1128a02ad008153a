/*
 * Registers one shell page per menu report of Query::all() and the start-up stock warning dialog.
 * Each page is created on demand from its report definition. A few named page classes get their
 * own widget, and every other report gets the generic query page.
 */
#include "ui/query/QueryPages.h"

#include "reports/query/QueryDef.h"
#include "ui/admin/TfrmOperLog.h"
#include "ui/query/TfrmBaseQuery.h"
#include "ui/query/TfrmStockWarning.h"
#include "ui/query/TfrmViewBankMoney.h"
#include "ui/query/TfrmViewStock.h"
#include "ui/shell/ShellActions.h"
#include "ui/shell/TfrmMain.h"

namespace QueryPages {

QWidget *create(Tdm &dm, const Query::Report &report)
{
    if (report.pageClass == QLatin1String("TfrmViewStock"))
        return new TfrmViewStock(dm);
    if (report.pageClass == QLatin1String("TfrmViewBankMoney"))
        return new TfrmViewBankMoney(dm);
    if (report.pageClass == QLatin1String("TfrmOperLog"))
        return new TfrmOperLog(dm);
    TfrmBaseQueryManager *page = nullptr;
    // A report with a date range, an audit choice, filters or more than one shape gets the page
    // with the left-hand panel.
    if (report.dateRange || report.auditChoice || !report.filters.isEmpty() || report.shapes.size() > 1)
        page = new TfrmBaseQueryLeftManager(dm, report);
    else
        page = new TfrmBaseQueryManager(dm, report);
    return page;
}

void registerAll(ShellActions &actions)
{
    for (const Query::Report &report : Query::all()) {
        // Reports without a menu item get no page.
        if (report.menuItem.isEmpty())
            continue;
        // The lambda keeps only a pointer to the report, which stays valid as long as Query::all()
        // does.
        const Query::Report *r = &report; // Query::all() lives as long as the program
        actions.page(report.menuItem, {report.pageClass, report.menuItem,
                                       [r](ShellContext &c) { return create(c.dm, *r); }});
    }
    actions.dialog(QStringLiteral("TfrmStockWarning"),
                   [](ShellContext &c) { TfrmStockWarning::showAtStart(c.dm, &c.main); });
}

} // namespace QueryPages
