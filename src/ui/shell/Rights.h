#pragma once

#include <QString>

#include <functional>

class QMenuBar;
class QObject;
class QWidget;
class Tdm;

// The one place where rights meet widgets. Both look at objectNames only,
// so pages need no code of their own beyond naming their controls.

// Menu rights of the signed-in operator: every item one level below a
// top-level menu is enabled when the operator may use it and `exists`
// says its function exists; the top-level menus themselves stay as they are.
void MenuPop(Tdm &dm, QMenuBar *menuBar, const std::function<bool(const QString &item)> &exists);

// Page rights: every widget and action of `page` whose objectName (compared
// in lower case) is listed under `parentName` with CanPop 0 is disabled, and
// stays disabled if the page later enables it itself. Rights never enable
// what the page disabled.
void ModuleIfTrue(Tdm &dm, const QString &parentName, QWidget *page);

// True when a control was disabled by ModuleIfTrue (for tests and pages
// that want to know why).
bool isDeniedByRights(const QObject *control);
