/*
 * Binds 系统管理 menu entry names to handlers on ShellActions. Each handler receives the ShellContext
 * and either opens a modal form or calls into AccountSetFileActions or EditionActions.
 */
#include "ui/admin/AdminActions.h"

#include "data/Tdm.h"
#include "domain/admin/SqlConsole.h"
#include "domain/admin/SystemInit.h"
#include "ui/admin/AccountSetFileActions.h"
#include "ui/admin/EditionActions.h"
#include "ui/admin/TfrmNetConfig.h"
#include "ui/admin/TfrmInitSys.h"
#include "ui/admin/TfrmSQL.h"
#include "ui/admin/TfrmSysSet.h"
#include "ui/common/MsgDialog.h"
#include "ui/shell/ShellActions.h"
#include "ui/shell/TfrmMain.h"

namespace AdminActions {

void registerAll(ShellActions &actions)
{
    // Forms are built on the stack with the main window as parent, so each lives only for the
    // length of its exec().
    actions.dialog(QStringLiteral("mmSysSet"), [](ShellContext &c) { TfrmSysSet d(c.dm, &c.main); d.exec(); });
    actions.dialog(QStringLiteral("mmSQL"), [](ShellContext &c) {
        // The service refuses anyone else too; here he never sees the tool.
        if (c.dm.appState().OperatorCode.trimmed() != QLatin1String("admin")) {
            ShowWarning(SqlConsole::AdminOnly);
            return;
        }
        TfrmSQL d(c.dm, &c.main);
        d.exec();
    });
    actions.dialog(QStringLiteral("mmClean"), [](ShellContext &c) {
        // The service refuses anyone else too; here he never sees the list.
        if (c.dm.appState().OperatorCode.trimmed() != QLatin1String("admin")) {
            ShowWarning(SystemInit::AdminOnly);
            return;
        }
        TfrmInitSys d(c.dm, &c.main);
        d.exec();
    });
    // Reached through 服务器连接设置 in the network edition.
    actions.dialog(QStringLiteral("TfrmNetConfig"), [](ShellContext &c) {
        // The form receives only the settings file path from appState, not dm.
        TfrmNetConfig d(c.dm.appState().settingsFile(), &c.main);
        d.exec();
    });
    // These two go straight to the edition functions, which take the ShellContext themselves.
    actions.dialog(QStringLiteral("N3"), EditionActions::toNetwork);
    actions.dialog(QStringLiteral("N4"), EditionActions::toStandAlone);
    // The bool from backup is dropped here because backup has already shown the operator the
    // outcome.
    actions.dialog(QStringLiteral("mmBackup"), [](ShellContext &c) { AccountSetFileActions::backup(c.dm, &c.main); });
    actions.dialog(QStringLiteral("mmRest"), [](ShellContext &c) { AccountSetFileActions::restore(c.dm, &c.main); });
    actions.dialog(QStringLiteral("mmReBuildData"), [](ShellContext &c) { AccountSetFileActions::compact(c.dm, &c.main); });
}

} // namespace AdminActions
