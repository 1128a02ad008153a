#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What tells the master-data kinds apart. Goods, partners and employees share
// one implementation of the code change, the delete-in-use check, the import
// and the chooser query; all that differs is the data below.
namespace MasterData {

// A column of some table that holds a master record's key (its code, name or
// id). Every table and column named here is one of the account set's schema.
struct Holder
{
    QString table;
    QString column;
};

struct MasterKind
{
    QString table;          // ZlSpInfo
    QString codeColumn;     // SpCode
    QString nameColumn;     // SpName
    QString stateColumn;    // SpState
    QString activeState;    // "启用"
    QString classTable;     // ZlSpClass
    QString codePrefix;     // "S"

    // Rewritten by a code change, in this order, in one transaction. The
    // master table itself is one of them.
    QList<Holder> codeHolders;
    // Looked at before a delete: any row holding the record's key refuses it.
    // `usageByName` says whether the key looked for is the record's name
    // (employees stand in documents by name) or its code.
    QList<Holder> usage;
    bool usageByName = false;

    QString notFoundMessage;       // "当前没有商品记录。"
    QString inUseMessage;          // "该商品已经开始使用，不能删除，…"
    QString codeTakenMessage;      // code change to a code that exists
    QString codeChangedMessage;    // success of a code change

    // A list column's expression giving a record's class name (lists show
    // the name: the number a class is stored by means nothing to a user).
    QString classNameExpression() const
    {
        return QStringLiteral("(SELECT c.ClassName FROM %1 c WHERE c.MainID = %2.ClassID)").arg(classTable, table);
    }
};

const MasterKind &goodsKind();
const MasterKind &partnerKind();
const MasterKind &employeeKind();

// Document headers that name an employee as their handler, and the other
// places an employee's name is kept (warehouse keeper and contact).
QList<Holder> employeeNameHolders();
// Where a warehouse id is used (documents, transfers, stock).
QList<Holder> warehouseHolders();
// Where a bank account id is used (money documents, advances).
QList<Holder> bankHolders();

} // namespace MasterData
