/*
 * Services for the small master tables: warehouses, bank accounts, fee items, and six name-only
 * dictionaries chosen by a type number. The warehouse, bank and fee services share one pattern.
 * check trims and validates the record and tests that its unique field is not held by another row.
 * insert and update write inside a transaction, find the row's id, and log the stored row through
 * logSaved. remove goes through deleteUnused, which repeats the use check inside its own
 * transaction. The Dictionary functions work on names alone, log each change directly, and write
 * no log when no row was touched.
 */
#include "domain/masterdata/SmallMasters.h"

#include "data/Dialect.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/schema/SchemaDef.h"
#include "data/schema/TextLimits.h"
#include "data/sql/Statements.h"
#include "domain/masterdata/MasterText.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

#include <QDateTime>
#include <functional>
#include <QSqlQuery>

namespace MasterData {

namespace {

// The current time in the form the dialect stores date-times; used for LastDate and InputDate.
QVariant now(Tdm &dm)
{
    return dm.dialect().dateTimeValue(QDateTime::currentDateTime());
}

// A name or number taken by another row than `selfId`.
Result<bool> takenByOther(Tdm &dm, const QString &table, const QString &column, const QString &idColumn,
                          const QString &value, int selfId)
{
    // Every row holding the value is read, and only a row with another id counts. Adding passes
    // selfId -1, so any holder counts. When editing, warehouse 5 keeping its own name finds only
    // id 5 and passes.
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(idColumn, table, column),
                               {value});
        !s)
        return s;
    while (q.next())
        if (q.value(0).toInt() != selfId)
            return true;
    return false;
}

// Finds a freshly inserted row by its unique field; MAX picks the newest id if several rows share
// the value.
Result<int> lastId(Tdm &dm, const QString &table, const QString &idColumn, const QString &column, const QString &value)
{
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3=?").arg(idColumn, table, column),
                               {value});
        !s)
        return s;
    if (!q.next())
        return Result<int>::failure(QStringLiteral("保存后找不到该记录。"));
    return q.value(0).toInt();
}

// The refusal to delete a row in use, or success; a failed read is returned
// as it is.
Status refuseIfUsed(Tdm &dm, const QList<Holder> &holders, int id, const QString &inUse,
                    const std::function<Status()> &extra)
{
    // findUse yields an optional holder. Any holder found refuses with inUse, and extra runs only
    // once the holders pass; it may be empty.
    const auto use = Store::findUse(dm, holders, id);
    if (!use)
        return use.status();
    if (use->has_value())
        return Status::failure(inUse);
    return extra ? extra() : Status::success();
}

// How the operation log names a row of these tables: by the unique text
// the user knows it by (warehouse name, account number, fee item), not by
// its internal id.
struct Logged
{
    // The table, its id column, and the column whose text names the row in the log.
    QString table, idColumn, nameColumn;
};

// The row's name, read by id inside the caller's transaction.
Result<QString> loggedName(Tdm &dm, const Logged &l, int id)
{
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(l.nameColumn, l.table, l.idColumn), {id}); !s)
        return s;
    // A missing row gives an empty name rather than a failure; deleteUnused then deletes without a
    // log entry.
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

// The stored row, read by id (so that a rename shows as a changed field).
Result<DocumentDiff::Snapshot> stored(Tdm &dm, const Logged &l, int id)
{
    // storedRow takes its key as text, so the id is passed as a decimal string.
    return Store::storedRow(dm, l.table, l.idColumn, QString::number(id));
}

// 新增 with the stored row, or 修改 with what differs from `old`, under
// the row's current name.
Status logSaved(Tdm &dm, const Logged &l, int id, const DocumentDiff::Snapshot &old, bool isNew)
{
    // Reads the row after the write, so the log holds what was actually stored, including OperMan
    // and LastDate.
    const Result<DocumentDiff::Snapshot> now = stored(dm, l, id);
    if (!now)
        return now.status();
    const Result<QString> name = loggedName(dm, l, id);
    if (!name)
        return name.status();
    // A new row is logged in full. An edit lists only the fields that differ: a warehouse renamed
    // to 一号仓 logs 修改 under 一号仓, with the CKName change among the details.
    const QString detail = isNew ? DocumentDiff::created(*now) : DocumentDiff::changes(old, *now);
    return OperLog::append(dm.ADOCon(), dm.dialect(),
                           OperLog::entry(dm.appState(), isNew ? OperLog::Action::Add : OperLog::Action::Modify, l.table,
                                          *name, detail));
}

// The check is repeated inside the transaction: another workstation may
// have started using the row since the page asked. The delete is logged
// with the row's last state.
Status deleteUnused(Tdm &dm, const Logged &l, int id, const QList<Holder> &holders, const QString &inUse,
                    const std::function<Status()> &extra = {})
{
    // The use check, the reads, the delete and the log share this transaction, and each early
    // return leaves it uncommitted.
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    // Checked first, so a row in use is neither read nor deleted.
    if (Status s = refuseIfUsed(dm, holders, id, inUse, extra); !s)
        return s;
    const Result<QString> name = loggedName(dm, l, id);
    if (!name)
        return name.status();
    // The last state is read before the delete, because afterwards there is nothing left to read.
    const Result<DocumentDiff::Snapshot> last = stored(dm, l, id);
    if (!last)
        return last.status();
    QSqlQuery q = dm.query();
    if (Status s = Sql::run(q, QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(l.table, l.idColumn), {id}); !s)
        return s;
    // A row without a name, or one already gone, is deleted without a log entry.
    if (!name->isEmpty())
        if (Status s = Store::logRemoved(dm, l.table, *name, *last); !s)
            return s;
    return tx.commit();
}

// Warehouses are logged by CKName, and fee items by FeeName.
const Logged Warehouses{QStringLiteral("ZlCKInfo"), QStringLiteral("ID"), QStringLiteral("CKName")};
// Bank accounts are logged by account number (BankCode), not by BankName.
const Logged Banks{QStringLiteral("ZlBank"), QStringLiteral("iID"), QStringLiteral("BankCode")};
const Logged Fees{QStringLiteral("ZlFeeClass"), QStringLiteral("ID"), QStringLiteral("FeeName")};

} // namespace

// ---- warehouses ---------------------------------------------------------------

namespace WarehouseService {

namespace {
// ID is the key and never written here. InputDate is added by insert only, so an update keeps the
// original input date.
Values columns(Tdm &dm, const WarehouseRecord &r)
{
    return {{"CKName", r.CKName}, {"CKMan", r.CKMan},   {"CKLinkMan", r.CKLinkMan}, {"CKPhone", r.CKPhone},
            {"CKAddr", r.CKAddr}, {"CKNote", r.CKNote}, {"OperMan", dm.appState().OperatorName},
            {"LastDate", now(dm)}};
}
} // namespace

CheckResult check(Tdm &dm, WarehouseRecord &r, EditMode mode)
{
    for (QString *t : {&r.CKName, &r.CKMan, &r.CKLinkMan, &r.CKPhone, &r.CKAddr, &r.CKNote})
        *t = t->trimmed();
    // Each failure names a widget of the edit dialog, so the first failing rule decides which
    // field gets focus.
    if (r.CKName.isEmpty())
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("仓库名称不能为空。"));
    if (r.CKMan.isEmpty())
        return CheckResult::fail(QStringLiteral("edtCKMan"), QStringLiteral("仓库管理员不能为空。"));
    if (r.CKLinkMan.isEmpty())
        return CheckResult::fail(QStringLiteral("edtLinkman"), QStringLiteral("联系人不能为空。"));
    // The captions cover only the six typed fields; OperMan and LastDate are measured but have no
    // pair.
    if (auto p = Store::tooLong(QStringLiteral("ZlCKInfo"), columns(dm, r),
                                {{"CKName", "edtCode|仓库名称"}, {"CKMan", "edtCKMan|仓管员"}, {"CKLinkMan", "edtLinkman|联系人"},
                                 {"CKPhone", "edtPhone|联系电话"}, {"CKAddr", "edtAddr|所在位置"}, {"CKNote", "edtNote|备注说明"}}))
        return CheckResult::fail(p->field, p->message);
    // When editing, the row's own ID is excluded, so saving a warehouse under its unchanged name
    // passes.
    const Result<bool> taken = takenByOther(dm, QStringLiteral("ZlCKInfo"), QStringLiteral("CKName"), QStringLiteral("ID"),
                                            r.CKName, mode == EditMode::Add ? -1 : r.ID);
    if (!taken)
        return CheckResult::fail(QStringLiteral("edtCode"), taken.error());
    if (*taken)
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("系统已存在相同的仓库名称，请重新录入一个。"));
    return {};
}

Result<int> insert(Tdm &dm, const WarehouseRecord &record, bool makeDefault)
{
    int id = -1;
    {
        // The transaction lives in this block so it ends before DefaultCK is written below.
        Transaction tx(dm.ADOCon(), dm.dialect());
        if (!tx.isActive())
            return Status::failure(tx.error());
        Values v = columns(dm, record);
        v.append({QStringLiteral("InputDate"), now(dm)});
        if (Status s = Store::insertRow(dm, QStringLiteral("ZlCKInfo"), v); !s)
            return s;
        // The new row is found by its name, which check keeps unique.
        const Result<int> got = lastId(dm, QStringLiteral("ZlCKInfo"), QStringLiteral("ID"), QStringLiteral("CKName"),
                                       record.CKName.trimmed());
        if (!got)
            return got;
        id = *got;
        if (Status s = logSaved(dm, Warehouses, id, {}, true); !s)
            return s;
        if (Status s = tx.commit(); !s)
            return s;
    }
    // The default is written after commit, outside the transaction. If it fails, the error is
    // returned although the warehouse is already saved.
    if (makeDefault)
        if (Status s = Store::writeSysSet(dm, QStringLiteral("DefaultCK"), record.CKName.trimmed()); !s)
            return s;
    return id;
}

Status update(Tdm &dm, const WarehouseRecord &record, bool makeDefault)
{
    QString oldName;
    {
        Transaction tx(dm.ADOCon(), dm.dialect());
        if (!tx.isActive())
            return Status::failure(tx.error());
        QSqlQuery q = dm.query();
        // The old name is read first so that a rename of the default warehouse can be followed
        // below.
        if (Status s = Sql::run(q, QStringLiteral("SELECT CKName FROM ZlCKInfo WHERE ID=?"), {record.ID}); !s)
            return s;
        if (!q.next())
            return Status::failure(QStringLiteral("当前没有仓库位置管理记录。"));
        oldName = q.value(0).toString().trimmed();
        // The before-row for the log, read inside the same transaction as the update.
        const Result<DocumentDiff::Snapshot> old = stored(dm, Warehouses, record.ID);
        if (!old)
            return old.status();
        // Uniqueness is tested again inside the transaction: check ran before it, and another
        // workstation may have taken the name since.
        const Result<bool> taken = takenByOther(dm, QStringLiteral("ZlCKInfo"), QStringLiteral("CKName"),
                                                QStringLiteral("ID"), record.CKName.trimmed(), record.ID);
        if (!taken)
            return taken.status();
        if (*taken)
            return Status::failure(QStringLiteral("系统已存在相同的仓库名称，请重新录入一个。"));
        if (Status s = Store::updateRow(dm, QStringLiteral("ZlCKInfo"), columns(dm, record), QStringLiteral("ID"), record.ID);
            !s)
            return s;
        if (Status s = logSaved(dm, Warehouses, record.ID, *old, false); !s)
            return s;
        if (Status s = tx.commit(); !s)
            return s;
    }
    const QString newName = record.CKName.trimmed();
    // DefaultCK follows a rename even without makeDefault, when the old name was the default and
    // the name really changed. With default 主仓 renamed to 一号仓, DefaultCK becomes 一号仓. An unchanged
    // name writes nothing.
    if (makeDefault || (!oldName.isEmpty() && dm.settings().DefaultCK.trimmed() == oldName && oldName != newName))
        return Store::writeSysSet(dm, QStringLiteral("DefaultCK"), newName);
    return Status::success();
}

namespace {
const QString WarehouseInUse = QStringLiteral("该仓库已经开始在使用，不能删除，如不使用请修改为停用状态。");
}

// The same test that remove repeats, run outside any transaction, so the page can refuse before
// asking to confirm.
Status checkDelete(Tdm &dm, int id)
{
    return refuseIfUsed(dm, warehouseHolders(), id, WarehouseInUse, {});
}

Status remove(Tdm &dm, int id)
{
    return deleteUnused(dm, Warehouses, id, warehouseHolders(), WarehouseInUse);
}

// Needs one bound value, the name to compare: 1 for the row whose CKName equals it, otherwise 0.
QString isDefaultExpression()
{
    return QStringLiteral("CASE WHEN CKName = ? THEN 1 ELSE 0 END");
}

} // namespace WarehouseService

// ---- bank accounts --------------------------------------------------------------

namespace BankService {

namespace {
// BankMoney is not written here: insert sets it to zero and update leaves it alone. BankInitMoney
// is the amount typed in the dialog, parsed through Money.
Values columns(Tdm &dm, const BankRecord &r)
{
    return {{"BankName", r.BankName},
            {"BankCode", r.BankCode},
            {"BankMan", r.BankMan},
            {"BankInitMoney", Money::fromString(r.BankInitMoney).toVariant()},
            {"BankAddr", r.BankAddr},
            {"BankNote", r.BankNote},
            {"OperMan", dm.appState().OperatorName},
            {"LastDate", now(dm)}};
}
} // namespace

CheckResult check(Tdm &dm, BankRecord &r, EditMode mode)
{
    // BankInitMoney is trimmed with the texts, so " 12.5 " is parsed as "12.5".
    for (QString *t : {&r.BankName, &r.BankCode, &r.BankAddr, &r.BankMan, &r.BankInitMoney, &r.BankNote})
        *t = t->trimmed();
    if (r.BankName.isEmpty())
        return CheckResult::fail(QStringLiteral("edtName"), QStringLiteral("帐户名称不能为空。"));
    if (r.BankCode.isEmpty())
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("银行帐号不能为空。"));
    // An empty opening amount becomes 0, then it must parse as Money like any typed amount.
    if (r.BankInitMoney.isEmpty())
        r.BankInitMoney = QStringLiteral("0");
    if (!Money::parse(r.BankInitMoney))
        return CheckResult::fail(QStringLiteral("edtInitMoney"), QStringLiteral("帐户余额不是有效的数字。"));
    // BankInitMoney has no caption pair, since it is stored as a number rather than text.
    if (auto p = Store::tooLong(QStringLiteral("ZlBank"), columns(dm, r),
                                {{"BankName", "edtName|帐户名称"}, {"BankCode", "edtCode|银行帐号"}, {"BankAddr", "edtAddr|开户地址"},
                                 {"BankMan", "edtMan|开户人"}, {"BankNote", "edtNote|备注说明"}}))
        return CheckResult::fail(p->field, p->message);
    // Account numbers are unique. When editing, the row's own iID is excluded, so keeping the
    // number passes.
    const Result<bool> taken = takenByOther(dm, QStringLiteral("ZlBank"), QStringLiteral("BankCode"), QStringLiteral("iID"),
                                            r.BankCode, mode == EditMode::Add ? -1 : r.iID);
    if (!taken)
        return CheckResult::fail(QStringLiteral("edtCode"), taken.error());
    if (*taken)
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("系统已存在了相同的银行帐户，请输入另外一个。"));
    return {};
}

Result<int> insert(Tdm &dm, const BankRecord &record)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    Values v = columns(dm, record);
    // A new account starts with a zero balance, whatever opening amount was typed.
    v.append({QStringLiteral("BankMoney"), Money().toVariant()});
    v.append({QStringLiteral("InputDate"), now(dm)});
    if (Status s = Store::insertRow(dm, QStringLiteral("ZlBank"), v); !s)
        return s;
    // The new row is found by account number, the field that check keeps unique.
    const Result<int> id = lastId(dm, QStringLiteral("ZlBank"), QStringLiteral("iID"), QStringLiteral("BankCode"),
                                  record.BankCode.trimmed());
    if (!id)
        return id;
    if (Status s = logSaved(dm, Banks, *id, {}, true); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return id;
}

Status update(Tdm &dm, const BankRecord &record)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    // The before-row is read first so that the log lists only the fields that changed.
    const Result<DocumentDiff::Snapshot> old = stored(dm, Banks, record.iID);
    if (!old)
        return old.status();
    if (Status s = Store::updateRow(dm, QStringLiteral("ZlBank"), columns(dm, record), QStringLiteral("iID"), record.iID); !s)
        return s;
    if (Status s = logSaved(dm, Banks, record.iID, *old, false); !s)
        return s;
    return tx.commit();
}

namespace {
const QString BankInUse = QStringLiteral("该银行帐户已经开始在使用，不能删除，如不使用本帐户请修改为停止状态。");

// An account still holding money keeps its history readable.
std::function<Status()> balanceIsZero(Tdm &dm, int id)
{
    // Captures dm by reference, so the function must be called while that Tdm exists; checkDelete
    // and remove call it before they return.
    return [&dm, id]() {
        QSqlQuery q = dm.query();
        if (Status s = Sql::run(q, QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID=?"), {id}); !s)
            return s;
        // No matching row counts as a zero balance, and any non-zero BankMoney refuses the delete.
        if (q.next() && !Money::fromVariant(q.value(0)).isZero())
            return Status::failure(QStringLiteral("该银行帐户还有余额，不能删除。"));
        return Status::success();
    };
}
} // namespace

Status checkDelete(Tdm &dm, int id)
{
    // Holders are tested first and the balance only after them, so a used account always gets the
    // in-use message.
    return refuseIfUsed(dm, bankHolders(), id, BankInUse, balanceIsZero(dm, id));
}

Status remove(Tdm &dm, int id)
{
    // The balance test runs again inside the delete's transaction, through deleteUnused.
    return deleteUnused(dm, Banks, id, bankHolders(), BankInUse, balanceIsZero(dm, id));
}

} // namespace BankService

// ---- fee items ------------------------------------------------------------------

namespace FeeService {

// id is the edited row's ID and is ignored when adding. name is trimmed in place for the caller.
CheckResult check(Tdm &dm, QString &name, EditMode mode, int id)
{
    name = name.trimmed();
    if (name.isEmpty())
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("类别名称不能为空。"));
    if (!Schema::textFits(QStringLiteral("ZlFeeClass"), QStringLiteral("FeeName"), name))
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("费用名称最多255个字符。"));
    // When editing, the row's own ID is excluded, so saving an unchanged name passes.
    const Result<bool> taken = takenByOther(dm, QStringLiteral("ZlFeeClass"), QStringLiteral("FeeName"), QStringLiteral("ID"),
                                            name, mode == EditMode::Add ? -1 : id);
    if (!taken)
        return CheckResult::fail(QStringLiteral("edtCode"), taken.error());
    if (*taken)
        return CheckResult::fail(QStringLiteral("edtCode"), QStringLiteral("系统已存在相同的费用类别名称。"));
    return {};
}

Result<int> insert(Tdm &dm, const QString &name)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    if (Status s = Store::insertRow(dm, QStringLiteral("ZlFeeClass"),
                                    {{"FeeName", name.trimmed()}, {"OperMan", dm.appState().OperatorName}, {"InputDate", now(dm)}});
        !s)
        return s;
    // The new row is found by its trimmed name, which check keeps unique.
    const Result<int> id = lastId(dm, QStringLiteral("ZlFeeClass"), QStringLiteral("ID"), QStringLiteral("FeeName"), name.trimmed());
    if (!id)
        return id;
    if (Status s = logSaved(dm, Fees, *id, {}, true); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    return id;
}

Status update(Tdm &dm, int id, const QString &name)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    const Result<DocumentDiff::Snapshot> old = stored(dm, Fees, id);
    if (!old)
        return old.status();
    // Only the name and the operator are written; fee items get no LastDate here.
    if (Status s = Store::updateRow(dm, QStringLiteral("ZlFeeClass"),
                                    {{"FeeName", name.trimmed()}, {"OperMan", dm.appState().OperatorName}}, QStringLiteral("ID"), id);
        !s)
        return s;
    if (Status s = logSaved(dm, Fees, id, *old, false); !s)
        return s;
    return tx.commit();
}

Result<QStringList> names(Tdm &dm)
{
    QSqlQuery q = dm.query();
    // Rows come in ID order, and the names are returned untrimmed.
    if (Status s = Sql::run(q, QStringLiteral("SELECT FeeName FROM ZlFeeClass ORDER BY ID")); !s)
        return s;
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString()); // a missing name stays empty
    return out;
}

// With no holders and no extra test, the delete is never refused for use, and the empty message is
// never shown.
Status remove(Tdm &dm, int id)
{
    // Income and expense documents keep the fee item's name as text.
    return deleteUnused(dm, Fees, id, {}, QString());
}

} // namespace FeeService

// ---- dictionaries -------------------------------------------------------------------

namespace Dictionary {

// Looks up one of six fixed types by number. Any other number gives nullptr, which each caller
// below turns into a failure. The list is a function-local static, so the returned pointer stays
// valid.
const Type *type(int tableType)
{
    static const QList<Type> types = {
        {1, "ZlSpColor", "SpColor", "商品颜色管理", "新增商品颜色", "输入新的商品颜色"},
        {2, "ZlSpPinPai", "SpPinPai", "商品品牌管理", "新增商品品牌", "输入新的商品品牌"},
        {3, "ZlSpKg", "SpKg", "商品规格管理", "新增商品规格", "输入新的商品规格"},
        {4, "ZlInOutType", "ClassName", "出入库类型管理", "新增出入库类型", "输入新的出入库类型"},
        {5, "ZlMoneyType", "MoneyType", "结算方式管理", "新增结算方式", "输入新的结算方式"},
        {6, "ZlDW", "DWName", "计量单位管理", "新增计量单位", "输入新的计量单位"}};
    for (const Type &t : types)
        if (t.type == tableType)
            return &t;
    return nullptr;
}

Result<QStringList> names(Tdm &dm, int tableType)
{
    const Type *t = type(tableType);
    if (!t)
        return Result<QStringList>::failure(QStringLiteral("未知的资料类型：%1").arg(tableType));
    QSqlQuery q = dm.query();
    // Every stored name, untrimmed and in no set order.
    if (Status s = Sql::run(q, QStringLiteral("SELECT %1 FROM %2").arg(t->column, t->table)); !s)
        return s;
    QStringList out;
    while (q.next())
        out.append(q.value(0).toString());
    return out;
}

// Checks run in order: unknown type, empty name, schema length, then duplicates inside the
// transaction.
Status add(Tdm &dm, int tableType, const QString &nameText)
{
    const Type *t = type(tableType);
    const QString name = nameText.trimmed();
    if (!t)
        return Status::failure(QStringLiteral("未知的资料类型：%1").arg(tableType));
    // An empty name fails with an empty message.
    if (name.isEmpty())
        return Status::failure(QString());
    // The limit comes from the schema: a limit of 20 gives "名称最多20个字符。".
    if (!Schema::textFits(t->table, t->column, name))
        return Status::failure(QStringLiteral("名称最多%1个字符。").arg(Schema::textLimit(t->table, t->column)));
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    // Stored names may carry blanks of old: compare trimmed.
    const Result<QStringList> all = names(dm, tableType);
    if (!all)
        return all.status();
    // A stored " 红 " counts as a duplicate of the new name "红".
    for (const QString &n : *all)
        if (n.trimmed() == name)
            return Status::failure(QStringLiteral("已存在该名称，请重新输入。"));
    if (Status s = Store::insertRow(dm, t->table, {{t->column, name}}); !s)
        return s;
    // Logged under the new name, as a field going from empty to the name.
    if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                   OperLog::entry(dm.appState(), OperLog::Action::Add, t->table, name,
                                                  DocumentDiff::field(t->column, QString(), name)));
        !s)
        return s;
    return tx.commit();
}

Status rename(Tdm &dm, int tableType, const QString &oldName, const QString &newText)
{
    const Type *t = type(tableType);
    const QString name = newText.trimmed();
    if (!t)
        return Status::failure(QStringLiteral("未知的资料类型：%1").arg(tableType));
    if (name.isEmpty())
        return Status::failure(QString());
    if (!Schema::textFits(t->table, t->column, name))
        return Status::failure(QStringLiteral("名称最多%1个字符。").arg(Schema::textLimit(t->table, t->column)));
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    // oldName is matched exactly as passed, untrimmed, and every row holding it is renamed.
    const Result<int> renamed = Sql::rowsAffected(dm.ADOCon(), QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(t->table, t->column),
                                                  {name, oldName});
    if (!renamed)
        return renamed.status();
    // When no row changed, the log is skipped but the transaction is still committed.
    if (*renamed > 0)
        if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                       OperLog::entry(dm.appState(), OperLog::Action::Modify, t->table, name,
                                                      DocumentDiff::field(t->column, oldName.trimmed(), name)));
            !s)
            return s;
    return tx.commit();
}

Status remove(Tdm &dm, int tableType, const QString &name)
{
    const Type *t = type(tableType);
    if (!t)
        return Status::failure(QStringLiteral("未知的资料类型：%1").arg(tableType));
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    // Deletes every row whose name equals name exactly. The log entry uses the trimmed name and is
    // written only when something was deleted.
    const Result<int> removed = Sql::rowsAffected(dm.ADOCon(), QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(t->table, t->column),
                                                  {name});
    if (!removed)
        return removed.status();
    if (*removed > 0)
        if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                       OperLog::entry(dm.appState(), OperLog::Action::Delete, t->table, name.trimmed(),
                                                      DocumentDiff::field(t->column, name.trimmed(), QString())));
            !s)
            return s;
    return tx.commit();
}

} // namespace Dictionary

} // namespace MasterData
