#include "ui/admin/AdminActions.h"

#include "data/Tdm.h"
#include "domain/admin/SqlConsole.h"
#include "ui/admin/AccountSetFileActions.h"
#include "ui/admin/TfrmSQL.h"
#include "ui/admin/TfrmSysSet.h"
#include "ui/common/MsgDialog.h"
#include "ui/shell/ShellActions.h"
#include "ui/shell/TfrmMain.h"

namespace AdminActions {

void registerAll(ShellActions &actions)
{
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
    actions.dialog(QStringLiteral("mmBackup"), [](ShellContext &c) { AccountSetFileActions::backup(c.dm, &c.main); });
    actions.dialog(QStringLiteral("mmRest"), [](ShellContext &c) { AccountSetFileActions::restore(c.dm, &c.main); });
    actions.dialog(QStringLiteral("mmReBuildData"), [](ShellContext &c) { AccountSetFileActions::compact(c.dm, &c.main); });
}

} // namespace AdminActions
