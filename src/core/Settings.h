#pragma once

#include "core/DisplayFormat.h"

#include <QString>

// Edition codes used as they stand in the settings file and in memory.
enum EditionCode : int { CodeOff = 326, CodeOn = 929 };

// The workstation's options from SysSet.ini, one field per key, named as the
// key. Defaults are those a reader uses when a key is missing or unreadable.
struct Settings
{
    // [SysSet]
    int MultiDB = CodeOff;
    int DBType = CodeOff;
    int ShowZero = 0;
    int SpState = 0;
    int SavedPopPrint = 0;
    int SaveAndSh = 0;
    QString DefaultCK;
    QString DefaultEmp;
    int ShowBlue = 0;
    int ShowGreen = 0;
    int FontSize = 8;
    int ifCusPrice = 0;
    int OutIfTip = 0;
    int IfZeroStock = 0;
    int NoOutStock = 0;
    int StartWarning = 0;
    int SameRec = 0;
    int IfLogin = 0;
    int AutoBackup = 0;
    QString AutoDir;
    int FirstRun = 0;
    int AutoSpCode = 1;
    int AutoEmpCode = 1;
    int AutoCusCode = 1;
    int IfCosPrice = 0;
    int OutCosPrice = 1;
    int SysTip = 0;
    QString LastLoginUser = QStringLiteral("admin");
    QString IME;
    QString Printer = QStringLiteral("请选择打印机");
    // [FloatSet]
    QString PriceSet = QStringLiteral("0.00");
    QString CountSet = QStringLiteral("0.00");
    QString MoneySet = QStringLiteral("0.00");

    DisplayFormat priceFormat() const { return DisplayFormat::parse(PriceSet).value_or(DisplayFormat(2)); }
    DisplayFormat countFormat() const { return DisplayFormat::parse(CountSet).value_or(DisplayFormat(2)); }
    DisplayFormat moneyFormat() const { return DisplayFormat::parse(MoneySet).value_or(DisplayFormat(2)); }

    bool isNetworkEdition() const { return DBType == CodeOn; }
};

// [Servercfg]: how the network edition reaches its database server.
struct ServerConfig
{
    int LinkFlag = 1;
    QString ServerIP;
    QString ServerPort;  // empty: the engine's own default port
    QString LoginNetName = QStringLiteral("sa");
    QString PWD;         // opened password; sealed on disk (SecretBox)
    QString WanUser;
    QString WanPsw;      // the address-lookup account's password, sealed on disk
    QString WEBURL;
};
