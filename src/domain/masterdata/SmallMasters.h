#pragma once

#include "core/Money.h"
#include "domain/masterdata/MasterStore.h"

class Tdm;

// Warehouses, bank accounts, fee items and the one-column dictionaries.
namespace MasterData {

struct WarehouseRecord
{
    int ID = -1;
    QString CKName, CKMan, CKLinkMan, CKPhone, CKAddr, CKNote;
};

struct BankRecord
{
    int iID = -1;
    QString BankName, BankCode, BankAddr, BankMan;
    QString BankInitMoney; // money text; empty becomes "0"
    QString BankNote;
};

namespace WarehouseService {
CheckResult check(Tdm &dm, WarehouseRecord &record, EditMode mode);
// `makeDefault` ("设为默认仓库"): [SysSet] DefaultCK is written once the
// warehouse is stored. Returns the new warehouse's ID.
Result<int> insert(Tdm &dm, const WarehouseRecord &record, bool makeDefault);
// A rename keeps names unique; the default warehouse follows its rename.
Status update(Tdm &dm, const WarehouseRecord &record, bool makeDefault);
// Refused while any document, order, transfer or stock row uses the warehouse.
// checkDelete gives the same refusal without deleting (asked before the
// operator is); remove checks again as it deletes.
Status checkDelete(Tdm &dm, int id);
Status remove(Tdm &dm, int id);
// A list column's expression: 1 for the default warehouse, else 0; its one
// value is the name the setting DefaultCK holds.
QString isDefaultExpression();
} // namespace WarehouseService

namespace BankService {
CheckResult check(Tdm &dm, BankRecord &record, EditMode mode);
// The balance BankMoney starts at 0 (the money documents keep it).
Result<int> insert(Tdm &dm, const BankRecord &record);
Status update(Tdm &dm, const BankRecord &record);
// Refused while any money document or advance uses the account, or while
// its balance is not zero (checkDelete: the same refusal, nothing deleted).
Status checkDelete(Tdm &dm, int id);
Status remove(Tdm &dm, int id);
} // namespace BankService

namespace FeeService {
CheckResult check(Tdm &dm, QString &name, EditMode mode, int id = -1);
Result<int> insert(Tdm &dm, const QString &name);
Status update(Tdm &dm, int id, const QString &name);
Status remove(Tdm &dm, int id);
// Every fee item's name in the order entered (the fee chooser's list).
Result<QStringList> names(Tdm &dm);
} // namespace FeeService

// The dictionaries of TfrmGroup, by table type 1..6.
namespace Dictionary {
struct Type
{
    int type;
    QString table, column, caption, addPrompt, modifyPrompt;
};
const Type *type(int tableType);
Result<QStringList> names(Tdm &dm, int tableType);
// Refused with "已存在该名称，请重新输入。" when the trimmed name is there.
Status add(Tdm &dm, int tableType, const QString &name);
// No duplicate check; the records that use the old text keep it.
Status rename(Tdm &dm, int tableType, const QString &oldName, const QString &newName);
Status remove(Tdm &dm, int tableType, const QString &name);
} // namespace Dictionary

} // namespace MasterData
