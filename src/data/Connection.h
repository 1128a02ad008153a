#pragma once

#include "core/Status.h"
#include "data/ConnectionConfig.h"

#include <QSqlDatabase>

// Opens one named Qt SQL connection for a ConnectionConfig and sets it up
// for the program's work (WAL, synchronous=FULL, busy time-out on SQLite;
// exact NUMERIC values on PostgreSQL). The connection closes and is removed
// when the object dies.
class Connection
{
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opening never creates or changes a SQLite file unless `create` is set;
    // a file that is not a SQLite database is refused before SQLite sees it.
    Status open(const ConnectionConfig &config, bool create = false);
    void close();

    bool isOpen() const { return m_db.isOpen(); }
    QSqlDatabase database() const { return m_db; }
    const ConnectionConfig &config() const { return m_config; }
    Dialect dialect() const { return Dialect(m_config.engine); }

    // True when the first bytes are those of a SQLite database file (an
    // empty file counts as not one: it holds no account set).
    static bool looksLikeSQLiteFile(const QString &path);

private:
    QSqlDatabase m_db;
    QString m_name;
    ConnectionConfig m_config;
};
