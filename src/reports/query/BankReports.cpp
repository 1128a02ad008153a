// Bank accounts: the movements of the audited money documents, and the
// balances of the accounts.
#include "reports/query/QueryCatalogue.h"

#include "domain/money/MoneySources.h"

namespace Query {

namespace {

// expr is the SQL the column reads; sum marks it as summed in the totals.
ListColumn column(QString field, QString caption, ColumnKind kind, QString expr, int width = 100, bool sum = false)
{
    ListColumn c = col(std::move(field), std::move(caption), kind, width);
    c.expr = std::move(expr);
    c.sum = sum;
    return c;
}

// ---- movements --------------------------------------------------------------

Report bankDetail()
{
    Report r;
    r.name = QStringLiteral("bank-detail");
    r.refreshCaption = QStringLiteral("    刷新    ");
    r.pageClass = QStringLiteral("TfrmBankDetail");
    r.menuItem = QStringLiteral("mmBankDetail");
    r.caption = QStringLiteral("银行帐户收支明细");
    // No audit filter is offered; the source's conditions decide which documents take part.
    r.auditChoice = false; // audited documents only
    r.filters = {{Filter::Bank, QStringLiteral("银行帐户 "), QStringLiteral("T.BankID")}};
    r.noData = QStringLiteral("没有数据可打印。");
    r.errorPrefix = QStringLiteral("生成银行帐户收支明细时发生错误,请重试：");
    // The print kind's name matches btBankDetail in BillTypes.
    r.printKind = QStringLiteral("btBankDetail");

    Shape s;
    s.columns = {
        column(QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text, QStringLiteral("T.BillCode"), 150),
        column(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, QStringLiteral("T.dDate"), 90),
        column(QStringLiteral("KindName"), QStringLiteral("收支类型"), ColumnKind::Text, QStringLiteral("T.KindName"), 80),
        column(QStringLiteral("BankID"), QStringLiteral("帐户编号"), ColumnKind::Integer, QStringLiteral("T.BankID"), 70),
        column(QStringLiteral("BankName"), QStringLiteral("银行名称"), ColumnKind::Text, QStringLiteral("T.BankName"), 150),
        column(QStringLiteral("BankCode"), QStringLiteral("卡号"), ColumnKind::Text, QStringLiteral("T.BankCode"), 140),
        column(QStringLiteral("Note"), QStringLiteral("摘要说明"), ColumnKind::Text, QStringLiteral("T.Note"), 160),
        column(QStringLiteral("Amount"), QStringLiteral("收支金额"), ColumnKind::Money, QStringLiteral("T.Amount"), 100, true),
    };
    // sortColumn indexes the columns, so 1 is the business date.
    s.sortColumn = 1; // by business date
    // Each part's binds are added in the same order as its SQL, so the placeholders of the union
    // match the binds list.
    s.source = [](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        // One part per source of money, each with the date range where the
        // header's date index serves it; income signed +, expense −.
        QStringList parts;
        QList<QVariant> binds;
        const QList<MoneySources::Source> &sources = MoneySources::bank();
        for (int i = 0; i < sources.size(); ++i) {
            const MoneySources::Source &m = sources.at(i);
            // Skipped sources still use their own index i as K, so a source's K does not change
            // when another source is skipped.
            if (!MoneySources::usable(m))
                continue;
            const SqlCondition where =
                SqlCondition::text(m.where).andWith(dateRange(QStringLiteral("dDate"), p, dialect));
            parts.append(QStringLiteral("SELECT BillCode, dDate, '%1' AS KindName, BankID, BankName, BankCode,"
                                        " %2 AS Note, %3 AS Amount, %4 AS K FROM %5")
                             .arg(m.kindText, m.note,
                                  m.sign > 0 ? m.amount : QStringLiteral("(0-%1)").arg(m.amount))
                             .arg(i)
                             .arg(m.table)
                         + where.whereClause());
            binds += where.binds;
        }
        ListSource src;
        src.from = QStringLiteral("(") + parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") T");
        src.fromBinds = binds;
        src.where = filter;
        // K tells apart rows of one bill that come from different sources; for example a bill
        // found in sources 0 and 2 gives keys "…|0" and "…|2".
        src.keyExpr = QStringLiteral("(T.BillCode || '|' || CAST(T.K AS VARCHAR(4)))");
        return src;
    };
    r.shapes = {s};
    return r;
}

// ---- balances ---------------------------------------------------------------

Report bankBalances()
{
    Report r;
    r.name = QStringLiteral("bank-balance");
    r.pageClass = QStringLiteral("TfrmViewBankMoney");
    r.menuItem = QStringLiteral("mmBankView");
    r.caption = QStringLiteral("银行帐户余额查询");
    // Balances are current figures, so there is no date filter.
    r.dateRange = false;
    r.auditChoice = false;
    r.noData = QStringLiteral("没有数据可打印。");
    r.errorPrefix = QStringLiteral("查询银行帐户余额出错：");
    // The balance view prints nothing: no print kind.

    Shape s;
    // The id and last-change date columns are kept for the rows but hidden.
    ListColumn id = column(QStringLiteral("iID"), QStringLiteral("帐户ID"), ColumnKind::Integer, QStringLiteral("iID"), 50);
    id.visible = false;
    ListColumn last = column(QStringLiteral("LastDate"), QStringLiteral("修改日期"), ColumnKind::Date, QStringLiteral("LastDate"), 90);
    last.visible = false;
    s.columns = {
        id,
        column(QStringLiteral("BankName"), QStringLiteral("帐户名称"), ColumnKind::Text, QStringLiteral("BankName"), 150),
        column(QStringLiteral("BankCode"), QStringLiteral("卡号"), ColumnKind::Text, QStringLiteral("BankCode"), 140),
        column(QStringLiteral("BankAddr"), QStringLiteral("开户地址"), ColumnKind::Text, QStringLiteral("BankAddr"), 120),
        column(QStringLiteral("BankMan"), QStringLiteral("开户人"), ColumnKind::Text, QStringLiteral("BankMan"), 70),
        column(QStringLiteral("BankMoney"), QStringLiteral("流动金额"), ColumnKind::Money, QStringLiteral("BankMoney"), 100, true),
        column(QStringLiteral("BankInitMoney"), QStringLiteral("期初金额"), ColumnKind::Money, QStringLiteral("BankInitMoney"), 100, true),
        column(QStringLiteral("BankNote"), QStringLiteral("备注"), ColumnKind::Text, QStringLiteral("BankNote"), 140),
        column(QStringLiteral("OperMan"), QStringLiteral("操作员"), ColumnKind::Text, QStringLiteral("OperMan"), 70),
        column(QStringLiteral("InputDate"), QStringLiteral("录入日期"), ColumnKind::Date, QStringLiteral("InputDate"), 90),
        last,
        // An account whose amounts were never set counts as 0, not as no balance.
        column(QStringLiteral("BMoney"), QStringLiteral("本帐户余额"), ColumnKind::Money,
               QStringLiteral("(COALESCE(BankMoney, 0) + COALESCE(BankInitMoney, 0))"), 100, true),
    };
    // Parameters and dialect are not used: the list reads ZlBank filtered by the page's condition.
    s.source = [](const SqlCondition &filter, const Params &, const Dialect &) {
        ListSource src;
        src.from = QStringLiteral("ZlBank");
        src.where = filter;
        src.keyExpr = QStringLiteral("iID");
        return src;
    };
    r.shapes = {s};
    return r;
}

} // namespace

QList<Report> bankReports()
{
    return {bankDetail(), bankBalances()};
}

} // namespace Query
