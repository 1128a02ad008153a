#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QStackedWidget;
class QTabBar;

// The page host of the main window: a row of tabs (MainPage) over the open
// pages, one page per page class. A page is any QWidget; its windowTitle is
// its tab's caption; it leaves with close() and is deleted then. Each tab
// has a close button, except the tabs of pinned pages (the home page).
class PageHost : public QWidget
{
    Q_OBJECT
public:
    explicit PageHost(QWidget *parent = nullptr);
    ~PageHost() override;

    // Opens the page of `pageClass` (created by `create` when it is not
    // open) and makes its tab the active one.
    QWidget *ShowMPIForm(const QString &pageClass, const std::function<QWidget *()> &create);
    // Removes the page's tab (called when a page goes away) and activates
    // the tab before it.
    void CloseMPISheet(QWidget *page);
    // Asks every page, last tab first, to close.
    void closeAll();

    QWidget *page(const QString &pageClass) const { return m_open.value(pageClass); }
    QWidget *currentPage() const;
    int count() const;
    QTabBar *tabBar() const { return m_tabs; }
    // The page class's tab has no close button and a double click leaves it
    // open ("软件首页"); closeAll() still closes it.
    void setPinned(const QString &pageClass) { m_pinned.insert(pageClass); }

signals:
    // A page is about to be shown (first opening or tab change).
    void pageShown(QWidget *page, const QString &pageClass);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activate(int index);
    int indexOf(QWidget *page) const;

    QTabBar *m_tabs;
    QStackedWidget *m_stack;
    QHash<QString, QPointer<QWidget>> m_open;
    QSet<QString> m_pinned;
};
