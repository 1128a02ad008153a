#pragma once

#include <QSqlDatabase>
#include <QString>

// A short-lived connection to a SQLite file other than through the program's
// set-up (which writes pragmas): to look into a file before it becomes an
// account set, to copy one, to take one for replacement. The connection is
// closed and removed when the object dies.
class SqliteFile
{
public:
    enum class Mode { ReadOnly, ReadWrite };
    SqliteFile(const QString &path, Mode mode, int busyTimeoutMs = 10000);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    bool isOpen() const { return m_db.isOpen(); }
    QString errorText() const;
    QSqlDatabase database() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};
