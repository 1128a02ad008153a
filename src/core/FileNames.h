#pragma once

#include "core/Status.h"

#include <QString>

// Account-set and template names become file names under a folder of the
// program (data/<name>.db, Reports/<name>.fr3). A name is a name, never a
// path: every place that turns one into a path checks it here first.
namespace FileNames {

// Success when `name` (trimmed) can stand as one file name in any folder of
// the program on every system it runs on; else the reason, naming `what`
// ("账套名称", "报表名称").
Status checkName(const QString &name, const QString &what);
inline bool isValidName(const QString &name) { return checkName(name, QString()).ok(); }

// Longest name accepted, in characters (the file name gets a suffix).
constexpr int MaxNameLength = 100;

} // namespace FileNames
