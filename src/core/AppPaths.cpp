/*
 * Decides the program's home folder by a fixed precedence and finds the folder of shipped report
 * files. Both functions return paths rather than creating anything. resolve always ends its result
 * in "/", which the AppState path helpers rely on when they append folder names.
 */
#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

QString withSlash(const QString &path)
{
    const QString p = path.trimmed();
    return p.endsWith(u'/') ? p : p + u'/';
}

QString resolve(const QString &homeArgument, const QString &programDir)
{
    // Arguments and environment values are trimmed and made absolute, so a relative --home is
    // taken from the current directory.
    if (!homeArgument.trimmed().isEmpty())
        return withSlash(QDir(homeArgument.trimmed()).absolutePath());
    const QString env = qEnvironmentVariable("QINGHE_HOME").trimmed();
    if (!env.isEmpty())
        return withSlash(QDir(env).absolutePath());
    // The program folder is used only when it is writable; otherwise the XDG data folder, or
    // ~/.local/share when that is unset, gets a qinghe subfolder.
    if (!programDir.isEmpty() && QFileInfo(programDir).isWritable())
        return withSlash(programDir);
    QString base = qEnvironmentVariable("XDG_DATA_HOME").trimmed();
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return withSlash(base + QStringLiteral("/qinghe"));
}

QString shippedResourcesDir(const QString &programDir)
{
    // The first candidate that holds a Reports folder wins: beside the program, then the install's
    // share folder, then the path the build defines as QINGHE_SOURCE_RESOURCES. With none found,
    // the result is an empty string.
    const QStringList candidates = {
        programDir + QStringLiteral("/resources"),
        programDir + QStringLiteral("/../share/qinghe"),
        QStringLiteral(QINGHE_SOURCE_RESOURCES),
    };
    for (const QString &c : candidates)
        if (QFileInfo(c + QStringLiteral("/Reports")).isDir())
            return QDir(c).absolutePath();
    return {};
}

} // namespace AppPaths
