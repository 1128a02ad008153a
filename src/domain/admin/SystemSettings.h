#pragma once

#include "core/Settings.h"
#include "core/Status.h"

#include <QString>

class Tdm;

// What the settings dialog ("系统设置") reads and saves, one tab at a time:
// the company details of ZlCompany, the decimals of [FloatSet] and the
// options of [SysSet]. Saving updates the file (or table) and the program's
// records together, so that a change takes effect without a restart.
namespace SystemSettings {

struct Company
{
    QString name, addr, man, phone, fax, email, postCode, url, note;
};

Result<Company> loadCompany(Tdm &dm);
// An empty name is refused: it heads every printed report.
Status saveCompany(Tdm &dm, const Company &company);
inline const QString CompanyNameMissing = QStringLiteral("企业名称不能为空，这里将作为所有报表的标题信息打印。");

// Decimals of prices, quantities and amounts (0 to 4 each).
struct Decimals
{
    int price = 2, count = 0, money = 2;
};
Decimals loadDecimals(const Tdm &dm);
Status saveDecimals(Tdm &dm, const Decimals &decimals);
// "0." followed by `decimals` zeros; the number of zeros of such a format.
QString formatOf(int decimals);
int decimalsOf(const QString &format);

// The options of the third tab, as the settings record holds them, plus
// "显示系统提醒信息" (written inverted as SysTip; the record keeps its value
// until the next start, as the reminders were counted at this one).
struct Options
{
    Settings values;
    bool showReminders = true;
};
Options loadOptions(const Tdm &dm);
Status saveOptions(Tdm &dm, const Options &options);

inline const QString Saved = QStringLiteral("参数已更改成功！");

} // namespace SystemSettings
