/*
 * Validates, creates, edits, loads, deletes and recodes employee records in ZlEmployee. check
 * trims the record in place, derives its pinyin code from the name and tests required fields,
 * column lengths and code uniqueness. insert and update write the row and its operation-log entry
 * in one transaction. After committing, they may rewrite the DefaultEmp setting. Both take their
 * stored values from columns, which stamps the operator, the modification time and the pinyin
 * code.
 */
#include "domain/masterdata/EmployeeService.h"

#include "data/Dialect.h"
#include "core/pinyin/IMCode.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"

#include <QDateTime>
#include <QSqlQuery>

namespace MasterData::EmployeeService {

namespace {

// Maps each length-checked column to "widget|caption" for Store::tooLong's message and focus;
// EmpSex, EmpState, EmpInDate and ClassID have no entry.
const QList<QPair<QString, QString>> &captions()
{
    static const QList<QPair<QString, QString>> c = {
        {"EmpCode", "edtCode|职员工号"}, {"EmpName", "edtName|职员姓名"}, {"EmpPhone", "edtPhone|联系电话"},
        {"EmpAddr", "edtAddr|联系地址"}, {"EmpNote", "mmNote|其它备注"}, {"IMCode", "edtIMCode|拼音简码"}};
    return c;
}

// Values shared by insert and update. EmpCode is left out because insert prepends it and update
// keys on it. IMCode is recomputed from the trimmed name, so a typed pinyin code is never stored.
Values columns(Tdm &dm, const EmployeeRecord &r)
{
    return {{"EmpName", r.EmpName},
            {"EmpSex", r.EmpSex},
            {"EmpPhone", r.EmpPhone},
            {"EmpAddr", r.EmpAddr},
            {"EmpInDate", dm.dialect().dateValue(r.EmpInDate)},
            {"EmpState", r.EmpState},
            {"EmpNote", r.EmpNote},
            {"OperMan", dm.appState().OperatorName},
            {"LastModDate", dm.dialect().dateTimeValue(QDateTime::currentDateTime())},
            {"IMCode", IMCode(r.EmpName.trimmed())},
            {"ClassID", r.ClassID}};
}

} // namespace

Result<QString> nextCode(Tdm &dm)
{
    const MasterKind &k = employeeKind();
    return Store::nextAutoCode(dm, k.table, k.codeColumn, k.codePrefix);
}

CheckResult check(Tdm &dm, EmployeeRecord &r, EditMode mode)
{
    // Trims in place: the caller's record comes back trimmed.
    for (QString *t : {&r.EmpCode, &r.EmpName, &r.EmpSex, &r.EmpPhone, &r.EmpAddr, &r.EmpNote, &r.EmpState, &r.IMCode})
        *t = t->trimmed();
    r.IMCode = IMCode(r.EmpName);
    // With AutoEmpCode at 1 a new employee's code is assigned inside insert, so here an empty code
    // passes and uniqueness is not tested.
    const bool autoCode = mode == EditMode::Add && dm.settings().AutoEmpCode == 1;
    if (r.EmpCode.isEmpty() && !autoCode)
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("职员工号不能为空。"));
    if (r.EmpName.isEmpty())
        return CheckResult::fail(QStringLiteral("edtName"), QStringLiteral("姓名不能为空。"));
    if (r.EmpSex.isEmpty())
        return CheckResult::fail(QStringLiteral("cbbSex"), QStringLiteral("请选择性别。"));
    // -1 means no class chosen; load turns a NULL ClassID into -1, so such a record fails here
    // until a class is picked.
    if (r.ClassID < 0)
        return CheckResult::fail(QStringLiteral("edtClass"), QStringLiteral("请选择所属分类。"));
    if (r.EmpState.isEmpty())
        return CheckResult::fail(QStringLiteral("cbbState"), QStringLiteral("请选择职员状态。"));
    Values all = columns(dm, r);
    // EmpCode is prepended so its length is checked too, in the same position insert gives it.
    all.prepend({QStringLiteral("EmpCode"), r.EmpCode});
    if (auto p = Store::tooLong(QStringLiteral("ZlEmployee"), all, captions()))
        return CheckResult::fail(p->field, p->message);
    if (mode == EditMode::Add && !autoCode) {
        const Result<bool> taken = Store::exists(dm, QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), r.EmpCode);
        // A failed lookup is reported on the code field with the store's error rather than treated
        // as free.
        if (!taken)
            return CheckResult::fail(QStringLiteral("edtCode"), taken.error());
        if (*taken)
            return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("系统已存在相同的工号。"));
    }
    // An empty CheckResult means every test passed.
    return {};
}

Result<QString> insert(Tdm &dm, const EmployeeRecord &record, bool makeDefault)
{
    QString code = record.EmpCode.trimmed();
    {
        Transaction tx(dm.ADOCon(), dm.dialect());
        if (!tx.isActive())
            return Status::failure(tx.error());
        // The code is generated inside the transaction, so taking it and inserting the row commit
        // or roll back together; a typed code is then ignored.
        if (dm.settings().AutoEmpCode == 1) {
            const Result<QString> next = nextCode(dm);
            if (!next)
                return next;
            code = *next;
        }
        // Reached when auto codes are off and the record's code is empty.
        if (code.isEmpty())
            return Result<QString>::failure(QStringLiteral("职员工号不能为空。"));
        Values v = columns(dm, record);
        v.prepend({QStringLiteral("EmpCode"), code});
        v.append({QStringLiteral("InputDate"), dm.dialect().dateTimeValue(QDateTime::currentDateTime())});
        if (Status s = Store::insertRow(dm, QStringLiteral("ZlEmployee"), v); !s)
            return s;
        // Logged with an empty before-row, since nothing existed before the insert.
        if (Status s = Store::logSaved(dm, QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), code, {}, true); !s)
            return s;
        if (Status s = tx.commit(); !s)
            return s;
    }
    // Written after the commit: if writing DefaultEmp fails, the employee stays saved but the
    // error is returned instead of the new code.
    if (makeDefault)
        if (Status s = Store::writeSysSet(dm, QStringLiteral("DefaultEmp"), record.EmpName.trimmed()); !s)
            return s;
    return code;
}

Status update(Tdm &dm, const EmployeeRecord &record, bool makeDefault)
{
    const QString code = record.EmpCode.trimmed();
    const QString newName = record.EmpName.trimmed();
    QString oldName;
    {
        // The statements outlive the transaction (see Store::changeCode).
        QSqlQuery q = dm.query();
        Transaction tx(dm.ADOCon(), dm.dialect());
        if (!tx.isActive())
            return Status::failure(tx.error());
        // The old name is read inside the transaction with the dialect's forUpdate suffix, so the
        // name compared after commit belongs to the row that was changed.
        if (Status s = Sql::run(q, QStringLiteral("SELECT EmpName FROM ZlEmployee WHERE EmpCode=?") + dm.dialect().forUpdate(),
                                   {code});
            !s)
            return s;
        if (!q.next())
            return Status::failure(employeeKind().notFoundMessage);
        oldName = q.value(0).toString().trimmed();
        // Releases the result set before the same connection runs storedRow and updateRow.
        q.finish();
        // Snapshot of the row before the change, passed to logSaved to record what differed.
        const auto before = Store::storedRow(dm, QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), code);
        if (!before)
            return before.status();
        // Documents keep the name they were saved with: they hold it as
        // text, so a renamed employee leaves history as it was written.
        if (Status s = Store::updateRow(dm, QStringLiteral("ZlEmployee"), columns(dm, record), QStringLiteral("EmpCode"), code);
            !s)
            return s;
        if (Status s = Store::logSaved(dm, QStringLiteral("ZlEmployee"), QStringLiteral("EmpCode"), code, before.value(), false);
            !s)
            return s;
        if (Status s = tx.commit(); !s)
            return s;
    }
    // makeDefault always wins. Otherwise DefaultEmp follows a rename: if it held "Wang" and this
    // employee goes from "Wang" to "Li", it becomes "Li".
    if (makeDefault)
        return Store::writeSysSet(dm, QStringLiteral("DefaultEmp"), newName);
    // An empty old name never matches, so a blank DefaultEmp is left untouched.
    if (oldName != newName && dm.settings().DefaultEmp.trimmed() == oldName && !oldName.isEmpty())
        return Store::writeSysSet(dm, QStringLiteral("DefaultEmp"), newName);
    return Status::success();
}

Result<EmployeeRecord> load(Tdm &dm, const QString &code)
{
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("SELECT * FROM ZlEmployee WHERE EmpCode=?"), {code.trimmed()}); !s)
        return s;
    if (!q.next())
        return Result<EmployeeRecord>::failure(employeeKind().notFoundMessage);
    EmployeeRecord r;
    auto t = [&q](const char *c) { return q.value(QString::fromLatin1(c)).toString().trimmed(); };
    r.EmpCode = t("EmpCode");
    r.EmpName = t("EmpName");
    r.EmpSex = t("EmpSex");
    r.EmpPhone = t("EmpPhone");
    r.EmpAddr = t("EmpAddr");
    r.EmpInDate = Dialect::dateTimeFromDb(q.value(QStringLiteral("EmpInDate"))).date();
    r.EmpNote = t("EmpNote");
    r.EmpState = t("EmpState");
    // NULL becomes -1, the "no class" value check rejects.
    r.ClassID = q.value(QStringLiteral("ClassID")).isNull() ? -1 : q.value(QStringLiteral("ClassID")).toInt();
    r.IMCode = t("IMCode");
    return r;
}

Status remove(Tdm &dm, const QString &code)
{
    // Deletion rules and messages come from the employee kind shared with the other master stores.
    return Store::deleteRecord(dm, employeeKind(), code);
}

Status changeCode(Tdm &dm, const QString &oldCode, const QString &newCode)
{
    return Store::changeCode(dm, employeeKind(), oldCode, newCode);
}

} // namespace MasterData::EmployeeService
