/*
 * Opens a SQLite file on its own uniquely numbered connection, with only a busy time-out and an
 * optional read-only flag, and removes that connection when the object dies.
 */
#include "data/SqliteFile.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {
QAtomicInt counter;
}

SqliteFile::SqliteFile(const QString &path, Mode mode, int busyTimeoutMs)
    : m_name(QStringLiteral("qinghe-file-%1").arg(counter.fetchAndAddRelaxed(1)))
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (mode == Mode::ReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    m_db.setConnectOptions(options);
    // A failed open is not reported here; callers ask isOpen() and errorText().
    m_db.open();
}

SqliteFile::~SqliteFile()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

QString SqliteFile::errorText() const
{
    return m_db.lastError().text();
}
