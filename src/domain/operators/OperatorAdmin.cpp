/*
 * Manages operator accounts in ZlUserInfo: it lists them, loads one into a Form, decides who may
 * add, modify or delete, and writes the changes. Permission is decided by comparing the session's
 * OperatorCode with "admin". Saves check the form in a fixed order and return the first warning
 * with its focus field. The password and the answer to the hint question are stored hashed. Each
 * write, including adding ZlUserModule rows for a new operator and removing them for a deleted
 * one, runs in one Transaction together with its OperLog entry, committed last.
 */
#include "domain/operators/OperatorAdmin.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/operators/PasswordHash.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

#include <QSqlQuery>

namespace {
const QString InUse = QStringLiteral("使用");
const QString Stopped = QStringLiteral("停用");
} // namespace

bool OperatorAdmin::currentIsAdmin() const
{
    // The comparison is case-sensitive on the trimmed session code.
    return m_dm.appState().OperatorCode.trimmed() == QLatin1String("admin");
}

bool OperatorAdmin::isCodeChar(QChar c)
{
    // Only ASCII letters and digits qualify, so a letter such as "é" is refused because its code
    // point is 128 or above.
    return c.unicode() < 128 && (c.isLetterOrNumber());
}

bool OperatorAdmin::isPasswordChar(QChar c)
{
    // Passwords may also use the four characters ! . _ and ~.
    return isCodeChar(c) || QStringLiteral("!._~").contains(c);
}

QList<OperatorAdmin::ListRow> OperatorAdmin::list() const
{
    QList<ListRow> rows;
    QSqlQuery q = Sql::query(m_dm.ADOCon());
    // A failed query yields an empty list rather than an error.
    if (Sql::run(q, QStringLiteral("SELECT UserCode, UserName, UseState, UserNote FROM ZlUserInfo ORDER BY UserCode")))
        while (q.next())
            rows.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                         q.value(3).toString().trimmed(), q.value(2).toInt()});
    return rows;
}

OpResult OperatorAdmin::checkAdd() const
{
    if (!currentIsAdmin())
        return OpResult::warning(QStringLiteral("不是系统管理员，不能新建操作员，请用系统管理员登陆再操作。"));
    return OpResult::success();
}

OpResult OperatorAdmin::checkModify(const QString &selectedCode) const
{
    if (selectedCode.trimmed().isEmpty())
        return OpResult::warning(QStringLiteral("请选中列表中的用户。"));
    // A non-admin may open only the account they are logged in with.
    if (!currentIsAdmin() && selectedCode.trimmed() != m_dm.appState().OperatorCode.trimmed())
        return OpResult::warning(QStringLiteral("您不是系统管理员，不能修改其它操作员信息。"));
    return OpResult::success();
}

std::optional<OperatorAdmin::Form> OperatorAdmin::load(const QString &code) const
{
    const Result<Sql::Row> row = Sql::firstRow(
        m_dm.ADOCon(),
        QStringLiteral("SELECT UserCode, UserName, UseState, UserWenTi, UserNote FROM ZlUserInfo WHERE UserCode=?"),
        {code.trimmed()});
    if (!row || !row->found)
        return std::nullopt;
    Form f;
    f.code = row->value(0).toString().trimmed();
    f.name = row->value(1).toString().trimmed();
    // A UseState of 1 reads as in use, and any other value reads as stopped.
    f.state = row->value(2).toInt() == 1 ? InUse : Stopped;
    f.question = row->value(3).toString().trimmed();
    f.note = row->value(4).toString().trimmed();
    return f;
}

OpResult OperatorAdmin::save(Mode mode, const Form &in)
{
    const bool adding = mode == Mode::Add;
    const QString code = in.code.trimmed();
    const QString name = in.name.trimmed();
    // Passwords are trimmed before they are compared and hashed, so surrounding spaces are never
    // part of a password.
    const QString pwd1 = in.password1.trimmed();
    const QString pwd2 = in.password2.trimmed();
    const QString question = in.question.trimmed();
    const QString answer = in.answer.trimmed();
    const QString note = in.note.trimmed();

    if (adding) {
        if (OpResult r = checkAdd(); !r)
            return r;
    } else if (OpResult r = checkModify(code); !r) {
        return r;
    }
    if (code.isEmpty())
        return OpResult::warning(QStringLiteral("用户编码不能为空。"), QStringLiteral("edtCode"));
    if (name.isEmpty())
        return OpResult::warning(QStringLiteral("用户名称不能为空。"), QStringLiteral("edtName"));
    // The hint question and its answer are required only when adding. On modify, an empty value
    // keeps the stored one.
    if (adding && question.isEmpty())
        return OpResult::warning(QStringLiteral("请输入密码提示问题，用于找回密码。"), QStringLiteral("cbbWen"));
    if (adding && answer.isEmpty())
        return OpResult::warning(QStringLiteral("请输入密码提示问题的回答，用于找回客码。"), QStringLiteral("edtTi"));
    // Two empty fields pass. On add that empty password is hashed and stored, and on modify it
    // means the password is kept.
    if (pwd1 != pwd2)
        return OpResult::warning(QStringLiteral("两次输入的用户密码不一致，请重新输入。"), QStringLiteral("edtPwd1"));
    if (in.state != InUse && in.state != Stopped)
        return OpResult::warning(QStringLiteral("请选择该用户的状态。"), QStringLiteral("cbbState"));
    // The built-in code is matched case-insensitively here, so "Admin" can't be stopped either.
    if (in.state == Stopped && code.toLower() == QLatin1String("admin"))
        return OpResult::warning(QStringLiteral("系统内置帐号，不能停用。"), QStringLiteral("cbbState"));
    // load() serves as the existence check for the trimmed code.
    if (adding && load(code))
        return OpResult::warning(QStringLiteral("系统已存在相同的用户编码，请重新输入。"), QStringLiteral("edtCode"));
    if (adding && (code.toLower() == QLatin1String("admin") || name == QStringLiteral("超级管理员")))
        return OpResult::warning(QStringLiteral("该用户为系统内置帐户，不能添加，请重新输入。"), QStringLiteral("edtCode"));
    // A code has at most 10 characters. "op_1" is refused because "_" is neither a letter nor a
    // digit.
    if (code.size() > 10 || !std::all_of(code.cbegin(), code.cend(), isCodeChar))
        return OpResult::warning(QStringLiteral("非法的用户编号。"), QStringLiteral("edtCode"));
    // all_of over an empty password is true, so an empty password passes this check.
    if (!std::all_of(pwd1.cbegin(), pwd1.cend(), isPasswordChar))
        return OpResult::warning(QStringLiteral("非法的密码字符。"), QStringLiteral("edtPwd1"));
    const int useState = in.state == InUse ? 1 : 0;

    if (adding) {
        const QString pwdHash = PasswordHash::hash(pwd1);
        const QString answerHash = PasswordHash::hash(answer);
        const QString failed = QStringLiteral("添加用户失败，请关闭该窗口重试。");
        // An empty hash is taken as failure and nothing is written.
        if (pwdHash.isEmpty() || answerHash.isEmpty())
            return OpResult::error(failed);
        Transaction tx(m_dm.ADOCon(), m_dm.dialect());
        if (!tx.isActive())
            return OpResult::error(failed);
        if (!Sql::run(m_dm.ADOCon(),
                      QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, "
                                     "UserDaan, UserNote) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {code, name, pwdHash, useState, question, answerHash, note}))
            return OpResult::error(failed);
        // The new operator gets one ZlUserModule row per ZlFunModule entry with CanPop set to 0.
        // The || chain stops at the first failing step and returns without committing.
        if (!Sql::run(m_dm.ADOCon(),
                      QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, "
                                     "IfForm, CanPop) SELECT ?, MainKey, UpKey, ModuleEnName, ModuleChName, "
                                     "IfForm, 0 FROM ZlFunModule"),
                      {code})
            || !OperLog::append(m_dm.ADOCon(), m_dm.dialect(),
                                OperLog::entry(m_dm.appState(), OperLog::Action::Add, QStringLiteral("ZlUserInfo"), code,
                                               DocumentDiff::field(QStringLiteral("UserName"), QString(), name)))
            || !tx.commit())
            return OpResult::error(failed);
        return OpResult::success(QStringLiteral("添加用户成功，请返回用户帐户管理界面赋予该用户权限。"));
    }

    // The stored record is read to detect a state change by a non-admin and to build the logged
    // difference.
    const std::optional<Form> stored = load(code);
    const QString failed = QStringLiteral("修改用户失败，请关闭该窗口重试");
    if (!stored)
        return OpResult::warning(QStringLiteral("没有此用户信息。"));
    if (!currentIsAdmin() && in.state != stored->state)
        return OpResult::warning(QStringLiteral("您不是系统管理员，不能更改操作员的使用状态。"), QStringLiteral("cbbState"));
    QString sql = QStringLiteral("UPDATE ZlUserInfo SET UserName=?, UseState=?, UserNote=?");
    QVariantList values = {name, useState, note};
    // Each optional clause appends its value in the same order as its SQL, and the code goes last
    // for the WHERE. A new password and a new answer give the values name, state, note, password
    // hash, answer hash and code.
    if (!pwd1.isEmpty()) {
        const QString pwdHash = PasswordHash::hash(pwd1);
        if (pwdHash.isEmpty())
            return OpResult::error(failed);
        sql += QStringLiteral(", UserPassWord=?");
        values.append(pwdHash);
    }
    if (!question.isEmpty()) {
        sql += QStringLiteral(", UserWenTi=?");
        values.append(question);
    }
    if (!answer.isEmpty()) {
        const QString answerHash = PasswordHash::hash(answer);
        if (answerHash.isEmpty())
            return OpResult::error(failed);
        sql += QStringLiteral(", UserDaan=?");
        values.append(answerHash);
    }
    values.append(code);
    // What changed, for the operation log: the visible fields old -> new;
    // of the password and the answer only that they changed, never a value.
    const auto visible = [](const QString &name, int state, const QString &note) {
        return DocumentDiff::Fields{{QStringLiteral("UserName"), name},
                                    {QStringLiteral("UseState"), QString::number(state)},
                                    {QStringLiteral("UserNote"), note}};
    };
    DocumentDiff::Snapshot before{visible(stored->name, stored->state == InUse ? 1 : 0, stored->note), {}};
    DocumentDiff::Snapshot after{visible(name, useState, note), {}};
    // Password and hint are logged as pseudo-fields whose before value is always "未修改", so they
    // differ between the snapshots only when changed. A new answer counts as a change to
    // UserWenTi.
    for (const auto &[column, changed] : {std::pair{QStringLiteral("PassWord"), !pwd1.isEmpty()},
                                          std::pair{QStringLiteral("UserWenTi"),
                                                    (!question.isEmpty() && question != stored->question) || !answer.isEmpty()}}) {
        before.header.append({column, QStringLiteral("未修改")});
        after.header.append({column, changed ? QStringLiteral("已修改") : QStringLiteral("未修改")});
    }
    const QString detail = DocumentDiff::changes(before, after);
    Transaction tx(m_dm.ADOCon(), m_dm.dialect());
    if (!tx.isActive())
        return OpResult::error(failed);
    if (!Sql::run(m_dm.ADOCon(), sql + QStringLiteral(" WHERE UserCode=?"), values)
        || !OperLog::append(m_dm.ADOCon(), m_dm.dialect(),
                            OperLog::entry(m_dm.appState(), OperLog::Action::Modify, QStringLiteral("ZlUserInfo"), code, detail))
        || !tx.commit())
        return OpResult::error(failed);
    // After committing, editing one's own account also updates the name the session shows.
    if (code == m_dm.appState().OperatorCode)
        m_dm.appState().OperatorName = name;
    return OpResult::success(QStringLiteral("修改用户成功，请您记住该用户的新信息。"));
}

OpResult OperatorAdmin::checkDelete(const QString &selectedCode) const
{
    // Checks run in order: a selection, admin rights, not the built-in account, and not the
    // operator currently logged in.
    const QString code = selectedCode.trimmed();
    if (code.isEmpty())
        return OpResult::warning(QStringLiteral("请选择一个操作员。"));
    if (!currentIsAdmin())
        return OpResult::warning(QStringLiteral("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"));
    if (isAdminCode(code))
        return OpResult::warning(QStringLiteral("系统内置的管理员帐号不能删除。"));
    if (code == m_dm.appState().OperatorCode.trimmed())
        return OpResult::warning(QStringLiteral("该操作员目前正在使用中。不能删除。"));
    return OpResult::success();
}

OpResult OperatorAdmin::remove(const QString &selectedCode)
{
    if (OpResult r = checkDelete(selectedCode); !r)
        return r;
    const QString failed = QStringLiteral("删除失败，请重试。");
    Transaction tx(m_dm.ADOCon(), m_dm.dialect());
    // A transaction that cannot start is reported as busy, as a warning rather than an error.
    if (!tx.isActive())
        return OpResult::warning(QStringLiteral("系统正忙。。。请稍后再试。"));
    const QString code = selectedCode.trimmed();
    // The user row goes first, then its module rows and the log entry, all under one commit.
    if (!Sql::run(m_dm.ADOCon(), QStringLiteral("DELETE FROM ZlUserInfo WHERE UserCode=?"), {code}))
        return OpResult::error(failed);
    if (!Sql::run(m_dm.ADOCon(), QStringLiteral("DELETE FROM ZlUserModule WHERE UserCode=?"), {code})
        || !OperLog::append(m_dm.ADOCon(), m_dm.dialect(),
                            OperLog::entry(m_dm.appState(), OperLog::Action::Delete, QStringLiteral("ZlUserInfo"), code))
        || !tx.commit())
        return OpResult::error(failed);
    return OpResult::success(QStringLiteral("已成功删除该操作员。"));
}
