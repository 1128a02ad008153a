/*
 * Reads and saves the three tabs of the settings dialog: the company row of ZlCompany, the decimal
 * formats of [FloatSet] and the flags of [SysSet]. Each save first writes the table or the
 * settings file. Only once that write has succeeded are the values copied into the program's
 * records (AppState, Settings). A failed save therefore leaves the running program unchanged.
 */
#include "domain/admin/SystemSettings.h"

#include "core/SettingsFile.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"

namespace SystemSettings {

namespace {

IniFile::Entry entry(const char *section, const char *key, const QString &value)
{
    return {QString::fromLatin1(section), QString::fromLatin1(key), value};
}

IniFile::Entry flag(const char *key, int value)
{
    // Any non-zero value is written as 1, so flag("ShowZero", 5) stores "1".
    return entry("SysSet", key, QString::number(value ? 1 : 0));
}

Status writeEntries(Tdm &dm, const QList<IniFile::Entry> &entries)
{
    SettingsFile file(dm.appState().settingsFile());
    if (!file.ini().writeEntries(entries))
        return Status::failure(QStringLiteral("保存失败，错误信息：无法写入设置文件 %1").arg(file.ini().path()));
    return Status::success();
}

// The check boxes of the options tab and the keys they are written to.
struct OptionFlag
{
    const char *key;
    // A pointer to an int member of Settings. The same table drives both the file write and the
    // copy into the record in saveOptions(), so a new check box needs only a row here.
    int Settings::*field;
};
const OptionFlag OptionFlags[] = {
    {"OutIfTip", &Settings::OutIfTip},       {"IfZeroStock", &Settings::IfZeroStock},
    {"NoOutStock", &Settings::NoOutStock},   {"StartWarning", &Settings::StartWarning},
    {"IfLogin", &Settings::IfLogin},         {"AutoBackup", &Settings::AutoBackup},
    {"ShowZero", &Settings::ShowZero},       {"ShowBlue", &Settings::ShowBlue},
    {"ShowGreen", &Settings::ShowGreen},     {"IfCosPrice", &Settings::IfCosPrice},
    {"AutoSpCode", &Settings::AutoSpCode},   {"AutoCusCode", &Settings::AutoCusCode},
    {"AutoEmpCode", &Settings::AutoEmpCode}, {"OutCosPrice", &Settings::OutCosPrice},
    {"SavedPopPrint", &Settings::SavedPopPrint}, {"SaveAndSh", &Settings::SaveAndSh},
    {"SameRec", &Settings::SameRec},
};

} // namespace

Result<Company> loadCompany(Tdm &dm)
{
    const Result<Sql::Row> row = Sql::firstRow(dm.ADOCon(), QStringLiteral("SELECT * FROM ZlCompany"));
    if (!row)
        return row.status();
    Company c;
    // With no row, the result is a default Company with every field empty. The brace list is
    // positional and must match the order of Company's members; CompanyYB lands in postCode.
    if (row->found) {
        auto field = [&row](const char *name) { return row->value(QString::fromLatin1(name)).toString().trimmed(); };
        c = {field("CompanyName"), field("CompanyAddr"), field("CompanyMan"),  field("CompanyPhone"), field("CompanyFax"),
             field("CompanyEMail"), field("CompanyYB"),  field("CompanyUrl"), field("CompanyNote")};
    }
    return c;
}

Status saveCompany(Tdm &dm, const Company &given)
{
    Company c = given;
    // All nine fields are trimmed before the check, so a name made only of spaces counts as empty
    // and is refused before any SQL runs.
    for (QString *f : {&c.name, &c.addr, &c.man, &c.phone, &c.fax, &c.email, &c.postCode, &c.url, &c.note})
        *f = f->trimmed();
    if (c.name.isEmpty())
        return Status::failure(CompanyNameMissing);
    // The order of these values matches the column order of both the UPDATE and the INSERT below.
    const QVariantList values{c.name, c.addr, c.man, c.phone, c.fax, c.email, c.postCode, c.url, c.note};
    // The company is the table's one row; a set that lost it gets it back.
    const Result<int> changed = Sql::rowsAffected(
        dm.ADOCon(),
        QStringLiteral("UPDATE ZlCompany SET CompanyName = ?, CompanyAddr = ?, CompanyMan = ?, CompanyPhone = ?,"
                       " CompanyFax = ?, CompanyEMail = ?, CompanyYB = ?, CompanyUrl = ?, CompanyNote = ?"),
        values);
    if (!changed)
        return Status::failure(QStringLiteral("保存失败，错误信息：") + changed.status().error());
    // The UPDATE has no WHERE, so it rewrites every row. Zero affected rows means the table is
    // empty, and the row is inserted instead.
    if (*changed == 0) {
        if (Status s = Sql::run(dm.ADOCon(),
                                QStringLiteral("INSERT INTO ZlCompany (CompanyName, CompanyAddr, CompanyMan, CompanyPhone,"
                                               " CompanyFax, CompanyEMail, CompanyYB, CompanyUrl, CompanyNote)"
                                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                values);
            !s)
            return Status::failure(QStringLiteral("保存失败，错误信息：") + s.error());
    }
    // Only six fields are mirrored into AppState; postCode, url and note are kept in the table
    // alone.
    AppState &state = dm.appState();
    state.CompanyName = c.name;
    state.CompanyPhone = c.phone;
    state.CompanyFax = c.fax;
    state.CompanyMan = c.man;
    state.CompanyEmail = c.email;
    state.CompanyAddr = c.addr;
    return Status::success();
}

QString formatOf(int decimals)
{
    // Decimals are clamped to 0..4: formatOf(2) is "0.00", formatOf(0) is "0." and formatOf(7) is
    // "0.0000".
    return QStringLiteral("0.") + QString(qBound(0, decimals, 4), QLatin1Char('0'));
}

int decimalsOf(const QString &format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    // Counts the characters after the first dot, clamped to 0..4. "0.00" gives 2, while "0." and
    // "0" give 0. For n from 0 to 4, decimalsOf(formatOf(n)) returns n.
    return dot < 0 ? 0 : qBound(0, int(format.size() - dot - 1), 4);
}

Decimals loadDecimals(const Tdm &dm)
{
    const Settings &s = dm.settings();
    return {decimalsOf(s.PriceSet), decimalsOf(s.CountSet), decimalsOf(s.MoneySet)};
}

Status saveDecimals(Tdm &dm, const Decimals &d)
{
    const QString price = formatOf(d.price), count = formatOf(d.count), money = formatOf(d.money);
    // The file is written first; if that write fails, the record keeps its old formats.
    if (Status s = writeEntries(dm, {entry("FloatSet", "PriceSet", price), entry("FloatSet", "CountSet", count),
                                     entry("FloatSet", "MoneySet", money)});
        !s)
        return s;
    dm.settings().PriceSet = price;
    dm.settings().CountSet = count;
    dm.settings().MoneySet = money;
    return Status::success();
}

Options loadOptions(const Tdm &dm)
{
    Options o;
    o.values = dm.settings();
    // A blank backup directory is shown as AppPath followed by "Backup".
    if (o.values.AutoDir.trimmed().isEmpty())
        o.values.AutoDir = dm.appState().AppPath + QStringLiteral("Backup");
    // The file, not the record: the record keeps this start's value.
    o.showReminders = SettingsFile(dm.appState().settingsFile())
                          .ini()
                          .readInteger(QStringLiteral("SysSet"), QStringLiteral("SysTip"), 0)
                      == 0;
    return o;
}

Status saveOptions(Tdm &dm, const Options &o)
{
    const Settings &v = o.values;
    // A size outside 8..22 becomes 8, not the nearest bound: 30 gives 8, and so does 5.
    const int fontSize = (v.FontSize >= 8 && v.FontSize <= 22) ? v.FontSize : 8;
    const QString autoDir = v.AutoDir.trimmed();
    QList<IniFile::Entry> entries;
    for (const OptionFlag &f : OptionFlags)
        entries.append(flag(f.key, v.*f.field));
    entries << entry("SysSet", "AutoDir", autoDir) << entry("SysSet", "FontSize", QString::number(fontSize))
            << entry("SysSet", "IME", v.IME) << flag("SysTip", !o.showReminders);
    if (Status s = writeEntries(dm, entries); !s)
        return s;
    // The record takes the tab's values; SysTip stays as this start counted
    // the reminders.
    Settings &r = dm.settings();
    // Flags are stored in the record as 0 or 1, the same values written to the file.
    for (const OptionFlag &f : OptionFlags)
        r.*f.field = v.*f.field ? 1 : 0;
    r.AutoDir = autoDir;
    r.FontSize = fontSize;
    r.IME = v.IME;
    return Status::success();
}

} // namespace SystemSettings
