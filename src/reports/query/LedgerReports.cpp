// Receivable and payable ledgers, statements and the balance table. Nothing
// of this is stored: every run computes the figures from the audited
// documents of the period (deliveries, receipts, their returns and the
// opening balances). A document's amount due is BillMoney − NotGetMoney
// (an opening balance has no discount); returns count negatively.
#include "reports/query/QueryCatalogue.h"

namespace Query {

namespace {

// One side of the books: the receivables (customers) or the payables
// (suppliers).
struct Side
{
    // The trade table and the names of its handler and note columns, then the same for the returns
    // table. The last field is the caption that statement rows carry. statementPart puts these
    // names straight into the SELECT text.
    QString trade, tradeMan, tradeNote, tradeKind; // "SXCH", "SXMan", "SXNote", "销售出货单"
    QString ret, retMan, retNote, retKind;         // the returns
    // Bound as BillType to pick this side's rows out of ZlInitMoney. receivables() sets it to 1
    // and payables() sets it to 2.
    int openingType = 1;                           // ZlInitMoney.BillType
    QString openingKind;                           // "期初应收"
};

const Side &receivables()
{
    // Built once on the first call and returned by reference. The source lambdas of ledger() and
    // statement() capture this object by reference and run later, so it has to live as long as the
    // program does, which a function-local static does.
    static const Side s{QStringLiteral("SXCH"), QStringLiteral("SXMan"), QStringLiteral("SXNote"), QStringLiteral("销售出货单"),
                        QStringLiteral("SXTH"), QStringLiteral("SXMan"), QStringLiteral("SXNote"), QStringLiteral("销售退货单"),
                        1, QStringLiteral("期初应收")};
    return s;
}

const Side &payables()
{
    static const Side s{QStringLiteral("CKJH"), QStringLiteral("JhMan"), QStringLiteral("JhNote"), QStringLiteral("采购入库单"),
                        QStringLiteral("CKTH"), QStringLiteral("ThMan"), QStringLiteral("ThNote"), QStringLiteral("采购退货单"),
                        2, QStringLiteral("期初应付")};
    return s;
}

// Amounts as the documents hold them, empty ones as 0.
const QString Bill = QStringLiteral("COALESCE(BillMoney,0)");
const QString Discount = QStringLiteral("COALESCE(NotGetMoney,0)");
const QString Settled = QStringLiteral("COALESCE(GetedMoney,0)");
// The amount due on a trade document or its return. BillMoney 100 with NotGetMoney 5 is due 95.
const QString TradeDue = QStringLiteral("(COALESCE(BillMoney,0)-COALESCE(NotGetMoney,0))");
// SQLite keeps money as REAL: figures closer than half a ten-thousandth
// are equal.
const QString Tolerance = QStringLiteral("0.00005");

// All adds no settlement test. Open and Closed compare GetedMoney with the amount due.
enum class Settlement { All, Open, Closed };

// Reads the settlement filter after trimming it. Any value other than the two recognised captions,
// including an empty or absent one, gives All.
Settlement settlementChoice(const Params &p)
{
    const QString v = p.values.value(Filter::Settlement).trimmed();
    if (v == QStringLiteral("统计已结算"))
        return Settlement::Closed;
    if (v == QStringLiteral("统计未结算"))
        return Settlement::Open;
    return Settlement::All;
}

// Settled or not, on the document's own figures: a return is compared
// before its amounts are negated, so an unsettled return stays unsettled.
SqlCondition settlementCondition(Settlement s, const QString &due)
{
    switch (s) {
    // Closed needs settled to be above due minus the tolerance. With due 95, the threshold is
    // 94.99995: settled 94.99996 counts as settled, 94.9999 does not, and an overpayment counts as
    // settled too.
    case Settlement::Closed: return SqlCondition::text(Settled + QStringLiteral(" > ") + due + u'-' + Tolerance);
    // Open is the exact complement of Closed on the same coalesced figures, so the two choices
    // split the documents with no overlap and no gap.
    case Settlement::Open: return SqlCondition::text(Settled + QStringLiteral(" <= ") + due + u'-' + Tolerance);
    case Settlement::All: break;
    }
    // All returns a default-constructed condition, which carries no settlement test of its own.
    return {};
}

// Uses the same comparison as Closed, so the SettleState text agrees row by row with the
// settlement filter.
QString stateExpr(const QString &due)
{
    return QStringLiteral("CASE WHEN ") + Settled + QStringLiteral(" > ") + due + u'-' + Tolerance
           + QStringLiteral(" THEN '已结算' ELSE '未结算' END");
}

// What every part of a report keeps: audited documents dated in the range.
SqlCondition documentCondition(const Params &p, const Dialect &dialect, const SqlCondition &more)
{
    // IsSH = 1 keeps only audited documents. The date range and then `more` narrow the rows
    // further.
    return SqlCondition::text(QStringLiteral("IsSH = 1")).andWith(dateRange(QStringLiteral("dDate"), p, dialect)).andWith(more);
}

// Adds one part to a UNION ALL.
void unionPart(SqlCondition &all, const QString &select, const SqlCondition &where)
{
    // The first part starts the text and each later part is joined with UNION ALL, so identical
    // rows from different tables are all kept. Binds are appended after the text, keeping them in
    // the same order as their placeholders.
    if (!all.sql.isEmpty())
        all.sql += QStringLiteral(" UNION ALL ");
    all.sql += select + where.whereClause();
    all.binds += where.binds;
}

// One row per audited document of `side` in the range: the partner, the
// sign (-1 for returns), and the document's own figures (Bill, Disc, Geted).
// `open` keeps only documents not settled in full; `which` tags the rows.
SqlCondition documents(const Side &side, const Params &p, const Dialect &dialect, bool open, int which)
{
    // Read once and applied to all three parts, so trades, returns and opening balances follow the
    // same filter.
    const Settlement choice = settlementChoice(p);
    const auto more = [&](const QString &due) {
        SqlCondition c = settlementCondition(choice, due);
        // Used by the balance table. A row stays only if |settled − due| is at least the
        // tolerance, so a document paid to within 0.00005 of its due drops out, while an overpaid
        // one stays in.
        if (open)
            c = c.andWith(SqlCondition::text(QStringLiteral("ABS(") + Settled + u'-' + due + QStringLiteral(") >= ") + Tolerance));
        return c;
    };
    // The Side tag lets the balance table tell receivable rows (1) from payable rows (2) after
    // both sides are joined into one set.
    const QString tag = QString::number(which);
    SqlCondition all;
    // %1 takes the tag, %2 the sign and %3 the table. Each part fills them in with arg().
    const QString trade = QStringLiteral("SELECT UnitCode, TheUnit, %1 AS Side, %2 AS Sgn, ") + Bill + QStringLiteral(" AS Bill, ")
                          + Discount + QStringLiteral(" AS Disc, ") + Settled + QStringLiteral(" AS Geted FROM %3");
    unionPart(all, trade.arg(tag, QStringLiteral("1"), side.trade), documentCondition(p, dialect, more(TradeDue)));
    // Returns carry the same positive figures with Sgn -1, so they subtract wherever the sums
    // multiply by Sgn. The settlement test still sees the positive figures.
    unionPart(all, trade.arg(tag, QStringLiteral("-1"), side.ret), documentCondition(p, dialect, more(TradeDue)));
    // Opening balances carry no discount, so Disc is 0 and the settlement test compares against
    // Bill alone. The BillType bind keeps only this side's balances.
    unionPart(all,
              QStringLiteral("SELECT UnitCode, TheUnit, %1 AS Side, 1 AS Sgn, ").arg(tag) + Bill + QStringLiteral(" AS Bill, 0 AS Disc, ")
                  + Settled + QStringLiteral(" AS Geted FROM ZlInitMoney"),
              documentCondition(p, dialect, SqlCondition::text(QStringLiteral("BillType = ?"), {side.openingType}).andWith(more(Bill))));
    return all;
}

// Money columns are marked with sum = true; text columns are not.
ListColumn money(QString field, QString caption, int width = 100)
{
    ListColumn c = col(std::move(field), std::move(caption), ColumnKind::Money, width);
    c.sum = true;
    return c;
}

ListColumn text(QString field, QString caption, int width = 100)
{
    return col(std::move(field), std::move(caption), ColumnKind::Text, width);
}

// The partner's name as the partner list has it now; the name the
// documents carried when the partner is gone.
const QString PartnerFrom = QStringLiteral(" LEFT JOIN ZlCustom c ON c.CusCode=L.UnitCode");
const QString PartnerName = QStringLiteral("COALESCE(c.CusName, L.TheUnit)");

// ---- ledgers ----------------------------------------------------------------

Report ledger(const Side &side, bool receivable)
{
    // One row per partner with the side's totals over the range, made by grouping the per-document
    // rows from documents().
    Report r;
    const QString got = receivable ? QStringLiteral("收") : QStringLiteral("付");
    r.name = receivable ? QStringLiteral("receivable-ledger") : QStringLiteral("payable-ledger");
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.pageClass = receivable ? QStringLiteral("TfrmYsSum") : QStringLiteral("TfrmYfSum");
    r.menuItem = receivable ? QStringLiteral("mmYsSum") : QStringLiteral("mmYfSum");
    r.caption = receivable ? QStringLiteral("应收客户账款总帐") : QStringLiteral("应付供应商账款总帐");
    r.auditChoice = false; // audited documents only
    r.filters = {{Filter::Settlement, QStringLiteral("结算状态"), QString()}};
    r.noData = QStringLiteral("没有数据可打印。");
    r.errorPrefix = receivable ? QStringLiteral("统计应收客户账款总帐发生错误：") : QStringLiteral("统计应付供应商账款总帐发生错误：");
    r.printKind = receivable ? QStringLiteral("btysSum") : QStringLiteral("btYfSum");

    Shape s;
    s.columns = {
        text(QStringLiteral("UnitCode"), QStringLiteral("往来单位编码"), 90),
        text(QStringLiteral("TheUnit"), QStringLiteral("往来单位名称"), 160),
        money(QStringLiteral("BillMoney"), QStringLiteral("单据总金额")),
        money(QStringLiteral("GetedMoney"), QStringLiteral("已%1款总金额").arg(got)),
        money(QStringLiteral("NoGetMoney"), QStringLiteral("本期应%1余额").arg(got)),
        money(QStringLiteral("NotGetMoney"), QStringLiteral("优惠总金额")),
        money(QStringLiteral("GetPay"), QStringLiteral("应%1款总金额").arg(got)),
    };
    // Names come from the partner list joined in after grouping. Every other column reads the
    // grouped subquery's column of the same name, so each money field has to match an alias in
    // src.from.
    s.columns[0].expr = QStringLiteral("L.UnitCode");
    s.columns[1].expr = PartnerName;
    for (int i = 2; i < s.columns.size(); ++i)
        s.columns[i].expr = QStringLiteral("L.") + s.columns.at(i).field;
    // The list's filter condition goes unused here. The only filter, the settlement choice, has no
    // column expression and is read from p inside documents().
    s.source = [&side](const SqlCondition &, const Params &p, const Dialect &dialect) {
        // The settlement choice is made per document (in documents()),
        // before the documents of a partner are added up.
        const SqlCondition docs = documents(side, p, dialect, false, 1);
        ListSource src;
        // Documents without a UnitCode are grouped together under ''. Each figure is summed with
        // its sign, so a partner with a 100 delivery and a 30 return shows BillMoney 70.
        // NoGetMoney is what is left after the discount and the amount settled.
        src.from = QStringLiteral("(SELECT COALESCE(d.UnitCode,'') AS UnitCode, MAX(d.TheUnit) AS TheUnit,"
                                  " SUM(d.Sgn*d.Bill) AS BillMoney, SUM(d.Sgn*d.Disc) AS NotGetMoney,"
                                  " SUM(d.Sgn*(d.Bill-d.Disc)) AS GetPay, SUM(d.Sgn*d.Geted) AS GetedMoney,"
                                  " SUM(d.Sgn*(d.Bill-d.Disc-d.Geted)) AS NoGetMoney FROM (")
                   + docs.sql + QStringLiteral(") d GROUP BY COALESCE(d.UnitCode,'')) L") + PartnerFrom;
        // The binds of all three parts, in the order their placeholders appear in docs.sql.
        src.fromBinds = docs.binds;
        src.keyExpr = QStringLiteral("L.UnitCode");
        return src;
    };
    r.shapes = {s};
    return r;
}

// ---- statements -------------------------------------------------------------

QString statementPart(const QString &table, const QString &man, const QString &note, const QString &kind, bool negate)
{
    // With negate, every money column gets a leading '-', so a return with BillMoney 30 shows -30
    // and its NoPay is negated as a whole. SettleState still tests the positive figures.
    const QString sign = negate ? QStringLiteral("-") : QString();
    return QStringLiteral("SELECT BillCode, dDate, %1 AS Man, '%2' AS BillKind, UnitCode, TheUnit, DBillCode, FpCode, ")
               .arg(man, kind)
           + sign + Bill + QStringLiteral(" AS BillMoney, ") + sign + Discount + QStringLiteral(" AS NotGetMoney, ") + sign
           + TradeDue + QStringLiteral(" AS GetPay, ") + sign + Settled + QStringLiteral(" AS GetedMoney, ") + sign + u'('
           + TradeDue + u'-' + Settled + QStringLiteral(") AS NoPay, ") + stateExpr(TradeDue)
           + QStringLiteral(" AS SettleState, OperMan, SHMan, %1 AS Note FROM %2").arg(note, table);
}

// Lists every audited document of one side on its own row: trades, returns and opening balances,
// all within the range.
Report statement(const Side &side, bool receivable)
{
    Report r;
    r.name = receivable ? QStringLiteral("receivable-statement") : QStringLiteral("payable-statement");
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.pageClass = receivable ? QStringLiteral("TfrmYsGetCount") : QStringLiteral("TfrmYfPayCount");
    r.menuItem = receivable ? QStringLiteral("mmYSCount") : QStringLiteral("mmYfCount");
    r.caption = receivable ? QStringLiteral("应收往来账款对账单") : QStringLiteral("应付往来账款对账单");
    r.auditChoice = false;
    // The partner and employee filters name aliases of the union S. This is why each part renames
    // its own handler column to Man.
    r.filters = {{Filter::Partner, QStringLiteral("往来单位"), QStringLiteral("S.UnitCode")},
                 {Filter::Employee, QStringLiteral("经手人"), QStringLiteral("S.Man")},
                 {Filter::Settlement, QStringLiteral("结算状态"), QString()}};
    r.noData = receivable ? QStringLiteral("当前没有往来账款对账单。") : QStringLiteral("当前没有往来账款单据要统计。");
    r.errorPrefix = receivable ? QStringLiteral("统计应收账款对账单时发生错误：") : QStringLiteral("统计应付账款对账单时发生错误：");
    r.printKind = receivable ? QStringLiteral("btNotGet") : QStringLiteral("btNotPay");
    r.viewField = QStringLiteral("BillCode");

    Shape s;
    s.columns = {
        text(QStringLiteral("BillCode"), QStringLiteral("单据编号"), 150),
        col(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, 90),
        text(QStringLiteral("Man"), QStringLiteral("经手人"), 70),
        text(QStringLiteral("BillKind"), QStringLiteral("单据类型"), 90),
        text(QStringLiteral("UnitCode"), QStringLiteral("往来单位简码"), 90),
        text(QStringLiteral("TheUnit"), QStringLiteral("往来单位"), 150),
        text(QStringLiteral("DBillCode"), QStringLiteral("订单号"), 140),
        text(QStringLiteral("FpCode"), QStringLiteral("发票号码"), 90),
        money(QStringLiteral("BillMoney"), QStringLiteral("单据金额"), 90),
        money(QStringLiteral("NotGetMoney"), QStringLiteral("优惠金额"), 80),
        money(QStringLiteral("GetPay"), receivable ? QStringLiteral("本单应收") : QStringLiteral("本单应付"), 90),
        money(QStringLiteral("GetedMoney"), QStringLiteral("已结算金额"), 90),
        money(QStringLiteral("NoPay"), QStringLiteral("未结算金额"), 90),
        text(QStringLiteral("SettleState"), QStringLiteral("结算状态"), 70),
        text(QStringLiteral("OperMan"), QStringLiteral("操作员"), 70),
        text(QStringLiteral("SHMan"), QStringLiteral("审核人"), 70),
        text(QStringLiteral("Note"), QStringLiteral("摘要说明"), 160),
    };
    // Every column reads S.<field>, so the aliases in statementPart and in the opening-balance
    // part have to match these field names.
    for (ListColumn &c : s.columns)
        c.expr = QStringLiteral("S.") + c.field;
    s.sortColumn = 1; // by business date
    // The filter here goes into src.where outside the union, since it names S's columns. The
    // settlement choice is applied to each part inside the union.
    s.source = [&side](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        const Settlement choice = settlementChoice(p);
        SqlCondition all;
        unionPart(all, statementPart(side.trade, side.tradeMan, side.tradeNote, side.tradeKind, false),
                  documentCondition(p, dialect, settlementCondition(choice, TradeDue)));
        unionPart(all, statementPart(side.ret, side.retMan, side.retNote, side.retKind, true),
                  documentCondition(p, dialect, settlementCondition(choice, TradeDue)));
        // Opening balances: no order, invoice or discount; unaudited ones
        // are left out like every other document.
        unionPart(all,
                  QStringLiteral("SELECT BillCode, dDate, InMan AS Man, '%1' AS BillKind, UnitCode, TheUnit, '' AS DBillCode,"
                                 " '' AS FpCode, ")
                          .arg(side.openingKind)
                      + Bill + QStringLiteral(" AS BillMoney, 0 AS NotGetMoney, ") + Bill + QStringLiteral(" AS GetPay, ")
                      + Settled + QStringLiteral(" AS GetedMoney, (") + Bill + u'-' + Settled + QStringLiteral(") AS NoPay, ")
                      + stateExpr(Bill) + QStringLiteral(" AS SettleState, OperMan, SHMan, InNote AS Note FROM ZlInitMoney"),
                  documentCondition(p, dialect,
                                    SqlCondition::text(QStringLiteral("BillType = ?"), {side.openingType})
                                        .andWith(settlementCondition(choice, Bill))));
        ListSource src;
        src.from = QStringLiteral("(") + all.sql + QStringLiteral(") S");
        src.fromBinds = all.binds;
        src.where = filter;
        src.keyExpr = QStringLiteral("S.BillCode");
        return src;
    };
    r.shapes = {s};
    return r;
}

// ---- balance table ----------------------------------------------------------

Report balanceTable()
{
    // Per partner: receivables and payables side by side over the documents still open on either
    // side, with their net.
    Report r;
    r.name = QStringLiteral("receivable-payable-balance");
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.pageClass = QStringLiteral("TfrmGetPaySum");
    r.menuItem = QStringLiteral("mmYsYf");
    r.caption = QStringLiteral("应收应付款总账");
    r.auditChoice = false;
    // The partner filter names y.UnitCode, so it is placed inside the grouped subquery, before
    // GROUP BY, where y is in scope.
    r.filters = {{Filter::Partner, QStringLiteral("客户"), QStringLiteral("y.UnitCode")}};
    r.noData = QStringLiteral("没有数据可打印。");
    r.errorPrefix = QStringLiteral("统计应收应付款总账发生错误：");
    r.printKind = QStringLiteral("btGetPaySum");

    Shape s;
    s.columns = {
        text(QStringLiteral("UnitCode"), QStringLiteral("往来单位编码"), 90),
        text(QStringLiteral("TheUnit"), QStringLiteral("往来单位名称"), 160),
        money(QStringLiteral("GetSumMoney"), QStringLiteral("应收总额")),
        money(QStringLiteral("GetedSumMoney"), QStringLiteral("已收总额")),
        money(QStringLiteral("NoGetSumMoney"), QStringLiteral("未收总额")),
        money(QStringLiteral("PaySumMoney"), QStringLiteral("应付总额")),
        money(QStringLiteral("PayedSumMoney"), QStringLiteral("已付总额")),
        money(QStringLiteral("NoPaySumMoney"), QStringLiteral("未付总额")),
        money(QStringLiteral("SumMoney"), QStringLiteral("应收应付合计余额"), 120),
    };
    s.columns[0].expr = QStringLiteral("L.UnitCode");
    s.columns[1].expr = PartnerName;
    for (int i = 2; i < s.columns.size(); ++i)
        s.columns[i].expr = QStringLiteral("L.") + s.columns.at(i).field;
    s.source = [](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        // Open documents of both sides; what is open is what is due after
        // the document's discount, less what was settled.
        SqlCondition docs = documents(receivables(), p, dialect, true, 1);
        const SqlCondition pay = documents(payables(), p, dialect, true, 2);
        // Receivables come first in both the text and the binds, so the placeholders and their
        // values stay in the same order.
        docs.sql += QStringLiteral(" UNION ALL ") + pay.sql;
        docs.binds += pay.binds;
        const auto side = [](int which, const QString &expr) {
            // Sums expr with its sign over one side only. For a delivery of 100 with discount 5,
            // side(1, due) adds 95 to GetSumMoney and nothing to the payable columns.
            return QStringLiteral("SUM(CASE WHEN y.Side=%1 THEN y.Sgn*%2 ELSE 0 END)").arg(which).arg(expr);
        };
        const QString due = QStringLiteral("(y.Bill-y.Disc)"), geted = QStringLiteral("y.Geted"),
                      open = QStringLiteral("(y.Bill-y.Disc-y.Geted)");
        ListSource src;
        src.from = QStringLiteral("(SELECT COALESCE(y.UnitCode,'') AS UnitCode, MAX(y.TheUnit) AS TheUnit, ")
                   + side(1, due) + QStringLiteral(" AS GetSumMoney, ") + side(1, geted) + QStringLiteral(" AS GetedSumMoney, ")
                   + side(1, open) + QStringLiteral(" AS NoGetSumMoney, ") + side(2, due) + QStringLiteral(" AS PaySumMoney, ")
                   + side(2, geted) + QStringLiteral(" AS PayedSumMoney, ") + side(2, open) + QStringLiteral(" AS NoPaySumMoney, ")
                   + QStringLiteral("SUM(CASE WHEN y.Side=1 THEN 1 ELSE -1 END*y.Sgn*") + open + QStringLiteral(") AS SumMoney FROM (")
                   + docs.sql + QStringLiteral(") y") + filter.whereClause()
                   + QStringLiteral(" GROUP BY COALESCE(y.UnitCode,'')) L") + PartnerFrom;
        // The documents' binds come before the filter's, because the filter's WHERE follows the
        // union in the text.
        src.fromBinds = docs.binds + filter.binds;
        src.keyExpr = QStringLiteral("L.UnitCode");
        return src;
    };
    r.shapes = {s};
    return r;
}

} // namespace

// Each call builds fresh Report values. Their sources still refer to the two static Side objects.
QList<Report> ledgerReports()
{
    return {ledger(receivables(), true), ledger(payables(), false), statement(receivables(), true),
            statement(payables(), false), balanceTable()};
}

} // namespace Query
