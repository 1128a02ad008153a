#pragma once

#include <QList>
#include <QString>

// The main menu as the program shows it: top-level menus and their items,
// each with its component name (the objectName of its QAction, which rights
// refer to) and caption.
namespace MainMenuDef {

struct Item
{
    const char *name;
    const char *caption;
    bool separatorBefore = false;
};

struct Menu
{
    const char *name;
    const char *caption;
    QList<Item> items;
};

const QList<Menu> &menus();

} // namespace MainMenuDef
