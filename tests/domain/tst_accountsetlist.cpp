// The account-set list of the stand-alone edition: sets are created from the
// template under a name that is a file name, guarded by a hashed password
// (none built in), deleted only with it and only while no program has them
// open, and a row whose file went missing can still be removed.
#include "TestDatabases.h"
#include "data/AccountSetFiles.h"
#include "data/SqliteFile.h"
#include "data/StartUp.h"
#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "domain/admin/AccountSetList.h"
#include "domain/operators/PasswordHash.h"

#include <QFile>
#include <QTest>

namespace {

// Gives the names from one load of the list, sorted; a failed load yields an empty list, which
// then fails any comparison with expected names.
QStringList names(const AccountSetList &list)
{
    QStringList out;
    const auto rows = list.load();
    if (rows)
        for (const auto &e : *rows)
            out.append(e.name);
    out.sort(); // sets made in the same second list in name order
    return out;
}

// Reads the password column straight from the list file, read-only, so the test sees what was
// stored rather than what the list reports; a failed query returns "<error>", which can never
// equal an empty or hashed value.
QString storedPassword(const QString &appPath, const QString &name)
{
    SqliteFile f(AccountSetFiles::listPath(appPath), SqliteFile::Mode::ReadOnly);
    const Result<QVariant> v =
        Sql::value(f.database(), QStringLiteral("SELECT DBPwd FROM MultiDBTable WHERE DBName = ?"), {name});
    return v ? v->toString() : QStringLiteral("<error>");
}

} // namespace

// All slots share one temporary home and run in declaration order, so each test must leave the
// list holding only 默认账套; the name checks in every test rely on that.
class TestAccountSetList : public QObject
{
    Q_OBJECT
    TestDatabases::TempHome m_home;
    QString app() const { return m_home.appPath(); }

private slots:
    // Every password hashed in these tests uses the minimum strength; preparing the home once
    // creates the list and its default set for all later slots.
    void initTestCase()
    {
        PasswordHash::setStrength(PasswordHash::Strength::Minimum);
        Tdm dm;
        StartOptions options;
        options.home = app();
        QVERIFY(StartUp::prepareHome(dm, options));
    }

    void createRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "  " << "请输入账套名称！";
        QTest::newRow("template") << "QHSALE" << "系统演示账套，不能建立，请重新输入。";
        QTest::newRow("exists") << "默认账套" << "该账套文件已存在，请重新输入。";
        QTest::newRow("path") << "../外面" << "账套名称“../外面”无效：不能以“.”开头或结尾。";
        QTest::newRow("separator") << "a/b" << "账套名称“a/b”无效：不能含有字符 / \\ : * ? \" < > |";
    }
    // Each refused name must give its exact message, leave the list unchanged and create no file;
    // the 外面.db check matters for the "../外面" row.
    void createRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const AccountSetList list = AccountSetList::standAlone(app());
        const Status s = list.create(name, {}, {});
        QVERIFY(!s);
        QCOMPARE(s.error(), message);
        QCOMPARE(names(list), QStringList{QStringLiteral("默认账套")});
        QVERIFY(!QFile::exists(app() + QStringLiteral("外面.db")));
    }

    void lifeOfASet()
    {
        const AccountSetList list = AccountSetList::standAlone(app());
        QVERIFY(list.canManage());
        // The surrounding spaces are dropped: the set is listed and stored as 分公司.
        QVERIFY(list.create(QStringLiteral(" 分公司 "), QStringLiteral("秘密1"), QStringLiteral("二店")));
        QCOMPARE(names(list), (QStringList{QStringLiteral("分公司"), QStringLiteral("默认账套")}));
        const QString path = AccountSetFiles::accountSetPath(app(), QStringLiteral("分公司"));
        QVERIFY(QFile::exists(path));
        const QString stored = storedPassword(app(), QStringLiteral("分公司"));
        QVERIFY(PasswordHash::isHash(stored));
        QCOMPARE(*list.choose(QStringLiteral("分公司"), 2), QStringLiteral("分公司"));

        // The new set opens like any other.
        {
            // The set stays open in this Tdm only until the block ends, so the later remove can
            // succeed once it is closed.
            Tdm dm;
            StartOptions options;
            options.home = app();
            options.accountSet = QStringLiteral("分公司");
            QVERIFY(StartUp::prepareHome(dm, options));
            QVERIFY(StartUp::openAccountSet(dm, options));
            // Open by a program: not deleted, and the list keeps its row.
            const Status busy = list.remove(QStringLiteral("分公司"), QStringLiteral("秘密1"));
            QCOMPARE(busy.error(), QStringLiteral("删除账套失败。"));
            QVERIFY(QFile::exists(path));
        }

        // Both refusals leave the password unchanged, so only the next call replaces 秘密1 with 新;
        // after that, the old password no longer removes the set.
        QCOMPARE(list.changePassword(QStringLiteral("分公司"), QStringLiteral("秘密1"), QStringLiteral("新"), QStringLiteral("新2")).error(),
                 QStringLiteral("两次输入的新密码不一致，请重新输入。"));
        QCOMPARE(list.changePassword(QStringLiteral("分公司"), QStringLiteral("错"), QStringLiteral("新"), QStringLiteral("新")).error(),
                 QStringLiteral("输入的账套旧密码不正确，请重试。"));
        QVERIFY(list.changePassword(QStringLiteral("分公司"), QStringLiteral("秘密1"), QStringLiteral("新"), QStringLiteral("新")));
        QCOMPARE(list.remove(QStringLiteral("分公司"), QStringLiteral("秘密1")).error(),
                 QStringLiteral("您提供的账套密码不正确，不能删除。"));
        QVERIFY(QFile::exists(path));
        QVERIFY(list.remove(QStringLiteral("分公司"), QStringLiteral("新")));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(names(list), QStringList{QStringLiteral("默认账套")});
    }

    void setWithoutPasswordAndMissingFile()
    {
        const AccountSetList list = AccountSetList::standAlone(app());
        // With no password, the stored value is an empty string, not a hash.
        QVERIFY(list.create(QStringLiteral("临时"), {}, {}));
        QCOMPARE(storedPassword(app(), QStringLiteral("临时")), QString());
        QVERIFY(QFile::remove(AccountSetFiles::accountSetPath(app(), QStringLiteral("临时"))));
        // choose checks that the file exists, so a listed set whose file was deleted is refused.
        QCOMPARE(list.choose(QStringLiteral("临时"), 2).status().error(), QStringLiteral("当前选中的账套文件不存在。"));
        QCOMPARE(list.choose(QString(), 2).status().error(), QStringLiteral("请选择一个账套。"));
        // With an empty name, passing 0 instead of 2 as the second argument gives the "no account
        // sets" message instead of "choose one".
        QCOMPARE(list.choose(QString(), 0).status().error(), QStringLiteral("当前没有账套信息，不能进入系统。"));
        // Its row can still go (with its password: none).
        QVERIFY(list.remove(QStringLiteral("临时"), QString()));
        QCOMPARE(names(list), QStringList{QStringLiteral("默认账套")});
    }
};

QTEST_GUILESS_MAIN(TestAccountSetList)
#include "tst_accountsetlist.moc"
