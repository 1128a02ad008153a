/*
 * Keeps the account-set list table MultiDBTable, reached through a SQLite list file under the
 * program path when no network database is configured, or through a server connection otherwise.
 * Each operation opens its own ListConnection, checks its status, then reads or writes rows by
 * name with bound parameters; nothing stays open between calls. Passwords are stored as a hash or
 * as empty text and are only ever compared through PasswordHash::verify. create puts the
 * account-set file in place before adding its list row, and removes the file again when the row
 * cannot be added.
 */
#include "domain/admin/AccountSetList.h"

#include "data/AccountSetFiles.h"
#include "data/Connection.h"
#include "data/SqliteFile.h"
#include "data/backup/AccountSetCopy.h"
#include "data/sql/Statements.h"
#include "domain/operators/PasswordHash.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// One open connection to the list, whichever edition keeps it.
class ListConnection
{
public:
    // The edition is chosen by whether network.database is empty, the same test canManage uses:
    // empty opens the list file read-write, anything else opens the server. A failed open is kept
    // in m_status instead of being raised, so every caller checks status() before touching
    // database().
    ListConnection(const QString &appPath, const ConnectionConfig &network)
    {
        if (network.database.isEmpty()) {
            m_file = std::make_unique<SqliteFile>(AccountSetFiles::listPath(appPath), SqliteFile::Mode::ReadWrite);
            if (!m_file->isOpen())
                m_status = Status::failure(m_file->errorText());
        } else {
            m_status = m_server.open(network);
        }
    }
    const Status &status() const { return m_status; }
    // Returns the list file's handle when one was opened, else the server's; every caller here
    // asks only after status() succeeded.
    QSqlDatabase database() const { return m_file ? m_file->database() : m_server.database(); }

private:
    // Set only in the stand-alone edition and owned here, so the file lives exactly as long as
    // this connection object; m_server is used otherwise.
    std::unique_ptr<SqliteFile> m_file;
    Connection m_server;
    Status m_status;
};

// A query failure comes back as a failed status, separate from "not found", so callers can tell an
// unlisted name from a list that could not be read.
Result<bool> isListed(const QSqlDatabase &db, const QString &name)
{
    const Result<Sql::Row> row = Sql::firstRow(db, QStringLiteral("SELECT DBName FROM MultiDBTable WHERE DBName = ?"), {name});
    if (!row)
        return row.status();
    return row->found;
}

// A list row stamped with the current time; `storedPassword` as kept (a
// hash, or empty for none).
Status addRow(const QSqlDatabase &db, const QString &name, const QString &storedPassword, const QString &note)
{
    // The creation time is kept as zero-padded text, which sorts in time order as plain text;
    // load's ORDER BY DBData depends on that.
    return Sql::run(db, QStringLiteral("INSERT INTO MultiDBTable (DBName, DBData, DBPwd, DBNote) VALUES (?, ?, ?, ?)"),
                    {name, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), storedPassword,
                     note});
}

// Unlike isListed, a missing row is a failure with its own message, so remove and changePassword
// refuse names that are not listed. An empty DBPwd comes back as empty text, meaning the set has
// no password.
Result<QString> storedPassword(const QSqlDatabase &db, const QString &name)
{
    const Result<Sql::Row> row =
        Sql::firstRow(db, QStringLiteral("SELECT DBPwd FROM MultiDBTable WHERE DBName = ?"), {name});
    if (!row)
        return row.status();
    if (!row->found)
        return Result<QString>::failure(QStringLiteral("账套“%1”不在账套列表中。").arg(name));
    return row->value(QStringLiteral("DBPwd")).toString();
}

} // namespace

// m_network stays default, so its database is empty: canManage is true and ListConnection opens
// the local list file.
AccountSetList AccountSetList::standAlone(const QString &appPath)
{
    AccountSetList l;
    l.m_appPath = appPath;
    return l;
}

// The server settings are kept but pointed at the list database, so canManage is false and every
// ListConnection goes to the server.
AccountSetList AccountSetList::network(const ConnectionConfig &server)
{
    AccountSetList l;
    l.m_network = server.withDatabase(networkListDatabase());
    return l;
}

// Works on the list database on the same server as the set, making it first when needed. A name
// already listed is success, so repeated calls still leave one row; a new row carries no password.
Status AccountSetList::registerOnServer(const ConnectionConfig &accountSet, const QString &note)
{
    const ConnectionConfig listConfig = accountSet.withDatabase(networkListDatabase());
    if (Status s = AccountSetFiles::initPostgresList(listConfig); !s)
        return s;
    Connection con;
    if (Status s = con.open(listConfig); !s)
        return s;
    const Result<bool> listed = isListed(con.database(), accountSet.database);
    if (!listed)
        return listed.status();
    if (*listed)
        return Status::success();
    return addRow(con.database(), accountSet.database, QString(), note);
}

bool AccountSetList::fileExists(const QString &name) const
{
    // An empty path (a name accountSetPath gives no file for) counts as missing instead of testing
    // an empty path.
    const QString path = AccountSetFiles::accountSetPath(m_appPath, name);
    return !path.isEmpty() && QFileInfo::exists(path);
}

// In the stand-alone edition a missing list file is refused with its own message before any open
// is tried. Rows come ordered by creation text, then name, with every field trimmed.
Result<QList<AccountSetList::Entry>> AccountSetList::load() const
{
    if (canManage() && !QFileInfo::exists(AccountSetFiles::listPath(m_appPath)))
        return Result<QList<Entry>>::failure(QStringLiteral("账套管理文件不存在，不能启动应用程序！"));
    ListConnection con(m_appPath, m_network);
    if (!con.status())
        return Result<QList<Entry>>::failure(
            (canManage() ? QStringLiteral("连接失败：") : QStringLiteral("连接到远程服务器失败，请点击【确定】按钮，配置服务器信息。"))
            + con.status().error());
    Result<QSqlQuery> q = Sql::rows(con.database(),
                                    QStringLiteral("SELECT DBName, DBData, DBNote FROM MultiDBTable ORDER BY DBData, DBName"));
    if (!q)
        return Result<QList<Entry>>::failure(QStringLiteral("读取账套管理文件失败。") + q.status().error());
    QSqlQuery &rows = q.value();
    QList<Entry> out;
    while (rows.next())
        out.append({rows.value(0).toString().trimmed(), rows.value(1).toString().trimmed(), rows.value(2).toString().trimmed()});
    return out;
}

Result<QString> AccountSetList::choose(const QString &name, int rowCount) const
{
    // Checks run in order: empty list, nothing chosen, then (stand-alone only) a missing file, and
    // each has its own message.
    if (rowCount == 0)
        return Result<QString>::failure(QStringLiteral("当前没有账套信息，不能进入系统。"));
    if (name.trimmed().isEmpty())
        return Result<QString>::failure(ChooseOne);
    if (canManage() && !fileExists(name))
        return Result<QString>::failure(FileMissing);
    return name.trimmed();
}

Status AccountSetList::create(const QString &rawName, const QString &password, const QString &note) const
{
    // Cheap checks on the name come first, then the file, then the list, so nothing is created
    // until every test has passed.
    const QString name = rawName.trimmed();
    if (name.isEmpty())
        return Status::failure(QStringLiteral("请输入账套名称！"));
    if (Status s = AccountSetFiles::checkSetName(name); !s)
        return s;
    // The template's own name, whatever the letter case.
    if (name.compare(QStringLiteral("qhSale"), Qt::CaseInsensitive) == 0)
        return Status::failure(QStringLiteral("系统演示账套，不能建立，请重新输入。"));
    if (fileExists(name))
        return Status::failure(QStringLiteral("该账套文件已存在，请重新输入。"));
    // The list is asked even when no file exists, because a row may still name a set whose file
    // has gone.
    ListConnection con(m_appPath, m_network);
    if (!con.status())
        return Status::failure(CreateFailed + con.status().error());
    const Result<bool> listed = isListed(con.database(), name);
    if (!listed)
        return Status::failure(CreateFailed + listed.status().error());
    if (*listed)
        return Status::failure(QStringLiteral("该账套文件已存在，请重新输入。"));
    if (Status s = AccountSetFiles::createFromTemplate(m_appPath, name); !s)
        return Status::failure(CreateFailed + s.error());
    // Passwords are trimmed, and a blank one is stored as empty text, meaning none: "  " and ""
    // both leave DBPwd empty.
    const QString stored = password.trimmed().isEmpty() ? QString() : PasswordHash::hash(password.trimmed());
    const Status added = addRow(con.database(), name, stored, note.trimmed());
    if (!added) {
        // A file no list row names would only confuse the next "该账套文件已存在".
        AccountSetFiles::removeDatabaseFiles(AccountSetFiles::accountSetPath(m_appPath, name));
        return Status::failure(CreateFailed + added.error());
    }
    return Status::success();
}

// Like registerOnServer, but through this list's own connection; an existing row is left as it is
// and a new one gets no password.
Status AccountSetList::addExisting(const QString &name, const QString &note) const
{
    ListConnection con(m_appPath, m_network);
    if (!con.status())
        return con.status();
    const Result<bool> listed = isListed(con.database(), name);
    if (!listed)
        return listed.status();
    if (*listed)
        return Status::success();
    return addRow(con.database(), name, QString(), note);
}

Status AccountSetList::checkDeletable(const QString &name, int rowCount) const
{
    if (rowCount == 0)
        return Status::failure(QStringLiteral("当前没有账套信息。"));
    if (name.trimmed().isEmpty())
        return Status::failure(QStringLiteral("请在列表中选择一个账套。"));
    return Status::success();
}

// The password is verified before anything is touched. The file is removed only if it exists, so a
// set whose file has gone can still lose its row; the row goes last, so a failed file removal
// keeps the row and the delete can be tried again.
Status AccountSetList::remove(const QString &rawName, const QString &password) const
{
    const QString name = rawName.trimmed();
    ListConnection con(m_appPath, m_network);
    if (!con.status())
        return Status::failure(QStringLiteral("删除账套发生错误:") + con.status().error());
    const Result<QString> stored = storedPassword(con.database(), name);
    if (!stored)
        return Status::failure(QStringLiteral("删除账套发生错误:") + stored.status().error());
    if (!PasswordHash::verify(*stored, password.trimmed()))
        return Status::failure(WrongDeletePassword);
    const QString path = AccountSetFiles::accountSetPath(m_appPath, name);
    if (QFileInfo::exists(path) && !AccountSetCopy::removeUnusedFile(path))
        return Status::failure(QStringLiteral("删除账套失败。"));
    if (Status s = Sql::run(con.database(), QStringLiteral("DELETE FROM MultiDBTable WHERE DBName = ?"), {name}); !s)
        return Status::failure(QStringLiteral("删除账套发生错误:") + s.error());
    return Status::success();
}

// Unlike checkDeletable, this one also needs the account-set file to exist.
Status AccountSetList::checkPasswordChangeable(const QString &name, int rowCount) const
{
    if (rowCount == 0)
        return Status::failure(QStringLiteral("当前没有账套信息。"));
    if (name.trimmed().isEmpty())
        return Status::failure(ChooseOne);
    if (!fileExists(name))
        return Status::failure(FileMissing);
    return Status::success();
}

Status AccountSetList::changePassword(const QString &rawName, const QString &oldPassword, const QString &newPassword,
                                      const QString &repeated) const
{
    // Compared after trimming, so "abc " matches "abc"; this mismatch is refused before any
    // connection is opened.
    if (newPassword.trimmed() != repeated.trimmed())
        return Status::failure(QStringLiteral("两次输入的新密码不一致，请重新输入。"));
    const QString name = rawName.trimmed();
    ListConnection con(m_appPath, m_network);
    if (!con.status())
        return Status::failure(ChangeFailed + con.status().error());
    const Result<QString> stored = storedPassword(con.database(), name);
    if (!stored)
        return Status::failure(ChangeFailed + stored.status().error());
    if (!PasswordHash::verify(*stored, oldPassword.trimmed()))
        return Status::failure(QStringLiteral("输入的账套旧密码不正确，请重试。"));
    // A blank new password stores empty text, removing the password; storedPassword above has
    // already proven that the row exists.
    const QString next = newPassword.trimmed().isEmpty() ? QString() : PasswordHash::hash(newPassword.trimmed());
    if (Status s = Sql::run(con.database(), QStringLiteral("UPDATE MultiDBTable SET DBPwd = ? WHERE DBName = ?"),
                            {next, name});
        !s)
        return Status::failure(ChangeFailed + s.error());
    return Status::success();
}
