/*
 * Runs start-up without a window. prepareHome fixes the home folder and first-run files.
 * openAccountSet then chooses between a PostgreSQL set from --pg, a network-edition database on
 * the server named in SysSet.ini, or a SQLite file in the home folder. On success in each of these
 * cases it connects through Tdm and then loads settings and company details with InitVar.
 */
#include "data/StartUp.h"

#include "core/AppPaths.h"
#include "core/SettingsFile.h"
#include "data/AccountSetFiles.h"
#include "data/AddressLookup.h"

namespace StartUp {

Status prepareHome(Tdm &dm, const StartOptions &options)
{
    AppState &state = dm.appState();
    state.AppPath = AppPaths::resolve(options.home, options.programDir);
    // A blank --set leaves AccountSetName as it was; a named one is checked before being stored
    // trimmed.
    if (!options.accountSet.trimmed().isEmpty()) {
        if (Status s = AccountSetFiles::checkSetName(options.accountSet); !s)
            return s;
        state.AccountSetName = options.accountSet.trimmed();
    }
    if (Status s = AccountSetFiles::ensureHome(state.AppPath, AppPaths::shippedResourcesDir(options.programDir)); !s)
        return s;
    SettingsFile(state.settingsFile()).createIfMissing(state.AppPath);
    return Status::success();
}

Result<ConnectionConfig> serverConnection(const QString &settingsFile)
{
    const ServerConfig server = SettingsFile(settingsFile).loadServerConfig();
    ConnectionConfig config;
    config.engine = Dialect::Engine::PostgreSQL;
    config.host = server.ServerIP;
    // With LinkFlag 2 the looked-up address replaces ServerIP. A failed lookup returns its status
    // at once, and no connection is tried.
    if (server.LinkFlag == 2) {
        const Result<QString> address = AddressLookup::lookUp(server.WEBURL, server.WanUser, server.WanPsw);
        if (!address)
            return address.status();
        config.host = *address;
    }
    // A port that is not a number gives 0, which means the default port.
    config.port = server.ServerPort.toInt();
    config.user = server.LoginNetName;
    config.password = server.PWD;
    return config;
}

bool showsChooser(int multiDB, int dbType, const StartOptions &options)
{
    // A set named by --set or --pg always skips the chooser, whatever the edition codes say.
    if (!options.accountSet.trimmed().isEmpty() || !options.pgConnInfo.isEmpty())
        return false;
    return multiDB == CodeOn || dbType == CodeOn;
}

Status openAccountSet(Tdm &dm, const StartOptions &options)
{
    AppState &state = dm.appState();
    ConnectionConfig config;
    SettingsFile file(state.settingsFile());
    int multiDB = CodeOff, dbType = CodeOff;
    file.readEditionCodes(&multiDB, &dbType);
    if (!options.pgConnInfo.isEmpty()) {
        config = ConnectionConfig::fromConnInfo(options.pgConnInfo);
        // --pg wins over the edition code, and its database name becomes the set's name.
        state.AccountSetName = config.database;
    } else if (dbType == CodeOn) {
        // Network edition: the account set is a database of that name on the
        // server of [Servercfg]. The address lookup and the connection can
        // take seconds: the notice says what is going on meanwhile.
        dm.showProgress(QStringLiteral("正在连接服务器，请稍候……"));
        const Result<ConnectionConfig> server = serverConnection(state.settingsFile());
        if (!server) {
            // The notice is hidden on both exits of this branch, before any error returns.
            dm.hideProgress();
            return Status::failure(QStringLiteral("连接到指定账套失败，请正确配置服务器信息。\n") + server.status().error());
        }
        config = *server;
        // The set's name is the database name. This branch returns on its own, so the file-name
        // check below never applies to it.
        config.database = state.AccountSetName.trimmed();
        const Status connected = dm.ConnToAccount(config);
        dm.hideProgress();
        if (!connected)
            return connected;
        return dm.InitVar();
    } else {
        if (Status s = AccountSetFiles::checkSetName(state.AccountSetName); !s)
            return s;
        config = ConnectionConfig::sqliteFile(AccountSetFiles::accountSetPath(state.AppPath, state.AccountSetName));
    }
    if (Status s = dm.ConnToAccount(config); !s)
        return s;
    return dm.InitVar();
}

} // namespace StartUp
