// Profit of the audited deliveries less returns, against the current
// average cost of the goods in the warehouse.
#include "reports/query/SalesProfit.h"

#include "reports/query/Periods.h"
#include "reports/query/SalesSql.h"

namespace Query {

namespace {

using SalesSql::column;

// A key column of the partner or employee a profit report adds.
struct ExtraKey
{
    // The key's name in the derived tables and in R, as it appears in keys.
    QString alias;  // "UnitCode"
    // The expression that reads the key from the document header. list uses it in place of "a."
    // plus the alias.
    QString header; // "a.UnitCode"
};

// Sums per warehouse, goods and the report's own keys (T), with the cost
// of the stock row of that warehouse and goods, 0 where there is none, and
// the profit: all in ten-thousandths, exact on both engines (R).
ListSource profitSource(const QList<ExtraKey> &extra, const SqlCondition &filter, const Params &p, const Dialect &d)
{
    // The key order is CKID, then the extra keys, then the goods columns. For customer-profit that
    // is CKID, UnitCode, TheUnit, SpCode, SpName, SpKg, SpDW. This order sets every select list,
    // each GROUP BY and the row key.
    QStringList keys{QStringLiteral("CKID")};
    for (const ExtraKey &k : extra)
        keys.append(k.alias);
    keys += {QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"), QStringLiteral("SpDW")};
    // The keys over the lines (a header, b lines) or over a derived table.
    auto list = [&](const QString &alias, bool named) {
        QStringList out;
        for (const QString &k : keys) {
            QString expr = alias + k;
            // With "a.", the Sp keys come from the lines b, an extra key comes from its header
            // expression and CKID comes from a. Any other alias is simply put in front of the key:
            // "u." gives u.CKID and so on.
            if (alias == u"a.") {
                expr = k.startsWith(QStringLiteral("Sp")) ? QStringLiteral("b.") + k : QStringLiteral("a.") + k;
                for (const ExtraKey &e : extra)
                    if (e.alias == k)
                        expr = e.header;
            }
            // named adds "AS key" so the outer query can use the same names. The unnamed form is
            // for GROUP BY.
            out.append(named ? expr + QStringLiteral(" AS ") + k : expr);
        }
        return out.join(QStringLiteral(", "));
    };
    // Only audited documents: an unaudited one has moved no goods.
    const SqlCondition where =
        SqlCondition::text(QStringLiteral("a.IsSH = 1")).andWith(dateRange(QStringLiteral("a.dDate"), p, d));
    // sign is "0-" for returns. Their sums then count against the deliveries when the UNION ALL is
    // summed again: 10 delivered and 3 returned give a Q of 7.
    auto part = [&](const QString &table, const QString &sign) {
        return QStringLiteral("SELECT %1, %2SUM(%3) AS Q, %2SUM(%4) AS A FROM %5 a INNER JOIN %5_2 b ON b.BillCode=a.BillCode")
                   .arg(list(QStringLiteral("a."), true), sign, SalesSql::scaled(d, QStringLiteral("b.SpQty")),
                        SalesSql::scaled(d, QStringLiteral("b.SpMoney")), table)
               + where.whereClause() + QStringLiteral(" GROUP BY ") + list(QStringLiteral("a."), false);
    };
    // Goods with no stock row in that warehouse get a cost of 0. Their profit is then the whole
    // amount, and NoStock marks them.
    const QString cost = QStringLiteral("COALESCE(%1, 0)").arg(SalesSql::scaled(d, QStringLiteral("s.SpMoney")));
    ListSource src;
    // The layers run as follows. Each part groups one kind of document. u joins the parts, and T
    // sums them per key. T is then joined to the stock row of the same warehouse and goods. R adds
    // cost C, profit P = A - Q·C and NoStock.
    src.from = QStringLiteral("(SELECT %1, T.Q AS Q, T.A AS A, %2 AS C, T.A - %3 AS P,"
                              " CASE WHEN s.SpCode IS NULL THEN 1 ELSE 0 END AS NoStock FROM")
                   .arg(list(QStringLiteral("T."), true), cost, SalesSql::scaledProduct(d, QStringLiteral("T.Q"), cost))
               + QStringLiteral(" (SELECT %1, SUM(u.Q) AS Q, SUM(u.A) AS A FROM (").arg(list(QStringLiteral("u."), true))
               + part(QStringLiteral("SXCH"), QString()) + QStringLiteral(" UNION ALL ")
               + part(QStringLiteral("SXTH"), QStringLiteral("0-")) + QStringLiteral(") u GROUP BY ")
               + list(QStringLiteral("u."), false)
               + QStringLiteral(") T LEFT JOIN StockInfo s ON s.StockID = T.CKID AND s.SpCode = T.SpCode) R");
    // The where clause appears in both parts, SXCH first and then SXTH, so its binds are needed
    // twice, in that order.
    src.fromBinds = where.binds + where.binds;
    // The page's filters compare R columns, so they apply to the summed rows, not to the document
    // lines.
    src.where = filter;
    QStringList keyExprs;
    for (const QString &k : keys)
        keyExprs.append(QStringLiteral("R.") + k);
    src.keyExpr = SalesSql::joinedKey(keyExprs);
    return src;
}

// The columns the profit reports show, by field.
ListColumn profitColumn(const QString &field, const QString &caption)
{
    // The ten-thousandths are divided by 10000.0. Because the divisor is not an integer, the
    // result keeps its fraction.
    static const QHash<QString, std::pair<ColumnKind, QString>> computed = {
        {QStringLiteral("sxsumqty"), {ColumnKind::Quantity, QStringLiteral("R.Q / 10000.0")}},
        {QStringLiteral("sxsummoney"), {ColumnKind::Money, QStringLiteral("R.A / 10000.0")}},
        {QStringLiteral("avgprice"), {ColumnKind::Price, QStringLiteral("R.C / 10000.0")}},
        {QStringLiteral("splr"), {ColumnKind::Money, QStringLiteral("R.P / 10000.0")}},
    };
    // Fields match whatever their case: "SpLr", "SPLR" and "SpLR" all give "splr".
    const QString key = field.toLower();
    if (computed.contains(key)) {
        const auto &[kind, expr] = computed.value(key);
        return column(field, caption, kind, expr, kind == ColumnKind::Price ? 80 : 100, kind != ColumnKind::Price);
    }
    if (key == u"nocost")
        // Goods without a stock row are costed at 0: marked, not hidden.
        return column(field, caption, ColumnKind::Text, QStringLiteral("CASE WHEN R.NoStock = 1 THEN '无成本' ELSE '' END"), 60);
    if (key == u"ckid")
        return column(field, caption, ColumnKind::Integer, QStringLiteral("R.CKID"), 60);
    static const QHash<QString, QString> exprs = {
        {QStringLiteral("cuscode"), QStringLiteral("R.UnitCode")}, {QStringLiteral("cusname"), QStringLiteral("R.TheUnit")},
        {QStringLiteral("empname"), QStringLiteral("R.SXMan")},    {QStringLiteral("spcode"), QStringLiteral("R.SpCode")},
        {QStringLiteral("spname"), QStringLiteral("R.SpName")},    {QStringLiteral("spkg"), QStringLiteral("R.SpKg")},
        {QStringLiteral("spdw"), QStringLiteral("R.SpDW")}};
    // A field that is in none of these maps gets an empty expression.
    return column(field, caption, ColumnKind::Text, exprs.value(key), key == u"spname" || key == u"cusname" ? 140 : 80);
}

// One profit page in compact form. profitReport reads name, pageClass and menuItem as Latin-1, and
// caption and error as UTF-8.
struct ProfitPage
{
    const char *name, *pageClass, *menuItem, *caption, *error;
    QList<FilterDef> filters;
    QList<ExtraKey> extra;
    QList<std::pair<const char *, const char *>> columns; // field, caption ("-" before the field: hidden)
};

Report profitReport(const ProfitPage &page)
{
    Report r;
    r.name = QString::fromLatin1(page.name);
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.pageClass = QString::fromLatin1(page.pageClass);
    r.menuItem = QString::fromLatin1(page.menuItem);
    r.caption = QString::fromUtf8(page.caption);
    r.auditChoice = false; // audited documents only
    r.filters = page.filters;
    r.noData = QStringLiteral("没有数据可打印。");
    r.errorPrefix = QString::fromUtf8(page.error);
    r.periods = Periods::profitChoices();
    r.periodsAsRadios = true;
    Shape s;
    for (const auto &[field, caption] : page.columns) {
        QString f = QString::fromLatin1(field);
        // A leading "-" marks the column as hidden but keeps it: "-AVGPrice" gives a hidden
        // AVGPrice column.
        const bool hidden = f.startsWith(u'-');
        if (hidden)
            f.remove(0, 1);
        ListColumn c = profitColumn(f, QString::fromUtf8(caption));
        c.visible = !hidden;
        s.columns.append(c);
    }
    // The builder keeps its own copy of the keys, because page refers to the local list in
    // profitReports, while the Report and its builder live on after that list.
    const QList<ExtraKey> extra = page.extra;
    s.source = [extra](const SqlCondition &filter, const Params &p, const Dialect &d) {
        return profitSource(extra, filter, p, d);
    };
    r.shapes = {s};
    return r;
}

} // namespace

QList<Report> profitReports()
{
    // The goods and employee pages share this warehouse filter. The customer page has its own
    // caption, "查询仓库".
    const FilterDef warehouse{Filter::Warehouse, QStringLiteral("仓库查询"), QStringLiteral("R.CKID")};
    const QList<ProfitPage> pages = {
        {"goods-profit", "TfrmCountSpCos", "mmSpSaleLR", "商品利润统计报表", "生成商品利润报表错误：",
         {{Filter::SpCode, QStringLiteral("商品查询"), QStringLiteral("R.SpCode")}, warehouse},
         {},
         {{"CKID", "仓库ID"}, {"SpCode", "商品编码"}, {"SpName", "商品名称"}, {"SpKg", "规格型号"}, {"Spdw", "单位"},
          {"SXSumQty", "销售总数量"}, {"SXSumMoney", "销售总金额"}, {"AvgPrice", "平均成本"}, {"SpLr", "商品利润"},
          {"NoCost", "无成本"}}},
        {"customer-profit", "TfrmCountCustomCos", "mmCusSaleLR", "客户利润统计报表", "生成客户利润报表错误：",
         {{Filter::Partner, QStringLiteral("查询客户"), QStringLiteral("R.UnitCode")},
          {Filter::Warehouse, QStringLiteral("查询仓库"), QStringLiteral("R.CKID")}},
         {{QStringLiteral("UnitCode"), QStringLiteral("a.UnitCode")}, {QStringLiteral("TheUnit"), QStringLiteral("a.TheUnit")}},
         {{"CusCode", "客户编码"}, {"CusName", "客户名称"}, {"SXSumQty", "销售总数量"}, {"SXSumMoney", "销售总金额"},
          {"SPLR", "销售利润"}, {"-AVGPrice", "平均成本"}, {"CKID", "仓库ID"}, {"SpCode", "商品编码"}, {"SpName", "商品名称"},
          {"SpKG", "规格型号"}, {"SpDW", "单位"}, {"NoCost", "无成本"}}},
        {"employee-profit", "TfrmCountEmpCos", "mmEmpSaleLR", "员工销售利润统计", "生成职员利润报表错误：",
         {{Filter::Employee, QStringLiteral("职员查询"), QStringLiteral("R.SXMan")}, warehouse},
         {{QStringLiteral("SXMan"), QStringLiteral("a.SXMan")}},
         {{"EmpName", "职员名称"}, {"SpCode", "商品编码"}, {"SpName", "商品名称"}, {"SpKg", "规格型号"}, {"SpDW", "计量单位"},
          {"CKID", "仓库ID"}, {"SXSumQty", "销售总数量"}, {"SXSumMoney", "销售总金额"}, {"AVGPrice", "平均成本"},
          {"SpLR", "销售利润"}, {"NoCost", "无成本"}}},
    };
    QList<Report> out;
    // The reports come out in the order of pages.
    for (const ProfitPage &p : pages)
        out.append(profitReport(p));
    return out;
}

} // namespace Query
