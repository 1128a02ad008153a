// The document count reports: one kind totalled by partner, employee or goods.
//
// Every grouping of a report totals the same documents (date range and audit
// choice on the header) and the same quantities and amounts — the lines', or
// for partners and employees of receipts, deliveries and returns the
// documents' own totals, which are the sums of their lines — so that the
// grand totals of the groupings agree. A header grouping adds each
// document's own discount (NotGetMoney) once; the goods grouping cannot show
// it, a discount on the whole document belonging to no line.
#include "reports/query/QueryCatalogue.h"

namespace Query {

namespace {

enum class Family {
    Trade, // receipts, deliveries and returns: partner, employee, goods
    Order, // orders: as Trade, with the arrived and open quantities
    Stock, // other receipts and issues: employee, goods
    Money, // receipts and payments of money: partner, employee
};

struct CountDef
{
    QString name, pageClass, menuItem, caption;
    Family family;
    QString header, lines, man;
    bool customer;        // partner captions "客户…" (else "供应商…")
    QString qty, amount;  // "销售总数量", "销售总金额"; Money: the amount only
    QString done, open;   // orders: "已到货总量", "未到货总量"
    QString errorPrefix;
};

ListColumn column(QString field, QString caption, ColumnKind kind, int width, bool sum = false)
{
    ListColumn c = col(field, std::move(caption), kind, width);
    c.expr = QStringLiteral("T.") + field;
    c.sum = sum;
    return c;
}

// A unique, never-null key over the grouped columns: each value with its
// length, so that no two groups can give the same text.
QString groupKey(const QStringList &fields)
{
    QStringList parts;
    for (const QString &f : fields)
        parts.append(QStringLiteral("COALESCE(CAST(LENGTH(T.%1) AS VARCHAR(12)) || ':' || T.%1, '-')").arg(f));
    return u'(' + parts.join(QStringLiteral(" || '|' || ")) + u')';
}

// The documents counted: the chosen dates and audit state, on the header.
SqlCondition documents(const Params &p, const Dialect &dialect)
{
    return dateRange(QStringLiteral("a.dDate"), p, dialect).andWith(auditCondition(QStringLiteral("a.IsSH"), p.audit));
}

struct Group
{
    QStringList fields; // result names, in the grouping's order
    QStringList exprs;  // their header or line expressions
    ListColumns columns;
};

Group partnerGroup(const CountDef &d)
{
    return {{QStringLiteral("UnitCode"), QStringLiteral("TheUnit")},
            {QStringLiteral("a.UnitCode"), QStringLiteral("a.TheUnit")},
            {column(QStringLiteral("UnitCode"), d.customer ? QStringLiteral("客户编码") : QStringLiteral("供应商编码"),
                    ColumnKind::Text, 90),
             column(QStringLiteral("TheUnit"), d.customer ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"),
                    ColumnKind::Text, 180)}};
}

Group employeeGroup(const CountDef &d)
{
    return {{QStringLiteral("Man")}, {QStringLiteral("a.") + d.man},
            {column(QStringLiteral("Man"), QStringLiteral("经手人"), ColumnKind::Text, 90)}};
}

Group goodsGroup()
{
    return {{QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"), QStringLiteral("SpColor"),
             QStringLiteral("SpDW")},
            {QStringLiteral("b.SpCode"), QStringLiteral("b.SpName"), QStringLiteral("b.SpKg"), QStringLiteral("b.SpColor"),
             QStringLiteral("b.SpDw")},
            {column(QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, 80),
             column(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, 140),
             column(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, 110),
             column(QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, 60),
             column(QStringLiteral("SpDW"), QStringLiteral("单位"), ColumnKind::Text, 50)}};
}

QString selectGroup(const Group &g)
{
    QStringList out;
    for (int i = 0; i < g.fields.size(); ++i)
        out.append(g.exprs.at(i) + QStringLiteral(" AS ") + g.fields.at(i));
    return out.join(QStringLiteral(", "));
}

// The figure columns of a grouping, after its group columns.
ListColumns figures(const CountDef &d, bool withDiscount)
{
    ListColumns c;
    if (d.family == Family::Money)
        return {column(QStringLiteral("Amount"), d.amount, ColumnKind::Money, 100, true)};
    c.append(column(QStringLiteral("Qty"), d.qty, ColumnKind::Quantity, 90, true));
    if (d.family == Family::Order) {
        c.append(column(QStringLiteral("DoneQty"), d.done, ColumnKind::Quantity, 90, true));
        // Ordered less arrived: negative when more arrived than was ordered.
        ListColumn open = column(QStringLiteral("OpenQty"), d.open, ColumnKind::Quantity, 90, true);
        open.expr = QStringLiteral("(T.Qty - T.DoneQty)");
        c.append(open);
    }
    c.append(column(QStringLiteral("Amount"), d.amount, ColumnKind::Money, 100, true));
    if (withDiscount)
        c.append(column(QStringLiteral("Discount"), QStringLiteral("优惠总金额"), ColumnKind::Money, 100, true));
    return c;
}

// `head` (a SELECT of the group's columns and sums over the header `a`,
// without WHERE) for the documents counted, one row per group.
std::function<ListSource(const SqlCondition &, const Params &, const Dialect &)> groupedSource(const QString &head,
                                                                                               const Group &g)
{
    const QString groupBy = QStringLiteral(" GROUP BY ") + g.exprs.join(QStringLiteral(", "));
    const QString key = groupKey(g.fields);
    return [head, groupBy, key](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        const SqlCondition docs = documents(p, dialect);
        ListSource src;
        src.from = u'(' + head + docs.whereClause() + groupBy + QStringLiteral(") T");
        src.fromBinds = docs.binds;
        src.where = filter;
        src.keyExpr = key;
        return src;
    };
}

// Totals read straight from the joined lines, grouped by header or line
// columns (goods; other receipts and issues; money receipts and payments).
Shape lineShape(const CountDef &d, const QString &caption, const Group &g)
{
    Shape s;
    s.caption = caption;
    s.columns = g.columns + figures(d, false);
    s.sortColumn = 0;
    QStringList sums;
    if (d.family == Family::Money) {
        sums.append(QStringLiteral("COALESCE(SUM(b.ThisGet), 0) AS Amount"));
    } else {
        sums.append(QStringLiteral("COALESCE(SUM(b.SpQty), 0) AS Qty"));
        if (d.family == Family::Order)
            sums.append(QStringLiteral("COALESCE(SUM(b.SpDHQty), 0) AS DoneQty"));
        sums.append(QStringLiteral("COALESCE(SUM(b.SpMoney), 0) AS Amount"));
    }
    const QString head = QStringLiteral("SELECT ") + selectGroup(g) + QStringLiteral(", ") + sums.join(QStringLiteral(", "))
                         + QStringLiteral(" FROM %1 a INNER JOIN %2 b ON a.BillCode=b.BillCode").arg(d.header, d.lines);
    s.source = groupedSource(head, g);
    return s;
}

// Partner and employee totals of trade documents and orders: each
// document's totals and its own discount, so a document with several lines
// counts its discount once.
Shape documentShape(const CountDef &d, const QString &caption, const Group &g)
{
    Shape s;
    s.caption = caption;
    s.columns = g.columns + figures(d, true);
    s.sortColumn = 0;
    const bool order = d.family == Family::Order;
    if (!order) {
        // Receipts, deliveries and returns: each document's own totals
        // (BillQty and BillMoney are the sums of its lines — the service
        // writes them so, the integrity check holds them to it), so a
        // year's headers are read instead of all their lines.
        const QString head = QStringLiteral("SELECT ") + selectGroup(g)
                             + QStringLiteral(", COALESCE(SUM(a.BillQty), 0) AS Qty, COALESCE(SUM(a.BillMoney), 0) AS Amount,"
                                              " COALESCE(SUM(a.NotGetMoney), 0) AS Discount FROM %1 a")
                                   .arg(d.header);
        s.source = groupedSource(head, g);
        return s;
    }
    // Orders: the arrived quantity is on the lines only. One row per
    // document of the range: its lines summed where the header's date index
    // has already narrowed the documents.
    QString perDocument = QStringLiteral("SELECT ") + selectGroup(g)
                          + QStringLiteral(", a.NotGetMoney AS Discount, SUM(b.SpQty) AS Qty, SUM(b.SpMoney) AS Amount");
    if (order)
        perDocument += QStringLiteral(", SUM(b.SpDHQty) AS DoneQty");
    perDocument += QStringLiteral(" FROM %1 a LEFT JOIN %2 b ON b.BillCode=a.BillCode").arg(d.header, d.lines);
    const QString perDocumentGroup =
        QStringLiteral(" GROUP BY a.BillCode, ") + g.exprs.join(QStringLiteral(", ")) + QStringLiteral(", a.NotGetMoney");
    QString totals = QStringLiteral("SELECT ") + g.fields.join(QStringLiteral(", "))
                     + QStringLiteral(", COALESCE(SUM(d.Qty), 0) AS Qty, COALESCE(SUM(d.Amount), 0) AS Amount,"
                                      " COALESCE(SUM(d.Discount), 0) AS Discount");
    if (order)
        totals += QStringLiteral(", COALESCE(SUM(d.DoneQty), 0) AS DoneQty");
    const QString groupBy = QStringLiteral(" GROUP BY ") + g.fields.join(QStringLiteral(", "));
    const QString key = groupKey(g.fields);
    s.source = [perDocument, perDocumentGroup, totals, groupBy, key](const SqlCondition &filter, const Params &p,
                                                                      const Dialect &dialect) {
        const SqlCondition docs = documents(p, dialect);
        ListSource src;
        src.from = QStringLiteral("(") + totals + QStringLiteral(" FROM (") + perDocument + docs.whereClause()
                   + perDocumentGroup + QStringLiteral(") d") + groupBy + QStringLiteral(") T");
        src.fromBinds = docs.binds;
        src.where = filter;
        src.keyExpr = key;
        return src;
    };
    return s;
}

Report countReport(const CountDef &d)
{
    Report r;
    r.name = d.name;
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.pageClass = d.pageClass;
    r.menuItem = d.menuItem;
    r.caption = d.caption;
    r.noData = QStringLiteral("暂无数据显示");
    r.errorPrefix = d.errorPrefix;
    r.errorIsWarning = true;
    // Count pages offer neither "查看" nor printing: no view field, no print kind.
    const QString byPartner = d.customer ? QStringLiteral("按销售客户统计") : QStringLiteral("按供应商统计");
    const QString byEmployee = QStringLiteral("按经手人统计");
    const QString byGoods = QStringLiteral("按商品统计");
    switch (d.family) {
    case Family::Trade:
    case Family::Order:
        r.shapes = {documentShape(d, byPartner, partnerGroup(d)), documentShape(d, byEmployee, employeeGroup(d)),
                    lineShape(d, byGoods, goodsGroup())};
        break;
    case Family::Stock:
        r.shapes = {lineShape(d, byEmployee, employeeGroup(d)), lineShape(d, byGoods, goodsGroup())};
        break;
    case Family::Money:
        r.shapes = {lineShape(d, byPartner, partnerGroup(d)), lineShape(d, byEmployee, employeeGroup(d))};
        break;
    }
    return r;
}

QString s(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

QList<Report> countReports()
{
    const QList<CountDef> defs = {
        {s("sales-delivery-count"), s("TfrmSXCHCount"), s("mmSXCHCount"), s("销售出库单统计报表"), Family::Trade,
         s("SXCH"), s("SXCH_2"), s("SXMan"), true, s("销售总数量"), s("销售总金额"), {}, {},
         s("生成销售统计报表出错,请重试：")},
        {s("purchase-order-count"), s("TfrmCKDHCount"), s("mmCKDHCount"), s("采购订单统计报表"), Family::Order,
         s("CKJHD"), s("CKJHD_2"), s("JhMan"), false, s("订货总数量"), s("订货总金额"), s("已到货总量"), s("未到货总量"),
         s("生成采购订单统计报表出错,请重试：")},
        {s("purchase-receipt-count"), s("TfrmCKJHCount"), s("mmCKJHCount"), s("采购入库单统计报表"), Family::Trade,
         s("CKJH"), s("CKJH_2"), s("JhMan"), false, s("采购总数量"), s("采购总金额"), {}, {},
         s("生成采购统计报表出错,请重试：")},
        {s("purchase-return-count"), s("TfrmCKTHCount"), s("mmCKTHCount"), s("采购退货单统计报表"), Family::Trade,
         s("CKTH"), s("CKTH_2"), s("ThMan"), false, s("退货总数量"), s("退货总金额"), {}, {},
         s("生成采购退货统计报表出错,请重试：")},
        {s("sales-order-count"), s("TfrmSXDHCount"), s("mmSXDHCount"), s("销售订单统计报表"), Family::Order,
         s("SXCHD"), s("SXCHD_2"), s("SXMan"), true, s("订货总数量"), s("订货总金额"), s("已发货总量"), s("未发货总量"),
         s("生成销售订单统计报表出错,请重试：")},
        {s("sales-return-count"), s("TfrmSXTHCount"), s("mmSXTHCount"), s("销售退货单统计报表"), Family::Trade,
         s("SXTH"), s("SXTH_2"), s("SXMan"), true, s("退货总数量"), s("退货总金额"), {}, {},
         s("生成销售退货统计报表出错,请重试：")},
        {s("other-receipt-count"), s("TfrmSPRKCount"), s("mmSPRKCount"), s("其它入库单统计报表"), Family::Stock,
         s("SPRK"), s("SPRK_2"), s("RKMan"), false, s("入库总数量"), s("入库总金额"), {}, {},
         s("生成入库统计报表出错,请重试：")},
        {s("other-issue-count"), s("TfrmSPCKCount"), s("mmSPCKCount"), s("其它出库单统计报表"), Family::Stock,
         s("SPCK"), s("SPCK_2"), s("CKMan"), false, s("出库总数量"), s("出库总金额"), {}, {},
         s("生成出库统计报表出错,请重试：")},
        {s("sales-receipt-count"), s("TfrmSXSKCount"), s("mmSKDJCount"), s("销售收款单统计报表"), Family::Money,
         s("SXSK"), s("SXSK_2"), s("SKMan"), true, {}, s("收款总额"), {}, {}, s("生成收款统计报表出错,请重试：")},
        {s("purchase-payment-count"), s("TfrmJHFKCount"), s("mmFKDJCount"), s("采购付款单统计报表"), Family::Money,
         s("JHFK"), s("JHFK_2"), s("FKMan"), false, {}, s("付款总额"), {}, {}, s("生成付款统计报表出错,请重试：")},
    };
    QList<Report> out;
    for (const CountDef &d : defs)
        out.append(countReport(d));
    return out;
}

} // namespace Query
