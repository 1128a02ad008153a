#include "data/AccountSetFiles.h"

#include "data/Connection.h"
#include "data/schema/SchemaBuilder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace AccountSetFiles {

QString accountSetPath(const QString &appPath, const QString &name)
{
    return appPath + QStringLiteral("data/") + name.trimmed() + QStringLiteral(".db");
}

QString templatePath(const QString &appPath)
{
    return appPath + QStringLiteral("data/qhSale.db");
}

QString listPath(const QString &appPath)
{
    return appPath + QStringLiteral("data/MultiDB.db");
}

Status createSQLiteAccountSet(const QString &path)
{
    if (QFileInfo::exists(path))
        return Status::failure(QStringLiteral("文件已存在：%1").arg(path));
    Connection con;
    if (Status s = con.open(ConnectionConfig::sqliteFile(path), true); !s)
        return s;
    Status s = SchemaBuilder::createAccountSet(con.database(), con.dialect());
    con.close();
    if (!s)
        QFile::remove(path);
    return s;
}

Status createFromTemplate(const QString &appPath, const QString &name)
{
    const QString target = accountSetPath(appPath, name);
    if (QFileInfo::exists(target))
        return Status::failure(QStringLiteral("该账套文件已存在，请重新输入。"));
    if (!QFile::copy(templatePath(appPath), target))
        return Status::failure(QStringLiteral("建立账套失败。"));
    return Status::success();
}

namespace {

Status createList(const QString &appPath)
{
    Connection con;
    if (Status s = con.open(ConnectionConfig::sqliteFile(listPath(appPath)), true); !s)
        return s;
    if (Status s = SchemaBuilder::createAccountList(con.database(), con.dialect()); !s)
        return s;
    QSqlQuery q(con.database());
    q.prepare(QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd, DBNote) VALUES (:n, :d, '', :note)"));
    q.bindValue(QStringLiteral(":n"), DefaultSetName);
    q.bindValue(QStringLiteral(":d"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    q.bindValue(QStringLiteral(":note"), QStringLiteral("系统默认账套"));
    if (!q.exec())
        return Status::failure(q.lastError().text());
    return Status::success();
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFileInfo::exists(target))
            QFile::copy(source, target);
    }
}

} // namespace

Status ensureHome(const QString &appPath, const QString &shippedResources, bool *created)
{
    if (created)
        *created = false;
    const QString dataDir = appPath + QStringLiteral("data");
    if (QFileInfo(dataDir).isDir())
        return Status::success();
    if (!QDir().mkpath(dataDir))
        return Status::failure(QStringLiteral("不能建立数据目录：%1").arg(dataDir));
    for (const char *sub : {"GridDB", "Backup", "Reports", "Excel"})
        QDir().mkpath(appPath + QString::fromLatin1(sub));

    if (Status s = createSQLiteAccountSet(templatePath(appPath)); !s)
        return Status::failure(QStringLiteral("建立账套模板失败：") + s.error());
    if (Status s = createFromTemplate(appPath, DefaultSetName); !s)
        return s;
    if (Status s = createList(appPath); !s)
        return Status::failure(QStringLiteral("建立账套列表失败：") + s.error());
    if (!shippedResources.isEmpty()) {
        copyTree(shippedResources + QStringLiteral("/Reports/"), appPath + QStringLiteral("Reports/"));
        copyTree(shippedResources + QStringLiteral("/Excel/"), appPath + QStringLiteral("Excel/"));
    }
    if (created)
        *created = true;
    return Status::success();
}

Status initPostgres(const ConnectionConfig &config)
{
    if (config.isSQLite() || config.database.trimmed().isEmpty())
        return Status::failure(QStringLiteral("请指定 PostgreSQL 数据库名 (dbname=...)。"));
    {
        Connection server;
        if (Status s = server.open(config.withDatabase(QStringLiteral("postgres"))); !s)
            return Status::failure(QStringLiteral("连接到服务器失败：") + s.error());
        QSqlQuery q(server.database());
        q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"));
        q.bindValue(QStringLiteral(":n"), config.database);
        if (!q.exec())
            return Status::failure(q.lastError().text());
        if (!q.next()) {
            // CREATE DATABASE takes no parameters: quote the name as an identifier.
            QString quoted = config.database;
            quoted.replace(u'"', QStringLiteral("\"\""));
            if (!q.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0").arg(quoted)))
                return Status::failure(QStringLiteral("建立数据库失败：") + q.lastError().text());
        }
    }
    Connection con;
    if (Status s = con.open(config); !s)
        return s;
    QSqlQuery q(con.database());
    if (q.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                              "AND table_name = 'zluserinfo'")) && q.next() && q.value(0).toInt() > 0)
        return Status::success();
    return SchemaBuilder::createAccountSet(con.database(), con.dialect());
}

} // namespace AccountSetFiles
