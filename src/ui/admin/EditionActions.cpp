/*
 * Moves the open account set between the stand-alone SQLite file and the network server, then
 * records the new edition in the settings file. toNetwork and toStandAlone both refuse when the
 * workstation is already on the target edition or when EditionMove::checkOperator fails. They then
 * confirm with the operator and run the copy through runMove. DBType, and MultiDB where nonzero,
 * are written only after the copy is proven equal; the running session is not switched, and the
 * operator is told to restart.
 */
#include "ui/admin/EditionActions.h"

#include "core/SettingsFile.h"
#include "data/AccountSetFiles.h"
#include "data/StartUp.h"
#include "data/Tdm.h"
#include "domain/admin/AccountSetList.h"
#include "domain/admin/EditionMove.h"
#include "ui/admin/TfrmNetConfig.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/TfrmProcess.h"
#include "ui/shell/ShellActions.h"
#include "ui/shell/TfrmMain.h"

namespace EditionActions {

namespace {

// Runs the move with the wait window counting the tables; tells what came
// of it. True when the copy is proven equal.
bool runMove(const std::function<Result<EditionMove::Outcome>(const AccountSetTransfer::Progress &)> &move)
{
    TfrmProcess wait(QStringLiteral("正在转换账套数据...请稍后！"));
    wait.showNow();
    // The bar shows done + 1 of total, so a callback with done 0 and total 20 reads 1/20.
    const Result<EditionMove::Outcome> moved = move([&wait](const QString &table, int done, int total) {
        wait.setText(QStringLiteral("正在复制数据表 %1 ...").arg(table));
        wait.setProgress(done + 1, total);
    });
    wait.close();
    if (!moved) {
        ShowError(moved.status().error());
        return false;
    }
    // The move ran, but its Outcome holds differences or findings. false keeps the caller from
    // writing the settings, so the edition stays as it was.
    if (!moved->ok()) {
        QStringList lines = moved->differences + moved->findings;
        // No more than 12 lines are listed, then an ellipsis line: 30 mismatches show the first 12
        // followed by "……".
        if (lines.size() > 12)
            lines = lines.mid(0, 12) << QStringLiteral("……");
        ShowError(QStringLiteral("账套已复制，但核对时发现不一致，未切换版本：\n") + lines.join(u'\n'));
        return false;
    }
    return true;
}

void writeCodes(Tdm &dm, int dbType, int multiDB)
{
    SettingsFile file(dm.appState().settingsFile());
    file.ini().writeInteger(QStringLiteral("SysSet"), QStringLiteral("DBType"), dbType);
    // MultiDB is written only when nonzero; 0 leaves whatever MultiDB value the file already
    // holds.
    if (multiDB)
        file.ini().writeInteger(QStringLiteral("SysSet"), QStringLiteral("MultiDB"), multiDB);
}

} // namespace

void toNetwork(ShellContext &c)
{
    if (c.dm.settings().isNetworkEdition()) {
        ShowWarning(QStringLiteral("当前已经是网络版。"));
        return;
    }
    if (Status s = EditionMove::checkOperator(c.dm); !s) {
        ShowWarning(s.error());
        return;
    }
    if (!AskYesNo(QStringLiteral("提示：升级到网络版之前请您确认是否已经联系了青禾软件并获得了网络版服务器端管理程序,是否现在就升级？")))
        return;
    // The server the set goes to: as the settings name it, confirmed here.
    const QString settingsFile = c.dm.appState().settingsFile();
    {
        // This block closes the config form before the server settings are read back from the file
        // it saved.
        TfrmNetConfig server(settingsFile, &c.main);
        server.setRestartNotice(false);
        if (server.exec() != QDialog::Accepted)
            return;
    }
    // The server is read from the settings file, so it carries what the form just stored there.
    const Result<ConnectionConfig> server = StartUp::serverConnection(settingsFile);
    if (!server) {
        ShowError(server.status().error());
        return;
    }
    ConnectionConfig target = *server;
    // The server database is given the account set's name.
    target.database = c.dm.appState().AccountSetName;
    if (!runMove([&](const AccountSetTransfer::Progress &p) { return EditionMove::toPostgres(c.dm, target, p); }))
        return;
    // Every workstation of the network edition chooses its set at start.
    writeCodes(c.dm, CodeOn, 0);
    ShowInfo(QStringLiteral("已成功升级到网络版，请重新启动软件。"));
}

void toStandAlone(ShellContext &c)
{
    if (!c.dm.settings().isNetworkEdition()) {
        ShowWarning(QStringLiteral("当前已经是单机版。"));
        return;
    }
    if (Status s = EditionMove::checkOperator(c.dm); !s) {
        ShowWarning(s.error());
        return;
    }
    if (!AskYesNo(QStringLiteral("提示：转换到单机版后数据不会自动同步，需重新录入，是否现在就转换？")))
        return;
    const QString name = c.dm.appState().AccountSetName;
    const QString path = AccountSetFiles::accountSetPath(c.dm.appState().AppPath, name);
    // An empty path means the name could not be turned into a file path; checkSetName supplies the
    // message.
    if (path.isEmpty()) {
        ShowError(AccountSetFiles::checkSetName(name).error());
        return;
    }
    if (!runMove([&](const AccountSetTransfer::Progress &p) { return EditionMove::toSqliteFile(c.dm, path, p); }))
        return;
    // The copy joins this workstation's list; the chooser shows it at start.
    if (Status s = AccountSetList::standAlone(c.dm.appState().AppPath).addExisting(name, QStringLiteral("由网络版转换")); !s) {
        // The SQLite file has already been written at this point, but the settings are not
        // changed.
        ShowError(s.error());
        return;
    }
    // MultiDB becomes CodeOn only for a set other than the default; for the default name, 0 skips
    // that key.
    writeCodes(c.dm, CodeOff, name == AccountSetFiles::DefaultSetName ? 0 : int(CodeOn));
    ShowInfo(QStringLiteral("已成功转换为单机版，请重新启动软件。"));
}

} // namespace EditionActions
