/*
 * Maps the settings file onto Settings and ServerConfig through IniFile. firstRunEntries and
 * createIfMissing write a full default file once; load reads [SysSet] and [FloatSet], replacing
 * each value that is missing or out of bounds with its default; the server pair reads and writes
 * [Servercfg], passing both passwords through SecretBox with the key file beside the settings
 * file. Every lookup reopens the file, so load reads it once per key.
 */
#include "core/SettingsFile.h"

#include "core/SecretBox.h"

namespace {
const QString SysSet = QStringLiteral("SysSet");
const QString FloatSet = QStringLiteral("FloatSet");
const QString Servercfg = QStringLiteral("Servercfg");
} // namespace

void SettingsFile::readEditionCodes(int *multiDB, int *dbType) const
{
    *multiDB = CodeOff;
    *dbType = CodeOff;
    if (!m_ini.sectionExists(SysSet))
        return;
    *multiDB = m_ini.readInteger(SysSet, QStringLiteral("MultiDB"), CodeOff);
    *dbType = m_ini.readInteger(SysSet, QStringLiteral("DBType"), CodeOff);
}

QList<IniFile::Entry> SettingsFile::firstRunEntries(const QString &appPath)
{
    QList<IniFile::Entry> e;
    auto add = [&e](const QString &section, const char *key, const QString &value) {
        e.append({section, QString::fromLatin1(key), value});
    };
    add(FloatSet, "PriceSet", QStringLiteral("0.00"));
    // CountSet starts at "0.", whole numbers, while Settings falls back to "0.00" when the key
    // cannot be read.
    add(FloatSet, "CountSet", QStringLiteral("0."));
    add(FloatSet, "MoneySet", QStringLiteral("0.00"));
    // On a new file setInLines puts each key after the section's last key, so the file lists them
    // in this order.
    const std::pair<const char *, QString> sysSet[] = {
        {"ShowZero", "0"}, {"SpState", "0"}, {"UpdataCnt", "0"}, {"SavedPopPrint", "0"},
        {"SaveAndSh", "0"}, {"DefaultCK", starterWarehouse()}, {"DefaultEmp", ""}, {"ShowBlue", "0"},
        {"ShowGreen", "0"}, {"FontSize", "8"}, {"ifCusPrice", "0"}, {"SelectPrice", "1"},
        {"MultiDB", "326"}, {"OutIfTip", "0"}, {"IfZeroStock", "0"}, {"NoOutStock", "0"},
        {"StartWarning", "0"}, {"SameRec", "0"}, {"IfLogin", "0"}, {"AutoBackup", "0"},
        {"AutoDir", appPath + QStringLiteral("Backup")}, {"FirstRun", "0"}, {"DBType", "326"},
        {"AutoSpCode", "1"}, {"AutoEmpCode", "1"}, {"AutoCusCode", "1"}, {"IfCosPrice", "0"},
        {"OutCosPrice", "1"}, {"SysTip", "0"}, {"LastLoginUser", "admin"}};
    for (const auto &[key, value] : sysSet)
        add(SysSet, key, value);
    add(Servercfg, "LinkFlag", QStringLiteral("1"));
    add(Servercfg, "ServerIP", QStringLiteral("127.0.0.1"));
    add(Servercfg, "LoginNetName", QStringLiteral("sa"));
    add(Servercfg, "PWD", QString());
    return e;
}

bool SettingsFile::createIfMissing(const QString &appPath)
{
    // False both when the file is already there and when writing it fails.
    if (m_ini.exists())
        return false;
    return m_ini.writeEntries(firstRunEntries(appPath));
}

Settings SettingsFile::load(const QString &appPath) const
{
    Settings s;
    // Each helper takes its fallback both for a missing key and for a value that is not a whole
    // number.
    auto i = [this](const char *key, int fallback) {
        return m_ini.readInteger(SysSet, QString::fromLatin1(key), fallback);
    };
    auto flag = [&i](const char *key, int fallback) {
        const int v = i(key, fallback);
        // Only 0 and 1 are accepted; "2" or text gives the fallback.
        return (v == 0 || v == 1) ? v : fallback;
    };
    auto str = [this](const char *key, const QString &fallback) {
        return m_ini.readString(SysSet, QString::fromLatin1(key), fallback);
    };
    auto code = [&i](const char *key) {
        const int v = i(key, CodeOff);
        // Any value other than the two edition codes reads as CodeOff.
        return (v == CodeOff || v == CodeOn) ? v : int(CodeOff);
    };
    s.MultiDB = code("MultiDB");
    s.DBType = code("DBType");
    s.ShowZero = flag("ShowZero", 0);
    s.SpState = flag("SpState", 0);
    s.SavedPopPrint = flag("SavedPopPrint", 0);
    s.SaveAndSh = flag("SaveAndSh", 0);
    s.DefaultCK = str("DefaultCK", {}).trimmed();
    s.DefaultEmp = str("DefaultEmp", {}).trimmed();
    s.ShowBlue = flag("ShowBlue", 0);
    s.ShowGreen = flag("ShowGreen", 0);
    s.FontSize = i("FontSize", 8);
    // Sizes outside 8 to 22 fall back to 8, e.g. 30 becomes 8.
    if (s.FontSize < 8 || s.FontSize > 22)
        s.FontSize = 8;
    s.ifCusPrice = flag("ifCusPrice", 0);
    s.OutIfTip = flag("OutIfTip", 0);
    s.IfZeroStock = flag("IfZeroStock", 0);
    s.NoOutStock = flag("NoOutStock", 0);
    s.StartWarning = flag("StartWarning", 0);
    s.SameRec = flag("SameRec", 0);
    s.IfLogin = flag("IfLogin", 0);
    s.AutoBackup = flag("AutoBackup", 0);
    s.AutoDir = str("AutoDir", appPath + QStringLiteral("Backup"));
    // A present but blank AutoDir gets the default too, which the fallback above covers only for a
    // missing key.
    if (s.AutoDir.trimmed().isEmpty())
        s.AutoDir = appPath + QStringLiteral("Backup");
    s.FirstRun = flag("FirstRun", 0);
    s.AutoSpCode = flag("AutoSpCode", 1);
    s.AutoEmpCode = flag("AutoEmpCode", 1);
    s.AutoCusCode = flag("AutoCusCode", 1);
    s.IfCosPrice = flag("IfCosPrice", 0);
    s.OutCosPrice = flag("OutCosPrice", 1);
    s.SysTip = flag("SysTip", 0);
    s.LastLoginUser = str("LastLoginUser", QStringLiteral("admin"));
    s.IME = str("IME", {});
    s.Printer = str("Printer", QStringLiteral("请选择打印机"));

    auto format = [this](const char *key) {
        const QString v = m_ini.readString(FloatSet, QString::fromLatin1(key), QStringLiteral("0.00"));
        // A valid pattern is kept trimmed; an invalid one such as "0.00000" becomes "0.00".
        return DisplayFormat::parse(v) ? v.trimmed() : QStringLiteral("0.00");
    };
    s.PriceSet = format("PriceSet");
    s.CountSet = format("CountSet");
    s.MoneySet = format("MoneySet");
    return s;
}

ServerConfig SettingsFile::loadServerConfig() const
{
    ServerConfig c;
    c.LinkFlag = m_ini.readInteger(Servercfg, QStringLiteral("LinkFlag"), 1);
    c.ServerIP = m_ini.readString(Servercfg, QStringLiteral("ServerIP")).trimmed();
    c.ServerPort = m_ini.readString(Servercfg, QStringLiteral("ServerPort")).trimmed();
    c.LoginNetName = m_ini.readString(Servercfg, QStringLiteral("LoginNetName"), QStringLiteral("sa")).trimmed();
    const SecretBox box(SecretBox::keyFileFor(m_ini.path()));
    // A password that cannot be opened, for instance with the key file gone, loads as empty.
    c.PWD = box.open(m_ini.readString(Servercfg, QStringLiteral("PWD")));
    c.WanUser = m_ini.readString(Servercfg, QStringLiteral("WanUser")).trimmed();
    c.WanPsw = box.open(m_ini.readString(Servercfg, QStringLiteral("WanPsw")));
    c.WEBURL = m_ini.readString(Servercfg, QStringLiteral("WEBURL")).trimmed();
    return c;
}

bool SettingsFile::saveServerConfig(const ServerConfig &c, QString *error)
{
    const SecretBox box(SecretBox::keyFileFor(m_ini.path()));
    QString pwd, wanPsw;
    // Sealing comes before writing, so when it fails the file is left as it was; an empty password
    // is stored as an empty value.
    if (!box.seal(c.PWD.trimmed(), &pwd, error))
        return false;
    // WanPsw is sealed only for LinkFlag 2; otherwise wanPsw stays empty and the entry below
    // clears it.
    if (c.LinkFlag == 2 && !box.seal(c.WanPsw.trimmed(), &wanPsw, error))
        return false;
    QList<IniFile::Entry> e{{Servercfg, QStringLiteral("LinkFlag"), QString::number(c.LinkFlag)},
                            {Servercfg, QStringLiteral("ServerPort"), c.ServerPort.trimmed()},
                            {Servercfg, QStringLiteral("LoginNetName"), c.LoginNetName.trimmed()},
                            {Servercfg, QStringLiteral("PWD"), pwd},
                            // A password of a way no longer used has no reason to stay on disk.
                            {Servercfg, QStringLiteral("WanPsw"), wanPsw}};
    // Mode 2 writes WanUser and leaves ServerIP on disk as it was; every other mode writes
    // ServerIP and leaves WanUser.
    if (c.LinkFlag == 2)
        e.append({Servercfg, QStringLiteral("WanUser"), c.WanUser.trimmed()});
    else
        e.append({Servercfg, QStringLiteral("ServerIP"), c.ServerIP.trimmed()});
    // All entries go out in one rewrite; seal may already have created the key file even when this
    // write fails.
    if (!m_ini.writeEntries(e)) {
        *error = QStringLiteral("无法写入配置文件：%1").arg(m_ini.path());
        return false;
    }
    return true;
}
