#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QWidget;
class Tdm;
class TfrmMain;

// What a page or dialog opened from the main menu gets: the data module and
// the main window (to open other pages through its page host).
struct ShellContext
{
    Tdm &dm;
    TfrmMain &main;
};

// What each main-menu item does. An item with neither a page nor a dialog
// registered is shown disabled: its function does not exist yet.
//
// Pages are QWidgets hosted by the page host, one instance per page class;
// the tab shows the page's windowTitle; the page leaves with close() (it
// may refuse by ignoring the close event) and is deleted on closing. When
// `rightsParent` is set, the host applies the operator's page rights
// (ModuleIfTrue) each time the page is shown.
class ShellActions
{
public:
    struct Page
    {
        QString pageClass;    // e.g. "TfrmZlSp"
        QString rightsParent; // e.g. "mmSpInfo"; empty: no page rights
        std::function<QWidget *(ShellContext &)> create;
    };
    using Dialog = std::function<void(ShellContext &)>;

    void page(const QString &menuItem, Page page) { m_pages.insert(menuItem, std::move(page)); }
    void dialog(const QString &menuItem, Dialog dialog) { m_dialogs.insert(menuItem, std::move(dialog)); }

    const Page *pageFor(const QString &menuItem) const
    {
        auto it = m_pages.constFind(menuItem);
        return it == m_pages.constEnd() ? nullptr : &*it;
    }
    const Dialog *dialogFor(const QString &menuItem) const
    {
        auto it = m_dialogs.constFind(menuItem);
        return it == m_dialogs.constEnd() ? nullptr : &*it;
    }
    bool has(const QString &menuItem) const { return pageFor(menuItem) || dialogFor(menuItem); }

private:
    QHash<QString, Page> m_pages;
    QHash<QString, Dialog> m_dialogs;
};

// The pages and dialogs of the other subsystems, by main-menu item
// (PageCatalogue.cpp: add one line per page or dialog as it is built).
void registerSubsystemActions(ShellActions &actions);
