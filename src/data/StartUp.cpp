#include "data/StartUp.h"

#include "core/AppPaths.h"
#include "core/SettingsFile.h"
#include "data/AccountSetFiles.h"

namespace StartUp {

Status prepareHome(Tdm &dm, const StartOptions &options)
{
    AppState &state = dm.appState();
    state.AppPath = AppPaths::resolve(options.home, options.programDir);
    if (!options.accountSet.trimmed().isEmpty())
        state.AccountSetName = options.accountSet.trimmed();
    if (Status s = AccountSetFiles::ensureHome(state.AppPath, AppPaths::shippedResourcesDir(options.programDir)); !s)
        return s;
    SettingsFile(state.settingsFile()).createIfMissing(state.AppPath);
    return Status::success();
}

Status openAccountSet(Tdm &dm, const StartOptions &options)
{
    AppState &state = dm.appState();
    ConnectionConfig config;
    if (!options.pgConnInfo.isEmpty()) {
        config = ConnectionConfig::fromConnInfo(options.pgConnInfo);
        state.AccountSetName = config.database;
    } else {
        config = ConnectionConfig::sqliteFile(AccountSetFiles::accountSetPath(state.AppPath, state.AccountSetName));
    }
    if (Status s = dm.ConnToAccount(config); !s)
        return s;
    return dm.InitVar();
}

} // namespace StartUp
