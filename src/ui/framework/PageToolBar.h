#pragma once

#include <QKeySequence>

class QAction;
class QMenu;
class QString;
class QToolBar;
class QWidget;

// The tool bar of the list and class pages and the context menu items that
// stand for its buttons. Buttons are actions named as the buttons, so rights
// and tests find them by name; a menu item runs its button only while that
// button may be used.
namespace PageToolBar {

// "ttBar": captions under 24-pixel icons, fixed in place.
QToolBar *create(QWidget *page);
// A button with a standard icon (QStyle::StandardPixmap) and its hint.
QAction *addButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint, int icon);
// A context menu item for `button`; `key`, when given, works anywhere on the page.
QAction *addMenuItem(QMenu *menu, const char *name, const QString &caption, QAction *button,
                     const QKeySequence &key = {});
// Enabled and shown.
bool usable(const QAction *button);

} // namespace PageToolBar
