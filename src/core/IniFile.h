#pragma once

#include <QString>
#include <QStringList>

// A plain INI file read and written key by key, like the settings file of the
// program has always been: UTF-8 text, "[Section]" lines and "Key=Value"
// lines, section and key names matched without regard to case. Writing one
// key rewrites only that line (or appends it), so whatever else the file
// holds survives. The file is opened for each call and closed at once.
class IniFile
{
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    bool exists() const;
    bool sectionExists(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    // The fallback when the key is missing or its value is not a whole number.
    int readInteger(const QString &section, const QString &key, int fallback) const;

    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value)
    {
        return writeString(section, key, QString::number(value));
    }
    // Replaces the whole section with `lines` ("Key=Value" each).
    bool writeSection(const QString &section, const QStringList &lines);
    QStringList sectionLines(const QString &section) const;

    // Writes many keys at once, in order; used when the file is created.
    struct Entry { QString section, key, value; };
    bool writeEntries(const QList<Entry> &entries);

private:
    QStringList readLines() const;
    bool writeLines(const QStringList &lines) const;
    static void setInLines(QStringList &lines, const QString &section, const QString &key, const QString &value);

    QString m_path;
};
