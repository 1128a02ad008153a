// Document, stock and ledger tables of an account set. Each document kind is
// a header table and a lines table "<kind>_2" joined on BillCode.
#include "data/schema/SchemaDef.h"

#include "data/lookups/OpenMoney.h"

namespace Schema {

namespace {

struct HeaderSpec
{
    const char *table;
    const char *person;   // business-person column
    const char *notes;    // note columns
    const char *extra;    // columns of this kind beyond the common header
    const char *lines;    // columns of the lines table
};

const char *const TradeHeader =
    "UnitCode T255; TheUnit T255; UnitAddr T255; UnitPhone T255; UnitMan T255; CKid I;"
    "BillQty M; BillMoney M; NotGetMoney M; GetedMoney M; IsOver B; DBillCode T255;";
const char *const ReceiptExtra = "MoneyType T50; IsFp B; FpCode T50;";
const char *const OrderExtra = "ODate D; DHState T50; BillDHQty M;";
const char *const TradeLines =
    "BillCode T255; SH I; SpCode T255; SpName T255; SpKg T255; SpDw T255; SpColor T50;"
    "SpQty F; SpPrice M; JK M; JKPrice M; SpMoney M; SpNote T255;";
// Receipt and delivery lines copied from an order line keep its ID: the
// audit books the quantity against exactly that line.
const char *const OrderLineLink = "DLineID I;";
const char *const StockLines =
    "BillCode T255; SH I; SpCode T255; SpName T255; SpKg T255; SpDw T255; SpColor T50;"
    "SpQty F; SpPrice M; SpMoney M; SpNote T255;";
const char *const MoneyLines =
    "BillCode T255; SH I; BusBillCode T255; BillType T255; ThisGet M; GetNote T255;";
// What the settled document showed when the line was saved (the printed
// receipt reads them): its amount, its discount and what was settled before.
const char *const SettledFigures = "BillMoney M; NotGetMoney M; GetedMoney M;";
const char *const FeeLines = "BillCode T255; SH I; FeeName T255; FeeMoney M; FeeNote T255;";
const char *const BankColumns = "BankID I; BankName T50; BankCode T50;";

QString s(const char *text) { return QString::fromLatin1(text); }

} // namespace

QList<TableDef> documentTables()
{
    const QString trade = s(TradeHeader);
    const QString orderLines =
        s("ID ID; BillCode T255; SH I; SpCode T255; SpName T255; SpKg T255; SpDw T255; SpColor T50;"
          "SpQty M; SpPrice M; JK F; JKPrice M; SpMoney M; SpNote T255; SpDHQty M;");
    const QString salesOrderLines = QString(orderLines).replace(QStringLiteral("JK F;"), QStringLiteral("JK M;"));

    struct Kind { QString table, person, notes, extra, lines; };
    const QList<Kind> kinds = {
        {"CKJHD", "JhMan", "JhNote", trade + s(OrderExtra) + "FKWay T50;", orderLines},
        {"CKJH", "JhMan", "JhNote", trade + s(ReceiptExtra), s(TradeLines) + s(OrderLineLink)},
        {"CKTH", "ThMan", "ThNote", trade + s(ReceiptExtra), s(TradeLines)},
        {"SXCHD", "SXMan", "SXNote", trade + s(OrderExtra) + "Getway T50; BillType I;", salesOrderLines},
        {"SXCH", "SXMan", "SXNote", trade + s(ReceiptExtra), s(TradeLines) + s(OrderLineLink)},
        {"SXTH", "SXMan", "SXNote", trade + s(ReceiptExtra), s(TradeLines)},
        {"SPRK", "RKMan", "RKNote,RKRemark", "CKid I; InOutType T50; BillQty M; BillMoney M;", s(StockLines)},
        {"SPCK", "CKMan", "CKNote,CKRemark", "CKid I; InOutType T50; BillQty M; BillMoney M;", s(StockLines)},
        {"KCPD", "PDMan", "PDNote,PDRemark", "CKid I;",
         "BillCode T255; SH I; SpCode T255; SpName T255; SpKg T255; SpDw T255; SpColor T50;"
         "SpPDQty M; SpSysQty M; SpQty F; SpNote T255;"},
        {"CKDB", "DBMan", "DBNote", "OutCK I; InCK I; OutCKName T50; InCKName T50; BillQty M; BillMoney M;",
         QString(s(StockLines)).replace(QStringLiteral("SpQty F;"), QStringLiteral("SpQty M;"))},
        {"SXSK", "SKMan", "SKNote", "UnitCode T255; TheUnit T255;" + s(BankColumns) + "GetedMoney M; ISYS B; SKMoney M;",
         s(MoneyLines) + s(SettledFigures)},
        {"JHFK", "FKMan", "FKNote", "UnitCode T255; TheUnit T255;" + s(BankColumns) + "GetedMoney M; ISYF B; FKMoney M;",
         s(MoneyLines) + s(SettledFigures)},
        {"SRDJ", "SRMan", "SRNote,SRRemark", s(BankColumns) + "BillMoney M;", s(FeeLines)},
        {"ZCDJ", "ZCMan", "ZCNote,ZCRemark", s(BankColumns) + "BillMoney M;", s(FeeLines)},
    };

    QList<TableDef> t;
    for (const Kind &k : kinds) {
        QString columns = QStringLiteral("BillCode T255; dDate D; %1 T255;").arg(k.person);
        for (const QString &note : k.notes.split(u','))
            columns += note + QStringLiteral(" T255;");
        columns += QStringLiteral("IsSH B; SHMan T50; IsPrint B; OperMan T255; InputDate D; LastDate D;");
        columns += k.extra;
        TableDef header = table(k.table, columns);
        header.primaryKey = {QStringLiteral("BillCode")};
        header.indexes = {{{QStringLiteral("BillCode")}, false, true},
                          {{QStringLiteral("dDate"), QStringLiteral("BillCode")}},
                          {{QStringLiteral("IsSH")}}};
        // Warehouses and accounts may not be deleted while documents use them.
        for (const char *used : {"UnitCode", "CKid", "BankID"})
            if (header.hasColumn(QString::fromLatin1(used)))
                header.indexes.append({{QString::fromLatin1(used)}});
        // The reminders count the unsettled receipts, deliveries and returns
        // at every start: a partial index keeps that to the open documents.
        if (header.hasColumn(QStringLiteral("MoneyType")))
            header.indexes.append({{QStringLiteral("BillCode")}, false, false, OpenMoney::unsettledCondition()});
        t.append(header);

        TableDef lines = table(k.table + QStringLiteral("_2"), k.lines);
        lines.indexes = {{{QStringLiteral("BillCode"), QStringLiteral("SH")}}};
        if (lines.hasColumn(QStringLiteral("SpCode")))
            lines.indexes.append({{QStringLiteral("SpCode")}});
        if (lines.hasColumn(QStringLiteral("BusBillCode")))
            lines.indexes.append({{QStringLiteral("BusBillCode")}});
        if (lines.hasColumn(QStringLiteral("ID")))
            lines.primaryKey = {QStringLiteral("ID")};
        t.append(lines);
    }

    TableDef stock = table(QStringLiteral("StockInfo"),
        QStringLiteral("StockID I; SpCode T255; SpName T255; SpKg T255; SpDW T255; SpColor T50; SpCount M; SpMoney M;"));
    stock.primaryKey = {QStringLiteral("StockID"), QStringLiteral("SpCode")};
    stock.indexes = {{{QStringLiteral("SpCode")}}};
    // The stock lists' key (goods code and warehouse in one text, as
    // Query::stockRowKey writes it): they open in its order from the index.
    stock.indexes.append({{QStringLiteral("(SpCode || '|' || CAST(StockID AS VARCHAR(12)))")}, true});
    t.append(stock);

    TableDef init = table(QStringLiteral("ZlInitMoney"),
        QStringLiteral("BillCode T50; BillType I; dDate D; UnitCode T50; TheUnit T50; InMan T50; BillMoney M;"
                       "GetedMoney M; InNote T50; IsSH B; SHMan T50; OperMan T255; InputDate D; LastDate D;"));
    init.primaryKey = {QStringLiteral("BillCode")};
    init.indexes = {{{QStringLiteral("UnitCode")}}, {{QStringLiteral("dDate")}}};
    t.append(init);

    TableDef advance = table(QStringLiteral("YSYFMoney"),
        QStringLiteral("BillCode T50; BillType I; dDate D; CusCode T50; CusName T50; BankID I; BankName T50;"
                       "BankCode T50; yyMan T50; yyMoney M; yyNote T50; ISSH B; SHMan T50; OperMan T255;"));
    advance.primaryKey = {QStringLiteral("BillCode")};
    advance.indexes = {{{QStringLiteral("CusCode")}}, {{QStringLiteral("dDate")}}};
    t.append(advance);

    // One row per audit and per cancelled audit, in the order they were
    // committed: the stock check replays audited documents in this order.
    TableDef journal = table(QStringLiteral("AuditJournal"),
        QStringLiteral("ID ID; TableName T20; BillCode T255; Action I; OperMan T255; ActDate D;"));
    journal.primaryKey = {QStringLiteral("ID")};
    journal.indexes = {{{QStringLiteral("BillCode")}}};
    t.append(journal);

    // The average cost a purchase return's audit found and left per stock
    // row, so that its cancel puts the cost back exactly; removed by the cancel.
    TableDef auditCost = table(QStringLiteral("AuditCost"),
        QStringLiteral("TableName T20; BillCode T255; StockID I; SpCode T255; CostBefore M; CostAfter M;"));
    auditCost.primaryKey = {QStringLiteral("TableName"), QStringLiteral("BillCode"), QStringLiteral("StockID"),
                            QStringLiteral("SpCode")};
    t.append(auditCost);
    return t;
}

QList<TableDef> masterTables();

const QList<TableDef> &accountSetTables()
{
    static const QList<TableDef> all = masterTables() + documentTables();
    return all;
}

const QList<TableDef> &accountListTables()
{
    static const QList<TableDef> all = [] {
        TableDef list = table(QStringLiteral("MultiDBTable"),
                              QStringLiteral("DBName T50; DBData T50; DBPwd T255; DBNote T255;"));
        list.primaryKey = {QStringLiteral("DBName")};
        return QList<TableDef>{list};
    }();
    return all;
}

} // namespace Schema
