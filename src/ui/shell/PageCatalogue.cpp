// The main menu's pages and dialogs from the subsystems outside the shell.
// Each page or dialog, once it exists, adds its line here, for example:
//
//   actions.page(QStringLiteral("mmSpInfo"),
//                {QStringLiteral("TfrmZlSp"), QStringLiteral("mmSpInfo"),
//                 [](ShellContext &c) { return new TfrmZlSp(c.dm); }});
//   actions.dialog(QStringLiteral("mmColor"), [](ShellContext &c) { TfrmGroup d(c.dm); d.ShowME(1); });
//
// Items without a line stay disabled in the menu and on the home page.
#include "ui/shell/ShellActions.h"

#include "ui/admin/AdminActions.h"
#include "ui/classtree/TfrmBaseInfoClass.h"
#include "ui/documents/TfrmCKJH.h"
#include "ui/documents/TfrmCKJHD.h"
#include "ui/documents/TfrmCKTH.h"
#include "ui/documents/TfrmSXCH.h"
#include "ui/documents/TfrmSXCHD.h"
#include "ui/documents/TfrmSXTH.h"
#include "ui/documents/StockListPages.h"
#include "ui/documents/TfrmSXSK.h"
#include "ui/documents/TfrmJHFK.h"
#include "ui/master/SmallMasterPages.h"
#include "ui/master/TfrmGroup.h"
#include "ui/master/TfrmMasterPage.h"
#include "ui/money/MoneyPages.h"
#include "ui/query/QueryPages.h"

void registerSubsystemActions(ShellActions &actions)
{
    actions.page(QStringLiteral("mmCKJH"), {QStringLiteral("TfrmCKJH"), QStringLiteral("mmCKJH"),
                                            [](ShellContext &c) { return new TfrmCKJH(c.dm); }});
    actions.page(QStringLiteral("mmSXCH"), {QStringLiteral("TfrmSXCH"), QStringLiteral("mmSXCH"),
                                            [](ShellContext &c) { return new TfrmSXCH(c.dm); }});
    actions.page(QStringLiteral("mmCKDH"), {QStringLiteral("TfrmCKJHD"), QStringLiteral("mmCKDH"),
                                            [](ShellContext &c) { return new TfrmCKJHD(c.dm); }});
    actions.page(QStringLiteral("mmSXDH"), {QStringLiteral("TfrmSXCHD"), QStringLiteral("mmSXDH"),
                                            [](ShellContext &c) { return new TfrmSXCHD(c.dm); }});
    actions.page(QStringLiteral("mmCKTH"), {QStringLiteral("TfrmCKTH"), QStringLiteral("mmCKTH"),
                                            [](ShellContext &c) { return new TfrmCKTH(c.dm); }});
    actions.page(QStringLiteral("mmSXTH"), {QStringLiteral("TfrmSXTH"), QStringLiteral("mmSXTH"),
                                            [](ShellContext &c) { return new TfrmSXTH(c.dm); }});
    actions.page(QStringLiteral("mmSXSK"), {QStringLiteral("TfrmSXSK"), QStringLiteral("mmSXSK"),
                                            [](ShellContext &c) { return new TfrmSXSK(c.dm); }});
    actions.page(QStringLiteral("mmCKFK"), {QStringLiteral("TfrmJHFK"), QStringLiteral("mmCKFK"),
                                            [](ShellContext &c) { return new TfrmJHFK(c.dm); }});
    actions.page(QStringLiteral("mmSpInfo"), {QStringLiteral("TfrmZlSp"), QStringLiteral("mmSpInfo"), [](ShellContext &c) { return new TfrmZlSp(c.dm); }});
    actions.page(QStringLiteral("mmCustom"), {QStringLiteral("TfrmZlCustom"), QStringLiteral("mmCustom"), [](ShellContext &c) { return new TfrmZlCustom(c.dm); }});
    actions.page(QStringLiteral("mmEmp"), {QStringLiteral("TfrmZlEmployee"), QStringLiteral("mmEmp"), [](ShellContext &c) { return new TfrmZlEmployee(c.dm); }});
    actions.page(QStringLiteral("mmSpClass"), {QStringLiteral("TfrmZlSpInfoClass"), QStringLiteral("mmSpClass"), [](ShellContext &c) { return new TfrmZlSpInfoClass(c.dm); }});
    actions.page(QStringLiteral("mmCustomClass"), {QStringLiteral("TfrmZlCustomClass"), QStringLiteral("mmCustomClass"), [](ShellContext &c) { return new TfrmZlCustomClass(c.dm); }});
    actions.page(QStringLiteral("mmEmpClass"), {QStringLiteral("TfrmZlEmployeeClass"), QStringLiteral("mmEmpClass"), [](ShellContext &c) { return new TfrmZlEmployeeClass(c.dm); }});
    actions.dialog(QStringLiteral("mmColor"), [](ShellContext &c) { TfrmGroup d(c.dm); d.ShowME(1); });
    actions.dialog(QStringLiteral("mmPinPai"), [](ShellContext &c) { TfrmGroup d(c.dm); d.ShowME(2); });
    actions.dialog(QStringLiteral("mmkg"), [](ShellContext &c) { TfrmGroup d(c.dm); d.ShowME(3); });
    actions.dialog(QStringLiteral("mmInOutType"), [](ShellContext &c) { TfrmGroup d(c.dm); d.ShowME(4); });
    actions.dialog(QStringLiteral("mmMoneyType"), [](ShellContext &c) { TfrmGroup d(c.dm); d.ShowME(5); });
    actions.dialog(QStringLiteral("mmDW"), [](ShellContext &c) { TfrmGroup d(c.dm); d.ShowME(6); });
    actions.page(QStringLiteral("mmCkInfo"), {QStringLiteral("TfrmZlCKInfo"), QStringLiteral("mmCkInfo"), [](ShellContext &c) { return new TfrmZlCKInfo(c.dm); }});
    actions.page(QStringLiteral("mmBank"), {QStringLiteral("TfrmZlBank"), QStringLiteral("mmBank"), [](ShellContext &c) { return new TfrmZlBank(c.dm); }});
    // The report pages (stock, movements) and the stock warning at start.
    QueryPages::registerAll(actions);
    AdminActions::registerAll(actions);
    actions.page(QStringLiteral("mmRKDJ"), {QStringLiteral("TfrmSPRK"), QStringLiteral("mmRKDJ"), [](ShellContext &c) { return new TfrmSPRK(c.dm); }});
    actions.page(QStringLiteral("mmCKDJ"), {QStringLiteral("TfrmSPCK"), QStringLiteral("mmCKDJ"), [](ShellContext &c) { return new TfrmSPCK(c.dm); }});
    actions.page(QStringLiteral("mmKCPD"), {QStringLiteral("TfrmKCPD"), QStringLiteral("mmKCPD"), [](ShellContext &c) { return new TfrmKCPD(c.dm); }});
    actions.page(QStringLiteral("mmCKDB"), {QStringLiteral("TfrmCKDB"), QStringLiteral("mmCKDB"), [](ShellContext &c) { return new TfrmCKDB(c.dm); }});
    MoneyPages::registerAll(actions); // income, expense, advances, opening balances
    actions.page(QStringLiteral("mmFeeClass"), {QStringLiteral("TfrmZlFeeClass"), QStringLiteral("mmFeeClass"), [](ShellContext &c) { return new TfrmZlFeeClass(c.dm); }});
}
