/*
 * Builds the page tool bars and the context menu items that stand for their buttons. addButton
 * gives an action and its tool button the same object name, with the page as the action's owner.
 * addMenuItem makes a separate action whose trigger fires the button only while usable() finds the
 * button enabled and visible.
 */
#include "ui/framework/PageToolBar.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace PageToolBar {

QToolBar *create(QWidget *page)
{
    auto *bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("ttBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(24, 24));
    bar->setMovable(false);
    return bar;
}

QAction *addButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint, int icon)
{
    QWidget *page = bar->parentWidget();
    auto *a = new QAction(bar->style()->standardIcon(QStyle::StandardPixmap(icon)), caption, page);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint.isEmpty() ? caption.trimmed() : hint);
    a->setStatusTip(hint);
    bar->addAction(a);
    if (QWidget *b = bar->widgetForAction(a))
        b->setObjectName(QString::fromLatin1(name));
    return a;
}

QAction *addMenuItem(QMenu *menu, const char *name, const QString &caption, QAction *button, const QKeySequence &key)
{
    QWidget *page = menu->parentWidget();
    auto *item = new QAction(caption, page);
    item->setObjectName(QString::fromLatin1(name));
    // The shortcut is also added to the page, so it fires with the focus anywhere inside the page
    // even while the menu is closed. When the menu has no parent page, no shortcut is set.
    if (!key.isEmpty() && page) {
        item->setShortcut(key);
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        page->addAction(item);
    }
    QObject::connect(item, &QAction::triggered, page, [button] {
        if (usable(button))
            button->trigger();
    });
    menu->addAction(item);
    return item;
}

bool usable(const QAction *button)
{
    return button && button->isEnabled() && button->isVisible();
}

} // namespace PageToolBar
