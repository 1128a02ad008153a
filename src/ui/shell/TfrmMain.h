#pragma once

#include "ui/shell/ShellActions.h"

#include <QHash>
#include <QMainWindow>

class PageHost;
class QAction;
class QLabel;
class TReminderPanel;
class Tdm;

// The main window: the main menu, the page host with the home page as its
// first page, the status bar, the reminders panel, and the way out (close
// dialog, backup on exit, restart).
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(Tdm &dm, QWidget *parent = nullptr);
    ~TfrmMain() override;

    Tdm &dm() { return m_dm; }
    ShellActions &actions() { return m_actions; }
    PageHost *pageHost() const { return m_host; }
    TReminderPanel *reminders() const { return m_reminders; }
    QAction *menuItem(const QString &name) const { return m_items.value(name); }

    // Applies the signed-in operator's menu rights and which functions exist
    // (done at creation; again after registering more actions).
    void MenuPop();
    // Opens the page registered for a menu item; nullptr when there is none.
    QWidget *ShowMPIForm(const QString &menuItem);
    // Runs a menu item when it is enabled; false otherwise.
    bool runMenuItem(const QString &name);
    // A home-page button: the item's action, or the no-permission notice.
    void runFromHome(const QString &name);

    // The reminders panel as on showing the window: hidden, then filled and
    // sliding in when reminders are wanted and any count is above 0.
    void showReminders();

    // Set after "重启软件" once the window has closed.
    bool restartRequested() const { return m_restart; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void registerShellItems();
    bool itemExists(const QString &name) const;
    void trigger(const QString &name);
    void firstPainting();
    void lockSystem();
    void openManual();
    void refreshReminders();

    Tdm &m_dm;
    ShellActions m_actions;
    PageHost *m_host = nullptr;
    TReminderPanel *m_reminders = nullptr;
    QHash<QString, QAction *> m_items;
    QHash<QString, QString> m_rightsParents; // page class -> rights parent
    bool m_shownOnce = false;
    bool m_restart = false;
    bool m_leaveWithoutAsking = false;
};
