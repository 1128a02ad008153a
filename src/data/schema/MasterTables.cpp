// Master data and system tables of an account set.
#include "data/schema/SchemaDef.h"

namespace Schema {

// Each table is built by table() from a spec of "Name Type;" pairs and then given its key and
// indexes; accountSetTables() builds the list once, ahead of documentTables(), so these tables
// come first in an account set's list.
QList<TableDef> masterTables()
{
    QList<TableDef> t;
    // Goods, customers and employees end with stamp; warehouses and bank accounts end with stamp2,
    // which names its last-change column LastDate instead of LastModDate, as the document headers
    // do.
    const QString stamp = QStringLiteral("InputDate D; LastModDate D; OperMan T255;");
    const QString stamp2 = QStringLiteral("InputDate D; LastDate D; OperMan T255;");

    TableDef sp = table(QStringLiteral("ZlSpInfo"),
        QStringLiteral("SpCode T50; SpSN T50; SpName T50; SpKg T50; SpDw T255; SpColor T50; SpPinPai T50;"
                       "ClassID I; SpPrice M; SpOutPrice M; SpCosPrice M; SpCount M; SpLow F; SpHi F;"
                       "SpNote T255; SpState T255; IMCode A;") + stamp);
    sp.primaryKey = {QStringLiteral("SpCode")};
    // SpCode sits in the key and also in an index of its own; index entries may be expressions
    // such as UPPER(SpCode), not only column names.
    sp.indexes = {{{QStringLiteral("SpCode")}, false, true},
                  {{QStringLiteral("IMCode")}, false, true},
                  {{QStringLiteral("SpSN")}, false, true},
                  {{QStringLiteral("SpName")}, false, true},
                  {{QStringLiteral("ClassID")}},
                  // The chooser walks this in code order for a short key,
                  // testing every searched column (and the class) on it:
                  // only the records found are read from the wide rows.
                  {{QStringLiteral("SpState"), QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"),
                    QStringLiteral("SpSN"), QStringLiteral("IMCode"), QStringLiteral("SpPinPai"), QStringLiteral("SpColor"),
                    QStringLiteral("ClassID")}},
                  // Codes and barcodes are kept as typed and found in any
                  // letter case (Schema::searchCase, the choosers).
                  {{QStringLiteral("UPPER(SpCode)")}, false, true},
                  {{QStringLiteral("UPPER(SpSN)")}, false, true}};
    t.append(sp);

    TableDef cus = table(QStringLiteral("ZlCustom"),
        QStringLiteral("CusCode T50; CusName T50; CusMan T50; CusPhone T50; CusFax T50; CusEmail T50;"
                       "CusUrl T50; CusAddr T50; CusBank T255; CusAccNo T255; CusTaxNo T255; CusType T50;"
                       "CusState T255; CusPrice M; YsMoney M; YfMoney M; ClassID I; CusNote T50; IMCode A;") + stamp);
    cus.primaryKey = {QStringLiteral("CusCode")};
    // Customers follow the goods layout: the key column is indexed alone as well, one wide index
    // leads with CusState and then the code, and only the code gets an UPPER() index, not the name
    // or phone.
    cus.indexes = {{{QStringLiteral("CusCode")}, false, true},
                   {{QStringLiteral("IMCode")}, false, true},
                   {{QStringLiteral("CusName")}, false, true},
                   {{QStringLiteral("CusPhone")}, false, true},
                   {{QStringLiteral("ClassID")}},
                   {{QStringLiteral("CusState"), QStringLiteral("CusCode"), QStringLiteral("CusName"),
                     QStringLiteral("CusMan"), QStringLiteral("CusAddr"), QStringLiteral("CusPhone"), QStringLiteral("IMCode")}},
                   {{QStringLiteral("UPPER(CusCode)")}, false, true}};
    t.append(cus);

    TableDef emp = table(QStringLiteral("ZlEmployee"),
        QStringLiteral("EmpCode T50; EmpName T50; EmpSex T50; EmpPhone T50; EmpAddr T50; EmpInDate D;"
                       "EmpState T255; IfDefault B; ClassID I; EmpNote T50; IMCode A;") + stamp);
    emp.primaryKey = {QStringLiteral("EmpCode")};
    // Only EmpCode gets an UPPER() index here, so among employees just the code is matched in any
    // letter case.
    emp.indexes = {{{QStringLiteral("EmpCode")}, false, true},
                   {{QStringLiteral("EmpName")}},
                   {{QStringLiteral("IMCode")}, false, true},
                   {{QStringLiteral("UPPER(EmpCode)")}, false, true}};
    t.append(emp);

    // The three category tables share one layout and differ only in name: MainID as the key, a
    // ParentID with its own index, and a name.
    for (const char *name : {"ZlSpClass", "ZlCustomClass", "ZlEmployeeClass"}) {
        TableDef c = table(QString::fromLatin1(name), QStringLiteral("MainID ID; ParentID I; ClassName T50;"));
        c.primaryKey = {QStringLiteral("MainID")};
        c.indexes = {{{QStringLiteral("ParentID")}}};
        t.append(c);
    }

    TableDef ck = table(QStringLiteral("ZlCKInfo"),
        QStringLiteral("ID ID; CKName T50; CKMan T50; CKLinkMan T50; CKPhone T50; CKAddr T50; CKNote T50;"
                       "IfDefault B;") + stamp2);
    ck.primaryKey = {QStringLiteral("ID")};
    ck.indexes = {{{QStringLiteral("CKName")}}};
    t.append(ck);

    TableDef bank = table(QStringLiteral("ZlBank"),
        QStringLiteral("iID ID; BankCode T50; BankName T50; BankAddr T50; BankMan T50; BankInitMoney M;"
                       "BankMoney M; BankNote T255;") + stamp2);
    bank.primaryKey = {QStringLiteral("iID")};
    t.append(bank);

    TableDef fee = table(QStringLiteral("ZlFeeClass"), QStringLiteral("ID ID; FeeName T255; InputDate D; OperMan T255;"));
    fee.primaryKey = {QStringLiteral("ID")};
    t.append(fee);

    // Each dictionary table is a single T50 column with no key and no index; several of its column
    // names also appear on goods and document rows (SpColor, SpPinPai, SpKg, MoneyType).
    const std::pair<const char *, const char *> dictionaries[] = {
        {"ZlSpColor", "SpColor"}, {"ZlSpPinPai", "SpPinPai"}, {"ZlSpKg", "SpKg"},
        {"ZlDW", "DWName"}, {"ZlMoneyType", "MoneyType"}, {"ZlInOutType", "ClassName"}};
    for (const auto &[name, column] : dictionaries)
        t.append(table(QString::fromLatin1(name), QString::fromLatin1(column) + QStringLiteral(" T50;")));

    // The company details table gets neither a key nor an index.
    t.append(table(QStringLiteral("ZlCompany"),
        QStringLiteral("CompanyName T100; CompanyMan T50; CompanyAddr T255; CompanyPhone T50; CompanyFax T50;"
                       "CompanyEMail T100; CompanyUrl T100; CompanyYB T20; CompanyNote T255;")));

    // UserCode is T10 here, in ZlUserModule and as OperLog's OperCode, so an operator's code has
    // the same width in all three.
    TableDef user = table(QStringLiteral("ZlUserInfo"),
        QStringLiteral("UserCode T10; UserName T50; UserPassWord T255; UseState I; UserWenTi T50;"
                       "UserDaan T255; UserNote T255;"));
    user.primaryKey = {QStringLiteral("UserCode")};
    t.append(user);

    // Its columns follow FunModule's fields in order, and the keys FunModuleCatalogue::rows()
    // gives are distinct: menu 1's third item, mmOperMan, is 103, and that page's first control,
    // btnAdd, is 10301.
    TableDef fun = table(QStringLiteral("ZlFunModule"),
        QStringLiteral("MainKey I; UpKey I; ModuleEnName T50; ModuleChName T50; IfForm I;"));
    fun.primaryKey = {QStringLiteral("MainKey")};
    t.append(fun);

    TableDef rights = table(QStringLiteral("ZlUserModule"),
        QStringLiteral("UserCode T10; MainKey I; UpKey I; ModuleEnName T50; ModuleChName T50; IfForm I; CanPop I;"));
    // Rights have no primary key: each row copies a module's columns for one operator with CanPop
    // added, and the two-column index on UserCode then MainKey finds them.
    rights.indexes = {{{QStringLiteral("UserCode"), QStringLiteral("MainKey")}, true}};
    t.append(rights);

    // Who changed what, appended in the transaction of the change itself
    // and never edited. Detail holds the changed values as compact JSON
    // (a whole document's lines when it is created or deleted).
    TableDef log = table(QStringLiteral("OperLog"),
        QStringLiteral("ID ID; LogTime D; OperCode T10; OperName T50; Workstation T255; Action T20;"
                       "ObjKind T20; ObjKey T255; Detail T10000000;"));
    log.primaryKey = {QStringLiteral("ID")};
    // Entries are looked up by time and by the object changed, first its kind and then its key.
    log.indexes = {{{QStringLiteral("LogTime")}}, {{QStringLiteral("ObjKind"), QStringLiteral("ObjKey")}}};
    t.append(log);
    return t;
}

} // namespace Schema
