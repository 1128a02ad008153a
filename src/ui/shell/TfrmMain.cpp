/*
 * Builds the main window and sends every menu command through ShellActions. Each menu QAction
 * calls trigger(), which either opens a registered page in the PageHost or runs a registered
 * dialog. Home-page buttons and reminder items go through runFromHome() and runMenuItem(), so an
 * item disabled in the menu is refused there too. Actions are registered before the menu is built
 * and MenuPop() applies rights, and ShowMPIForm() records each page's rights parent for the
 * pageShown handler. The first show fills the reminders and defers the start dialogs; closing asks
 * through TfrmClose unless m_leaveWithoutAsking is already set.
 */
#include "ui/shell/TfrmMain.h"

#include "core/SettingsFile.h"
#include "data/Tdm.h"
#include "data/backup/ExitBackup.h"
#include "domain/admin/AccountSetMaintenance.h"
#include "domain/operators/ReminderCounts.h"
#include "domain/operators/RightsService.h"
#include "ui/admin/TfrmUserManager.h"
#include "ui/common/MsgDialog.h"
#include "ui/home/HomeOverviewPanel.h"
#include "ui/home/TfrmUI.h"
#include "ui/login/TfrmLockSys.h"
#include "ui/login/TfrmModPWD.h"
#include "ui/login/TfrmModWenTi.h"
#include "ui/shell/MainMenuDef.h"
#include "ui/shell/PageHost.h"
#include "ui/shell/Rights.h"
#include "ui/shell/TReminderPanel.h"
#include "ui/shell/TfrmClose.h"
#include "ui/shell/TfrmStartTip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QHBoxLayout>
#include <QUrl>

namespace {

// The version set on QCoreApplication, or "1.0" when that is empty.
QString versionText()
{
    const QString v = QCoreApplication::applicationVersion();
    return v.isEmpty() ? QStringLiteral("1.0") : v;
}

// Keeps the first two dot-separated parts: "2.3.1" gives "2.3", while a version with no dot, such
// as "5", is returned whole.
QString majorMinor()
{
    const QStringList parts = versionText().split(QLatin1Char('.'));
    return parts.size() >= 2 ? parts[0] + QLatin1Char('.') + parts[1] : versionText();
}

} // namespace

TfrmMain::TfrmMain(Tdm &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("frmMain"));
    // Closing does not delete the window, so the caller can still read restartRequested() after
    // close() returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("青禾进销存标准版 ") + majorMinor() + QStringLiteral(" - 【")
                   + dm.appState().CompanyName + QStringLiteral("】"));

    // Both registrations come before buildMenu() and MenuPop(), because MenuPop() asks
    // itemExists(), which looks names up in m_actions.
    registerShellItems();
    registerSubsystemActions(m_actions);

    // The page host and, at its right, the reminders: the panel takes its
    // own column while it shows, so it never covers a page's figures.
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlClient"));
    auto *columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(4);
    // The host takes stretch 1, so it keeps all the width the reminders column leaves.
    m_host = new PageHost(central);
    columns->addWidget(m_host, 1);
    setCentralWidget(central);
    // Applies a page's module rights under the parent that ShowMPIForm() recorded for its class; a
    // page with no recorded parent, such as the home page opened below, is shown as it is.
    connect(m_host, &PageHost::pageShown, this, [this](QWidget *page, const QString &pageClass) {
        const QString parent = m_rightsParents.value(pageClass);
        if (!parent.isEmpty())
            ModuleIfTrue(m_dm, parent, page);
    });

    buildMenu();
    buildStatusBar();
    // Runs after buildMenu(), so the menu it works on is already filled.
    MenuPop();

    // The reminders column comes after the host with stretch 0 and bottom alignment; its items go
    // through runFromHome(), so rights apply to them as to home buttons.
    m_reminders = new TReminderPanel(central);
    columns->addWidget(m_reminders, 0, Qt::AlignBottom);
    connect(m_reminders, &TReminderPanel::openItem, this, [this](const QString &item) { runFromHome(item); });
    connect(m_reminders, &TReminderPanel::refreshRequested, this, &TfrmMain::refreshReminders);
    // Writes SysTip = 1 in the SysSet section of the settings file, which is the setting
    // showReminders() tests, and hides the panel at once.
    connect(m_reminders, &TReminderPanel::noMoreRequested, this, [this] {
        SettingsFile(m_dm.appState().settingsFile()).ini().writeInteger(QStringLiteral("SysSet"), QStringLiteral("SysTip"), 1);
        m_reminders->hidePanel();
    });

    // The home page is pinned before it is first shown; its factory runs only when the host
    // creates it, and its buttons call runFromHome().
    m_host->setPinned(QStringLiteral("TfrmUI"));
    m_host->ShowMPIForm(QStringLiteral("TfrmUI"),
                        [this] {
                            auto *home = new TfrmUI([this](const QString &item) { runFromHome(item); });
                            home->setOverview(new HomeOverviewPanel(m_dm));
                            return home;
                        });
    resize(1180, 760);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::registerShellItems()
{
    // A page entry holds the page class, the rights parent and a factory; trigger() opens it
    // through ShowMPIForm().
    m_actions.page(QStringLiteral("mmOperMan"),
                   {QStringLiteral("TfrmUserManager"), QStringLiteral("mmOperMan"),
                    [](ShellContext &c) { return new TfrmUserManager(c.dm); }});
    m_actions.dialog(QStringLiteral("mmModWen"), [](ShellContext &c) {
        // Dialog entries run modally on the stack and are gone once the lambda returns.
        TfrmModWenTi d(c.dm, &c.main);
        d.exec();
    });
    m_actions.dialog(QStringLiteral("mmModPas"), [](ShellContext &c) {
        TfrmModPWD d(c.dm, &c.main);
        d.exec();
    });
    m_actions.dialog(QStringLiteral("mmNetConn"), [](ShellContext &c) {
        // The single-user edition only warns; the network edition runs a "TfrmNetConfig" dialog
        // when one is registered and otherwise does nothing, which itemExists() mirrors.
        if (!c.dm.settings().isNetworkEdition()) {
            ShowWarning(QStringLiteral("单机版不需要设置服务器连接信息。"));
            return;
        }
        if (const ShellActions::Dialog *d = c.main.actions().dialogFor(QStringLiteral("TfrmNetConfig")))
            (*d)(c);
    });
    // Closes the pages in the host, not the window.
    m_actions.dialog(QStringLiteral("mmClose"), [](ShellContext &c) { c.main.pageHost()->closeAll(); });
    m_actions.dialog(QStringLiteral("N9"), [](ShellContext &c) {
        // The flag is set before close(), so it is already true when the window goes. When the
        // close dialog keeps the program open, closeEvent() ignores the event, close() returns
        // false and the flag is cleared.
        c.main.m_restart = true;
        if (!c.main.close())
            c.main.m_restart = false;
    });
    m_actions.dialog(QStringLiteral("mmLock"), [](ShellContext &c) { c.main.lockSystem(); });
    m_actions.dialog(QStringLiteral("mmOut"), [](ShellContext &c) { c.main.close(); });
    m_actions.dialog(QStringLiteral("N40"), [](ShellContext &c) { c.main.openManual(); });
    m_actions.dialog(QStringLiteral("N65"), [](ShellContext &) {
        ShowInfo(QStringLiteral("青禾进销存标准版\n程序版本号：") + versionText(), QStringLiteral("关于..."));
    });
}

void TfrmMain::buildMenu()
{
    // Each QAction takes the item's name as its object name and is kept in m_items under it; a
    // repeated name replaces the earlier entry there.
    for (const MainMenuDef::Menu &menu : MainMenuDef::menus()) {
        QMenu *m = menuBar()->addMenu(QString::fromUtf8(menu.caption));
        m->setObjectName(QString::fromLatin1(menu.name));
        m->menuAction()->setObjectName(QString::fromLatin1(menu.name));
        for (const MainMenuDef::Item &item : menu.items) {
            // A separator is added only when the menu already has entries, so a flagged first item
            // starts with no empty line.
            if (item.separatorBefore && !m->isEmpty())
                m->addSeparator();
            QAction *a = m->addAction(QString::fromUtf8(item.caption));
            const QString name = QString::fromLatin1(item.name);
            a->setObjectName(name);
            m_items.insert(name, a);
            connect(a, &QAction::triggered, this, [this, name] { trigger(name); });
        }
    }
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbMain"));
    const AppState &s = m_dm.appState();
    // Six panel texts, matched by index to the six minimum widths below, so both lists must grow
    // together.
    const QStringList texts = {
        QStringLiteral("当前帐套：") + s.AccountSetName,
        QStringLiteral("操作员：[") + s.OperatorCode + QStringLiteral("]") + s.OperatorName,
        m_dm.dialect().isSQLite() ? QStringLiteral("数据库：SQLite") : QStringLiteral("数据库：PostgreSQL"),
        QStringLiteral("公司：") + s.CompanyName,
        QStringLiteral("程序版本号：") + versionText(),
        m_dm.settings().DBType == 326 ? QStringLiteral("单机版") : QStringLiteral("网络版"),
    };
    const int widths[] = {200, 200, 180, 180, 200, 100};
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(texts[i], bar);
        // The labels are named sbPanel0 to sbPanel5 in this order.
        label->setObjectName(QStringLiteral("sbPanel%1").arg(i));
        label->setMinimumWidth(widths[i]);
        label->setContentsMargins(4, 0, 4, 0);
        bar->addWidget(label);
    }
}

bool TfrmMain::itemExists(const QString &name) const
{
    // mmNetConn counts as existing in the single-user edition, where its dialog only warns, or
    // when a TfrmNetConfig dialog is registered.
    if (name == QLatin1String("mmNetConn"))
        return !m_dm.settings().isNetworkEdition() || m_actions.dialogFor(QStringLiteral("TfrmNetConfig"));
    return m_actions.has(name);
}

// Hands the free ::MenuPop the menu bar and itemExists() as its test of which items have a
// function.
void TfrmMain::MenuPop()
{
    ::MenuPop(m_dm, menuBar(), [this](const QString &name) { return itemExists(name); });
}

QWidget *TfrmMain::ShowMPIForm(const QString &menuItem)
{
    // An unknown menu item gives nullptr without touching the host.
    const ShellActions::Page *page = m_actions.pageFor(menuItem);
    if (!page)
        return nullptr;
    // Recorded before the page is shown, so the pageShown handler finds the rights parent for this
    // class.
    m_rightsParents.insert(page->pageClass, page->rightsParent);
    ShellContext context{m_dm, *this};
    auto create = page->create;
    // The factory captures the local context by reference, so it is valid only during this call.
    return m_host->ShowMPIForm(page->pageClass, [&context, create] { return create(context); });
}

void TfrmMain::trigger(const QString &name)
{
    // A name registered both ways opens as a page, and its dialog is never reached.
    if (m_actions.pageFor(name)) {
        ShowMPIForm(name);
        return;
    }
    if (const ShellActions::Dialog *dialog = m_actions.dialogFor(name)) {
        ShellContext context{m_dm, *this};
        (*dialog)(context);
    }
}

bool TfrmMain::runMenuItem(const QString &name)
{
    // Unknown names and items disabled in the menu both give false; triggering the QAction takes
    // the same path as a click.
    QAction *a = m_items.value(name);
    if (!a || !a->isEnabled())
        return false;
    a->trigger();
    return true;
}

void TfrmMain::runFromHome(const QString &name)
{
    if (runMenuItem(name))
        return;
    // Tells the two refusals apart by the operator's rights: no right gives the permission notice,
    // and a right without a working item gives the not-yet-open notice.
    if (!RightsService(m_dm).menuRights(m_dm.appState().OperatorCode).allows(name))
        ShowInfo(QStringLiteral("对不起，您没有查看该应用的权限，请与管理员联系。"));
    else
        ShowInfo(QStringLiteral("该功能尚未开放。"));
}

void TfrmMain::showReminders()
{
    // Hiding first means every early return below leaves the panel hidden.
    m_reminders->hidePanel();
    if (m_dm.settings().SysTip == 1)
        return;
    const Result<ReminderCounts::Counts> counts = ReminderCounts::count(m_dm);
    // A counting error is passed over silently here, unlike in refreshReminders().
    if (!counts)
        return;
    // Counts that are all zero, say {0, 0, 0}, keep the panel hidden; a single count above 0 is
    // enough to fill it.
    if (std::none_of(counts->cbegin(), counts->cend(), [](int n) { return n > 0; }))
        return;
    m_reminders->setCounts(*counts);
    m_reminders->slideIn();
}

void TfrmMain::refreshReminders()
{
    const Result<ReminderCounts::Counts> counts = ReminderCounts::count(m_dm);
    if (!counts) {
        ShowError(counts.error());
        return;
    }
    // On the panel's own request the counts slide in even when all are zero; only a counting error
    // stops it, with its message shown.
    m_reminders->setCounts(*counts);
    m_reminders->slideIn();
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Reminders and start dialogs come only with the first show event.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    showReminders();
    // The zero-delay timer runs firstPainting() from the event loop after this show event is
    // handled, so its modal dialogs open over a window that is already up.
    QTimer::singleShot(0, this, &TfrmMain::firstPainting);
}

void TfrmMain::firstPainting()
{
    // With StartWarning = 1 a registered "TfrmStockWarning" dialog runs; if none is registered,
    // nothing happens.
    if (m_dm.settings().StartWarning == 1) {
        if (const ShellActions::Dialog *d = m_actions.dialogFor(QStringLiteral("TfrmStockWarning"))) {
            ShellContext context{m_dm, *this};
            (*d)(context);
        }
    }
    if (m_dm.settings().FirstRun == 0) {
        TfrmStartTip tip(this);
        // The manual can be opened while the tip stays up.
        connect(&tip, &TfrmStartTip::manualRequested, this, &TfrmMain::openManual);
        tip.exec();
        // Ticking the box updates both the in-memory setting and the settings file.
        if (tip.neverAgain()) {
            m_dm.settings().FirstRun = 1;
            SettingsFile(m_dm.appState().settingsFile()).ini().writeInteger(QStringLiteral("SysSet"), QStringLiteral("FirstRun"), 1);
        }
    }
}

void TfrmMain::lockSystem()
{
    TfrmLockSys lock(m_dm, this);
    lock.exec();
    // An exit from the lock closes the data module and skips the close dialog.
    if (lock.exitRequested()) {
        m_dm.close();
        m_leaveWithoutAsking = true;
        close();
    }
}

void TfrmMain::openManual()
{
    const QString file = m_dm.appState().HelpFile;
    // A missing file and a failed open both end in the same warning naming the path.
    if (!QFileInfo::exists(file) || !QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        ShowWarning(QStringLiteral("无法打开操作手册：") + file);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Set by lockSystem() or by an earlier confirmed close; the window then closes without asking
    // again.
    if (m_leaveWithoutAsking) {
        event->accept();
        return;
    }
    TfrmClose::Choice choice;
    {
        // The shade and the dialog live in this block, so the shade is gone before any backup
        // message shows.
        TfrmLayer layer(this);
        TfrmClose dialog(this, ExitBackup::targetFolder(m_dm));
        dialog.exec();
        choice = dialog.choice();
    }
    // Ignoring the event makes close() return false, which the restart item relies on to clear its
    // flag.
    if (choice == TfrmClose::Stay) {
        event->ignore();
        return;
    }
    if (choice == TfrmClose::BackupAndLeave) {
        // Backup failures are reported but do not stop the program leaving: a missing folder shows
        // as a notice, and other failures show as a warning, through ShowWarning for SQLite and a
        // message box otherwise.
        const ExitBackup::Outcome outcome = AccountSetMaintenance::exitBackup(m_dm);
        if (outcome.kind == ExitBackup::Outcome::Kind::FolderMissing)
            ShowInfo(outcome.message);
        else if (!outcome.ok()) {
            if (m_dm.dialect().isSQLite())
                ShowWarning(outcome.message);
            else
                QMessageBox::warning(this, QApplication::applicationName(), outcome.message);
        }
    }
    // Any later close event is accepted without the dialog.
    m_leaveWithoutAsking = true;
    m_reminders->hidePanel();
    event->accept();
}
