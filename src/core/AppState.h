#pragma once

#include <QString>

// The program-wide record of the run: paths, account set, signed-in operator
// and the company details printed as report titles.
struct AppState
{
    QString AppPath;          // always ends in "/"
    QString HelpFile;
    QString AccountSetName = QStringLiteral("默认账套");
    QString OperatorCode;
    QString OperatorName;
    // No typed password is kept: the screen lock checks against the stored hash.
    QString CompanyName, CompanyAddr, CompanyPhone, CompanyFax, CompanyMan, CompanyEmail;
    QString ServerIP;
    int LinkFlag = 1;
    QString ServerDataPath;

    QString dataDir() const { return AppPath + QStringLiteral("data/"); }
    QString gridDir() const { return AppPath + QStringLiteral("GridDB/"); }
    QString reportsDir() const { return AppPath + QStringLiteral("Reports/"); }
    QString excelDir() const { return AppPath + QStringLiteral("Excel/"); }
    QString settingsFile() const { return AppPath + QStringLiteral("SysSet.ini"); }
};
