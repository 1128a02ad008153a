#include "data/schema/SeedRows.h"

#include "data/schema/FunModuleCatalogue.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SeedRows {

Status insertInitialRows(QSqlDatabase db)
{
    QSqlQuery q(db);
    auto fail = [&q](const char *what) {
        return Status::failure(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), q.lastError().text()));
    };

    q.prepare(QStringLiteral("INSERT INTO ZlFunModule (MainKey, UpKey, ModuleEnName, ModuleChName, IfForm) "
                             "VALUES (:k, :u, :en, :ch, :f)"));
    for (const FunModule &m : FunModuleCatalogue::rows()) {
        q.bindValue(QStringLiteral(":k"), m.mainKey);
        q.bindValue(QStringLiteral(":u"), m.upKey);
        q.bindValue(QStringLiteral(":en"), m.enName);
        q.bindValue(QStringLiteral(":ch"), m.chName);
        q.bindValue(QStringLiteral(":f"), m.ifForm);
        if (!q.exec())
            return fail("ZlFunModule");
    }

    // The built-in administrator: no password until one is set.
    q.prepare(QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, "
                             "UserDaan, UserNote) VALUES ('admin', :name, '', 1, '', '', :note)"));
    q.bindValue(QStringLiteral(":name"), QStringLiteral("超级管理员"));
    q.bindValue(QStringLiteral(":note"), QStringLiteral("系统内置管理员"));
    if (!q.exec())
        return fail("ZlUserInfo");
    q.prepare(QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, "
                             "IfForm, CanPop) SELECT 'admin', MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 "
                             "FROM ZlFunModule"));
    if (!q.exec())
        return fail("ZlUserModule");

    q.prepare(QStringLiteral("INSERT INTO ZlCompany (CompanyName) VALUES (:name)"));
    q.bindValue(QStringLiteral(":name"), QStringLiteral("我的公司"));
    if (!q.exec())
        return fail("ZlCompany");
    return Status::success();
}

} // namespace SeedRows
