#pragma once

#include "core/IniFile.h"
#include "core/Settings.h"

// SysSet.ini: created with the first-run values, read into Settings with the
// readers' defaults, written key by key by whoever changes an option.
class SettingsFile
{
public:
    explicit SettingsFile(const QString &path) : m_ini(path) {}

    IniFile &ini() { return m_ini; }

    // Step 4 of start-up: MultiDB and DBType, read only when [SysSet] exists.
    void readEditionCodes(int *multiDB, int *dbType) const;

    // Writes the first-run file when there is none; true when it was created.
    bool createIfMissing(const QString &appPath);
    // The exact text a first run writes (also what the tests compare against).
    static QList<IniFile::Entry> firstRunEntries(const QString &appPath);
    // The warehouse every new account set starts with, the first run's
    // DefaultCK.
    static QString starterWarehouse() { return QStringLiteral("主仓库"); }

    Settings load(const QString &appPath) const;
    ServerConfig loadServerConfig() const;
    // Writes [Servercfg] for the chosen way (LinkFlag 1 local network, 2 the
    // address lookup, 3 the hosted server). Passwords are sealed with the
    // key beside this file; the lookup password is cleared when the lookup
    // is not the chosen way.
    bool saveServerConfig(const ServerConfig &config, QString *error);
    // PostgreSQL's own port, shown when the file names none.
    static QString defaultServerPort() { return QStringLiteral("5432"); }

private:
    IniFile m_ini;
};
