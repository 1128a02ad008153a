// The login, lock, password and operator dialogs driven with the keyboard
// and mouse as a user would, every modal answer scripted.
#include "ModalDriver.h"
#include "TestDatabases.h"

#include "core/IniFile.h"
#include "domain/operators/OperatorService.h"
#include "domain/operators/PasswordHash.h"
#include "ui/admin/TfrmEditUser.h"
#include "ui/login/TfrmGetPassWord.h"
#include "ui/login/TfrmLockSys.h"
#include "ui/login/TfrmLogin.h"
#include "ui/login/TfrmModPWD.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

using TestDatabases::Engine;
using ModalDriver::answerMessage;
using ModalDriver::onNextModal;

namespace {

// Finds a control by object name, defaulting to QLineEdit. A missing name calls qFatal, which
// stops the whole run, so a renamed control fails at once instead of being used as null.
template <typename T = QLineEdit>
T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Writes an operator straight into ZlUserInfo with UseState 1, the answer 'Blue' and a fixed
// question. A failing QVERIFY here only returns from this helper, not from the calling test.
void insertOperator(Tdm &dm, const QString &code, const QString &name, const QString &password)
{
    QSqlQuery q = dm.query();
    q.prepare(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, UserDaan, "
                             "UserNote) VALUES (:c, :n, :p, 1, :w, 'Blue', '')"));
    q.bindValue(QStringLiteral(":c"), code);
    q.bindValue(QStringLiteral(":n"), name);
    q.bindValue(QStringLiteral(":p"), password);
    q.bindValue(QStringLiteral(":w"), QStringLiteral("我的生日是多少"));
    QVERIFY(q.exec());
}

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    // Sets the minimum hashing strength once for every test in this class.
    void initTestCase() { PasswordHash::setStrength(PasswordHash::Strength::Minimum); }

    void enterMovesThroughTheFieldsAndSignsIn()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        insertOperator(dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55"));
        TfrmLogin login(dm);
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        QCOMPARE(login.windowTitle(), QStringLiteral("系统登陆"));
        // IfLogin 0: the code starts as "admin" with its name shown.
        QCOMPARE(child(&login, "edtCode")->text(), QStringLiteral("admin"));
        QCOMPARE(child<QComboBox>(&login, "cbbName")->currentText(), QStringLiteral("超级管理员"));
        // The dialog opens with focus already in the password field.
        QCOMPARE(QApplication::focusWidget(), child(&login, "edtPassWord"));

        QLineEdit *code = child(&login, "edtCode");
        code->setFocus();
        code->selectAll();
        // selectAll first, so the typed "u1" replaces "admin" instead of being appended to it.
        QTest::keyClicks(code, QStringLiteral("u1"));
        // Return in the code field moves focus to the password and fills the name combo from the
        // operator's record.
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child(&login, "edtPassWord"));
        QCOMPARE(child<QComboBox>(&login, "cbbName")->currentText(), QStringLiteral("张三"));

        // A wrong password: the system box "提示", the dialog stays, the text is selected.
        QString title, text;
        // answerMessage must be armed before the key that raises the box. It captures the title
        // and text and answers the box, so the modal box does not block the test.
        answerMessage(&title, &text);
        // "pa55" differs from the stored "Pa55" only in case, so the password check must be
        // case-sensitive.
        QTest::keyClicks(child(&login, "edtPassWord"), QStringLiteral("pa55"));
        QTest::keyClick(child(&login, "edtPassWord"), Qt::Key_Return);
        QCOMPARE(title, QStringLiteral("提示"));
        QCOMPARE(text, QStringLiteral("登陆失败，用户名或密码错误，请重新输入您的密码。"));
        QVERIFY(login.isVisible());
        QVERIFY(!login.CanLogin());
        // After the failure the whole password is selected. This is why the next keyClicks
        // replaces it rather than producing "pa55Pa55".
        QCOMPARE(child(&login, "edtPassWord")->selectedText(), QStringLiteral("pa55"));

        QTest::keyClicks(child(&login, "edtPassWord"), QStringLiteral("Pa55"));
        QTest::keyClick(child(&login, "edtPassWord"), Qt::Key_Return);
        QVERIFY(login.CanLogin());
        // A successful sign-in sets the current operator, writes LastLoginUser under SysSet in the
        // settings file, and empties the password field.
        QCOMPARE(dm.appState().OperatorCode, QStringLiteral("u1"));
        QCOMPARE(IniFile(dm.appState().settingsFile()).readString(QStringLiteral("SysSet"), QStringLiteral("LastLoginUser")),
                 QStringLiteral("u1"));
        QCOMPARE(child(&login, "edtPassWord")->text(), QString());
    }

    void lockUnlocksOnlyWithTheExactPassword()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        insertOperator(dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55"));
        // u1 is logged in first so that the lock dialog checks u1's password.
        OperatorService(dm).login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("Pa55"));
        TfrmLockSys lock(dm);
        lock.show();
        QString title, text;
        // Escape and the close box are refused.
        answerMessage(&title, &text);
        // Escape raises the refusal message instead of closing the dialog.
        QTest::keyClick(&lock, Qt::Key_Escape);
        QCOMPARE(text, QStringLiteral("请输入正确的密码解锁。"));
        QVERIFY(lock.isVisible());
        answerMessage(&title, &text);
        // "PA55" differs from "Pa55" only in case, so it must be refused.
        QTest::keyClicks(child(&lock, "edtPWD"), QStringLiteral("PA55"));
        QTest::keyClick(child(&lock, "edtPWD"), Qt::Key_Return);
        QCOMPARE(text, QStringLiteral("当前用户密码错误，不能解锁，请输入正确的密码！"));
        QCOMPARE(title, QStringLiteral("系统警告"));
        QVERIFY(lock.isVisible());
        // "Pa55" is typed without clearing the field, so this step relies on the dialog emptying
        // or selecting the field after the refusal.
        QTest::keyClicks(child(&lock, "edtPWD"), QStringLiteral("Pa55"));
        QTest::keyClick(child(&lock, "edtPWD"), Qt::Key_Return);
        QCOMPARE(lock.result(), int(QDialog::Accepted));
        QVERIFY(!lock.exitRequested());
    }

    void forgottenPasswordSetsANewOne()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        insertOperator(dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("lost"));
        TfrmGetPassWord d(dm);
        d.show();
        QTest::keyClicks(child(&d, "edtUserCode"), QStringLiteral("u1"));
        // Return on the code loads that operator's question into edtWen.
        QTest::keyClick(child(&d, "edtUserCode"), Qt::Key_Return);
        QCOMPARE(child(&d, "edtWen")->text(), QStringLiteral("我的生日是多少"));
        QString title, text;
        answerMessage(&title, &text);
        // "blue" against the stored 'Blue': the answer check is case-sensitive, and the
        // new-password fields stay hidden.
        QTest::keyClicks(child(&d, "edtTi"), QStringLiteral("blue"));
        QTest::keyClick(child(&d, "edtTi"), Qt::Key_Return);
        QCOMPARE(text, QStringLiteral("密码找回失败，请正确填入您的信息。"));
        QVERIFY(!child(&d, "edtNewPWD")->isVisible());
        // The field is set directly so the correct answer replaces the wrong one before Return is
        // pressed again.
        child(&d, "edtTi")->setText(QStringLiteral("Blue"));
        QTest::keyClick(child(&d, "edtTi"), Qt::Key_Return);
        QVERIFY(child(&d, "edtNewPWD")->isVisible());
        QTest::keyClicks(child(&d, "edtNewPWD"), QStringLiteral("new1"));
        // Return in the first new-password field moves on to the confirmation field.
        QTest::keyClick(child(&d, "edtNewPWD"), Qt::Key_Return);
        QTest::keyClicks(child(&d, "edtNewPWD2"), QStringLiteral("new1"));
        answerMessage(&title, &text);
        QTest::keyClick(child(&d, "edtNewPWD2"), Qt::Key_Return);
        QCOMPARE(title, QStringLiteral("友情提示"));
        // The success message must not reveal the old password.
        QVERIFY(!text.contains(QStringLiteral("lost")));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The change is checked by logging in with the new password, not only by reading the
        // dialog.
        QVERIFY(OperatorService(dm).login(QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("new1")).ok());
    }

    void changePasswordDialog()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        // In a fresh account set, admin signs in with an empty password.
        QVERIFY(OperatorService(dm).login(QStringLiteral("admin"), QStringLiteral("超级管理员"), QString()).ok());
        TfrmModPWD d(dm);
        d.show();
        QCOMPARE(child(&d, "edtCurUser")->text(), QStringLiteral("admin"));
        QCOMPARE(child(&d, "edtUserName")->text(), QStringLiteral("超级管理员"));
        // An empty old password is accepted for admin, and Return moves on to the new password.
        QTest::keyClick(child(&d, "edtOldPWD"), Qt::Key_Return);
        QTest::keyClicks(child(&d, "edtNewPWD"), QStringLiteral("abc"));
        QTest::keyClick(child(&d, "edtNewPWD"), Qt::Key_Return);
        QTest::keyClicks(child(&d, "edtNewPWD2"), QStringLiteral("abc"));
        QString title, text;
        answerMessage(&title, &text);
        QTest::keyClick(child(&d, "edtNewPWD2"), Qt::Key_Return);
        QCOMPARE(text, QStringLiteral("已成功修改当前用户密码，请您记住新密码。"));
        QVERIFY(OperatorService(dm).verifyCurrentPassword(QStringLiteral("abc")));
    }

    void operatorDialogRefusesIllegalKeysAndNeverShowsThePassword()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        // The editor acts on behalf of admin, so the current operator is set before it is built.
        dm.appState().OperatorCode = QStringLiteral("admin");
        insertOperator(dm, QStringLiteral("u1"), QStringLiteral("张三"), QStringLiteral("secret"));
        // In modify mode the loaded operator shows empty password fields and a read-only code.
        TfrmEditUser edit(dm, OperatorAdmin::Mode::Modify);
        QVERIFY(edit.load(QStringLiteral("u1")));
        QCOMPARE(edit.windowTitle(), QStringLiteral("修改用户"));
        QVERIFY(child(&edit, "edtPwd1")->text().isEmpty());
        QVERIFY(child(&edit, "edtPwd2")->text().isEmpty());
        QVERIFY(child(&edit, "edtCode")->isReadOnly());

        TfrmEditUser add(dm, OperatorAdmin::Mode::Add);
        add.show();
        QString title, text;
        answerMessage(&title, &text);
        // The '-' is refused with a message and dropped, so "a-" leaves "a". answerMessage is
        // re-armed before each action that raises a box.
        QTest::keyClicks(child(&add, "edtCode"), QStringLiteral("a-"));
        QCOMPARE(text, QStringLiteral("非法的用户编号。"));
        QCOMPARE(child(&add, "edtCode")->text(), QStringLiteral("a"));
        answerMessage(&title, &text);
        // The same filter applies to passwords: '#' is refused and only "x" stays.
        QTest::keyClicks(child(&add, "edtPwd1"), QStringLiteral("x#"));
        QCOMPARE(text, QStringLiteral("非法的密码字符。"));
        QCOMPARE(child(&add, "edtPwd1")->text(), QStringLiteral("x"));
        // Saving without a name: the warning, and the dialog stays.
        answerMessage(&title, &text);
        // Saving with an empty name shows a warning and leaves the dialog open.
        child<QPushButton>(&add, "btnSave")->click();
        QCOMPARE(text, QStringLiteral("用户名称不能为空。"));
        QCOMPARE(title, QStringLiteral("系统警告"));
        QVERIFY(add.isVisible());
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
