#pragma once

#include "domain/operators/OpResult.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class Tdm;

// The operator's rights as rows of ZlUserModule: what the menu and the pages
// may use (read once per login and once per page opening) and the rights
// tree of the operators page.
class RightsService
{
public:
    explicit RightsService(Tdm &dm) : m_dm(dm) {}

    // Menu rights of one operator. "admin" may use everything; anyone else
    // only the items whose row has CanPop 1, plus the personal items every
    // operator keeps. An item without a row is denied.
    struct MenuRights
    {
        bool all = false;
        QHash<QString, bool> byName; // upper-case ModuleEnName -> CanPop
        bool allows(const QString &itemName) const;
    };
    MenuRights menuRights(const QString &operatorCode) const;
    // Items that are not rights: own password and question, lock, restart,
    // closing pages, exit, manual, about.
    static const QSet<QString> &personalItems();

    // Page rights: lower-case control name -> CanPop, for the controls listed
    // under the page's menu row. A control without a row stays as it is.
    QHash<QString, bool> pageRights(const QString &operatorCode, const QString &parentName) const;
    // True when the operator may use `control` of the page `parentName`.
    bool mayUseControl(const QString &operatorCode, const QString &parentName, const QString &control) const;

    // The rights tree of the operators page, in tree order (UpKey, MainKey).
    struct Node
    {
        int mainKey = 0;
        int upKey = 0;
        QString enName, chName;
        bool canPop = false;
    };
    QList<Node> load(const QString &userCode) const;

    // 全选 / 全清 and 保存权限 for the operator the tree was loaded for.
    OpResult checkSelectAll(const QString &targetCode) const;
    OpResult checkClean(const QString &targetCode) const;
    OpResult checkSave(const QString &targetCode) const;
    // Writes every node's tick in one transaction (checked again here).
    OpResult save(const QString &targetCode, const QHash<int, bool> &ticks);

private:
    bool currentIsAdmin() const;
    OpResult checkChange(const QString &targetCode, const QString &notAdminMessage) const;

    Tdm &m_dm;
};
