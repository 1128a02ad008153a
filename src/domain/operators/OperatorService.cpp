/*
 * Carries out sign-in, screen unlock, password change, security-question change and password
 * recovery against the ZlUserInfo table, and returns OpResult messages aimed at a named field.
 * Each check first asks the LoginThrottle whether its key must still wait. The key is the operator
 * code, or the code with a "lock:" or "recover:" prefix. The check then verifies the typed text
 * through PasswordHash and reports the outcome to the throttle with failed or succeeded. Rows are
 * read fresh on every call, and after a match a clear-text or outdated secret is rewritten as a
 * hash. Successful sign-ins put the operator's code and name into the AppState held by Tdm.
 */
#include "domain/operators/OperatorService.h"

#include "core/CommonText.h"
#include "core/SettingsFile.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "domain/operators/PasswordHash.h"
#include "domain/oplog/OperLog.h"

#include <QSqlQuery>

namespace {

// Shared by login and signIn for both a wrong password and an inactive operator, so the text never
// tells which of the two failed; signIn also uses it when no operator is found.
const QString WrongLogin = QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。");
const QString RecoveryFailed = QStringLiteral("密码找回失败，请正确填入您的信息。");

// A function-local static, created on first use, so every OperatorService built without its own
// throttle shares one set of counters for the whole run of the program.
LoginThrottle &programThrottle()
{
    static LoginThrottle throttle;
    return throttle;
}

} // namespace

// Only the pointer is kept, so a throttle passed in must outlive this object; null falls back to
// the shared one.
OperatorService::OperatorService(Tdm &dm, LoginThrottle *throttle)
    : m_dm(dm), m_throttle(throttle ? throttle : &programThrottle())
{
}

const QStringList &OperatorService::standardQuestions()
{
    static const QStringList questions = {
        QStringLiteral("我最爱的人是谁"),     QStringLiteral("我爸爸的名字是什么"), QStringLiteral("我妈妈的名字是什么"),
        QStringLiteral("我的家乡在那里"),     QStringLiteral("我的生日是多少"),     QStringLiteral("我小学的名字是什么"),
        QStringLiteral("我大学的名字是什么"), QStringLiteral("我配偶的名字是什么"), QStringLiteral("我的小学老师是谁"),
        QStringLiteral("我的中学老师是谁")};
    return questions;
}

// Looks up the trimmed code; a query error and an absent row both give nullopt. Code, name and
// question are trimmed, but password and answer stay exactly as stored, because the upgrade
// updates match on those exact values in their WHERE clauses.
std::optional<OperatorService::Row> OperatorService::rowByCode(const QString &code) const
{
    const Result<Sql::Row> row = Sql::firstRow(m_dm.ADOCon(),
                                               QStringLiteral("SELECT UserCode, UserName, UserPassWord, UseState, UserWenTi, UserDaan "
                                                              "FROM ZlUserInfo WHERE UserCode=?"),
                                               {code.trimmed()});
    if (!row || !row->found)
        return std::nullopt;
    Row r;
    r.code = row->value(0).toString().trimmed();
    r.name = row->value(1).toString().trimmed();
    r.password = row->value(2).toString();
    r.useState = row->value(3).toInt();
    r.question = row->value(4).toString().trimmed();
    r.answer = row->value(5).toString();
    return r;
}

// The code wins: only when no row has this code is the name tried. A name hit is read again
// through rowByCode, so both paths return the same full row. With duplicate names only the first
// row the query returns is used.
std::optional<OperatorService::Row> OperatorService::rowByCodeOrName(const QString &codeOrName) const
{
    const QString text = codeOrName.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (auto r = rowByCode(text))
        return r;
    const Result<Sql::Row> row =
        Sql::firstRow(m_dm.ADOCon(), QStringLiteral("SELECT UserCode FROM ZlUserInfo WHERE UserName=?"), {text});
    if (!row || !row->found)
        return std::nullopt;
    return rowByCode(row->value(0).toString());
}

std::optional<OperatorService::Operator> OperatorService::findByCode(const QString &code) const
{
    if (auto r = rowByCode(code))
        return Operator{r->code, r->name};
    return std::nullopt;
}

// Unlike rowByCodeOrName there is no fallback to the code, and nothing about the operator's state
// or secrets is read.
std::optional<OperatorService::Operator> OperatorService::findByName(const QString &name) const
{
    const Result<Sql::Row> row =
        Sql::firstRow(m_dm.ADOCon(), QStringLiteral("SELECT UserCode, UserName FROM ZlUserInfo WHERE UserName=?"), {name.trimmed()});
    if (!row || !row->found)
        return std::nullopt;
    return Operator{row->value(0).toString().trimmed(), row->value(1).toString().trimmed()};
}

// A failed query yields an empty list rather than an error.
QStringList OperatorService::activeNames() const
{
    QStringList names;
    Result<QSqlQuery> q = Sql::rows(m_dm.ADOCon(), QStringLiteral("SELECT UserName FROM ZlUserInfo WHERE UseState=1"));
    if (q)
        while (q.value().next())
            names.append(q.value().value(0).toString().trimmed());
    return names;
}

QString OperatorService::initialCode() const
{
    if (m_dm.settings().IfLogin == 1)
        return m_dm.settings().LastLoginUser.trimmed();
    return QStringLiteral("admin");
}

// Fails while the throttle still holds the key back. The wait is rounded up to whole seconds, so
// the message never shows 0: 1200 ms gives 2, and 1000 ms gives 1. Callers other than login
// re-wrap the message to point at their own field.
OpResult OperatorService::tooManyAttempts(const QString &key) const
{
    const qint64 wait = m_throttle->waitMs(key);
    if (wait <= 0)
        return OpResult::success();
    return OpResult::warning(QStringLiteral("密码错误次数过多，请 %1 秒后再试。").arg((wait + 999) / 1000),
                             QStringLiteral("edtPassWord"), true);
}

// Sign-ins and failed attempts go to the operation log as they happen; a
// log that cannot be written never keeps an operator out.
void OperatorService::logSignIn(const QString &code, const QString &name, bool ok) const
{
    // A fresh AppState carries only this operator's code and name, so the entry is attributed to
    // the operator trying to sign in and not to whoever is in Tdm's AppState.
    AppState who;
    who.OperatorCode = code;
    who.OperatorName = name;
    const OperLogEntry e = OperLog::entry(who, ok ? OperLog::Action::Login : OperLog::Action::LoginFailed,
                                          QStringLiteral("ZlUserInfo"), code);
    // A failed log write is only reported as a warning; the sign-in result does not depend on it.
    if (Status s = OperLog::append(m_dm.ADOCon(), m_dm.dialect(), e); !s)
        qWarning("operation log: %s", qPrintable(s.error()));
}

OpResult OperatorService::login(const QString &codeText, const QString &nameText, const QString &passwordText)
{
    const QString code = codeText.trimmed();
    const QString name = nameText.trimmed();
    const QString password = passwordText.trimmed();
    if (code.isEmpty())
        return OpResult::warning(QStringLiteral("请键入用户编码。"), QStringLiteral("edtCode"));
    if (name.isEmpty())
        return OpResult::warning(QStringLiteral("用户名称不能为空。"), QStringLiteral("cbbName"));
    const std::optional<Row> row = rowByCode(code);
    if (!row)
        return OpResult::warning(QStringLiteral("此用户编码不存在。"), QStringLiteral("edtCode"));
    // The throttle is consulted only once the code exists, and it is keyed by the stored code, so
    // unknown codes are never counted.
    if (OpResult wait = tooManyAttempts(row->code); !wait)
        return wait;
    // An inactive operator gets the same message as a wrong password and also counts as a failed
    // attempt.
    if (row->useState != 1 || !PasswordHash::verify(row->password, password)) {
        m_throttle->failed(row->code);
        logSignIn(row->code, row->name, false);
        return OpResult::warning(WrongLogin, QStringLiteral("edtPassWord"), true);
    }
    m_throttle->succeeded(row->code);
    logSignIn(row->code, row->name, true);
    // Runs only after verify matched, so hashing the typed password yields a value that is
    // equivalent to the stored one.
    upgradeStoredSecrets(*row, password);

    AppState &state = m_dm.appState();
    state.OperatorCode = row->code;
    state.OperatorName = row->name;
    // The typed code is stored as LastLoginUser, both in memory and in the SysSet section of the
    // settings file, so initialCode offers it next time when IfLogin is 1.
    m_dm.settings().LastLoginUser = code;
    SettingsFile(state.settingsFile()).ini().writeString(QStringLiteral("SysSet"), QStringLiteral("LastLoginUser"), code);
    return OpResult::success();
}

// Unlike login there are no empty-field checks and only one message, and the settings are left
// untouched.
OpResult OperatorService::signIn(const QString &codeOrName, const QString &passwordText)
{
    const std::optional<Row> row = rowByCodeOrName(codeOrName);
    if (!row)
        return OpResult::warning(WrongLogin);
    if (OpResult wait = tooManyAttempts(row->code); !wait)
        return wait;
    if (row->useState != 1 || !PasswordHash::verify(row->password, passwordText.trimmed())) {
        m_throttle->failed(row->code);
        logSignIn(row->code, row->name, false);
        return OpResult::warning(WrongLogin);
    }
    m_throttle->succeeded(row->code);
    logSignIn(row->code, row->name, true);
    upgradeStoredSecrets(*row, passwordText.trimmed());
    m_dm.appState().OperatorCode = row->code;
    m_dm.appState().OperatorName = row->name;
    return OpResult::success();
}

// Called only after a successful verify, so typedPassword is known to match row.password.
void OperatorService::upgradeStoredSecrets(const Row &row, const QString &typedPassword)
{
    // Rewrite only what is still clear text (or hashed with other limits),
    // and only if nobody changed it in the meantime.
    if (PasswordHash::needsUpgrade(row.password)) {
        const QString h = PasswordHash::hash(typedPassword);
        if (!h.isEmpty()) {
            // The extra UserPassWord=? condition turns the update into a no-op if the password
            // changed since rowByCode read it. The result is ignored, so a failed rewrite leaves
            // the old value in place for the next sign-in.
            Sql::run(m_dm.ADOCon(), QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=? WHERE UserCode=? AND UserPassWord=?"),
                     {h, row.code, row.password});
        }
    }
    // The answer is checked on every successful sign-in, whether or not the password needed
    // rewriting.
    upgradeAnswer(row);
}

// Hashes the trimmed answer but matches the row on the untrimmed stored value. An empty answer
// stays empty, which changeQuestion and checkRecovery treat as having no answer set.
void OperatorService::upgradeAnswer(const Row &row)
{
    const QString answer = row.answer.trimmed();
    if (!answer.isEmpty() && !PasswordHash::isHash(row.answer)) {
        const QString h = PasswordHash::hash(answer);
        if (!h.isEmpty()) {
            Sql::run(m_dm.ADOCon(), QStringLiteral("UPDATE ZlUserInfo SET UserDaan=? WHERE UserCode=? AND UserDaan=?"),
                     {h, row.code, row.answer});
        }
    }
}

// Reads the signed-in operator fresh on each call. There is no throttle and no UseState check
// here; unlock adds the throttle.
bool OperatorService::verifyCurrentPassword(const QString &typed) const
{
    const std::optional<Row> row = rowByCode(m_dm.appState().OperatorCode);
    return row && PasswordHash::verify(row->password, typed.trimmed());
}

OpResult OperatorService::unlock(const QString &typed)
{
    // The "lock:" prefix gives the screen lock its own counter, separate from the login's counter
    // for the same code.
    const QString key = QStringLiteral("lock:") + m_dm.appState().OperatorCode;
    if (OpResult wait = tooManyAttempts(key); !wait)
        return OpResult::warning(wait.message, QStringLiteral("edtPWD"), true);
    if (!verifyCurrentPassword(typed)) {
        m_throttle->failed(key);
        return OpResult::warning(QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"), QStringLiteral("edtPWD"), true);
    }
    m_throttle->succeeded(key);
    return OpResult::success();
}

// Hashes and overwrites without comparing the old value. Exactly one affected row counts as
// success, so an unknown code (0 rows) reports the missing-user text. error is written on every
// failure path, so it must not be null.
bool OperatorService::storePassword(const QString &code, const QString &newPassword, QString *error)
{
    const QString h = PasswordHash::hash(newPassword);
    if (h.isEmpty()) {
        *error = QStringLiteral("无法生成密码摘要。");
        return false;
    }
    const Result<int> changed =
        Sql::rowsAffected(m_dm.ADOCon(), QStringLiteral("UPDATE ZlUserInfo SET UserPassWord=? WHERE UserCode=?"), {h, code});
    if (!changed) {
        *error = changed.error();
        return false;
    }
    if (*changed != 1) {
        *error = QStringLiteral("没有此用户信息。");
        return false;
    }
    return true;
}

OpResult OperatorService::changePassword(const QString &currentUser, const QString &oldPassword,
                                         const QString &newPassword, const QString &confirmation)
{
    // currentUser is only checked for being non-empty; the operator whose password changes is the
    // code in AppState.
    if (currentUser.trimmed().isEmpty())
        return OpResult::warning(QStringLiteral("当前用户不能为空。"), QStringLiteral("edtCurUser"));
    const QString code = m_dm.appState().OperatorCode;
    if (OpResult wait = tooManyAttempts(code); !wait)
        return OpResult::warning(wait.message, QStringLiteral("edtOldPWD"), true);
    const std::optional<Row> row = rowByCode(code);
    // The old password is verified and throttled before the new pair is compared, so a mismatched
    // confirmation never counts as a failed attempt.
    if (!row || !PasswordHash::verify(row->password, oldPassword.trimmed())) {
        m_throttle->failed(code);
        return OpResult::warning(QStringLiteral("旧密码不正确。"), QStringLiteral("edtOldPWD"), true);
    }
    m_throttle->succeeded(code);
    if (newPassword.trimmed() != confirmation.trimmed())
        return OpResult::warning(QStringLiteral("两次输入的新密码不一致，请重新输入。"), QStringLiteral("edtNewPWD2"), true);
    QString error;
    if (!storePassword(code, newPassword.trimmed(), &error))
        return OpResult::error(QStringLiteral("修改失败，错误信息：") + error);
    return OpResult::success(QStringLiteral("已成功修改当前用户密码，请您记住新密码。"));
}

QString OperatorService::storedQuestion(const QString &code) const
{
    const std::optional<Row> row = rowByCode(code);
    return row ? row->question : QString();
}

OpResult OperatorService::changeQuestion(const QString &operatorText, const QString &password,
                                         const QString &oldQuestion, const QString &oldAnswer,
                                         const QString &newQuestion, const QString &newAnswer)
{
    if (operatorText.trimmed().isEmpty())
        return OpResult::warning(
            QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。"), QStringLiteral("edtCode"));
    // operatorText is expected as code + ")" + name, and the code is the trimmed text before the
    // ")". For example, "001)name" gives "001".
    const QString code = CommonText::TextBefore(operatorText.trimmed(), QStringLiteral(")")).trimmed();
    const QString wrong = QStringLiteral("密码或密码提示问题错误，请重新输入。");
    if (OpResult wait = tooManyAttempts(code); !wait)
        return OpResult::warning(wait.message, QStringLiteral("edtPassword"), true);
    const std::optional<Row> row = rowByCode(code);
    // When no answer is stored, only an empty typed answer matches. Otherwise the typed answer is
    // verified like a password, against a hash or an old clear-text value.
    const bool answerMatches = row && (row->answer.trimmed().isEmpty()
                                           ? oldAnswer.trimmed().isEmpty()
                                           : PasswordHash::verify(row->answer, oldAnswer.trimmed()));
    if (!row || !PasswordHash::verify(row->password, password.trimmed()) || row->question != oldQuestion.trimmed()
        || !answerMatches) {
        // Failures are counted only for an existing row, so mistyped codes create no throttle
        // entries.
        if (row)
            m_throttle->failed(code);
        return OpResult::warning(wrong, QStringLiteral("edtPassword"), true);
    }
    m_throttle->succeeded(code);
    const QString answer = newAnswer.trimmed();
    // An empty new answer is stored as an empty string, meaning no answer, and not as a hash of
    // nothing. A non-empty answer whose hash failed returns before anything is written.
    const QString answerHash = answer.isEmpty() ? QString() : PasswordHash::hash(answer);
    if (!answer.isEmpty() && answerHash.isEmpty())
        return OpResult::error(QStringLiteral("无法生成答案摘要。"));
    // Question and answer are written together; the password is left as it is.
    if (Status s = Sql::run(m_dm.ADOCon(), QStringLiteral("UPDATE ZlUserInfo SET UserWenTi=?, UserDaan=? WHERE UserCode=?"),
                            {newQuestion.trimmed(), answerHash, row->code});
        !s)
        return OpResult::error(s.error());
    return OpResult::success(QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。"));
}

QString OperatorService::recoveryQuestion(const QString &codeOrName) const
{
    const std::optional<Row> row = rowByCodeOrName(codeOrName);
    return row ? row->question : QString();
}

// The three fields are checked in order, so the focus goes to the first empty one.
OpResult OperatorService::checkRecovery(const QString &codeOrName, const QString &question, const QString &answer)
{
    if (codeOrName.trimmed().isEmpty())
        return OpResult::warning(QStringLiteral("请输入操作员名称。"), QStringLiteral("edtUserCode"));
    if (question.trimmed().isEmpty())
        return OpResult::warning(QStringLiteral("请输入密码提示问题。"), QStringLiteral("edtWen"));
    if (answer.trimmed().isEmpty())
        return OpResult::warning(QStringLiteral("请输入密码提示答案。"), QStringLiteral("edtTi"));
    const std::optional<Row> row = rowByCodeOrName(codeOrName);
    // Keyed by the stored code when the operator is found, else by the typed text. The "recover:"
    // prefix keeps recovery failures from slowing the login of the same operator, and unknown
    // names are throttled too.
    const QString key = QStringLiteral("recover:") + (row ? row->code : codeOrName.trimmed());
    if (OpResult wait = tooManyAttempts(key); !wait)
        return OpResult::warning(wait.message, QStringLiteral("edtTi"), true);
    // An operator without a stored answer can never recover, because an empty typed answer was
    // already refused above.
    if (!row || row->answer.trimmed().isEmpty() || row->question != question.trimmed()
        || !PasswordHash::verify(row->answer, answer.trimmed())) {
        m_throttle->failed(key);
        return OpResult::warning(RecoveryFailed, QStringLiteral("edtTi"), true);
    }
    m_throttle->succeeded(key);
    return OpResult::success();
}

OpResult OperatorService::resetPassword(const QString &codeOrName, const QString &question, const QString &answer,
                                        const QString &newPassword, const QString &confirmation)
{
    // Runs the full recovery check again, throttle included, so a reset cannot skip the question
    // and answer.
    if (OpResult r = checkRecovery(codeOrName, question, answer); !r)
        return r;
    if (newPassword.trimmed() != confirmation.trimmed())
        return OpResult::warning(QStringLiteral("两次输入的新密码不一致，请重新输入。"), QStringLiteral("edtNewPWD2"), true);
    // The row is read again only to get the stored code, since codeOrName may be a name.
    const std::optional<Row> row = rowByCodeOrName(codeOrName);
    QString error;
    if (!row || !storePassword(row->code, newPassword.trimmed(), &error))
        return OpResult::error(QStringLiteral("找回失败：") + error);
    // The answer verified just above is hashed now if it was still clear text; storePassword does
    // not touch UserDaan, so the row read before it still matches.
    upgradeAnswer(*row);
    return OpResult::success(QStringLiteral("恭喜您！密码已重新设置成功，请记住新密码。"));
}
