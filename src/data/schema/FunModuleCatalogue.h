#pragma once

#include <QList>
#include <QString>

struct FunModule
{
    int mainKey;
    int upKey;
    QString enName;
    QString chName;
    int ifForm; // 1: a main-menu item; 0: a control of the page its UpKey opens
};

// The catalogue of rights a new account set is created with: one row per
// main-menu item and per page control that rights can switch off.
namespace FunModuleCatalogue {

const QList<FunModule> &rows();

} // namespace FunModuleCatalogue
