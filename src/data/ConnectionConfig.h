#pragma once

#include "data/Dialect.h"

#include <QString>

// Where an account set lives: a SQLite file, or a PostgreSQL database.
struct ConnectionConfig
{
    Dialect::Engine engine = Dialect::Engine::SQLite;
    QString sqlitePath;
    QString host;
    int port = 0;          // 0: the engine's default (5432)
    QString database;
    QString user;
    QString password;
    QString options;       // further libpq options ("sslmode=require;...")

    static ConnectionConfig sqliteFile(const QString &path);
    // A libpq connection string such as "host=/tmp port=5433 dbname=qh user=postgres".
    static ConnectionConfig fromConnInfo(const QString &connInfo);
    // The same server, another database (used to create a database).
    ConnectionConfig withDatabase(const QString &name) const;

    bool isSQLite() const { return engine == Dialect::Engine::SQLite; }
    // For messages and logs: never includes the password.
    QString describe() const;
};
