#pragma once

#include <QString>

// Where the program's folder (AppPath) is: the folder holding SysSet.ini,
// data/, GridDB/, Reports/, Excel/ and Backup/.
namespace AppPaths {

// --home DIR, else $QINGHE_HOME, else the program's own folder when it is
// writable, else $XDG_DATA_HOME/qinghe. The result ends in "/".
QString resolve(const QString &homeArgument, const QString &programDir);

// Adds a trailing "/" unless there is one already.
QString withSlash(const QString &path);

// Folder of the shipped Reports/ and Excel/ files to copy on a first run:
// beside the program, in the install's share folder, or in the source tree.
QString shippedResourcesDir(const QString &programDir);

} // namespace AppPaths
