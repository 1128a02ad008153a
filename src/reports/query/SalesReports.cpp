// Sales by day, month and year, the customer ranking and the profit reports.
#include "reports/query/QueryCatalogue.h"

#include "reports/query/FirstPeriods.h"
#include "reports/query/Periods.h"
#include "reports/query/SalesProfit.h"
#include "reports/query/SalesSql.h"

namespace Query {

namespace {

using SalesSql::column;
using SalesSql::Period;

// One entry of the table in salesReports: the names and texts that differ between the day, month
// and year reports. Captions are read with fromUtf8; names, classes, fields and print kinds are
// read with fromLatin1.
struct PeriodPage
{
    const char *name, *pageClass, *menuItem, *caption;
    Period period;
    const char *field, *keyCaption;       // the period column
    const char *deliveries, *returns;     // the "报表类型" items
    const char *error, *printKind, *chartTitle;
};

// Deliveries (or returns, negated) summed per warehouse, period and goods.
Shape periodShape(const PeriodPage &page, bool returns)
{
    Shape s;
    // Shape 0 is the deliveries and shape 1 the returns, so this caption picks the matching "报表类型"
    // text.
    s.caption = QString::fromUtf8(returns ? page.returns : page.deliveries);
    const QString field = QString::fromLatin1(page.field);
    // Q and A arrive scaled by 10000 from SalesSql::scaled, so they are divided by 10000.0 for
    // display. The first column's field is page.field, which the chart's xField names; the
    // quantity and amount columns carry footer sums.
    s.columns = {
        column(field, QString::fromUtf8(page.keyCaption), ColumnKind::Text, QStringLiteral("T.Period"), 90),
        column(QStringLiteral("SumQty"), QStringLiteral("总销售数量"), ColumnKind::Quantity, QStringLiteral("T.Q / 10000.0"), 90, true),
        column(QStringLiteral("SumMoney"), QStringLiteral("总销售金额"), ColumnKind::Money, QStringLiteral("T.A / 10000.0"), 100, true),
        column(QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, QStringLiteral("T.SpCode"), 80),
        column(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, QStringLiteral("T.SpName"), 140),
        column(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, QStringLiteral("T.SpKg"), 90),
        column(QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, QStringLiteral("T.SpColor"), 60),
        column(QStringLiteral("SpDW"), QStringLiteral("单位"), ColumnKind::Text, QStringLiteral("T.SpDW"), 50),
        column(QStringLiteral("CKID"), QStringLiteral("仓库ID"), ColumnKind::Integer, QStringLiteral("T.CKID"), 60),
    };
    // Period text such as "yyyy-MM-dd" sorts in date order as plain text, so sorting on column 0
    // is chronological.
    s.sortColumn = 0;
    const Period period = page.period;
    // Only period and returns are captured by value, so the source keeps no reference to the
    // PeriodPage.
    s.source = [period, returns](const SqlCondition &filter, const Params &p, const Dialect &d) {
        const QString key = SalesSql::periodText(d, QStringLiteral("a.dDate"), period);
        // Prefixing "0-" turns the sums into 0-SUM(...), so returns come out negative.
        const QString sign = returns ? QStringLiteral("0-") : QString();
        // The lines of the documents in `range` grouped: over the whole
        // range, or over its first periods alone (the same rows up to them).
        const auto grouped = [&](const Params &range) {
            // The page's filters are applied inside the grouped query, where their a. and b.
            // expressions are valid. The date binds come before the filter's binds, matching the
            // placeholder order in whereClause.
            const SqlCondition where = dateRange(QStringLiteral("a.dDate"), range, d).andWith(filter);
            const QString inner =
                QStringLiteral("SELECT a.CKID AS CKID, %1 AS Period, b.SpCode AS SpCode, b.SpName AS SpName,"
                               " b.SpKg AS SpKg, b.SpColor AS SpColor, b.SpDW AS SpDW,"
                               " %2SUM(%3) AS Q, %2SUM(%4) AS A FROM %5 a INNER JOIN %5_2 b ON b.BillCode=a.BillCode")
                    .arg(key, sign, SalesSql::scaled(d, QStringLiteral("b.SpQty")), SalesSql::scaled(d, QStringLiteral("b.SpMoney")),
                         returns ? QStringLiteral("SXTH") : QStringLiteral("SXCH"))
                + where.whereClause()
                + QStringLiteral(" GROUP BY a.CKID, %1, b.SpCode, b.SpName, b.SpKg, b.SpColor, b.SpDW").arg(key);
            // The grouped query becomes the derived table T, and its binds travel with it as one
            // pair.
            return std::pair{u'(' + inner + QStringLiteral(") T"), where.binds};
        };
        ListSource src;
        std::tie(src.from, src.fromBinds) = grouped(p);
        // With no head range, only the whole-range query is used and the head fields stay empty.
        if (const auto head = FirstPeriods::headRange(p)) {
            std::tie(src.headFrom, src.headFromBinds) = grouped(*head);
            src.headExpr = QStringLiteral("T.Period");
        }
        // Every grouped column is part of the key, so each grouped row gets its own key text.
        src.keyExpr = SalesSql::joinedKey({QStringLiteral("T.Period"), QStringLiteral("T.CKID"), QStringLiteral("T.SpCode"),
                                           QStringLiteral("T.SpName"), QStringLiteral("T.SpKg"), QStringLiteral("T.SpColor"),
                                           QStringLiteral("T.SpDW")});
        return src;
    };
    return s;
}

// Both shapes share the filters, the periods and the chart; shapeButtons are listed in the same
// order as the shapes.
Report periodReport(const PeriodPage &page)
{
    Report r;
    r.name = QString::fromLatin1(page.name);
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.shapeButtons = {QStringLiteral("btnSXCH"), QStringLiteral("btnSXTH")};
    r.pageClass = QString::fromLatin1(page.pageClass);
    r.menuItem = QString::fromLatin1(page.menuItem);
    r.caption = QString::fromUtf8(page.caption);
    r.auditChoice = false; // the audit state is one of the filters
    r.filters = {{Filter::Partner, QStringLiteral("往来单位"), QStringLiteral("a.UnitCode")},
                 {Filter::Employee, QStringLiteral("经手人"), QStringLiteral("a.SXMan")},
                 {Filter::SpCode, QStringLiteral("商品编码"), QStringLiteral("b.SpCode")},
                 {Filter::SpName, QStringLiteral("商品名称"), QStringLiteral("b.SpName")},
                 {Filter::SpKg, QStringLiteral("规格型号"), QStringLiteral("b.SpKg")},
                 {Filter::Warehouse, QStringLiteral("按仓库查"), QStringLiteral("a.CKID")},
                 {Filter::AuditState, QStringLiteral("审核状态"), QStringLiteral("a.IsSH")}};
    r.noData = QStringLiteral("没有数据可打印。");
    r.errorPrefix = QString::fromUtf8(page.error);
    r.printKind = QString::fromLatin1(page.printKind);
    // The index matters: measure treats p.shape == 1 as the returns shape.
    r.shapes = {periodShape(page, false), periodShape(page, true)};
    // Grouping a year of lines takes seconds before the first row shows;
    // the first periods' lines alone give the first windows at once.
    const Period period = page.period;
    r.measure = [period](Tdm &dm, Params &p) {
        // The first periods are measured on the table the chosen shape reads: SXTH for returns,
        // SXCH for deliveries.
        p.headEnd = FirstPeriods::end(dm, p.shape == 1 ? QStringLiteral("SXTH") : QStringLiteral("SXCH"), p, period);
    };
    // Only the month and year pages get a list of period choices; the day page keeps the plain
    // date range.
    if (page.period == Period::Month) {
        r.periods = Periods::monthChoices();
        r.periodsName = QStringLiteral("cbbMonth");
        r.beginCaption = QStringLiteral("起日 ");
        r.endCaption = QStringLiteral("止日 ");
    } else if (page.period == Period::Year) {
        r.periods = Periods::yearChoices();
        r.periodsName = QStringLiteral("cbbYear");
    }
    // Days are drawn as a line; months and years as bars.
    r.chart.kind = page.period == Period::Day ? ChartDef::Kind::Line : ChartDef::Kind::Bar;
    r.chart.xField = QString::fromLatin1(page.field);
    r.chart.yField = QStringLiteral("SumMoney");
    r.chart.title = QString::fromUtf8(page.chartTitle);
    return r;
}

// ---- customer ranking -------------------------------------------------------

Report customerRanking()
{
    Report r;
    r.name = QStringLiteral("customer-sales");
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.pageClass = QStringLiteral("TfrmCustomSale");
    r.menuItem = QStringLiteral("mmCustomSaleReport");
    r.caption = QStringLiteral("客户销售排行榜");
    r.auditChoice = false;
    // These filters name columns of the outer table T, because they are applied after the customer
    // totals are built, through src.where.
    r.filters = {{Filter::Partner, QStringLiteral("往来单位"), QStringLiteral("T.UnitCode")},
                 {Filter::AuditState, QStringLiteral("审核状态"), QStringLiteral("T.IsSH")}};
    r.noData = QStringLiteral("没有数据可打印。");
    r.errorPrefix = QStringLiteral("生成客户销售报表错误：");
    r.printKind = QStringLiteral("btCustomReport");
    // auditField names the hidden IsSH column that is appended below.
    r.auditField = QStringLiteral("IsSH");

    Shape s;
    s.columns = {
        column(QStringLiteral("CusCode"), QStringLiteral("客户简码"), ColumnKind::Text, QStringLiteral("T.UnitCode"), 80),
        column(QStringLiteral("CusName"), QStringLiteral("客户名称"), ColumnKind::Text, QStringLiteral("T.TheUnit"), 160),
        column(QStringLiteral("ShState"), QStringLiteral("审核状态"), ColumnKind::Text,
               QStringLiteral("CASE WHEN T.IsSH=1 THEN '已审核' ELSE '未审核' END"), 70),
        column(QStringLiteral("SumQty"), QStringLiteral("销售量"), ColumnKind::Quantity, QStringLiteral("T.Q / 10000.0"), 90, true),
        column(QStringLiteral("SumMoney"), QStringLiteral("销售额"), ColumnKind::Money, QStringLiteral("T.A / 10000.0"), 100, true),
    };
    ListColumn audit = column(QStringLiteral("IsSH"), QStringLiteral("审核"), ColumnKind::Integer, QStringLiteral("T.IsSH"));
    audit.visible = false;
    s.columns.append(audit);
    s.sortColumn = 4; // the largest amount first
    s.sortOrder = Qt::DescendingOrder;
    s.source = [](const SqlCondition &filter, const Params &p, const Dialect &d) {
        // Deliveries and returns (negated) per customer and audit state,
        // from the documents' own totals: BillQty and BillMoney are the sums
        // of their lines (the service writes them so and the integrity check
        // holds them to it), and a year's headers are a fifth of its lines.
        // Only documents with lines count, as summing the lines would.
        auto part = [&](const QString &table, const QString &sign, const SqlCondition &dates) {
            // Each part sums one header table per customer and audit state; the returns part is
            // negated with "0-".
            return QStringLiteral("SELECT a.UnitCode AS UnitCode, a.TheUnit AS TheUnit, a.IsSH AS IsSH,"
                                  " %1SUM(%2) AS Q, %1SUM(%3) AS A FROM %4 a")
                       .arg(sign, SalesSql::scaled(d, QStringLiteral("a.BillQty")), SalesSql::scaled(d, QStringLiteral("a.BillMoney")), table)
                   + dates.andWith(SqlCondition::text(
                                       QStringLiteral("EXISTS (SELECT 1 FROM %1_2 b WHERE b.BillCode = a.BillCode)").arg(table)))
                         .whereClause()
                   + QStringLiteral(" GROUP BY a.UnitCode, a.TheUnit, a.IsSH");
        };
        // The same date condition goes into both parts, so its binds are needed twice, in SXCH
        // then SXTH order.
        const SqlCondition dates = dateRange(QStringLiteral("a.dDate"), p, d);
        ListSource src;
        // The outer GROUP BY adds each customer's delivery and return rows together; a customer
        // with only returns ends with negative totals.
        src.from = QStringLiteral("(SELECT k.UnitCode AS UnitCode, k.TheUnit AS TheUnit, k.IsSH AS IsSH,"
                                  " SUM(k.Q) AS Q, SUM(k.A) AS A FROM (")
                   + part(QStringLiteral("SXCH"), QString(), dates) + QStringLiteral(" UNION ALL ")
                   + part(QStringLiteral("SXTH"), QStringLiteral("0-"), dates)
                   + QStringLiteral(") k GROUP BY k.UnitCode, k.TheUnit, k.IsSH) T");
        src.fromBinds = dates.binds + dates.binds;
        src.where = filter;
        src.keyExpr = SalesSql::joinedKey({QStringLiteral("T.UnitCode"), QStringLiteral("T.TheUnit"), QStringLiteral("T.IsSH")});
        return src;
    };
    r.shapes = {s};
    r.chart.kind = ChartDef::Kind::HorizontalBar;
    r.chart.xField = QStringLiteral("CusName");
    r.chart.yField = QStringLiteral("SumMoney");
    // The chart shows only the first 10 rows by the descending amount sort, drawn beside the list.
    r.chart.top = 10;
    r.chart.beside = true;
    r.chart.title = QStringLiteral("客户销售额前10名");
    return r;
}

} // namespace

// The list order is day, month and year sales, then the customer ranking, then the profit reports.
QList<Report> salesReports()
{
    // The page table is built once and shared by every call.
    static const PeriodPage pages[] = {
        {"day-sales", "TfrmDaySale", "mmDaySaleReport", "每日销售报表", Period::Day, "SaleDay", "日期",
         "销售出货日报表", "销售退货日报表", "生成日销售报表错误：", "btDayReport", "每日销售金额"},
        {"month-sales", "TfrmMonthSale", "mmMonthSaleReport", "月度销售报表", Period::Month, "SaleMonth", "月份",
         "销售出货月报表", "销售退货月报表", "生成月销售报表错误,请重试：", "btMonthReport", "每月销售金额"},
        {"year-sales", "TfrmYearSale", "mmYearSaleReport", "年终销售报表", Period::Year, "SaleYear", "年份",
         "销售出货年终报表", "销售退货年终报表", "生成年终销售报表错误：", "btYearReport", "每年销售金额"},
    };
    QList<Report> out;
    for (const PeriodPage &p : pages)
        out.append(periodReport(p));
    out.append(customerRanking());
    out += profitReports();
    return out;
}

} // namespace Query
