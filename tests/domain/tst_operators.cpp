// Operators: login, passwords and their hashes, the screen lock, password
// recovery, operator administration and rights, on both engines.
#include "EngineRows.h"
#include "TestDatabases.h"

#include "data/schema/FunModuleCatalogue.h"
#include "domain/operators/LoginThrottle.h"
#include "domain/operators/OperatorAdmin.h"
#include "domain/operators/OperatorService.h"
#include "domain/operators/PasswordHash.h"
#include "domain/operators/RightsService.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using TestDatabases::Engine;

namespace {

QString storedPassword(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT UserPassWord FROM ZlUserInfo WHERE UserCode=:c"));
    q.bindValue(QStringLiteral(":c"), code);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Same as storedPassword, for the UserDaan (recovery answer) column. Tests use it to check when
// the answer gets hashed.
QString storedAnswer(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("SELECT UserDaan FROM ZlUserInfo WHERE UserCode=:c"));
    q.bindValue(QStringLiteral(":c"), code);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// An operator row as an old account set holds it: everything in the clear.
void insertPlainOperator(Tdm &dm, const QString &code, const QString &name, const QString &password,
                         int useState = 1, const QString &question = QStringLiteral("我的生日是多少"),
                         const QString &answer = QStringLiteral("Blue1"))
{
    // Password and answer go in exactly as passed, with no hashing. This gives the clear-text row
    // that the first-login tests expect to see rewritten. Because QVERIFY returns from this void
    // helper, a failed insert ends the helper and fails the test.
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, UserDaan, "
                             "UserNote) VALUES (:c, :n, :p, :s, :w, :d, '')"));
    q.bindValue(QStringLiteral(":c"), code);
    q.bindValue(QStringLiteral(":n"), name);
    q.bindValue(QStringLiteral(":p"), password);
    q.bindValue(QStringLiteral(":s"), useState);
    q.bindValue(QStringLiteral(":w"), question);
    q.bindValue(QStringLiteral(":d"), answer);
    QVERIFY(q.exec());
    // INSERT ... SELECT gives the operator one ZlUserModule row per ZlFunModule row, each with
    // CanPop 0. So the new operator has a rights row for every catalogue entry, and none of them
    // is ticked.
    q.prepare(QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, "
                             "CanPop) SELECT :c, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 0 FROM ZlFunModule"));
    q.bindValue(QStringLiteral(":c"), code);
    QVERIFY(q.exec());
}

// Sets only the current operator code, with no password check and no throttle, and OperatorName is
// left unchanged. The rights and admin checks below depend only on this code.
void signIn(Tdm &dm, const QString &code)
{
    dm.appState().OperatorCode = code;
}

// Members are initialised in declaration order. So ops, admin and rights are built from dm and
// throttle, which come first. OperatorService gets the same throttle the test holds, so a case can
// read waitMs on it directly.
struct Fixture
{
    Tdm &dm;
    LoginThrottle &throttle;
    OperatorService ops{dm, &throttle};
    OperatorAdmin admin{dm};
    RightsService rights{dm};
};

using Case = std::function<void(Fixture &)>;

// The same message is expected for a wrong password and for an operator whose UseState is 0. A
// caller cannot tell these two cases apart.
const QString WrongLogin = QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。");

// Each entry pairs a row name with a case body. scenario_data uses only the names and indices.
// scenario calls cases() again and runs the body at that index, so the list's order is what ties a
// data row to its body.
QList<std::pair<const char *, Case>> cases()
{
    return {
        {"admin signs in with the empty default password",
         [](Fixture &f) {
             // The code " admin " has spaces around it, yet afterwards OperatorCode is "admin", so
             // login trims the code. After this first login the stored password is a hash. The
             // second login with an empty password then has to verify against that hash, not
             // against clear text.
             const OpResult r = f.ops.login(QStringLiteral(" admin "), QStringLiteral("超级管理员"), QString());
             QVERIFY2(r.ok(), qPrintable(r.message));
             QCOMPARE(f.dm.appState().OperatorCode, QStringLiteral("admin"));
             QCOMPARE(f.dm.appState().OperatorName, QStringLiteral("超级管理员"));
             QVERIFY(PasswordHash::isHash(storedPassword(f.dm, QStringLiteral("admin"))));
             QVERIFY(f.ops.login(QStringLiteral("admin"), QStringLiteral("超级管理员"), QString()).ok());
         }},
        {"checks in order with the login's messages",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55"));
             insertPlainOperator(f.dm, QStringLiteral("u2"), QStringLiteral("李四"), QStringLiteral("x"), 0);
             // Each row fails at a different check: blank code, empty name, unknown code, wrong
             // case of the password, and an inactive operator. focus names the form control the
             // result points at. The inactive u2 gets the same WrongLogin as a bad password.
             struct { QString code, name, pwd, message, focus; } rows[] = {
                 {QStringLiteral("  "), QStringLiteral("张三"), QStringLiteral("Pa55"), QStringLiteral("请键入用户编码。"), QStringLiteral("edtCode")},
                 {QStringLiteral("u1"), QString(), QStringLiteral("Pa55"), QStringLiteral("用户名称不能为空。"), QStringLiteral("cbbName")},
                 {QStringLiteral("nobody"), QStringLiteral("张三"), QStringLiteral("Pa55"), QStringLiteral("此用户编码不存在。"), QStringLiteral("edtCode")},
                 {QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pa55"), WrongLogin, QStringLiteral("edtPassWord")},
                 {QStringLiteral("u2"), QStringLiteral("李四"), QStringLiteral("x"), WrongLogin, QStringLiteral("edtPassWord")},
             };
             for (const auto &row : rows) {
                 const OpResult r = f.ops.login(row.code, row.name, row.pwd);
                 QCOMPARE(r.message, row.message);
                 QCOMPARE(r.focus, row.focus);
             }
             // None of the five attempts may leave anyone signed in. activeNames must leave out
             // the operator whose UseState is 0.
             QVERIFY(f.dm.appState().OperatorCode.isEmpty());
             QCOMPARE(f.ops.activeNames().contains(QStringLiteral("李四")), false);
         }},
        {"a clear-text row is hashed at its first login, answer included",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55"));
             QCOMPARE(storedPassword(f.dm, QStringLiteral("u1")), QStringLiteral("Pa55"));
             // " Pa55 " with spaces is accepted against the clear-text "Pa55", and this first
             // login rewrites the row as an Argon2id hash. After that, "Pa55" still verifies but
             // "PA55" does not, so hash checks are case-sensitive.
             QVERIFY(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral(" Pa55 ")).ok());
             const QString stored = storedPassword(f.dm, QStringLiteral("u1"));
             QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
             QVERIFY(PasswordHash::isHash(storedAnswer(f.dm, QStringLiteral("u1"))));
             QVERIFY(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55")).ok());
             QCOMPARE(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("PA55")).message, WrongLogin);
         }},
        {"the screen lock compares exactly against the hash",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55"));
             QVERIFY(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55")).ok());
             // The lock checks the hash written by the login on the line above. Wrong case and an
             // empty password are both rejected.
             QVERIFY(f.ops.verifyCurrentPassword(QStringLiteral("Pa55")));
             QVERIFY(!f.ops.verifyCurrentPassword(QStringLiteral("pa55")));
             QVERIFY(!f.ops.verifyCurrentPassword(QString()));
             QVERIFY(f.ops.unlock(QStringLiteral("Pa55")).ok());
             // After FreeAttempts wrong unlocks, the throttle demands a wait. The clock in
             // scenario is fixed at 1000000, so the wait never runs out. The correct password is
             // therefore refused on the next line.
             for (int i = 0; i < LoginThrottle::FreeAttempts; ++i)
                 QCOMPARE(f.ops.unlock(QStringLiteral("x")).message,
                          QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"));
             QVERIFY(!f.ops.unlock(QStringLiteral("Pa55")).ok()); // waits now
         }},
        {"changing the password takes effect for the lock at once",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("old"));
             QVERIFY(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("old")).ok());
             // Three separate refusals: wrong old password, two new passwords that differ, and an
             // empty operator code. Each is checked on its own message before the successful
             // change.
             QCOMPARE(f.ops.changePassword(QStringLiteral("u1"), QStringLiteral("bad"), QStringLiteral("n"), QStringLiteral("n")).message,
                      QStringLiteral("旧密码不正确。"));
             QCOMPARE(f.ops.changePassword(QStringLiteral("u1"), QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n2")).message,
                      QStringLiteral("两次输入的新密码不一致，请重新输入。"));
             QCOMPARE(f.ops.changePassword(QString(), QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n")).message,
                      QStringLiteral("当前用户不能为空。"));
             const OpResult r = f.ops.changePassword(QStringLiteral("u1"), QStringLiteral("old"), QStringLiteral("New!"), QStringLiteral("New!"));
             QCOMPARE(r.message, QStringLiteral("已成功修改当前用户密码，请您记住新密码。"));
             // The lock reads the stored hash again, so the new password works at once and the old
             // one stops working.
             QVERIFY(f.ops.verifyCurrentPassword(QStringLiteral("New!")));
             QVERIFY(!f.ops.verifyCurrentPassword(QStringLiteral("old")));
         }},
        {"an admin edit of one's own password is what the lock checks next",
         [](Fixture &f) {
             QVERIFY(f.ops.login(QStringLiteral("admin"), QStringLiteral("超级管理员"), QString()).ok());
             OperatorAdmin::Form form = *f.admin.load(QStringLiteral("admin"));
             form.password1 = form.password2 = QStringLiteral("Adm1n");
             QVERIFY(f.admin.save(OperatorAdmin::Mode::Modify, form).ok());
             QVERIFY(f.ops.verifyCurrentPassword(QStringLiteral("Adm1n")));
             QCOMPARE(f.ops.changePassword(QStringLiteral("admin"), QString(), QStringLiteral("a"), QStringLiteral("a")).message,
                      QStringLiteral("旧密码不正确。"));
             // An empty password on modify keeps the stored one.
             form.password1 = form.password2 = QString();
             // Both password fields empty in Modify mode keep the stored hash. "Adm1n" must still
             // verify after this save.
             QVERIFY(f.admin.save(OperatorAdmin::Mode::Modify, form).ok());
             QVERIFY(f.ops.verifyCurrentPassword(QStringLiteral("Adm1n")));
         }},
        {"forgotten password: by code or name, then a new password instead of the old one",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("lost"));
             const QString q = QStringLiteral("我的生日是多少");
             // recoveryQuestion finds the operator by code or by name. Both lookups must return
             // the question stored by insertPlainOperator.
             QCOMPARE(f.ops.recoveryQuestion(QStringLiteral("u1")), q);
             QCOMPARE(f.ops.recoveryQuestion(QStringLiteral("张三")), q);
             // Each call leaves one field empty, giving name, question and answer messages in that
             // order. A wrong-case answer ("blue1") gets the general failure message.
             QCOMPARE(f.ops.checkRecovery(QString(), q, QStringLiteral("Blue1")).message, QStringLiteral("请输入操作员名称。"));
             QCOMPARE(f.ops.checkRecovery(QStringLiteral("u1"), QString(), QStringLiteral("Blue1")).message, QStringLiteral("请输入密码提示问题。"));
             QCOMPARE(f.ops.checkRecovery(QStringLiteral("u1"), q, QString()).message, QStringLiteral("请输入密码提示答案。"));
             QCOMPARE(f.ops.checkRecovery(QStringLiteral("u1"), q, QStringLiteral("blue1")).message,
                      QStringLiteral("密码找回失败，请正确填入您的信息。"));
             QVERIFY(f.ops.checkRecovery(QStringLiteral("u1"), q, QStringLiteral("Blue1")).ok());
             // The name works in place of the code, and spaces around the answer are ignored.
             QVERIFY(f.ops.checkRecovery(QStringLiteral("张三"), q, QStringLiteral(" Blue1 ")).ok());
             // The reset result must not echo the old password. Afterwards the answer is stored
             // hashed, the old password fails, and the new one signs in.
             const OpResult r = f.ops.resetPassword(QStringLiteral("u1"), q, QStringLiteral("Blue1"), QStringLiteral("fresh"), QStringLiteral("fresh"));
             QVERIFY2(r.ok(), qPrintable(r.message));
             QVERIFY(!r.message.contains(QStringLiteral("lost")));
             QVERIFY(PasswordHash::isHash(storedAnswer(f.dm, QStringLiteral("u1"))));
             QCOMPARE(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("lost")).message, WrongLogin);
             QVERIFY(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("fresh")).ok());
             // The hashed answer still answers.
             QVERIFY(f.ops.checkRecovery(QStringLiteral("u1"), q, QStringLiteral("Blue1")).ok());
         }},
        {"changing the security question needs password, old question and answer",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"));
             QVERIFY(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw")).ok());
             // The operator is passed as code and name joined by ')'. A wrong-case password and a
             // wrong-case answer give the same message, so the caller cannot tell which check
             // failed.
             const QString who = QStringLiteral("u1)张三");
             const QString q = QStringLiteral("我的生日是多少");
             const QString wrong = QStringLiteral("密码或密码提示问题错误，请重新输入。");
             QCOMPARE(f.ops.changeQuestion(who, QStringLiteral("PW"), q, QStringLiteral("Blue1"), q, QStringLiteral("x")).message, wrong);
             QCOMPARE(f.ops.changeQuestion(who, QStringLiteral("pw"), q, QStringLiteral("blue1"), q, QStringLiteral("x")).message, wrong);
             // An empty operator string is refused with its own message, before any password
             // check.
             QCOMPARE(f.ops.changeQuestion(QString(), QStringLiteral("pw"), q, QStringLiteral("Blue1"), q, QStringLiteral("x")).message,
                      QStringLiteral("当前的操作员为空，不能操作，请关闭该窗口或退出软件重新登陆再重试。"));
             // On success the new question is stored as given. The new answer is stored hashed,
             // and checkRecovery must accept the new pair.
             const OpResult r = f.ops.changeQuestion(who, QStringLiteral("pw"), q, QStringLiteral("Blue1"),
                                                     QStringLiteral("我的中学老师是谁"), QStringLiteral("王老师"));
             QCOMPARE(r.message, QStringLiteral("新的密码提示问题修改成功，请您记住新的内容。"));
             QCOMPARE(f.ops.storedQuestion(QStringLiteral("u1")), QStringLiteral("我的中学老师是谁"));
             QVERIFY(PasswordHash::isHash(storedAnswer(f.dm, QStringLiteral("u1"))));
             QVERIFY(f.ops.checkRecovery(QStringLiteral("u1"), QStringLiteral("我的中学老师是谁"), QStringLiteral("王老师")).ok());
         }},
        {"repeated wrong passwords are slowed down",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"));
             // FreeAttempts wrong passwords each get WrongLogin. After that the throttle refuses
             // the next attempt before checking the password, so even "pw" fails with a message
             // asking the user to wait some seconds.
             for (int i = 0; i < LoginThrottle::FreeAttempts; ++i)
                 QCOMPARE(f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("no")).message, WrongLogin);
             // Even the right password waits now, without being checked.
             const OpResult r = f.ops.login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"));
             QVERIFY(!r.ok());
             QVERIFY2(r.message.contains(QStringLiteral("秒后再试")), qPrintable(r.message));
             // The fixed clock never advances, so the wait recorded for u1 is still positive here.
             QVERIFY(f.throttle.waitMs(QStringLiteral("u1")) > 0);
         }},
        {"a non-admin grants no rights to others, nor to himself without the right",
         [](Fixture &f) {
             // u1 is signed in directly, without a login, so only the code decides rights. Every
             // catalogue node is ticked, which is the strongest grant possible.
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"));
             insertPlainOperator(f.dm, QStringLiteral("u2"), QStringLiteral("李四"), QStringLiteral("pw"));
             signIn(f.dm, QStringLiteral("u1"));
             QHash<int, bool> all;
             for (const RightsService::Node &n : f.rights.load(QStringLiteral("u1")))
                 all.insert(n.mainKey, true);
             // A non-admin may not save another operator's rights. His own save fails too, because
             // he lacks the operators-page right, and mmSQL stays forbidden to him.
             QCOMPARE(f.rights.save(QStringLiteral("u2"), all).message,
                      QStringLiteral("您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。"));
             const OpResult own = f.rights.save(QStringLiteral("u1"), all);
             QVERIFY(!own.ok());
             QVERIFY(!f.rights.menuRights(QStringLiteral("u1")).allows(QStringLiteral("mmSQL")));
             // Rights for admin are refused no matter who saves them. The next two checks show
             // that a non-admin may neither add nor delete operators.
             QCOMPARE(f.rights.save(QStringLiteral("admin"), all).message, QStringLiteral("当前选中的为系统管理员，不能更改权限。"));
             QCOMPARE(f.admin.checkAdd().message, QStringLiteral("不是系统管理员，不能新建操作员，请用系统管理员登陆再操作。"));
             QCOMPARE(f.admin.checkDelete(QStringLiteral("u2")).message,
                      QStringLiteral("不是系统管理员，不能删除操作员，请用系统管理员登陆再操作。"));
             // Admin grants u1 the operators page; then u1 may save his own rights only.
             signIn(f.dm, QStringLiteral("admin"));
             // Once admin has given u1 every right, u1 may save his own rights. He still may not
             // save u2's.
             QVERIFY(f.rights.save(QStringLiteral("u1"), all).ok());
             signIn(f.dm, QStringLiteral("u1"));
             QVERIFY(f.rights.save(QStringLiteral("u1"), all).ok());
             QVERIFY(!f.rights.save(QStringLiteral("u2"), all).ok());
         }},
        {"admin adds, edits and deletes operators with the dialog's checks",
         [](Fixture &f) {
             signIn(f.dm, QStringLiteral("admin"));
             // The Form is filled in order: code, name, password1, password2, state, question,
             // answer. Each `with` call copies the valid form, breaks one rule and saves in Add
             // mode. So every message belongs to exactly one check.
             OperatorAdmin::Form form{QStringLiteral("u7"), QStringLiteral("王五"), QStringLiteral("a1"), QStringLiteral("a1"),
                                      QStringLiteral("使用"), QStringLiteral("我最爱的人是谁"), QStringLiteral("猫"), QString()};
             auto with = [&](auto change) { OperatorAdmin::Form g = form; change(g); return f.admin.save(OperatorAdmin::Mode::Add, g).message; };
             QCOMPARE(with([](auto &g) { g.code.clear(); }), QStringLiteral("用户编码不能为空。"));
             QCOMPARE(with([](auto &g) { g.name.clear(); }), QStringLiteral("用户名称不能为空。"));
             QCOMPARE(with([](auto &g) { g.question.clear(); }), QStringLiteral("请输入密码提示问题，用于找回密码。"));
             QCOMPARE(with([](auto &g) { g.answer.clear(); }), QStringLiteral("请输入密码提示问题的回答，用于找回客码。"));
             QCOMPARE(with([](auto &g) { g.password2 = QStringLiteral("a2"); }), QStringLiteral("两次输入的用户密码不一致，请重新输入。"));
             QCOMPARE(with([](auto &g) { g.state.clear(); }), QStringLiteral("请选择该用户的状态。"));
             // "admin" is refused as a duplicate code. The name of the built-in account is refused
             // as reserved.
             QCOMPARE(with([](auto &g) { g.code = QStringLiteral("admin"); }), QStringLiteral("系统已存在相同的用户编码，请重新输入。"));
             QCOMPARE(with([](auto &g) { g.name = QStringLiteral("超级管理员"); }), QStringLiteral("该用户为系统内置帐户，不能添加，请重新输入。"));
             // "a-b" is refused as a code. A password with a space and '#' is refused as
             // containing illegal characters.
             QCOMPARE(with([](auto &g) { g.code = QStringLiteral("a-b"); }), QStringLiteral("非法的用户编号。"));
             QCOMPARE(with([](auto &g) { g.password1 = g.password2 = QStringLiteral("a b#"); }), QStringLiteral("非法的密码字符。"));
             QCOMPARE(f.admin.save(OperatorAdmin::Mode::Add, form).message,
                      QStringLiteral("添加用户成功，请返回用户帐户管理界面赋予该用户权限。"));
             // A valid add stores both the password and the recovery answer as hashes.
             QVERIFY(PasswordHash::isHash(storedPassword(f.dm, QStringLiteral("u7"))));
             QVERIFY(PasswordHash::isHash(storedAnswer(f.dm, QStringLiteral("u7"))));
             // The new operator gets one rights node per catalogue row, and none has canPop set.
             // menuRights then allows no catalogue item and no unknown item. Personal items such
             // as mmLock are always allowed.
             const QList<RightsService::Node> nodes = f.rights.load(QStringLiteral("u7"));
             QCOMPARE(nodes.size(), FunModuleCatalogue::rows().size());
             QVERIFY(std::none_of(nodes.cbegin(), nodes.cend(), [](const auto &n) { return n.canPop; }));
             // Nothing of the catalogue is allowed, the personal items are.
             const RightsService::MenuRights menu = f.rights.menuRights(QStringLiteral("u7"));
             QVERIFY(!menu.allows(QStringLiteral("mmSpInfo")));
             QVERIFY(!menu.allows(QStringLiteral("mmUnknownItem")));
             QVERIFY(menu.allows(QStringLiteral("mmLock")));
             QVERIFY(f.rights.menuRights(QStringLiteral("admin")).allows(QStringLiteral("mmSQL")));
             // Stopping admin is refused; editing keeps the code.
             OperatorAdmin::Form a = *f.admin.load(QStringLiteral("admin"));
             a.state = QStringLiteral("停用");
             QCOMPARE(f.admin.save(OperatorAdmin::Mode::Modify, a).message, QStringLiteral("系统内置帐号，不能停用。"));
             QCOMPARE(f.admin.checkDelete(QStringLiteral("ADMIN")).message, QStringLiteral("系统内置的管理员帐号不能删除。"));
             QCOMPARE(f.admin.checkDelete(QStringLiteral("admin")).message, QStringLiteral("系统内置的管理员帐号不能删除。"));
             // Removing u7 deletes his rights nodes as well as his operator row.
             QCOMPARE(f.admin.remove(QStringLiteral("u7")).message, QStringLiteral("已成功删除该操作员。"));
             QVERIFY(f.rights.load(QStringLiteral("u7")).isEmpty());
             QVERIFY(!f.admin.load(QStringLiteral("u7")));
         }},
        {"a non-admin edits only his own row and cannot switch himself off",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"));
             insertPlainOperator(f.dm, QStringLiteral("u2"), QStringLiteral("李四"), QStringLiteral("pw"));
             signIn(f.dm, QStringLiteral("u1"));
             // A non-admin may not modify another operator. load never returns the stored
             // password, so password1 comes back empty, and an empty password in Modify mode keeps
             // the stored one.
             QCOMPARE(f.admin.checkModify(QStringLiteral("u2")).message, QStringLiteral("您不是系统管理员，不能修改其它操作员信息。"));
             OperatorAdmin::Form own = *f.admin.load(QStringLiteral("u1"));
             QVERIFY(own.password1.isEmpty()); // never read back
             own.state = QStringLiteral("停用");
             // A non-admin may not stop his own account. Renaming himself succeeds and updates the
             // signed-in OperatorName at once.
             QVERIFY(!f.admin.save(OperatorAdmin::Mode::Modify, own).ok());
             own.state = QStringLiteral("使用");
             own.name = QStringLiteral("张三丰");
             QVERIFY(f.admin.save(OperatorAdmin::Mode::Modify, own).ok());
             QCOMPARE(f.dm.appState().OperatorName, QStringLiteral("张三丰"));
         }},
        {"page rights: listed controls by name, opening balances by their page name",
         [](Fixture &f) {
             insertPlainOperator(f.dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("pw"));
             signIn(f.dm, QStringLiteral("admin"));
             // Admin ticks every node except those named btnSh, so only that control is denied to
             // u1.
             QHash<int, bool> ticks;
             for (const RightsService::Node &n : f.rights.load(QStringLiteral("u1")))
                 ticks.insert(n.mainKey, n.enName != QLatin1String("btnSh"));
             QVERIFY(f.rights.save(QStringLiteral("u1"), ticks).ok());
             // pageRights keys are lower-case control names. Each default is the opposite of the
             // expected value, so a missing key fails the comparison instead of passing by
             // default.
             const QHash<QString, bool> sx = f.rights.pageRights(QStringLiteral("u1"), QStringLiteral("mmSXCH"));
             QCOMPARE(sx.value(QStringLiteral("btnsh"), true), false);
             QCOMPARE(sx.value(QStringLiteral("btnadd"), false), true);
             // The mmYsInit and mmCKInfo pages also list their controls under the page name.
             // mmSXCH stays allowed in the menu even though one of its controls is not.
             QVERIFY(f.rights.pageRights(QStringLiteral("u1"), QStringLiteral("mmYsInit")).contains(QStringLiteral("btnsh")));
             QVERIFY(f.rights.pageRights(QStringLiteral("u1"), QStringLiteral("mmCKInfo")).contains(QStringLiteral("btnadd")));
             QVERIFY(f.rights.menuRights(QStringLiteral("u1")).allows(QStringLiteral("mmSXCH")));
         }},
    };
}

} // namespace

// One QTest class holding the parameterised scenarios and three standalone checks.
class TestOperators : public QObject
{
    Q_OBJECT
private slots:
    // Minimum strength keeps each Argon2 hash quick. The setting is global, so it applies to every
    // slot of this test run.
    void initTestCase() { PasswordHash::setStrength(PasswordHash::Strength::Minimum); }

    // Adds one row per engine and case, named "engine: case". Only the index is stored, because
    // the case bodies are std::function values.
    void scenario_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<int>("index");
        const auto all = cases();
        for (Engine e : TestDatabases::allEngines())
            for (int i = 0; i < all.size(); ++i)
                QTest::addRow("%s: %s", TestDatabases::engineName(e), all[i].first) << e << i;
    }
    // Each row opens its own account set, so cases share no data. The throttle's clock always
    // returns 1000000. Any wait it imposes therefore stays in force for the rest of the case.
    void scenario()
    {
        QFETCH(Engine, engine);
        QFETCH(int, index);
        QH_OPEN_ACCOUNT_SET(set, engine);
        qint64 now = 1000000;
        LoginThrottle throttle([&now] { return now; });
        Fixture f{set.dm(), throttle};
        cases()[index].second(f);
    }

    // The clock moves only when the test changes now. One failure short of FreeAttempts gives no
    // wait.
    void throttleDelayGrowsAndClears()
    {
        qint64 now = 0;
        LoginThrottle t([&now] { return now; });
        for (int i = 0; i < LoginThrottle::FreeAttempts - 1; ++i)
            t.failed(QStringLiteral("u"));
        QCOMPARE(t.waitMs(QStringLiteral("u")), 0);
        // The failure is recorded under "U" but read back under "u", so throttle keys ignore case.
        // It is the FreeAttempts-th failure, and the wait becomes FirstDelayMs.
        t.failed(QStringLiteral("U"));
        QCOMPARE(t.waitMs(QStringLiteral("u")), LoginThrottle::FirstDelayMs);
        // The clock moves on by exactly the first delay before the next failure. The wait of 2 ×
        // FirstDelayMs is then counted from that newest failure.
        now += LoginThrottle::FirstDelayMs;
        t.failed(QStringLiteral("u"));
        QCOMPARE(t.waitMs(QStringLiteral("u")), 2 * LoginThrottle::FirstDelayMs);
        // Twenty more failures push the delay up to MaxDelayMs and no further. A success clears
        // the key back to no wait.
        for (int i = 0; i < 20; ++i)
            t.failed(QStringLiteral("u"));
        QCOMPARE(t.waitMs(QStringLiteral("u")), LoginThrottle::MaxDelayMs);
        t.succeeded(QStringLiteral("u"));
        QCOMPARE(t.waitMs(QStringLiteral("u")), 0);
    }

    // Two hashes of the same password differ, so each hash has its own salt. Both still verify,
    // and case matters.
    void hashesAreSaltedAndVerifyExactly()
    {
        const QString a = PasswordHash::hash(QStringLiteral("Secret"));
        const QString b = PasswordHash::hash(QStringLiteral("Secret"));
        QVERIFY(PasswordHash::isHash(a));
        QVERIFY(a != b);
        QVERIFY(PasswordHash::verify(a, QStringLiteral("Secret")));
        QVERIFY(!PasswordHash::verify(a, QStringLiteral("secret")));
        // A stored value that is not a hash is compared as clear text. Spaces around the stored
        // text are ignored ("plain " matches "plain"), but case still counts.
        QVERIFY(PasswordHash::verify(QStringLiteral("plain "), QStringLiteral("plain")));
        QVERIFY(!PasswordHash::verify(QStringLiteral("plain"), QStringLiteral("Plain")));
    }

    // Checks the module catalogue: no mainKey repeats, and every upKey is 0 or a key seen earlier,
    // so parents always come first. Chinese and English names stay within 50 characters.
    void catalogueHasEveryParentAndUniqueKeys()
    {
        QSet<int> keys;
        QHash<int, QString> names;
        for (const FunModule &m : FunModuleCatalogue::rows()) {
            QVERIFY2(!keys.contains(m.mainKey), qPrintable(m.enName));
            keys.insert(m.mainKey);
            // Names are kept in upper case so the parent lookup below ignores the case of enName.
            names.insert(m.mainKey, m.enName.toUpper());
            QVERIFY(m.upKey == 0 || keys.contains(m.upKey)); // parents come first
            QVERIFY(m.chName.size() <= 50 && m.enName.size() <= 50);
        }
        const QStringList parents = {"mmSpInfo", "mmCustom", "mmEmp", "mmCKInfo", "mmFeeClass", "mmBank",
                                     "mmBankView", "mmViewStock", "mmCKDH", "mmCKJH", "mmCKTH", "mmSXDH",
                                     "mmSXCH", "mmSXTH", "mmRKDJ", "mmCKDJ", "mmCKDB", "mmKCPD", "mmSXSK",
                                     "mmCKFK", "mmSRDJ", "mmZCDJ", "mmYs", "mmYf", "mmYsMoney", "mmYfMoney",
                                     "mmOperMan"};
        // Each listed page must have at least one child with ifForm 0, meaning a control row under
        // that page.
        for (const QString &p : parents) {
            bool hasControls = false;
            for (const FunModule &m : FunModuleCatalogue::rows())
                if (m.ifForm == 0 && names.value(m.upKey) == p.toUpper())
                    hasControls = true;
            QVERIFY2(hasControls, qPrintable(p));
        }
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
