// The shell: the login, the main window and its home pages, the operators
// page with its rights tree, the reminders panel, the question on closing,
// and a file dialog in Chinese.
#include "Shots.h"

#include "ModalDriver.h"

#include "data/Tdm.h"
#include "domain/operators/OperatorAdmin.h"
#include "domain/operators/RightsService.h"
#include "ui/admin/TfrmEditUser.h"
#include "ui/admin/TfrmUserManager.h"
#include "ui/home/TfrmUI.h"
#include "ui/login/TfrmLogin.h"
#include "ui/shell/PageHost.h"
#include "ui/shell/TReminderPanel.h"
#include "ui/shell/TfrmMain.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>

namespace {

// An operator `code` (password "pw") with the rights named in `allowed`.
void addOperator(Tdm &dm, const QString &code, const QStringList &allowed)
{
    // The current operator is kept and switched to admin for the save and the rights, then put
    // back, so callers see no change.
    const QString was = dm.appState().OperatorCode;
    dm.appState().OperatorCode = QStringLiteral("admin");
    OperatorAdmin admin(dm);
    admin.save(OperatorAdmin::Mode::Add, {code, QStringLiteral("操作员") + code, QStringLiteral("pw"), QStringLiteral("pw"),
                                          QStringLiteral("使用"), QStringLiteral("我的生日是多少"), QStringLiteral("1月1日"), {}});
    RightsService rights(dm);
    QHash<int, bool> ticks;
    // Each right loaded for the new operator is ticked exactly when its enName is in allowed. An
    // empty list therefore leaves all of them unticked.
    for (const RightsService::Node &n : rights.load(code))
        ticks.insert(n.mainKey, allowed.contains(n.enName));
    rights.save(code, ticks);
    dm.appState().OperatorCode = was;
}

void login(Shots &shots, Tdm &dm)
{
    TfrmLogin login(dm);
    login.show();
    (void)QTest::qWaitForWindowExposed(&login);
    Shots::settle();
    shots.save(&login, QStringLiteral("login.png"));
    login.close();
}

// The operator dialog of a new operator, a code and a password typed.
void operatorDialog(Shots &shots, Tdm &dm)
{
    TfrmEditUser add(dm, OperatorAdmin::Mode::Add);
    add.show();
    (void)QTest::qWaitForWindowExposed(&add);
    // findChild gives null when the dialog has no such field, and then the typing is skipped.
    if (auto *code = add.findChild<QLineEdit *>(QStringLiteral("edtCode")))
        QTest::keyClicks(code, QStringLiteral("a"));
    if (auto *pwd = add.findChild<QLineEdit *>(QStringLiteral("edtPwd1")))
        QTest::keyClicks(pwd, QStringLiteral("x"));
    Shots::settle();
    shots.save(&add, QStringLiteral("operator-dialog.png"));
    add.hide();
}

void mainWindow(Shots &shots, Tdm &dm)
{
    dm.appState().OperatorCode = QStringLiteral("admin");
    // u1 gets a handful of rights and u2 none; both exist before the main window opens.
    addOperator(dm, QStringLiteral("u1"), {QStringLiteral("N38"), QStringLiteral("mmOperMan"), QStringLiteral("btnMod"),
                                           QStringLiteral("btnSave"), QStringLiteral("btnAdd")});
    addOperator(dm, QStringLiteral("u2"), {});
    TfrmMain w(dm);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    Shots::settle();
    shots.save(&w, QStringLiteral("main-window.png"));
    // This runs only when the current page is the home page. Each of its tabs is saved as
    // home-<i>.png, so three tabs give home-0 to home-2, and the first tab is shown again
    // afterwards.
    if (auto *home = qobject_cast<TfrmUI *>(w.pageHost()->currentPage())) {
        for (int i = 0; i < home->uiPage()->count(); ++i) {
            home->uiPage()->setCurrentIndex(i);
            shots.save(home, QStringLiteral("home-%1.png").arg(i));
        }
        home->uiPage()->setCurrentIndex(0);
    }
    // ShowMPIForm opens the page named mmOperMan. When that page is not a TfrmUserManager, the
    // cast gives null and a failure is noted.
    if (auto *page = qobject_cast<TfrmUserManager *>(w.ShowMPIForm(QStringLiteral("mmOperMan")))) {
        page->grid()->setFocus();
        QTest::keyClick(page->grid(), Qt::Key_Down);
        Shots::settle();
        shots.save(page, QStringLiteral("rights-tree.png"));
    } else {
        shots.fail(QStringLiteral("rights-tree.png: the operators page did not open"));
    }
}

void reminders(Shots &shots, Tdm &dm)
{
    dm.settings().FirstRun = 1;
    dm.appState().OperatorCode = QStringLiteral("admin");
    // The insert's result is not checked; the bill is unaudited (IsSH 0).
    dm.query().exec(QStringLiteral("INSERT INTO SXCH (BillCode, IsSH, BillMoney, NotGetMoney, GetedMoney) "
                                               "VALUES ('SX.20260101-00001', 0, 100, 0, 0)"));
    TfrmMain w(dm);
    w.show();
    w.showReminders();
    // The picture waits until the panel stops sliding, or for at most 5 seconds.
    QTest::qWaitFor([&] { return !w.reminders()->isSliding(); }, 5000);
    shots.save(&w, QStringLiteral("main-window-reminders.png"));
    w.reminders()->hide();

    // Closing asks whether to back up first; the answer here leaves without.
    QTemporaryDir backupDir;
    // Backups point at a temporary folder that is removed when the function returns.
    dm.settings().AutoDir = backupDir.path();
    // The handler is registered before close(), so it is in place when the question comes up. It
    // saves both the shaded window and the dialog.
    ModalDriver::onNextModal([&](QWidget *d) {
        shots.save(&w, QStringLiteral("close-shade.png"));
        shots.save(d, QStringLiteral("close-dialog.png"));
        d->findChild<QPushButton *>(QStringLiteral("btnBackup"))->click();
    });
    w.close();
}

void fileDialog(Shots &shots)
{
    QFileDialog files(nullptr, QStringLiteral("打开要导入的EXCEL文件"));
    // Uses the Qt dialog instead of the platform one, so grab() has widgets to draw.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    (void)QTest::qWaitForWindowExposed(&files);
    Shots::settle();
    shots.save(&files, QStringLiteral("file-dialog.png"));
    files.close();
}

} // namespace

void shootShell(Shots &shots)
{
    {
        const auto set = shots.accountSet();
        if (!set)
            return;
        set->dm().settings().FirstRun = 1;
        login(shots, set->dm());
        operatorDialog(shots, set->dm());
        mainWindow(shots, set->dm());
    }
    {
        // The reminders get a second, fresh account set, without u1 and u2. If either set cannot
        // be made, the file dialog is skipped too.
        const auto set = shots.accountSet();
        if (!set)
            return;
        reminders(shots, set->dm());
    }
    fileDialog(shots);
}
