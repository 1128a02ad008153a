/*
 * Maps each TBillType to its symbolic name, the template it prints through and, for document
 * kinds, its header table, all held in one table indexed by the enum's value. Every lookup goes
 * through info(), which clamps the kind into the table, so a value outside the enum reads the
 * first or last row instead of running past the array. Document kinds also get a lines query built
 * by one of two helpers: goods lines joined to the goods records, or settlement lines joined to
 * the settled documents. A kind whose header table is empty is a report kind; it has no header and
 * no lines query.
 */
#include "reports/binding/BillType.h"

namespace BillTypes {

namespace {

// One row of the kind table; its position in the table is the kind's enum value.
struct KindInfo
{
    // The enum's own spelling, which fromName matches without regard to case.
    const char *name;
    // UTF-8 template file name; empty for kinds that print through no template.
    const char *templateName;
    // Empty for report kinds; isDocument tests only its first character.
    const char *headerTable;
};

// In the order of TBillType.
const KindInfo kinds[Count] = {
    {"btCKJH", "采购进货", "CKJH"},
    {"btCKTH", "采购退货", "CKTH"},
    {"btSXCH", "销售出货", "SXCH"},
    {"btSXTH", "销售退货", "SXTH"},
    {"btSPRK", "商品入库", "SPRK"},
    {"btSPCK", "商品出库", "SPCK"},
    {"btKCPD", "库存盘点", "KCPD"},
    {"btSRDJ", "收入单", "SRDJ"},
    {"btZCDJ", "支出单", "ZCDJ"},
    {"btSXSK", "收款单", "SXSK"},
    {"btCKFK", "付款单", "JHFK"},
    {"btNotGet", "应收账款对单", ""},
    {"btNotPay", "应付账款对单", ""},
    {"btSXDetail", "销售出货明细", ""},
    {"btSTDetail", "销售退货明细", ""},
    {"btJHDetail", "采购进货明细", ""},
    {"btTHDetail", "采购退货明细", ""},
    {"btRKDetail", "入库明细", ""},
    {"btCKDetail", "出库明细", ""},
    {"btPDDetail", "盘点明细", ""},
    {"btSRDetail", "收入明细", ""},
    {"btZCDetail", "支出明细", ""},
    {"btSKCount", "收款统计", ""},
    {"btFKCount", "付款统计", ""},
    {"btDayReport", "日销售报表", ""},
    {"btMonthReport", "月度销售报表", ""},
    {"btYearReport", "年终销售报表", ""},
    {"btCustomReport", "客户销售排行榜", ""},
    {"btInOutReport", "商品出入库明细报表", ""},
    {"btStockView", "库存报表", ""},
    {"btFKDetail", "付款单明细", ""},
    {"btSKDetail", "收款单明细", ""},
    {"btSpCos", "", ""},
    {"btEmpCos", "", ""},
    {"btCusCos", "", ""},
    {"btCKJHD", "采购订单", "CKJHD"},
    {"btSXCHD", "销售订单", "SXCHD"},
    {"btCKDHDetail", "采购订货明细", ""},
    {"btSXDHDetail", "销售订货明细", ""},
    {"btCKDB", "调拨单", "CKDB"},
    {"btYfSum", "应付总帐", ""},
    {"btysSum", "应收总帐", ""},
    {"btCKJHDCount", "", ""},
    {"btCKJHCount", "", ""},
    {"btCKTHCount", "", ""},
    {"btSXCHDCount", "", ""},
    {"btSXCHCount", "", ""},
    {"btSXTHCount", "", ""},
    {"btSPRKCount", "", ""},
    {"btSPCKCount", "", ""},
    {"btSXSKCount", "", ""},
    {"btJHFKCount", "", ""},
    // The transfer detail report prints through its own template.
    {"btCKDBDetail", "调拨明细", ""},
    {"btbarcodebysn", "条码", ""},
    {"btGetPaySum", "应收应付款总账", ""},
    // The bank movement list has its own template, not the stock movements'.
    {"btBankDetail", "银行帐户收支明细", ""},
};

// Clamping keeps the index in range: a kind of -1 reads row 0 (btCKJH), and 60 reads row Count - 1
// (btBankDetail).
const KindInfo &info(TBillType kind)
{
    return kinds[qBound(0, int(kind), Count - 1)];
}

// Goods lines: every line prints, also when its goods record has gone
// (left join), so the lines always add up to the header's total.
QString goodsLines(const QString &table, const QString &columns)
{
    // The columns fill %1 and the table fills %2, and the query's one placeholder is the bill
    // number. Ordering by SH keeps the lines in their entered order.
    return QStringLiteral("SELECT %1 FROM %2 a LEFT JOIN ZlSpInfo b ON a.SpCode=b.SpCode "
                          "WHERE a.BillCode=? ORDER BY a.SH ASC")
        .arg(columns, table);
}

// Settlement lines with the amounts of the settled documents: deliveries or
// receipts count positive, returns negative, opening balances as they stand.
QString settlementLines(const QString &table, const QString &trade, const QString &ret, const QString &paidWord,
                        const QString &openWord, const QString &thisWord)
{
    // The figures the receipt's line was saved with (its settled document's
    // amount, discount and what was settled before); lines saved before
    // those columns existed (left 0) show the document as it is now.
    const QString saved = QStringLiteral("COALESCE(a.BillMoney,0)<>0");
    // The three left joins try the bill number as a trade document (b), a return (t) and an
    // opening balance (z), and COALESCE takes the first match. For a return, 0-t.x is null when no
    // return was joined, so the chain goes on to z. For example, a return with BillMoney 200,
    // discount 0 and 50 settled shows -200, -50 settled and -150 still open. An opening balance
    // has no discount column, so its discount shows as 0.
    return QStringLiteral(
               "SELECT a.BusBillCode AS 业务单据号,a.BillType AS 单据类型,"
               "CASE WHEN %7 THEN a.BillMoney ELSE COALESCE(b.BillMoney,0-t.BillMoney,z.BillMoney) END AS 单据金额,"
               "CASE WHEN %7 THEN COALESCE(a.NotGetMoney,0) ELSE COALESCE(b.NotGetMoney,0-t.NotGetMoney,0) END AS 优惠金额,"
               "CASE WHEN %7 THEN COALESCE(a.GetedMoney,0) ELSE COALESCE(b.GetedMoney,0-t.GetedMoney,z.GetedMoney) END AS %4,"
               "CASE WHEN %7 THEN a.BillMoney-COALESCE(a.NotGetMoney,0)-COALESCE(a.GetedMoney,0)"
               " ELSE COALESCE(b.BillMoney-b.NotGetMoney-b.GetedMoney,0-(t.BillMoney-t.NotGetMoney-t.GetedMoney),"
               "z.BillMoney-z.GetedMoney) END AS %5,"
               "a.ThisGet AS %6,a.GetNote AS 备注,a.SH AS 序号 FROM %1 a "
               "LEFT JOIN %2 b ON b.BillCode=a.BusBillCode LEFT JOIN %3 t ON t.BillCode=a.BusBillCode "
               "LEFT JOIN ZlInitMoney z ON z.BillCode=a.BusBillCode "
               "WHERE a.BillCode=? ORDER BY a.SH ASC")
        .arg(table, trade, ret, paidWord, openWord, thisWord, saved);
}

} // namespace

// Goes through info(), so an out-of-range kind gives the nearest end's name.
QString kindName(TBillType kind)
{
    return QString::fromLatin1(info(kind).name);
}

// A linear scan in table order; "BTCKJH" gives btCKJH, and a name matching no row gives nullopt.
std::optional<TBillType> fromName(const QString &name)
{
    for (int i = 0; i < Count; ++i)
        if (name.compare(QLatin1String(kinds[i].name), Qt::CaseInsensitive) == 0)
            return TBillType(i);
    return std::nullopt;
}

QString templateName(TBillType kind)
{
    return QString::fromUtf8(info(kind).templateName);
}

// Sales deliveries offer their table template first, then two alternatives; other kinds offer
// their one template, or an empty list when they have none.
QStringList templateChoices(TBillType kind)
{
    if (kind == btSXCH)
        return {QStringLiteral("销售出货"), QStringLiteral("销售出货单二"), QStringLiteral("销售出货单三")};
    const QString name = templateName(kind);
    return name.isEmpty() ? QStringList() : QStringList{name};
}

// Names are kept in order of first appearance and each is kept once. Kinds without a template add
// nothing, because their choices are empty.
QStringList allTemplateNames()
{
    QStringList names;
    for (int i = 0; i < Count; ++i)
        for (const QString &n : templateChoices(TBillType(i)))
            if (!names.contains(n))
                names << n;
    return names;
}

bool isDocument(TBillType kind)
{
    // The empty header table is what marks a report kind.
    return info(kind).headerTable[0] != '\0';
}

QString headerTable(TBillType kind)
{
    return QString::fromLatin1(info(kind).headerTable);
}

// Every kind with a header table has a case here, so documentLines succeeds exactly for the kinds
// isDocument accepts.
QString detailQuery(TBillType kind)
{
    // Column set for trade documents: price, discount and discounted price.
    const QString d1 = QStringLiteral(
        "a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpDW AS 单位,a.SpPrice AS 单价,"
        "a.SpColor AS 颜色,b.SpSN AS 条码,b.SpPinPai AS 品牌,a.SpQty AS 数量,a.JK AS 折扣,a.JKPrice AS 折后价,"
        "a.SpMoney AS 金额,a.SpNote AS 备注,a.SH AS 序号");
    // Column set for stock movements: no discount, and the price comes after the quantity.
    const QString d3 = QStringLiteral(
        "a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,a.SpDW AS 单位,a.SpColor AS 颜色,"
        "b.SpSN AS 条码,b.SpPinPai AS 品牌,a.SpQty AS 数量,a.SpPrice AS 单价,a.SpMoney AS 金额,"
        "a.SpNote AS 备注,a.SH AS 序号");
    switch (kind) {
    case btCKJH:
        return goodsLines(QStringLiteral("CKJH_2"), d1);
    case btCKTH:
        return goodsLines(QStringLiteral("CKTH_2"), d1);
    case btSXCH:
        return goodsLines(QStringLiteral("SXCH_2"), d1);
    case btSXTH:
        return goodsLines(QStringLiteral("SXTH_2"), d1);
    case btSPRK:
        return goodsLines(QStringLiteral("SPRK_2"), d3);
    case btSPCK:
        return goodsLines(QStringLiteral("SPCK_2"), d3);
    case btCKDB:
        return goodsLines(QStringLiteral("CKDB_2"), d3);
    case btKCPD:
        // The stocktake shows the counted and the system quantity, with the difference as its
        // quantity.
        return goodsLines(QStringLiteral("KCPD_2"),
                          QStringLiteral("a.SpCode AS 商品编码,a.SpName AS 商品名称,a.SpKg AS 规格型号,"
                                         "a.SpColor AS 颜色,b.SpSN AS 条码,b.SpPinPai AS 品牌,a.SpPDQty AS 实际库存,"
                                         "a.SpSysQty AS 系统库存,a.SpDW AS 单位,a.SpQty AS 损溢数量,"
                                         "a.SpNote AS 备注,a.SH AS 序号"));
    case btCKJHD:
        // Orders add the quantity delivered so far.
        return goodsLines(QStringLiteral("CKJHD_2"), d1 + QStringLiteral(",a.SpDHQty AS 到货数量"));
    case btSXCHD:
        // The sales order calls the discounted price "折扣价".
        return goodsLines(QStringLiteral("SXCHD_2"),
                          QString(d1).replace(QStringLiteral("AS 折后价"), QStringLiteral("AS 折扣价"))
                              + QStringLiteral(",a.SpDHQty AS 到货数量"));
    // Fee documents have no goods, so they read their lines table without the goods join.
    case btSRDJ:
        return QStringLiteral("SELECT FeeName AS 费用项目,FeeMoney AS 收入金额,FeeNote AS 备注,SH AS 序号 "
                              "FROM SRDJ_2 WHERE BillCode=? ORDER BY SH ASC");
    case btZCDJ:
        return QStringLiteral("SELECT FeeName AS 费用项目,FeeMoney AS 支出金额,FeeNote AS 备注,SH AS 序号 "
                              "FROM ZCDJ_2 WHERE BillCode=? ORDER BY SH ASC");
    case btSXSK:
        return settlementLines(QStringLiteral("SXSK_2"), QStringLiteral("SXCH"), QStringLiteral("SXTH"),
                               QStringLiteral("已收金额"), QStringLiteral("未收金额"), QStringLiteral("本次收款"));
    case btCKFK:
        return settlementLines(QStringLiteral("JHFK_2"), QStringLiteral("CKJH"), QStringLiteral("CKTH"),
                               QStringLiteral("已付金额"), QStringLiteral("未付金额"), QStringLiteral("本次付款"));
    // Report kinds get an empty query, which documentLines turns into a failure.
    default:
        return {};
    }
}

} // namespace BillTypes
