/*
 * Decides whether an operator may open a menu item or use a page control, using ZlUserModule rows
 * that form a MainKey/UpKey tree with a CanPop flag, and loads and saves those rows for the rights
 * page. The code "admin" holds every right, and the personal items are open to everyone. Every
 * change passes checkChange: the administrator may change anyone. Any other operator may change
 * only his own rights, and only with the save right on the operators page. save writes all ticks,
 * logs the changed ones and commits them together in one transaction.
 */
#include "domain/operators/RightsService.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/operators/OperatorAdmin.h"
#include "domain/oplog/OperLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// Pages that pass another name than their menu item's to the page rights.
QString menuItemOf(const QString &parentName)
{
    // The comparison ignores case; any other name is returned trimmed and otherwise unchanged.
    const QString upper = parentName.trimmed().toUpper();
    if (upper == QLatin1String("MMYSINIT"))
        return QStringLiteral("mmYsMoney");
    if (upper == QLatin1String("MMYFINIT"))
        return QStringLiteral("mmYfMoney");
    return parentName.trimmed();
}

} // namespace

const QSet<QString> &RightsService::personalItems()
{
    // Stored upper-case because allows upper-cases the item name before the lookup.
    static const QSet<QString> items = {QStringLiteral("MMMODWEN"), QStringLiteral("MMMODPAS"), QStringLiteral("MMCLOSE"),
                                        QStringLiteral("N9"),       QStringLiteral("MMLOCK"),   QStringLiteral("MMOUT"),
                                        QStringLiteral("N40"),      QStringLiteral("N65")};
    return items;
}

bool RightsService::MenuRights::allows(const QString &itemName) const
{
    const QString upper = itemName.toUpper();
    // An item with no row is refused unless all is set or the item is personal.
    if (all || personalItems().contains(upper))
        return true;
    return byName.value(upper, false);
}

bool RightsService::currentIsAdmin() const
{
    // Only the exact trimmed code "admin" counts, while OperatorAdmin::isAdminCode ignores letter
    // case.
    return m_dm.appState().OperatorCode.trimmed() == QLatin1String("admin");
}

RightsService::MenuRights RightsService::menuRights(const QString &operatorCode) const
{
    MenuRights rights;
    if (operatorCode.trimmed() == QLatin1String("admin")) {
        rights.all = true;
        return rights;
    }
    QSqlQuery q = Sql::query(m_dm.ADOCon());
    // Only rows with IfForm=1 are read. If the query fails the map stays empty, and every
    // non-personal item is refused.
    if (Sql::run(q, QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=? AND IfForm=?"),
                 {operatorCode.trimmed(), 1}))
        while (q.next())
            rights.byName.insert(q.value(0).toString().trimmed().toUpper(), q.value(1).toInt() == 1);
    return rights;
}

QHash<QString, bool> RightsService::pageRights(const QString &operatorCode, const QString &parentName) const
{
    QHash<QString, bool> rights;
    QSqlQuery q = Sql::query(m_dm.ADOCon());
    // Reads the children of the page's menu row: rows whose UpKey is the MainKey of the row named
    // by the menu item, matched upper-case. Control names are keyed lower-case.
    if (Sql::run(q,
                 QStringLiteral("SELECT ModuleEnName, CanPop FROM ZlUserModule WHERE UserCode=? AND UpKey IN "
                                "(SELECT MainKey FROM ZlUserModule WHERE UserCode=? AND UPPER(ModuleEnName)=?)"),
                 {operatorCode.trimmed(), operatorCode.trimmed(), menuItemOf(parentName).toUpper()}))
        while (q.next())
            rights.insert(q.value(0).toString().trimmed().toLower(), q.value(1).toInt() == 1);
    return rights;
}

bool RightsService::mayUseControl(const QString &operatorCode, const QString &parentName, const QString &control) const
{
    if (operatorCode.trimmed() == QLatin1String("admin"))
        return true;
    if (!menuRights(operatorCode).allows(menuItemOf(parentName)))
        return false;
    // A control without its own row is allowed, so only an explicit CanPop other than 1 refuses
    // it, and only once the menu item itself is allowed.
    return pageRights(operatorCode, parentName).value(control.toLower(), true);
}

QList<RightsService::Node> RightsService::load(const QString &userCode) const
{
    QList<Node> nodes;
    if (userCode.trimmed().isEmpty())
        return nodes;
    QSqlQuery q = Sql::query(m_dm.ADOCon());
    if (Sql::run(q,
                 QStringLiteral("SELECT MainKey, UpKey, ModuleEnName, ModuleChName, CanPop FROM ZlUserModule "
                                "WHERE UserCode=? ORDER BY UpKey, MainKey"),
                 {userCode.trimmed()}))
        while (q.next())
            nodes.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                          q.value(3).toString().trimmed(), q.value(4).toInt() == 1});
    return nodes;
}

OpResult RightsService::checkChange(const QString &targetCode, const QString &notAdminMessage) const
{
    const QString me = m_dm.appState().OperatorCode.trimmed();
    if (currentIsAdmin())
        return OpResult::success();
    // A non-administrator aiming at any other operator is refused before any rights query runs.
    if (targetCode.trimmed() != me)
        return OpResult::warning(notAdminMessage);
    // A non-administrator changes even his own rights only when he holds the
    // operators-management right and its "保存权限".
    if (!mayUseControl(me, QStringLiteral("mmOperMan"), QStringLiteral("btnSave")))
        return OpResult::warning(QStringLiteral("您没有分配操作员权限的权限，请联系管理员来操作。"));
    return OpResult::success();
}

OpResult RightsService::checkSelectAll(const QString &targetCode) const
{
    if (OpResult r = checkChange(targetCode, QStringLiteral("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。")); !r)
        return r;
    // Here and in checkClean the permission is checked first; checkSave instead rejects an empty
    // or administrator target before the permission.
    if (OperatorAdmin::isAdminCode(targetCode))
        return OpResult::warning(QStringLiteral("当前选中的为系统操作员，已捅有全权，不需再执行此操作。"));
    return OpResult::success();
}

OpResult RightsService::checkClean(const QString &targetCode) const
{
    if (OpResult r = checkChange(targetCode, QStringLiteral("您不是系统管理员，不能更改其它操作员信息，请联系管理员来操作。")); !r)
        return r;
    if (OperatorAdmin::isAdminCode(targetCode))
        return OpResult::warning(QStringLiteral("系经内置的管理员帐号，不能修改权限。"));
    return OpResult::success();
}

OpResult RightsService::checkSave(const QString &targetCode) const
{
    if (targetCode.trimmed().isEmpty())
        return OpResult::warning(QStringLiteral("请选中列表中的用户。"));
    if (OperatorAdmin::isAdminCode(targetCode))
        return OpResult::warning(QStringLiteral("当前选中的为系统管理员，不能更改权限。"));
    return checkChange(targetCode, QStringLiteral("您不是系统管理员，不能保存其它操作员信息，请联系管理员来操作。"));
}

OpResult RightsService::save(const QString &targetCode, const QHash<int, bool> &ticks)
{
    if (OpResult r = checkSave(targetCode); !r)
        return r;
    const QString failed = QStringLiteral("保存操作员权限失败，请重试。");
    Transaction tx(m_dm.ADOCon(), m_dm.dialect());
    if (!tx.isActive())
        return OpResult::error(failed);
    // The rights as they were, for the log's old -> new of each changed one.
    QJsonObject changed;
    {
        // The old values are read inside the transaction, before the update. Each tick that
        // differs is logged as "key name" with ["old", "new"] in 0/1 form. Ticks for keys with no
        // row are still written, but they are not logged.
        auto before = Sql::rows(m_dm.ADOCon(), QStringLiteral("SELECT MainKey, ModuleChName, CanPop FROM ZlUserModule"
                                                              " WHERE UserCode=?"),
                                {targetCode.trimmed()});
        if (!before)
            return OpResult::error(failed);
        for (QSqlQuery &r = before.value(); r.next();) {
            const int key = r.value(0).toInt();
            const bool was = r.value(2).toInt() != 0;
            if (ticks.contains(key) && ticks.value(key) != was)
                changed.insert(QStringLiteral("%1 %2").arg(key).arg(r.value(1).toString().trimmed()),
                               QJsonArray{was ? QStringLiteral("1") : QStringLiteral("0"),
                                          was ? QStringLiteral("0") : QStringLiteral("1")});
        }
    }
    QSqlQuery q = m_dm.query();
    if (!Sql::prepare(q, QStringLiteral("UPDATE ZlUserModule SET CanPop=? WHERE MainKey=? AND UserCode=?")))
        return OpResult::error(failed);
    // One prepared update per tick; any failure returns without reaching commit.
    for (auto it = ticks.cbegin(); it != ticks.cend(); ++it)
        if (!Sql::exec(q, {it.value() ? 1 : 0, it.key(), targetCode.trimmed()}))
            return OpResult::error(failed);
    const QString detail = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("header"), changed}}).toJson(QJsonDocument::Compact));
    // The log entry is part of the same transaction, so, unlike a sign-in, a log write that fails
    // makes the whole save fail.
    if (!OperLog::append(m_dm.ADOCon(), m_dm.dialect(),
                         OperLog::entry(m_dm.appState(), OperLog::Action::RightsChange, QStringLiteral("ZlUserModule"),
                                        targetCode, detail)))
        return OpResult::error(failed);
    if (!tx.commit())
        return OpResult::error(failed);
    return OpResult::success(QStringLiteral("操作员权限已分配成功，该操作员在下次登陆系统后设置方可生效。"));
}
