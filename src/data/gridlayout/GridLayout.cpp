/*
 * Reads and writes the per-form column layout file and merges it with the grid's current fields.
 * filePath builds a path under GridDB/ only for names matching a strict pattern, so the name can
 * hold no separators or dots. save and load go through IniFile on the single DBGridParams section.
 * load is lenient and drops lines it cannot parse. arrange needs no file access and places each
 * current field once, comparing names without regard to case.
 */
#include "data/gridlayout/GridLayout.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace GridLayout {

namespace {

// Upper limit on a stored width. save clamps widths into range, while load replaces an
// out-of-range width with DefaultWidth.
constexpr int MaxWidth = 10000;

QString section()
{
    return QString::fromLatin1(Section);
}

} // namespace

bool isValidFormName(const QString &formName)
{
    // Anchored pattern allowing 1 to 128 letters, digits or underscores; it is static so it is
    // compiled only once.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]{1,128}$"));
    return valid.match(formName).hasMatch();
}

QString filePath(const QString &appPath, const QString &formName)
{
    if (!isValidFormName(formName) || appPath.isEmpty())
        return {};
    QString base = appPath;
    // The separator is added only when it is missing, so "/opt/app" and "/opt/app/" give the same
    // path.
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + QStringLiteral("GridDB/") + formName + QStringLiteral(".db");
}

Status save(const QString &path, const QList<GridColumnLayout> &columns)
{
    if (path.isEmpty())
        return Status::failure(QStringLiteral("表格布局文件名无效。"));
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::failure(QStringLiteral("不能创建目录：%1").arg(QFileInfo(path).absolutePath()));
    QStringList lines;
    lines.append(QStringLiteral("ColumnCount=%1").arg(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumnLayout &c = columns.at(i);
        // Line breaks are removed so that each column stays on one INI line. Commas are kept, and
        // load joins them back.
        QString field = c.field;
        field.remove(u'\r').remove(u'\n');
        lines.append(QStringLiteral("Column%1=%2,%3,%4")
                         .arg(i + 1)
                         .arg(qBound(1, c.width, MaxWidth))
                         .arg(c.visible ? 1 : 0)
                         .arg(field));
    }
    IniFile file(path);
    if (!file.writeSection(section(), lines))
        return Status::failure(QStringLiteral("不能写入表格布局文件：%1").arg(path));
    return Status::success();
}

std::optional<QList<GridColumnLayout>> load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    IniFile file(path);
    if (!file.sectionExists(section()))
        return std::nullopt;
    // The default of -1 marks a missing key. A count above 1000 is treated as unreadable, and the
    // whole file is ignored.
    const int count = file.readInteger(section(), QStringLiteral("ColumnCount"), -1);
    if (count < 0 || count > 1000)
        return std::nullopt;
    QList<GridColumnLayout> out;
    QSet<QString> seen;
    for (int i = 1; i <= count; ++i) {
        const QString value = file.readString(section(), QStringLiteral("Column%1").arg(i));
        const QStringList parts = value.split(u',');
        if (parts.size() < 3)
            continue;
        bool widthOk = false, visibleOk = false;
        const int width = parts.at(0).trimmed().toInt(&widthOk);
        const int visible = parts.at(1).trimmed().toInt(&visibleOk);
        // Everything after the second comma is the field, so a field such as "a,b" survives a save
        // and load round trip.
        const QString field = parts.mid(2).join(u',').trimmed();
        // Names are compared upper-cased, so of "Name" and "NAME" the first is kept and later
        // duplicates are skipped.
        if (!widthOk || !visibleOk || field.isEmpty() || seen.contains(field.toUpper()))
            continue;
        seen.insert(field.toUpper());
        out.append({field, (width >= 1 && width <= MaxWidth) ? width : DefaultWidth, visible != 0});
    }
    return out;
}

// Saved columns come first, in saved order and with the grid's spelling of each name; saved
// entries for fields the grid no longer has are dropped. Example: fields A,B,C with saved C(80,
// hidden), X, A give C at 80 hidden, then A with its saved settings, then B at 100 and visible.
QList<GridColumnLayout> arrange(const QStringList &fields, const std::optional<QList<GridColumnLayout>> &saved)
{
    QList<GridColumnLayout> out;
    QSet<QString> placed;
    if (saved) {
        for (const GridColumnLayout &c : *saved) {
            for (const QString &f : fields) {
                if (f.compare(c.field, Qt::CaseInsensitive) == 0 && !placed.contains(f.toUpper())) {
                    out.append({f, c.width, c.visible});
                    placed.insert(f.toUpper());
                    break;
                }
            }
        }
    }
    for (const QString &f : fields) {
        if (!placed.contains(f.toUpper())) {
            out.append({f, DefaultWidth, true});
            placed.insert(f.toUpper());
        }
    }
    return out;
}

} // namespace GridLayout
