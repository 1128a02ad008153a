#pragma once

#include "domain/operators/LoginThrottle.h"
#include "domain/operators/OpResult.h"

#include <QString>
#include <QStringList>

#include <optional>

class Tdm;

// Signing in and the operator's own password and security question: the
// checks and messages of the login, change-password, change-question,
// screen-lock and forgotten-password dialogs, without any widget.
//
// Passwords and security answers are stored as argon2id hashes of the
// trimmed text; an old clear-text row is accepted once and rewritten as a
// hash at that moment. The typed password is never kept after the check.
class OperatorService
{
public:
    // The program-wide throttle unless the caller brings its own (tests).
    explicit OperatorService(Tdm &dm, LoginThrottle *throttle = nullptr);

    struct Operator
    {
        QString code;
        QString name;
    };

    // The login dialog's look-ups.
    std::optional<Operator> findByCode(const QString &code) const;
    std::optional<Operator> findByName(const QString &name) const;
    QStringList activeNames() const; // UseState = 1, in the table's order

    // The code the login dialog starts with: LastLoginUser when IfLogin is 1,
    // else "admin".
    QString initialCode() const;

    // Checks code, name and password in the login's order. On success the
    // operator's code and name go into AppState, LastLoginUser is written
    // and an old clear-text password is replaced by its hash.
    OpResult login(const QString &code, const QString &name, const QString &password);

    // The sign-in of the headless tool: the operator named by code (or, when
    // no code matches, by name) must be active and the password must match.
    // On success the code and name go into AppState as for the login;
    // nothing is written to the settings. Slowed down like the login.
    OpResult signIn(const QString &codeOrName, const QString &password);

    // The screen lock: the signed-in operator's password, compared exactly.
    bool verifyCurrentPassword(const QString &typed) const;
    // The lock's "解锁": the check above with the lock's message, slowed
    // down after repeated failures like the login.
    OpResult unlock(const QString &typed);

    // "修改当前用户密码".
    OpResult changePassword(const QString &currentUser, const QString &oldPassword, const QString &newPassword,
                            const QString &confirmation);

    // "修改当前操作员的密码提示问题"; operatorText is code + ")" + name.
    QString storedQuestion(const QString &code) const;
    OpResult changeQuestion(const QString &operatorText, const QString &password, const QString &oldQuestion,
                            const QString &oldAnswer, const QString &newQuestion, const QString &newAnswer);

    // "找回密码": the first field takes the operator's code (or, for old
    // rows, the name). checkRecovery verifies question and answer;
    // resetPassword checks them again and sets the new password.
    QString recoveryQuestion(const QString &codeOrName) const;
    OpResult checkRecovery(const QString &codeOrName, const QString &question, const QString &answer);
    OpResult resetPassword(const QString &codeOrName, const QString &question, const QString &answer,
                           const QString &newPassword, const QString &confirmation);

    static const QStringList &standardQuestions();

private:
    struct Row
    {
        QString code, name, password, question, answer;
        int useState = 0;
    };
    std::optional<Row> rowByCode(const QString &code) const;
    std::optional<Row> rowByCodeOrName(const QString &codeOrName) const;
    bool storePassword(const QString &code, const QString &newPassword, QString *error);
    void upgradeStoredSecrets(const Row &row, const QString &typedPassword);
    void upgradeAnswer(const Row &row);
    OpResult tooManyAttempts(const QString &key) const;

    void logSignIn(const QString &code, const QString &name, bool ok) const;

    Tdm &m_dm;
    LoginThrottle *m_throttle;
};
