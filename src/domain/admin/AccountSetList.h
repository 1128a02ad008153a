#pragma once

#include "core/Status.h"
#include "data/ConnectionConfig.h"

#include <QList>
#include <QString>

// The list of account sets the chooser shows at start: MultiDB.db under the
// program's data/ folder in the stand-alone edition (where sets are also
// created, deleted and given passwords), the server's list database in the
// network edition (where it is only read).
//
// An account set's password guards deleting the set and changing the
// password; it does not open the set. It is kept as a salted hash; a set
// made without one has an empty password (nothing is built in).
class AccountSetList
{
public:
    struct Entry
    {
        QString name;
        QString created;
        QString note;
    };

    // Texts the chooser shows as warnings (what the user can mend by
    // choosing or typing again) rather than as errors.
    static inline const QString ChooseOne = QStringLiteral("请选择一个账套。");
    static inline const QString WrongDeletePassword = QStringLiteral("您提供的账套密码不正确，不能删除。");
    static inline const QString FileMissing = QStringLiteral("当前选中的账套文件不存在。");
    // Prefixes of failures of the file or the list (errors).
    static inline const QString CreateFailed = QStringLiteral("建立账套失败。");
    static inline const QString ChangeFailed = QStringLiteral("修改失败：");

    static AccountSetList standAlone(const QString &appPath);
    static AccountSetList network(const ConnectionConfig &server);
    // The database on the server that holds the network edition's list.
    static QString networkListDatabase() { return QStringLiteral("MutilDB"); }

    // Adds a database on the server to the network edition's list (made
    // when missing); nothing changes when the set is listed already.
    static Status registerOnServer(const ConnectionConfig &accountSet, const QString &note);

    // Lists an account-set file that exists already (one copied in from the
    // network edition); nothing changes when it is listed.
    Status addExisting(const QString &name, const QString &note) const;

    bool canManage() const { return m_network.database.isEmpty(); }

    Result<QList<Entry>> load() const;
    // The checks of choosing a row; on success the trimmed name to open.
    Result<QString> choose(const QString &name, int rowCount) const;
    Status create(const QString &name, const QString &password, const QString &note) const;
    // True when `name` can be deleted (rows exist, one is chosen); the file
    // itself may be missing, then only the row goes.
    Status checkDeletable(const QString &name, int rowCount) const;
    Status remove(const QString &name, const QString &password) const;
    Status checkPasswordChangeable(const QString &name, int rowCount) const;
    Status changePassword(const QString &name, const QString &oldPassword, const QString &newPassword,
                          const QString &repeated) const;

private:
    AccountSetList() = default;
    bool fileExists(const QString &name) const;

    QString m_appPath;
    ConnectionConfig m_network; // its database is set only in the network edition
};
