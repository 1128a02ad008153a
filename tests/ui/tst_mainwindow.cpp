// The main window after a scripted login: the menu tree, the page host,
// rights on menu and pages, the reminders panel and "备份退出".
#include "ModalDriver.h"
#include "TestDatabases.h"

#include "core/IniFile.h"
#include "data/backup/ExitBackup.h"
#include "domain/operators/OperatorAdmin.h"
#include "domain/operators/PasswordHash.h"
#include "domain/operators/RightsService.h"
#include "ui/admin/TfrmUserManager.h"
#include "ui/home/TfrmUI.h"
#include "ui/login/TfrmLogin.h"
#include "ui/shell/PageHost.h"
#include "ui/shell/Rights.h"
#include "ui/shell/TReminderPanel.h"
#include "ui/shell/TfrmMain.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using TestDatabases::Engine;
using ModalDriver::answerMessage;
using ModalDriver::onNextModal;

namespace {

// The main menu as the program must show it: "name caption" per item.
const QList<std::pair<QString, QStringList>> &expectedMenu()
{
    // Each pair is a top-level menu and its items, each written as "objectName caption". The lists
    // are compared in order, and separators are skipped before the comparison.
    static const QList<std::pair<QString, QStringList>> menu = {
        {"N38 系统管理",
         {"mmSysSet 系统全局参数设置", "mmNetConn 服务器连接设置", "mmOperMan 系统操作员管理", "mmModWen 修改密码提示问题",
          "mmModPas 修改我的登陆密码", "mmBackup 备份当前账套数据", "mmRest 恢复旧的账套数据", "mmReBuildData 压缩整理当前账套",
          "mmSQL SQL命令维护工具", "mmClean 系统状态初始化管理", "mmOperLog 操作日志", "mmClose 关闭打开的所有页面",
          "N9 重启软件",
          "mmLock 锁定系统", "mmOut 退出系统"}},
        {"N15 基础资料",
         {"mmCustomClass 客户供应商分类", "mmCustom 客户供应商管理", "mmEmpClass 职员分类管理", "mmEmp 公司职员管理",
          "mmSpClass 商品分类管理", "mmPinPai 商品品牌管理", "mmkg 商品规格管理", "mmColor 商品颜色管理",
          "mmMoneyType 结算方式管理", "mmDW 计量单位管理", "mmSpInfo 商品资料管理", "mmCkInfo 存货仓库管理",
          "mmFeeClass 费用项目管理", "mmBank 银行帐户管理"}},
        {"N31 进销管理",
         {"mmCKDH 采购订货单管理", "mmCKJH 采购入库单管理", "mmCKTH 采购退货单管理", "mmSXDH 销售订货单管理",
          "mmSXCH 销售出库单管理", "mmSXTH 销售退货单管理"}},
        {"N49 仓库管理",
         {"mmInOutType 出入库类型设置", "mmRKDJ 其它入库单据管理", "mmCKDJ 其它出库单据管理", "mmCKDB 仓库调拨单据管理",
          "mmKCPD 仓库盘点单据管理", "mmViewStock 查看商品库存状况", "mmInOutDetail 商品库存明细报表", "N28 商品进出存汇总表"}},
        {"N6 财务管理",
         {"mmYsMoney 应收账款期初管理", "mmYfMoney 应付账款期初管理", "mmSRDJ 日常收入单据管理", "mmZCDJ 日常支出单据管理",
          "mmYs 预收款单据管理", "mmYf 预付款单据管理", "mmSXSK 销售收款单据管理", "mmCKFK 采购付款单据管理",
          "mmYsYf 应收应付款余额表", "mmYsSum 应收客户账款总帐", "mmYfSum 应付供应商账款总帐", "mmYSCount 应收客户账款对账单",
          "mmYfCount 应付供应商账款对账单", "mmBankDetail 银行帐户收支明细", "mmBankView 银行帐户余额查询"}},
        {"N8 明细报表",
         {"mmCKDHDetail 采购订单明细报表", "mmCKJHDetail 采购入库明细报表", "mmCKTHDetail 采购退货明细报表",
          "mmSXDHDetail 销售订单明细报表", "mmSXCHDetail 销售出库明细报表", "mmSXTHDetail 销售退货明细报表",
          "mmSPRKDetail 其它入库明细报表", "mmSPCKDetail 其它出库明细报表", "mmKCPDDetail 库存盘点明细报表",
          "mmCKDBDetail 仓库调拨明细报表", "mmSRDJDetail 日常收入明细报表", "mmZCDJDetail 日常支出明细报表",
          "mmSKDetail 销售收款明细报表", "mmFKDetail 采购付款明细报表"}},
        {"N11 统计报表",
         {"mmDaySaleReport 每日销售状况报表", "mmMonthSaleReport 月度销售状况报表", "mmYearSaleReport 年终销售状况报表",
          "mmCustomSaleReport 客户销售排行榜", "mmSpSaleLR 商品利润统计报表", "mmCusSaleLR 客户利润统计报表",
          "mmEmpSaleLR 职员销售业绩统计", "mmCKDHCount 采购订单统计报表", "mmCKJHCount 采购入库统计报表",
          "mmCKTHCount 采购退货统计报表", "mmSXDHCount 销售订单统计报表", "mmSXCHCount 销售出库统计报表",
          "mmSXTHCount 销售退货统计报表", "mmSPRKCount 其它入库统计报表", "mmSPCKCount 其它出库统计报表",
          "mmSKDJCount 销售收款统计报表", "mmFKDJCount 采购付款统计报表"}},
        {"N57 系统帮助", {"N40 操作手册", "N3 一键升级到网络版", "N4 一键转换到单机版", "N65 关于..."}},
    };
    return menu;
}

// Signs in through the login dialog as a user would.
bool scriptedLogin(Tdm &dm, const QString &code, const QString &password)
{
    // The dialog is local and is destroyed on return. The result is its CanLogin, and a successful
    // sign-in also sets the current operator in dm.
    TfrmLogin login(dm);
    login.show();
    auto *edtCode = login.findChild<QLineEdit *>(QStringLiteral("edtCode"));
    auto *edtPwd = login.findChild<QLineEdit *>(QStringLiteral("edtPassWord"));
    edtCode->setFocus();
    edtCode->selectAll();
    QTest::keyClicks(edtCode, code);
    QTest::keyClick(edtCode, Qt::Key_Return); // moves to the password, fills the name
    QTest::keyClicks(edtPwd, password);
    QTest::keyClick(edtPwd, Qt::Key_Return);  // presses the login button
    return login.CanLogin();
}

// Switches the current operator to admin for the save and the rights write, then restores the
// previous code at the end.
void addOperator(Tdm &dm, const QString &code, const QStringList &allowed)
{
    const QString was = dm.appState().OperatorCode;
    dm.appState().OperatorCode = QStringLiteral("admin");
    OperatorAdmin admin(dm);
    // Fields in order: code, name ("操作员" followed by the code), password "pw" twice, state,
    // question, answer, and an empty last field.
    const OpResult r = admin.save(OperatorAdmin::Mode::Add,
                                  {code, QStringLiteral("操作员") + code, QStringLiteral("pw"), QStringLiteral("pw"),
                                   QStringLiteral("使用"), QStringLiteral("我的生日是多少"), QStringLiteral("1月1日"), {}});
    QVERIFY2(r.ok(), qPrintable(r.message));
    RightsService rights(dm);
    QHash<int, bool> ticks;
    // Every rights node is ticked only if its enName is in allowed. For example, {"mmSpInfo"}
    // ticks that one node and clears all others, and an empty list clears them all.
    for (const RightsService::Node &n : rights.load(code))
        ticks.insert(n.mainKey, allowed.contains(n.enName));
    QVERIFY(rights.save(code, ticks).ok());
    dm.appState().OperatorCode = was;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PasswordHash::setStrength(PasswordHash::Strength::Minimum); }

    void menuTreeIsCompleteAndPagesOpenOnce()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        dm.settings().FirstRun = 1;
        // admin signs in with an empty password.
        QVERIFY(scriptedLogin(dm, QStringLiteral("admin"), QString()));
        QCOMPARE(dm.appState().OperatorCode, QStringLiteral("admin"));

        TfrmMain w(dm);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Both the count and the order of the top-level menus must match the list exactly.
        const QList<QAction *> tops = w.menuBar()->actions();
        QCOMPARE(tops.size(), expectedMenu().size());
        for (int i = 0; i < tops.size(); ++i) {
            QCOMPARE(tops[i]->objectName() + QLatin1Char(' ') + tops[i]->text(), expectedMenu()[i].first);
            QStringList items;
            for (QAction *a : tops[i]->menu()->actions())
                if (!a->isSeparator())
                    items << a->objectName() + QLatin1Char(' ') + a->text();
            QCOMPARE(items, expectedMenu()[i].second);
        }
        // Functions that exist are enabled for admin; later pages are not.
        QVERIFY(w.menuItem(QStringLiteral("mmOperMan"))->isEnabled());
        QVERIFY(w.menuItem(QStringLiteral("mmLock"))->isEnabled());
        for (const auto &menu : expectedMenu())
            for (const QString &item : menu.second) {
                // Every listed item must be enabled exactly when an action is registered under its
                // name. mmNetConn is excluded because it stays enabled in the stand-alone setup.
                const QString name = item.section(QLatin1Char(' '), 0, 0);
                if (name != QLatin1String("mmNetConn")) // stand-alone: always its warning
                    QVERIFY2(w.menuItem(name)->isEnabled() == w.actions().has(name), qPrintable(name));
            }
        QVERIFY(w.menuItem(QStringLiteral("mmNetConn"))->isEnabled());

        // The home page is the first page, on "销售管理", and cannot be closed.
        PageHost *host = w.pageHost();
        // At the start the host holds only the home page.
        QCOMPARE(host->count(), 1);
        auto *home = qobject_cast<TfrmUI *>(host->currentPage());
        QVERIFY(home);
        QCOMPARE(host->tabBar()->tabText(0), QStringLiteral("软件首页"));
        QCOMPARE(home->uiPage()->tabText(home->uiPage()->currentIndex()), QStringLiteral("销售管理"));
        // The home page must have eight tabs, with "销售管理" current.
        QCOMPARE(home->uiPage()->count(), 8);

        // Operators page: once, a second request only activates it.
        QWidget *first = w.ShowMPIForm(QStringLiteral("mmOperMan"));
        QVERIFY(first);
        // With the home tab current, a second request for the operators page must switch back to
        // the existing page, leaving the count at 2.
        host->tabBar()->setCurrentIndex(0);
        QVERIFY(w.runMenuItem(QStringLiteral("mmOperMan")));
        QCOMPARE(host->count(), 2);
        QCOMPARE(host->currentPage(), first);
        QCOMPARE(host->tabBar()->tabText(1), QStringLiteral("操作员权限管理"));

        // A third page (registered here) and closing the middle tab.
        w.actions().page(QStringLiteral("mmSpInfo"), {QStringLiteral("TfrmZlSp"), QStringLiteral("mmSpInfo"), [](ShellContext &) {
                             auto *p = new QWidget;
                             p->setWindowTitle(QStringLiteral(" 商品资料管理 "));
                             return p;
                         }});
        // MenuPop is called after the new page is registered and before its menu item is run.
        w.MenuPop();
        QVERIFY(w.runMenuItem(QStringLiteral("mmSpInfo")));
        QCOMPARE(host->count(), 3);
        // The tab shows the page title without its surrounding spaces: " 商品资料管理 " becomes
        // "商品资料管理".
        QCOMPARE(host->tabBar()->tabText(2), QStringLiteral("商品资料管理"));
        // The QPointer becomes null once the goods page is deleted, which is what the wait after
        // mmClose watches for.
        QPointer<QWidget> goods = host->currentPage();
        host->tabBar()->setCurrentIndex(1);
        // Closing the middle page is awaited because the tab is removed only later. Afterwards the
        // home page is current, not the goods page.
        first->close();
        QVERIFY(QTest::qWaitFor([&] { return host->count() == 2; }));
        QCOMPARE(host->currentPage(), home);
        // Once closed, the operators page can no longer be found by its class name.
        QVERIFY(!host->page(QStringLiteral("TfrmUserManager")));
        // "关闭打开的所有页面" leaves only the home page.
        QVERIFY(w.runMenuItem(QStringLiteral("mmClose")));
        QVERIFY(QTest::qWaitFor([&] { return goods.isNull(); }));
        QCOMPARE(host->count(), 1);
        QCOMPARE(host->currentPage(), home);

        // The class-tree pages open from the menu.
        for (const auto &[item, title] : {std::pair{"mmSpClass", "商品资料分类管理"}, std::pair{"mmCustomClass", "客户,供应商分类管理"},
                                          std::pair{"mmEmpClass", "职员分类管理"}}) {
            // Each class-tree page opens as the last tab, with its own title.
            QVERIFY(w.menuItem(QLatin1String(item))->isEnabled());
            QVERIFY(w.runMenuItem(QLatin1String(item)));
            QCOMPARE(host->tabBar()->tabText(host->count() - 1), QString::fromUtf8(title));
        }
        QVERIFY(w.runMenuItem(QStringLiteral("mmClose")));
        QVERIFY(QTest::qWaitFor([&] { return host->count() == 1; }));

        // "X" on the close dialog keeps the window open.
        onNextModal([](QWidget *d) { d->findChild<QToolButton *>(QStringLiteral("btnX"))->click(); });
        // Clicking "X" in the close dialog makes close() return false.
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
    }

    void rightsOnMenuPagesAndHome()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        dm.settings().FirstRun = 1;
        // u1 may open the operators page but not delete; u2 has nothing.
        QStringList allowed = {QStringLiteral("N38"), QStringLiteral("mmOperMan"), QStringLiteral("btnMod"),
                               QStringLiteral("btnSave"), QStringLiteral("btnAdd")};
        // btnDel is left out of u1's rights, and u2 gets no rights at all.
        addOperator(dm, QStringLiteral("u1"), allowed);
        addOperator(dm, QStringLiteral("u2"), {});

        QVERIFY(scriptedLogin(dm, QStringLiteral("u2"), QStringLiteral("pw")));
        {
            TfrmMain w(dm);
            QVERIFY(!w.menuItem(QStringLiteral("mmOperMan"))->isEnabled());
            QVERIFY(w.menuItem(QStringLiteral("mmModPas"))->isEnabled()); // personal items stay
            QString message;
            answerMessage(nullptr, &message);
            // Opening a denied page from home shows the message and adds no page.
            w.runFromHome(QStringLiteral("mmOperMan"));
            QCOMPARE(message, QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。"));
            QCOMPARE(w.pageHost()->count(), 1);
        }

        QVERIFY(scriptedLogin(dm, QStringLiteral("u1"), QStringLiteral("pw")));
        TfrmMain w(dm);
        w.show();
        QVERIFY(w.menuItem(QStringLiteral("mmOperMan"))->isEnabled());
        // mmSysSet is not in u1's list, so it is disabled.
        QVERIFY(!w.menuItem(QStringLiteral("mmSysSet"))->isEnabled());
        auto *page = qobject_cast<TfrmUserManager *>(w.ShowMPIForm(QStringLiteral("mmOperMan")));
        QVERIFY(page);
        auto *del = page->findChild<QToolButton *>(QStringLiteral("btnDel"));
        auto *mod = page->findChild<QToolButton *>(QStringLiteral("btnMod"));
        QVERIFY(!del->isEnabled());
        // The delete button is disabled and also marked as denied by rights.
        QVERIFY(isDeniedByRights(del));
        QVERIFY(mod->isEnabled());
        del->setEnabled(true); // the page cannot undo a right
        // The hand-set enable is expected to be reverted, which is why the test waits instead of
        // checking at once.
        QVERIFY(QTest::qWaitFor([&] { return !del->isEnabled(); }));

        // The rights tree follows the current row, keyboard included.
        QTableWidget *grid = page->grid();
        // The rights tree shows the operator of the current row, and a Down key press must move it
        // to the next operator.
        QCOMPARE(page->treeOwner(), page->selectedCode());
        grid->setFocus();
        const QString before = page->treeOwner();
        QTest::keyClick(grid, Qt::Key_Down);
        QVERIFY(page->treeOwner() != before);
        QCOMPARE(page->treeOwner(), page->selectedCode());
        QVERIFY(page->tree()->topLevelItemCount() > 0);

        // u1 cannot save rights for u2 even with the page open.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->text() == QLatin1String("u2"))
                grid->setCurrentCell(r, 0);
        QCOMPARE(page->treeOwner(), QStringLiteral("u2"));
        QString message;
        answerMessage(nullptr, &message);
        // u1 is not an administrator, so saving another operator's rights is refused even with the
        // page open.
        page->findChild<QToolButton *>(QStringLiteral("btnSave"))->click();
        QCOMPARE(message, QStringLiteral("您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。"));
    }

    void remindersSlideInAndCanBeSwitchedOff()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        dm.settings().FirstRun = 1;
        // The operator is set directly, without a login.
        dm.appState().OperatorCode = QStringLiteral("admin");
        TfrmMain w(dm);
        w.showReminders();
        // With every count at 0 the panel stays hidden.
        QVERIFY(!w.reminders()->isVisible()); // every count is 0

        QSqlQuery q = dm.query();
        // An unapproved sale (IsSH 0) raises both the first and the third count to 1.
        QVERIFY(q.exec(QStringLiteral("INSERT INTO SXCH (BillCode, IsSH, BillMoney, NotGetMoney, GetedMoney) "
                                      "VALUES ('SX.20260101-00001', 0, 100, 0, 0)")));
        w.show();
        w.showReminders();
        QVERIFY(w.reminders()->isVisible());
        QVERIFY(w.reminders()->isSliding());
        // Waits up to 5000 ms for the slide to finish.
        QVERIFY(QTest::qWaitFor([&] { return !w.reminders()->isSliding(); }, 5000));
        QVERIFY(w.reminders()->height() > TReminderPanel::MaxHeight);
        QCOMPARE(w.reminders()->findChild<QLabel *>(QStringLiteral("lbCount0"))->text(),
                 QStringLiteral("<a href=\"open\">1</a>笔")); // 待审核销售单
        QCOMPARE(w.reminders()->findChild<QLabel *>(QStringLiteral("lbCount2"))->text(),
                 QStringLiteral("<a href=\"open\">1</a>笔")); // 待结算销售单
        const QRect r = w.reminders()->geometry();
        // The finished panel lies wholly inside the window.
        QVERIFY(w.rect().contains(r));

        // "btnTipNoMore" hides the panel and writes SysTip=1 under SysSet in the settings file.
        w.reminders()->findChild<QPushButton *>(QStringLiteral("btnTipNoMore"))->click();
        QVERIFY(!w.reminders()->isVisible());
        QCOMPARE(IniFile(dm.appState().settingsFile()).readInteger(QStringLiteral("SysSet"), QStringLiteral("SysTip"), 0), 1);
        // Only the file changes, so the in-memory setting is set by hand before the second
        // showReminders.
        dm.settings().SysTip = 1; // as read at the next start
        w.showReminders();
        QVERIFY(!w.reminders()->isVisible());
    }

    void backupOnExitHoldsTheSameRows()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        dm.settings().FirstRun = 1;
        dm.appState().OperatorCode = QStringLiteral("admin");
        QTemporaryDir backupDir;
        dm.settings().AutoDir = backupDir.path();
        // u9 is added with a single right so that operators and rights rows both differ from a
        // fresh set.
        addOperator(dm, QStringLiteral("u9"), {QStringLiteral("mmSpInfo")});

        TfrmMain w(dm);
        w.show();
        // The close dialog is answered with its backup button, and close() must then return true.
        onNextModal([](QWidget *d) {
            d->findChild<QPushButton *>(QStringLiteral("btnBackup"))->click();
        });
        QVERIFY(w.close());
        const QStringList files = QDir(backupDir.path()).entryList({QStringLiteral("*.db")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        // The file name is the date and the time, with underscores in place of colons.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d_\\d\\d_\\d\\d\\.db$")).match(files[0]).hasMatch());

        // Returns -1 when the query fails or returns no row. A table missing from the copy
        // therefore gives -1 and fails the comparison unless the source fails too.
        auto count = [](QSqlDatabase db, const char *sql) {
            QSqlQuery q(db);
            return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toInt() : -1;
        };
        const char *queries[] = {"SELECT count(*) FROM ZlUserInfo", "SELECT count(*) FROM ZlUserModule",
                                 "SELECT sum(CanPop) FROM ZlUserModule WHERE UserCode='u9'"};
        {
            // A separately named connection leaves the default one in place. It is removed only
            // after the scope ends, so the QSqlDatabase handle is gone before removeDatabase is
            // called.
            QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("backup-check"));
            copy.setDatabaseName(QDir(backupDir.path()).filePath(files[0]));
            QVERIFY(copy.open());
            for (const char *sql : queries)
                QCOMPARE(count(copy, sql), count(dm.ADOCon(), sql));
            // Two operators are expected: admin and u9.
            QCOMPARE(count(copy, "SELECT count(*) FROM ZlUserInfo"), 2);
            copy.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("backup-check"));
    }

    void restartLeavesThroughTheCloseDialog()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        Tdm &dm = set.dm();
        dm.settings().FirstRun = 1;
        dm.appState().OperatorCode = QStringLiteral("admin");
        TfrmMain w(dm);
        w.show();
        // "X" keeps the program (and forgets the restart) ...
        onNextModal([](QWidget *d) { QTest::keyClick(d, Qt::Key_Escape); });
        // runMenuItem still returns true when the restart is cancelled.
        QVERIFY(w.runMenuItem(QStringLiteral("N9")));
        QVERIFY(w.isVisible());
        QVERIFY(!w.restartRequested());
        // ... "直接退出" leaves for the restart without a backup.
        QTemporaryDir dir;
        dm.settings().AutoDir = dir.path();
        onNextModal([](QWidget *d) { d->findChild<QPushButton *>(QStringLiteral("btnExit"))->click(); });
        QVERIFY(w.runMenuItem(QStringLiteral("N9")));
        QVERIFY(!w.isVisible());
        QVERIFY(w.restartRequested());
        // "直接退出" writes no backup, so the folder stays empty.
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void backupNamesAndMissingFolder()
    {
        const QDateTime at(QDate(2016, 3, 15), QTime(14, 5, 9));
        // 2016-03-15 14:05:09 becomes "2016-03-15 14_05_09.db". For PostgreSQL, "a/b" becomes
        // "a_b_" followed by "Dbak" and the compact timestamp.
        QCOMPARE(ExitBackup::sqliteFileName(at), QStringLiteral("2016-03-15 14_05_09.db"));
        QCOMPARE(ExitBackup::postgresFileName(QStringLiteral("a/b"), at), QStringLiteral("a_b_Dbak20160315140509.backup"));
        QH_OPEN_ACCOUNT_SET(set, Engine::SQLite);
        // A folder that does not exist gives FolderMissing with this message.
        set.dm().settings().AutoDir = QStringLiteral("/nonexistent/qinghe-backup");
        const ExitBackup::Outcome o = ExitBackup::run(set.dm(), at);
        QCOMPARE(o.kind, ExitBackup::Outcome::Kind::FolderMissing);
        QCOMPARE(o.message, QStringLiteral("指定的备份目录不存在，请在系统管理-系统设置窗口重新设置备份目录。"));
        // The same second twice never overwrites.
        QTemporaryDir dir;
        set.dm().settings().AutoDir = dir.path();
        // The same time gives the same file name, so the second run must report Failed instead of
        // overwriting the first backup.
        QVERIFY(ExitBackup::run(set.dm(), at).ok());
        QCOMPARE(ExitBackup::run(set.dm(), at).kind, ExitBackup::Outcome::Kind::Failed);
    }

    void postgresBackupIsADump()
    {
        QH_OPEN_ACCOUNT_SET(set, Engine::PostgreSQL);
        QTemporaryDir dir;
        set.dm().settings().AutoDir = dir.path();
        const ExitBackup::Outcome o = ExitBackup::run(set.dm());
        QVERIFY2(o.ok(), qPrintable(o.message));
        QFile f(o.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The first five bytes are checked against the signature of a pg_dump archive.
        QCOMPARE(f.read(5), QByteArray("PGDMP"));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
