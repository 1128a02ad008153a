#pragma once

#include "core/Status.h"
#include "data/Tdm.h"

// The headless part of start-up: where the program's folder is, the first
// run, the edition codes, and the data module's creation. The program and
// qinghe-cli both go through it; the program shows its errors in the
// message dialog, the tool prints them.
struct StartOptions
{
    QString home;          // --home
    QString programDir;    // folder of the running program
    QString accountSet;    // --set; empty: from the chooser or "默认账套"
    QString pgConnInfo;    // --pg: a PostgreSQL account set
};

namespace StartUp {

// Fixes AppPath and creates the first-run files (SysSet.ini included).
Status prepareHome(Tdm &dm, const StartOptions &options);
// The network edition's server as [Servercfg] names it (no database yet);
// with LinkFlag 2 its address is looked up first.
Result<ConnectionConfig> serverConnection(const QString &settingsFile);
// True when start-up shows the account-set chooser: several sets, or the
// network edition (the codes of SysSet.ini), and no set named on the
// command line.
bool showsChooser(int multiDB, int dbType, const StartOptions &options);

// Opens the account set named in dm.appState() (or options.pgConnInfo) and
// loads the settings and company details.
Status openAccountSet(Tdm &dm, const StartOptions &options);

} // namespace StartUp
