#include "data/Connection.h"

#include "data/TotalsWorker.h"
#include "data/Transaction.h"
#include "data/sql/StatementBatch.h"
#include "data/sql/Statements.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt connectionCounter;

Status runAll(QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &sql : statements)
        if (Status s = Sql::runFixed(q, sql); !s)
            return s;
    return Status::success();
}
} // namespace

Connection::~Connection()
{
    close();
}

bool Connection::looksLikeSQLiteFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

Status Connection::open(const ConnectionConfig &config, bool create)
{
    close();
    m_config = config;
    const Dialect dialect(config.engine);
    if (!QSqlDatabase::isDriverAvailable(dialect.driverName()))
        return Status::failure(QStringLiteral("数据库驱动 %1 不可用。").arg(dialect.driverName()));

    if (config.isSQLite()) {
        const QFileInfo info(config.sqlitePath);
        if (!create && !info.isFile())
            return Status::failure(QStringLiteral("文件不存在：%1").arg(config.sqlitePath));
        if (info.isFile() && info.size() > 0 && !looksLikeSQLiteFile(config.sqlitePath))
            return Status::failure(QStringLiteral("文件不是有效的账套数据库：%1").arg(config.sqlitePath));
        if (!create && info.size() == 0)
            return Status::failure(QStringLiteral("文件不是有效的账套数据库：%1").arg(config.sqlitePath));
    }

    m_name = QStringLiteral("qinghe-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(dialect.driverName(), m_name);
    if (config.isSQLite()) {
        m_db.setDatabaseName(config.sqlitePath);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    } else {
        m_db.setHostName(config.host);
        if (config.port)
            m_db.setPort(config.port);
        m_db.setDatabaseName(config.database);
        m_db.setUserName(config.user);
        m_db.setPassword(config.password);
        QString options = config.options;
        if (!options.contains(QLatin1String("connect_timeout")))
            options += (options.isEmpty() ? "" : ";") + QStringLiteral("connect_timeout=10");
        m_db.setConnectOptions(options);
        m_db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    }
    if (!m_db.open()) {
        const QString error = m_db.lastError().text();
        close();
        return Status::failure(error);
    }

    Status setup;
    if (config.isSQLite()) {
        // Reading the catalogue first makes SQLite check the file before
        // any pragma could write to it.
        setup = runAll(m_db, {QStringLiteral("SELECT count(*) FROM sqlite_master"),
                              QStringLiteral("PRAGMA journal_mode=WAL"),
                              QStringLiteral("PRAGMA synchronous=FULL"),
                              QStringLiteral("PRAGMA foreign_keys=OFF"),
                              // LIKE compares as PostgreSQL does, and 'prefix%'
                              // can use the plain indexes.
                              QStringLiteral("PRAGMA case_sensitive_like=ON"),
                              // Up to 64 MiB of pages stay in memory: a chooser's
                              // or list's scan over 100,000 rows then reads no file
                              // pages again (the default keeps only 2 MiB).
                              QStringLiteral("PRAGMA cache_size=-65536"),
                              // Sorts (a list ordered by a column without an index)
                              // stay in memory instead of temporary files: a
                              // million rows sort in half the time.
                              QStringLiteral("PRAGMA temp_store=MEMORY")});
    } else {
        setup = runAll(m_db, {QStringLiteral("SET client_min_messages TO warning"),
                              // A report over many rows has a high estimated cost,
                              // and the server would then compile it first: 0.7 s of
                              // compiling for 0.1 s of work on the movement summary.
                              // Our statements are short reads and writes.
                              QStringLiteral("SET jit = off")});
    }
    if (!setup.ok()) {
        close();
        return setup;
    }
    return Status::success();
}

void Connection::close()
{
    if (m_name.isEmpty())
        return;
    // The lists' counting thread reads the same set: it stops first.
    TotalsWorker::release(m_name);
    Transaction::setWaitNotice(m_name, {}); // whoever registered one for this name
    StatementBatch::releaseStatements(m_db);
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}
