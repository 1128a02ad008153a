/*
 * Hosts the main window's pages as a tab bar over a stacked widget, with at most one open page per
 * page class. ShowMPIForm finds the page in m_open (page class to guarded pointer) or creates it,
 * then adds it to the stack and to a tab whose data holds the widget pointer. The tab bar's
 * currentChanged drives activate, which emits pageShown and then switches the stack. A page leaves
 * by closing itself, and its destroyed signal calls CloseMPISheet, which drops the tab, the stack
 * entry and the m_open entry and activates a neighbour. Pinned classes lose their close button and
 * ignore double-click closing.
 */
#include "ui/shell/PageHost.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
// Property set on each page with its page class, so activate and eventFilter can recover the class
// from the widget alone.
const char *const PageClassProperty = "qhPageClass";
}

PageHost::PageHost(QWidget *parent) : QWidget(parent)
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("MainPage"));
    m_tabs->setDocumentMode(true);
    m_tabs->setExpanding(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setTabsClosable(true);
    // The filter turns a double click on a tab into closing its page (see eventFilter).
    m_tabs->installEventFilter(this);
    // The button only asks the page to close, and the page may refuse. The tab goes away later,
    // when the deleted page's destroyed signal reaches CloseMPISheet.
    connect(m_tabs, &QTabBar::tabCloseRequested, this, [this](int index) {
        if (QWidget *page = m_tabs->tabData(index).value<QWidget *>())
            page->close();
    });
    m_stack = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs);
    // Stretch 1 gives the stack all the height the tab row does not take.
    layout->addWidget(m_stack, 1);
    // After the last tab is removed, currentChanged carries -1, and activate ignores that.
    connect(m_tabs, &QTabBar::currentChanged, this, &PageHost::activate);
}

// Without this, a page deleted during child deletion would run CloseMPISheet on a host whose tab
// bar may already be gone.
PageHost::~PageHost()
{
    // The pages die with the host's children, after its own members.
    for (int i = 0; i < m_tabs->count(); ++i)
        if (QWidget *page = m_tabs->tabData(i).value<QWidget *>())
            disconnect(page, nullptr, this, nullptr);
}

int PageHost::count() const { return m_tabs->count(); }

QWidget *PageHost::currentPage() const
{
    // currentIndex is -1 when there are no tabs.
    const int i = m_tabs->currentIndex();
    return i < 0 ? nullptr : m_tabs->tabData(i).value<QWidget *>();
}

int PageHost::indexOf(QWidget *page) const
{
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).value<QWidget *>() == page)
            return i;
    return -1;
}

// m_open[pageClass] inserts an empty entry when the class is new. The QPointer turns null once its
// page is deleted, so a page that is gone is created again.
QWidget *PageHost::ShowMPIForm(const QString &pageClass, const std::function<QWidget *()> &create)
{
    QPointer<QWidget> &ref = m_open[pageClass];
    if (!ref) {
        QWidget *page = create();
        if (!page) {
            // Drops the placeholder when create gives nothing, so page() and m_open hold no empty
            // entries.
            m_open.remove(pageClass);
            return nullptr;
        }
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->setProperty(PageClassProperty, pageClass);
        ref = page;
        m_stack->addWidget(page);
        connect(page, &QObject::destroyed, this, [this, page] { CloseMPISheet(page); });
        // The first addTab makes tab 0 current and would emit currentChanged before setTabData.
        // activate would then find no page, so the signal is blocked and activation is done
        // explicitly below.
        const QSignalBlocker block(m_tabs);
        const int index = m_tabs->addTab(page->windowTitle().trimmed());
        m_tabs->setTabData(index, QVariant::fromValue<QWidget *>(page));
        // Close buttons may sit on either side depending on the style, so both sides are cleared.
        if (m_pinned.contains(pageClass))
            for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
                if (QWidget *button = m_tabs->tabButton(index, side)) {
                    m_tabs->setTabButton(index, side, nullptr);
                    button->deleteLater();
                }
        connect(page, &QWidget::windowTitleChanged, this, [this, page](const QString &title) {
            if (const int i = indexOf(page); i >= 0)
                m_tabs->setTabText(i, title.trimmed());
        });
    }
    // If the tab is already current, for example the first tab whose change was blocked above,
    // setCurrentIndex emits nothing. activate is then called directly, so pageShown still fires on
    // every opening.
    const int index = indexOf(ref);
    if (m_tabs->currentIndex() == index)
        activate(index);
    else
        m_tabs->setCurrentIndex(index);
    return ref;
}

void PageHost::activate(int index)
{
    if (index < 0)
        return;
    QWidget *page = m_tabs->tabData(index).value<QWidget *>();
    if (!page)
        return;
    // Emitted before the stack switches, so receivers (such as page rights) act on the page before
    // it becomes visible.
    emit pageShown(page, page->property(PageClassProperty).toString());
    m_stack->setCurrentWidget(page);
}

// Runs from the page's destroyed signal, so only the pointer is compared and nothing of the page
// is read. A second call for the same page returns at indexOf.
void PageHost::CloseMPISheet(QWidget *page)
{
    const int index = indexOf(page);
    if (index < 0)
        return;
    for (auto it = m_open.begin(); it != m_open.end();) {
        // Also erases entries whose QPointer is already null, since the guard may be cleared
        // before this runs.
        if (it.value() == page || it.value().isNull())
            it = m_open.erase(it);
        else
            ++it;
    }
    // Taken before removeTab shifts the indices.
    const bool wasCurrent = m_tabs->currentIndex() == index;
    {
        // Blocked so the tab bar's own choice of a new current tab does not activate a page on its
        // way.
        const QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    m_stack->removeWidget(page);
    if (m_tabs->count() == 0)
        return;
    // Selects the tab before the removed one. Removing the current tab 3 selects tab 2, and
    // removing tab 0 selects the new tab 0. activate then runs once, even when the current tab did
    // not change.
    if (wasCurrent || m_tabs->currentIndex() < 0) {
        const int before = qMax(0, index - 1);
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(before);
    }
    activate(m_tabs->currentIndex());
}

void PageHost::closeAll()
{
    // Closes the last tab first, so removals do not shift the tabs still to visit. Pages that
    // refuse stay open, and pinned pages are closed too.
    for (int i = m_tabs->count() - 1; i >= 0; --i)
        if (QWidget *page = m_tabs->tabData(i).value<QWidget *>())
            page->close();
}

bool PageHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tabs && event->type() == QEvent::MouseButtonDblClick) {
        auto *me = static_cast<QMouseEvent *>(event);
        // The press of the double click has already made the clicked tab current, so currentPage
        // is the page under the cursor.
        if (me->button() == Qt::LeftButton && m_tabs->tabAt(me->position().toPoint()) >= 0) {
            QWidget *page = currentPage();
            if (page && !m_pinned.contains(page->property(PageClassProperty).toString()))
                page->close();
            // The double click is consumed even for a pinned page, which stays open.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
