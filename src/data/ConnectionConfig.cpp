/*
 * Builds ConnectionConfig values in four ways: a SQLite file, a PostgreSQL target parsed from a
 * libpq connection string, a copy aimed at another database, and a printable description without
 * the password.
 */
#include "data/ConnectionConfig.h"

#include <QStringList>

ConnectionConfig ConnectionConfig::sqliteFile(const QString &path)
{
    ConnectionConfig c;
    c.engine = Dialect::Engine::SQLite;
    c.sqlitePath = path;
    return c;
}

ConnectionConfig ConnectionConfig::fromConnInfo(const QString &connInfo)
{
    ConnectionConfig c;
    c.engine = Dialect::Engine::PostgreSQL;
    QStringList rest;
    // Whitespace runs collapse to single spaces before splitting. A part without '=', or with '='
    // first, is skipped.
    const QStringList parts = connInfo.simplified().split(u' ', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const int eq = part.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        QString value = part.mid(eq + 1).trimmed();
        // One pair of enclosing single quotes is stripped: "dbname='qh'" gives qh.
        if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        // hostaddr also fills host, so when both appear the later one wins.
        if (key == QLatin1String("host") || key == QLatin1String("hostaddr"))
            c.host = value;
        else if (key == QLatin1String("port"))
            c.port = value.toInt();
        else if (key == QLatin1String("dbname"))
            c.database = value;
        else if (key == QLatin1String("user"))
            c.user = value;
        else if (key == QLatin1String("password"))
            c.password = value;
        else
            rest.append(key + u'=' + value);
    }
    // Unknown keys are kept lower-cased as key=value joined by ';'. For example, "sslmode=require
    // connect_timeout=5" becomes "sslmode=require;connect_timeout=5", the form passed on as
    // connect options.
    c.options = rest.join(u';');
    return c;
}

ConnectionConfig ConnectionConfig::withDatabase(const QString &name) const
{
    ConnectionConfig c = *this;
    c.database = name;
    return c;
}

QString ConnectionConfig::describe() const
{
    if (isSQLite())
        return sqlitePath;
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(host, QString::number(port ? port : 5432), database, user);
}
