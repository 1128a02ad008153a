/*
 * Fills a new account set with the rows it needs before first use: the module catalogue, the admin
 * user granted every module, a company row, then starter master data. Later it adds catalogue
 * modules that an older set lacks, granting them to every user. Both functions use the caller's
 * connection and open no transaction. createAccountSet calls insertInitialRows inside its own
 * transaction, so a failure there undoes every row. Each step stops at the first failure, and the
 * error names the table.
 */
#include "data/schema/SeedRows.h"

#include "core/SettingsFile.h"
#include "core/pinyin/IMCode.h"
#include "data/schema/FunModuleCatalogue.h"
#include "data/sql/Statements.h"

#include <QDateTime>
#include <QSqlError>
#include <QSet>
#include <QSqlQuery>

namespace SeedRows {

namespace {

// The ready-to-use master data. The classes are top-level ones (under the
// tree's "所有类别"); the employee keeps the warehouse, since the warehouse
// dialog requires a keeper and a contact, and has the fields the employee
// dialog requires.
Status insertStarterRows(QSqlQuery &q, const Dialect &dialect)
{
    // Wraps Sql::run so that each failure is prefixed with the table it was inserting into.
    auto run = [&q](const char *what, const QString &sql, const QVariantList &values) {
        if (Status s = Sql::run(q, sql, values); !s)
            return Status::failure(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), s.error()));
        return Status::success();
    };
    const QString rootClass = QStringLiteral("默认分类");
    // Each of the three class tables gets one top-level class (ParentID 0) with the same name.
    for (const char *table : {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"})
        if (Status s = run(table, QStringLiteral("INSERT INTO %1 (ParentID, ClassName) VALUES (0, ?)").arg(QLatin1String(table)),
                           {rootClass});
            !s)
            return s;
    // The key is assigned by the database, so the new class is read back by name to get its MainID
    // for the employee row.
    if (Status s = run("ZlEmployeeClass", QStringLiteral("SELECT MainID FROM ZlEmployeeClass WHERE ClassName = ?"), {rootClass});
        !s)
        return s;
    // A lookup that finds no row counts as a failure and reports the query's last error.
    if (!q.next())
        return Status::failure(QStringLiteral("ZlEmployeeClass: %1").arg(q.lastError().text()));
    const int employeeClass = q.value(0).toInt();

    // A single timestamp, formatted by the dialect, fills every input and last-modified date of
    // these rows.
    const QVariant now = dialect.dateTimeValue(QDateTime::currentDateTime());
    const QString system = QStringLiteral("系统");
    const QString keeper = QStringLiteral("管理员");
    // The starter employee, code E00001, is named as the keeper, and its IMCode is derived from
    // that name.
    if (Status s = run("ZlEmployee",
                       QStringLiteral("INSERT INTO ZlEmployee (EmpCode, EmpName, EmpSex, EmpInDate, EmpState, IfDefault, ClassID,"
                                      " IMCode, InputDate, LastModDate, OperMan) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?)"),
                       {QStringLiteral("E00001"), keeper, QStringLiteral("未知"), dialect.dateValue(QDate::currentDate()),
                        QStringLiteral("在职"), employeeClass, IMCode(keeper), now, now, system});
        !s)
        return s;
    // The warehouse keeper and contact are both the starter employee's name.
    if (Status s = run("ZlCKInfo",
                       QStringLiteral("INSERT INTO ZlCKInfo (CKName, CKMan, CKLinkMan, IfDefault, InputDate, LastDate, OperMan)"
                                      " VALUES (?, ?, ?, 0, ?, ?, ?)"),
                       {SettingsFile::starterWarehouse(), keeper, keeper, now, now, system});
        !s)
        return s;
    // The account number is required by the account dialog.
    if (Status s = run("ZlBank",
                       QStringLiteral("INSERT INTO ZlBank (BankCode, BankName, BankInitMoney, BankMoney, InputDate, LastDate,"
                                      " OperMan) VALUES (?, ?, 0, 0, ?, ?, ?)"),
                       {QStringLiteral("现金"), QStringLiteral("现金"), now, now, system});
        !s)
        return s;
    // Each unit, and below each payment type, is its own row; fromUtf8 reads the literals as
    // UTF-8.
    for (const char *unit : {"个", "件", "箱", "盒", "包", "袋", "瓶", "支", "台", "套", "千克", "米"})
        if (Status s = run("ZlDW", QStringLiteral("INSERT INTO ZlDW (DWName) VALUES (?)"), {QString::fromUtf8(unit)}); !s)
            return s;
    for (const char *type : {"现金", "银行转账", "微信", "支付宝", "月结"})
        if (Status s = run("ZlMoneyType", QStringLiteral("INSERT INTO ZlMoneyType (MoneyType) VALUES (?)"),
                           {QString::fromUtf8(type)});
            !s)
            return s;
    return Status::success();
}

} // namespace

// ZlFunModule must be filled first: the admin's rights are copied from it below by INSERT ...
// SELECT.
Status insertInitialRows(QSqlDatabase db, const Dialect &dialect)
{
    QSqlQuery q(db);
    auto fail = [](const char *what, const Status &s) {
        return Status::failure(QStringLiteral("%1: %2").arg(QString::fromLatin1(what), s.error()));
    };

    // Prepared once and executed once per catalogue row.
    if (Status s = Sql::prepare(q, QStringLiteral("INSERT INTO ZlFunModule (MainKey, UpKey, ModuleEnName, ModuleChName, IfForm) "
                                                  "VALUES (?, ?, ?, ?, ?)"));
        !s)
        return fail("ZlFunModule", s);
    for (const FunModule &m : FunModuleCatalogue::rows())
        if (Status s = Sql::exec(q, {m.mainKey, m.upKey, m.enName, m.chName, m.ifForm}); !s)
            return fail("ZlFunModule", s);

    // The built-in administrator: no password until one is set.
    if (Status s = Sql::run(q, QStringLiteral("INSERT INTO ZlUserInfo (UserCode, UserName, UserPassWord, UseState, UserWenTi, "
                                              "UserDaan, UserNote) VALUES ('admin', ?, '', 1, '', '', ?)"),
                            {QStringLiteral("超级管理员"), QStringLiteral("系统内置管理员")});
        !s)
        return fail("ZlUserInfo", s);
    // Gives the admin one row per module present, each with CanPop 1.
    if (Status s = Sql::run(q, QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, "
                                              "IfForm, CanPop) SELECT 'admin', MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, 1 "
                                              "FROM ZlFunModule"));
        !s)
        return fail("ZlUserModule", s);

    if (Status s = Sql::run(q, QStringLiteral("INSERT INTO ZlCompany (CompanyName) VALUES (?)"), {QStringLiteral("我的公司")}); !s)
        return fail("ZlCompany", s);
    return insertStarterRows(q, dialect);
}

// Modules count as present by MainKey alone: an existing row whose names differ from the catalogue
// is left as it is.
Status addMissingModules(QSqlDatabase db)
{
    Result<QSqlQuery> present = Sql::rows(db, QStringLiteral("SELECT MainKey FROM ZlFunModule"));
    if (!present)
        return present.status();
    QSet<int> keys;
    QSqlQuery &read = present.value();
    while (read.next())
        keys.insert(read.value(0).toInt());
    QSqlQuery q(db);
    if (Status s = Sql::prepare(q, QStringLiteral("INSERT INTO ZlFunModule (MainKey, UpKey, ModuleEnName, ModuleChName, IfForm) "
                                                  "VALUES (?, ?, ?, ?, ?)"));
        !s)
        return s;
    bool added = false;
    for (const FunModule &m : FunModuleCatalogue::rows()) {
        if (keys.contains(m.mainKey))
            continue;
        if (Status s = Sql::exec(q, {m.mainKey, m.upKey, m.enName, m.chName, m.ifForm}); !s)
            return s;
        added = true;
    }
    // With nothing inserted, the grant query below is skipped.
    if (!added)
        return Status::success();
    // Pairs every user with every module and inserts only the pairs ZlUserModule lacks, with
    // CanPop 1 for admin and 0 for others. Example: with users admin and u1 and one new module,
    // two rows are added, one with 1 and one with 0. Any older missing pair is filled in too.
    return Sql::run(db,
                    QStringLiteral("INSERT INTO ZlUserModule (UserCode, MainKey, UpKey, ModuleEnName, ModuleChName, IfForm, "
                                   "CanPop) SELECT u.UserCode, f.MainKey, f.UpKey, f.ModuleEnName, f.ModuleChName, f.IfForm, "
                                   "CASE WHEN u.UserCode=? THEN 1 ELSE 0 END FROM ZlUserInfo u, ZlFunModule f "
                                   "WHERE NOT EXISTS (SELECT 1 FROM ZlUserModule m WHERE m.UserCode=u.UserCode "
                                   "AND m.MainKey=f.MainKey)"),
                    {QStringLiteral("admin")});
}

} // namespace SeedRows
