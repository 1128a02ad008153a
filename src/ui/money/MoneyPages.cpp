/*
 * Registers the six finance pages with the shell: income and expense documents, advance receipts
 * and payments, and their opening balances. Each entry maps a menu action to a class name, a
 * rights key and a factory that builds the page from the shell context's Tdm.
 */
#include "ui/money/MoneyPages.h"

#include "domain/documents/DocumentKind.h"
#include "ui/money/TfrmAdvancePage.h"
#include "ui/money/TfrmCashPage.h"
#include "ui/money/TfrmInitMoney.h"
#include "ui/shell/ShellActions.h"

namespace MoneyPages {

void registerAll(ShellActions &actions)
{
    // The pages' rights are their menu items' (mmYsMoney / mmYfMoney for
    // the opening balances too).
    actions.page(QStringLiteral("mmSRDJ"), {QStringLiteral("TfrmSRDJ"), QStringLiteral("mmSRDJ"), [](ShellContext &c) {
                     // The SRDJ kind is dereferenced directly, so it must be registered in
                     // DocumentKinds before this page is opened. The ZCDJ entry below has the same
                     // requirement.
                     return new TfrmCashPage(c.dm, *DocumentKinds::find(QStringLiteral("SRDJ")));
                 }});
    actions.page(QStringLiteral("mmZCDJ"), {QStringLiteral("TfrmZCDJ"), QStringLiteral("mmZCDJ"), [](ShellContext &c) {
                     return new TfrmCashPage(c.dm, *DocumentKinds::find(QStringLiteral("ZCDJ")));
                 }});
    // The integer becomes the page's iBillType. 1 is used for receipts and 2 for payments, and the
    // opening-balance pages below take the same pair.
    actions.page(QStringLiteral("mmYs"), {QStringLiteral("TfrmYsYfMoney"), QStringLiteral("mmYs"),
                                          [](ShellContext &c) { return new TfrmAdvancePage(c.dm, 1); }});
    actions.page(QStringLiteral("mmYf"), {QStringLiteral("TfrmRfMoney"), QStringLiteral("mmYf"),
                                          [](ShellContext &c) { return new TfrmAdvancePage(c.dm, 2); }});
    actions.page(QStringLiteral("mmYsMoney"), {QStringLiteral("TfrmYsMoney"), QStringLiteral("mmYsMoney"),
                                               [](ShellContext &c) { return new TfrmInitMoney(c.dm, 1); }});
    actions.page(QStringLiteral("mmYfMoney"), {QStringLiteral("TfrmYfMoney"), QStringLiteral("mmYfMoney"),
                                               [](ShellContext &c) { return new TfrmInitMoney(c.dm, 2); }});
}

} // namespace MoneyPages
