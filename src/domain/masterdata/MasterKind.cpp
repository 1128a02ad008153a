/*
 * Builds the three master-kind descriptions and the shared holder lists that the code change, the
 * delete check and the chooser read. Each kind is a function-local static filled by a lambda on
 * the first call, so every later caller gets the same object for the program's life. The other
 * list functions build a fresh list on every call. In codeHolders the order is the order a code
 * change rewrites the tables in. In usage it is the order a delete looks at them, stopping at the
 * first table that holds the key.
 */
#include "domain/masterdata/MasterKind.h"

namespace MasterData {

namespace {

// Turns two ASCII C strings into a Holder. fromLatin1 leaves such names unchanged.
Holder h(const char *table, const char *column)
{
    return {QString::fromLatin1(table), QString::fromLatin1(column)};
}

// Gives one Holder per table, all with the same column, in the order the tables are given. For
// example, holders({"A", "B"}, "X") gives A.X, then B.X.
QList<Holder> holders(std::initializer_list<const char *> tables, const char *column)
{
    QList<Holder> out;
    for (const char *t : tables)
        out.append(h(t, column));
    return out;
}

} // namespace

const MasterKind &goodsKind()
{
    // Built once, on the first call. C++ makes this first initialisation of a local static safe
    // when threads race.
    static const MasterKind kind = [] {
        MasterKind k;
        k.table = QStringLiteral("ZlSpInfo");
        k.codeColumn = QStringLiteral("SpCode");
        k.nameColumn = QStringLiteral("SpName");
        k.stateColumn = QStringLiteral("SpState");
        k.activeState = QStringLiteral("启用");
        k.classTable = QStringLiteral("ZlSpClass");
        k.codePrefix = QStringLiteral("S");
        // Lists the goods table itself, so a code change rewrites the record's own row in the same
        // transaction as the documents that use it.
        k.codeHolders = holders({"CKDB_2", "CKJH_2", "CKTH_2", "CKJHD_2", "SXCH_2", "SXTH_2", "SXCHD_2", "KCPD_2",
                                 "SPCK_2", "SPRK_2", "ZlSpInfo", "StockInfo"}, "SpCode");
        // Every table of the code-change list but the goods table itself: the
        // documents in the order of old, then orders, transfers and stock.
        k.usage = holders({"CKJH_2", "CKTH_2", "SXCH_2", "SXTH_2", "SPRK_2", "SPCK_2", "KCPD_2", "CKJHD_2",
                           "SXCHD_2", "CKDB_2", "StockInfo"}, "SpCode");
        k.notFoundMessage = QStringLiteral("当前没有商品记录。");
        k.inUseMessage = QStringLiteral("该商品已经开始使用，不能删除，如不使用请修改为停用状态。");
        k.codeTakenMessage = QStringLiteral("系统已存在该编码，请输入另一个。");
        k.codeChangedMessage = QStringLiteral("编码更新成功。将关闭该窗口");
        return k;
    }();
    return kind;
}

const MasterKind &partnerKind()
{
    static const MasterKind kind = [] {
        MasterKind k;
        k.table = QStringLiteral("ZlCustom");
        k.codeColumn = QStringLiteral("CusCode");
        k.nameColumn = QStringLiteral("CusName");
        k.stateColumn = QStringLiteral("CusState");
        k.activeState = QStringLiteral("启用");
        k.classTable = QStringLiteral("ZlCustomClass");
        k.codePrefix = QStringLiteral("K");
        // Partner documents keep the code in UnitCode. YSYFMoney and the master table keep it in
        // CusCode, so they are appended one by one below.
        k.codeHolders = holders({"CKJH", "CKTH", "CKJHD", "SXCH", "SXTH", "SXCHD", "JHFK", "SXSK", "ZlInitMoney"},
                                "UnitCode");
        k.codeHolders.append(h("YSYFMoney", "CusCode"));
        k.codeHolders.append(h("ZlCustom", "CusCode"));
        // Leaves out ZlCustom itself. findUse would otherwise find the record's own row and refuse
        // every delete.
        k.usage = holders({"CKJH", "CKTH", "SXCH", "SXTH", "JHFK", "SXSK", "CKJHD", "SXCHD", "ZlInitMoney"},
                          "UnitCode");
        k.usage.append(h("YSYFMoney", "CusCode"));
        k.notFoundMessage = QStringLiteral("当前没有往来单位记录。");
        k.inUseMessage = QStringLiteral("该往来单位已经开始使用，不能删除，如不使用请修改为停用状态。");
        k.codeTakenMessage = QStringLiteral("系统已存在该编码，请输入另一个。");
        k.codeChangedMessage = QStringLiteral("编码更新成功，将关闭该窗口。");
        return k;
    }();
    return kind;
}

QList<Holder> employeeNameHolders()
{
    // ZlCKInfo appears twice, once per column. findUse checks each table and column pair on its
    // own.
    return {h("CKJH", "JhMan"),   h("CKTH", "ThMan"),  h("SXCH", "SXMan"),   h("SXTH", "SXMan"),
            h("JHFK", "FKMan"),   h("SXSK", "SKMan"),  h("CKJHD", "JhMan"),  h("SXCHD", "SXMan"),
            h("SPRK", "RKMan"),   h("SPCK", "CKMan"),  h("KCPD", "PDMan"),   h("CKDB", "DBMan"),
            h("SRDJ", "SRMan"),   h("ZCDJ", "ZCMan"),  h("ZlInitMoney", "InMan"), h("YSYFMoney", "yyMan"),
            h("ZlCKInfo", "CKMan"), h("ZlCKInfo", "CKLinkMan")};
}

const MasterKind &employeeKind()
{
    static const MasterKind kind = [] {
        MasterKind k;
        k.table = QStringLiteral("ZlEmployee");
        k.codeColumn = QStringLiteral("EmpCode");
        k.nameColumn = QStringLiteral("EmpName");
        k.stateColumn = QStringLiteral("EmpState");
        k.activeState = QStringLiteral("在职");
        k.classTable = QStringLiteral("ZlEmployeeClass");
        k.codePrefix = QStringLiteral("E");
        // Documents hold the name, not the staff number.
        k.codeHolders = {h("ZlEmployee", "EmpCode")};
        // Because usageByName is set, deleteRecord first reads the employee's name by code and
        // then looks for that name in these columns.
        k.usage = employeeNameHolders();
        k.usageByName = true;
        k.notFoundMessage = QStringLiteral("当前没有职员记录。");
        k.inUseMessage = QStringLiteral("该人事资料已经开始使用，不能删除，如不使用请修改为离职状态。");
        k.codeTakenMessage = QStringLiteral("系统已存在该编码，请输入另一个。");
        k.codeChangedMessage = QStringLiteral("更新成功。将关闭该窗口。");
        return k;
    }();
    return kind;
}

QList<Holder> warehouseHolders()
{
    // Documents keep the warehouse in CKid. A transfer names two warehouses, so both of its
    // columns are checked. Stock rows keep it in StockID.
    QList<Holder> out = holders({"CKJH", "CKTH", "SXCH", "SXTH", "SPRK", "SPCK", "KCPD", "CKJHD", "SXCHD"}, "CKid");
    out.append(h("CKDB", "OutCK"));
    out.append(h("CKDB", "InCK"));
    out.append(h("StockInfo", "StockID"));
    return out;
}

QList<Holder> bankHolders()
{
    // All five tables use the same column name, so one holders call covers them.
    QList<Holder> out = holders({"SRDJ", "ZCDJ", "JHFK", "SXSK", "YSYFMoney"}, "BankID");
    return out;
}

} // namespace MasterData
