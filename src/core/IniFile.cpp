/*
 * Works on an INI file as a list of lines. readLines loads and normalizes the whole file,
 * sectionRange finds a section's body, and each method reads that list or edits it and writes it
 * back whole through writeLines. Nothing is cached, so each call sees the file as it is now;
 * writeEntries puts many keys into one rewrite.
 */
#include "core/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool isSectionLine(const QString &line, QString *name = nullptr)
{
    const QString t = line.trimmed();
    // "[]" is a section with an empty name; "[a] x" is not a header at all.
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool keyOfLine(const QString &line, QString *key, QString *value)
{
    const QString t = line.trimmed();
    // Blank lines and ';' or '#' comments are never keys, so writes leave them where they are.
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return false;
    const int eq = t.indexOf(u'=');
    // No '=' gives -1 and a leading '=' gives 0; neither is a key line.
    if (eq <= 0)
        return false;
    *key = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1);
    return true;
}

// Index range [first, end) of the lines of a section's body; first = -1 when
// the section is absent.
std::pair<int, int> sectionRange(const QStringList &lines, const QString &section)
{
    int first = -1;
    for (int i = 0; i < lines.size(); ++i) {
        QString name;
        if (!isSectionLine(lines.at(i), &name))
            continue;
        // The body ends at the next header of any name, and a later header repeating the name is
        // never reached, so only the first such section is read or written.
        if (first >= 0)
            return {first, i};
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            first = i + 1;
    }
    return {first, int(lines.size())};
}

} // namespace

bool IniFile::exists() const
{
    return QFileInfo(m_path).isFile();
}

QStringList IniFile::readLines() const
{
    QFile file(m_path);
    // A missing file reads as no lines: reads give their fallbacks and a write creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    // CRLF is replaced before a lone CR, so Windows line ends do not become two breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // The newline writeLines puts after the last line would otherwise come back as an empty line,
    // growing by one on every rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool IniFile::writeLines(const QStringList &lines) const
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file whole.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The settings hold the server's password: only the owner reads them.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + '\n';
    if (file.write(out) != out.size())
        return false;
    return file.commit();
}

bool IniFile::sectionExists(const QString &section) const
{
    return sectionRange(readLines(), section).first >= 0;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const QStringList lines = readLines();
    const auto [first, end] = sectionRange(lines, section);
    if (first < 0)
        return fallback;
    for (int i = first; i < end; ++i) {
        QString k, v;
        if (keyOfLine(lines.at(i), &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return fallback;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    bool ok = false;
    const int value = readString(section, key).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

void IniFile::setInLines(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + u'=' + value;
    const auto [first, end] = sectionRange(lines, section);
    if (first < 0) {
        lines.append(u'[' + section + u']');
        lines.append(entry);
        return;
    }
    // With no key lines in the body, the new entry lands right after the header.
    int lastKeyLine = first - 1;
    for (int i = first; i < end; ++i) {
        QString k;
        if (!keyOfLine(lines.at(i), &k, nullptr))
            continue;
        lastKeyLine = i;
        if (k.compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            return;
        }
    }
    // E.g. a body ["A=1", "", "; note"] with B added becomes ["A=1", "B=2", "", "; note"]:
    // trailing blanks and comments stay last.
    lines.insert(lastKeyLine + 1, entry);
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    QStringList lines = readLines();
    setInLines(lines, section, key, value);
    return writeLines(lines);
}

bool IniFile::writeEntries(const QList<Entry> &entries)
{
    QStringList lines = readLines();
    for (const Entry &e : entries)
        setInLines(lines, e.section, e.key, e.value);
    return writeLines(lines);
}

QStringList IniFile::sectionLines(const QString &section) const
{
    const QStringList lines = readLines();
    const auto [first, end] = sectionRange(lines, section);
    QStringList out;
    if (first < 0)
        return out;
    for (int i = first; i < end; ++i) {
        QString k;
        if (keyOfLine(lines.at(i), &k, nullptr))
            out.append(lines.at(i).trimmed());
    }
    return out;
}

bool IniFile::writeSection(const QString &section, const QStringList &body)
{
    QStringList lines = readLines();
    const auto [first, end] = sectionRange(lines, section);
    if (first < 0) {
        lines.append(u'[' + section + u']');
        lines.append(body);
    } else {
        // Comments and blank lines of the old body go too; other sections keep their places.
        lines.erase(lines.begin() + first, lines.begin() + end);
        for (int i = 0; i < body.size(); ++i)
            lines.insert(first + i, body.at(i));
    }
    return writeLines(lines);
}
