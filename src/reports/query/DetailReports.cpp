// The document detail reports: one row per document line (goods line,
// settlement line or fee line) of one kind in a date range.
#include "reports/query/QueryCatalogue.h"

namespace Query {

namespace {

using K = ColumnKind;

// A column over a header ("a.") or line ("b.") expression; its field is the
// name after the alias.
ListColumn c(const QString &expr, const QString &caption, ColumnKind kind = K::Text, int width = 90)
{
    // The field is everything after the first dot, while the expression stays whole: "b.SpCode"
    // gives field SpCode over expression b.SpCode. setLines finds the sort column by this field
    // (dDate), and member's view field BillCode matches billCode()'s field, so these names must
    // keep the tables' spelling. Every call here passes an aliased expression.
    ListColumn out = col(expr.section(u'.', 1), caption, kind, width);
    out.expr = expr;
    return out;
}

// A column that is kept in the row but not shown, at the default width of 90. The settlement and
// expense members carry a.BankID this way, next to the card number and bank name that are shown.
ListColumn hiddenColumn(const QString &expr, const QString &caption, ColumnKind kind)
{
    ListColumn out = c(expr, caption, kind);
    out.visible = false;
    return out;
}

// What a member reads: its header table `a`, lines `b` and, for goods
// documents, the goods table `c` (for the class filter).
struct Lines
{
    // The header table's name. Its lines are read from the same name with "_2" appended (SXCH and
    // SXCH_2), and setLines also makes this name the report's view kind.
    QString header;
    // Whether ZlSpInfo is joined as c. The goods-class filter reads c.ClassID, so a member that
    // offers that filter must leave this true. Transfers, settlements, income and expense set it
    // false and offer no class filter.
    bool goods = true;
    // Sets the report's audit choice and adds the a.IsSH condition to the statement. Lines{"X"}
    // keeps goods and audit true, Lines{"X", false} drops only the goods join, and Lines{"X",
    // false, false} drops both.
    bool audit = true; // the audit choice applies (income and expense list every document)
};

Report member(const char *name, const QString &pageClass, const QString &menuItem, const QString &caption)
{
    Report r;
    r.name = QString::fromLatin1(name);
    r.pageClass = pageClass;
    r.menuItem = menuItem;
    r.caption = caption;
    // Every member opens a document by its BillCode, which is the field of the billCode() column
    // that each member lists first.
    r.viewField = QStringLiteral("BillCode");
    return r;
}

// The one shape of a member: its columns, the footer sums named by their
// captions, and the statement over the header and its lines.
void setLines(Report &r, const Lines &lines, ListColumns columns, const QString &sumCaptions)
{
    // Sums are matched by caption, exactly and per column. "销售数量,单价,销售金额" marks the quantity,
    // price and amount columns, while "数量,金额" for other receipts leaves the "单据金额" column
    // unsummed. Every column's flag is overwritten, so a caption missing from the list gets no
    // footer sum, and two columns sharing a listed caption are both summed.
    const QStringList sums = sumCaptions.split(u',', Qt::SkipEmptyParts);
    for (ListColumn &column : columns)
        column.sum = sums.contains(column.caption);
    // The view kind is the header table's name, e.g. SXCH for sales deliveries, and the audit
    // choice follows lines.audit.
    r.auditChoice = lines.audit;
    r.viewKind = lines.header;
    Shape s;
    s.columns = std::move(columns);
    // The grid sorts on the date column. The loop does not stop early, so the last column with
    // field dDate wins; each member here lists date() exactly once. A member without it would keep
    // the Shape's default sort column.
    for (int i = 0; i < s.columns.size(); ++i)
        if (s.columns.at(i).field == u"dDate")
            s.sortColumn = i;
    // The lambda copies `lines`. The statement is built later, at each query, from the page's
    // filter, the chosen params and the database dialect.
    s.source = [lines](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        ListSource src;
        // An inner join, so a document without lines gives no row, and each line gives one row
        // that carries its header's columns. Example: SXCH a INNER JOIN SXCH_2 b ON
        // b.BillCode=a.BillCode.
        src.from = lines.header + QStringLiteral(" a INNER JOIN ") + lines.header
                   + QStringLiteral("_2 b ON b.BillCode=a.BillCode");
        // Lines of goods removed from the goods table are still lines of
        // the document: they are listed (and printed) with what they carry.
        if (lines.goods)
            src.from += QStringLiteral(" LEFT JOIN ZlSpInfo c ON c.SpCode=b.SpCode");
        // Conditions are combined in this order: the date range on the header, then the audit
        // state (only where lines.audit holds), then the page's filter. All of them use the
        // aliases a, b and c of the FROM above.
        SqlCondition where = dateRange(QStringLiteral("a.dDate"), p, dialect);
        if (lines.audit)
            where = where.andWith(auditCondition(QStringLiteral("a.IsSH"), p.audit));
        src.where = where.andWith(filter);
        // The line number padded so that the key orders lines as numbers.
        src.keyExpr = QStringLiteral("(b.BillCode || '|' || CAST(COALESCE(b.SH, 0) + 100000 AS VARCHAR(12)))");
        return src;
    };
    // A detail member has exactly this one shape; assigning here replaces any shapes set earlier.
    r.shapes = {s};
}

// Sets the empty-grid text, the error prefix, whether errors show as warnings, and the print kind.
// Each member calls it after setLines and before the Report is copied into the output list.
void texts(Report &r, const QString &noData, const QString &errorPrefix, bool warning, const char *printKind)
{
    r.noData = noData;
    r.errorPrefix = errorPrefix;
    r.errorIsWarning = warning;
    r.printKind = QString::fromLatin1(printKind);
}

// Each filter names its kind, its caption and the column it applies to. The partner filter reads
// the header's a.UnitCode, the class filter reads the joined c.ClassID, and the warehouse filter
// reads a.CKid.
FilterDef partner(const QString &caption) { return {Filter::Partner, caption, QStringLiteral("a.UnitCode")}; }
// The employee column differs by document kind (a.SXMan, a.JHMan, a.PDMan, a.DBMan and others), so
// the caller passes the same expression it gives its person() column.
FilterDef employee(const QString &caption, const char *column) { return {Filter::Employee, caption, QString::fromLatin1(column)}; }
FilterDef goodsClass(const QString &caption) { return {Filter::GoodsClass, caption, QStringLiteral("c.ClassID")}; }
FilterDef warehouse(const QString &caption) { return {Filter::Warehouse, caption, QStringLiteral("a.CKid")}; }
// Order state and fee have fixed captions. Order state reads a.DHState and appears only on the two
// order members; fee reads the lines' b.FeeName and appears only on income and expense.
FilterDef orderState() { return {Filter::OrderState, QStringLiteral("到货状态"), QStringLiteral("a.DHState")}; }
FilterDef fee() { return {Filter::Fee, QStringLiteral("费用项目"), QStringLiteral("b.FeeName")}; }

// Goods code, name and model (规格), the model filter captioned as each page names it.
QList<FilterDef> goods(const QString &kgCaption)
{
    // Code and name always carry the same captions. Only the model caption varies by page, e.g.
    // "规格型号" or "商品规格".
    return {{Filter::SpCode, QStringLiteral("商品编码"), QStringLiteral("b.SpCode")},
            {Filter::SpName, QStringLiteral("商品名称"), QStringLiteral("b.SpName")},
            {Filter::SpKg, kgCaption, QStringLiteral("b.SpKg")}};
}

// The goods columns of a trade line, from code to unit.
ListColumns goodsColumns(const QString &kgCaption = QStringLiteral("规格及型号"), const QString &dwCaption = QStringLiteral("计量单位"))
{
    // Code, name, model and unit, in that order, at widths 80, 140, 90 and 60. Orders and
    // transfers build their own goods columns instead, with the caption "单位" at width 50.
    return {c(QStringLiteral("b.SpCode"), QStringLiteral("商品编码"), K::Text, 80),
            c(QStringLiteral("b.SpName"), QStringLiteral("商品名称"), K::Text, 140),
            c(QStringLiteral("b.SpKg"), kgCaption, K::Text, 90),
            c(QStringLiteral("b.SpDw"), dwCaption, K::Text, 60)};
}

// Each shared builder fixes an expression, caption, kind and width. billCode's field BillCode is
// the view field, and date's field dDate picks the sort column.
ListColumn billCode() { return c(QStringLiteral("a.BillCode"), QStringLiteral("单据编号"), K::Text, 150); }
ListColumn date() { return c(QStringLiteral("a.dDate"), QStringLiteral("业务日期"), K::Date, 90); }
ListColumn person(const char *expr) { return c(QString::fromLatin1(expr), QStringLiteral("经手人"), K::Text, 70); }
ListColumn audited(const char *expr) { return c(QString::fromLatin1(expr), QStringLiteral("审核状态"), K::Bit, 60); }
ListColumn auditor() { return c(QStringLiteral("a.SHMan"), QStringLiteral("审核人"), K::Text, 70); }
ListColumn colour(const QString &caption = QStringLiteral("颜色")) { return c(QStringLiteral("b.SpColor"), caption, K::Text, 60); }
ListColumn note() { return c(QStringLiteral("b.SpNote"), QStringLiteral("备注"), K::Text, 120); }
// The discount rate b.JK is shown as text; the discounted price b.JKPrice is shown as a price.
ListColumn discount() { return c(QStringLiteral("b.JK"), QStringLiteral("折扣"), K::Text, 50); }
ListColumn discounted() { return c(QStringLiteral("b.JKPrice"), QStringLiteral("折后价"), K::Price, 70); }
// Quantity, price and amount take their caption from the member, because that caption also decides
// through setLines whether the column gets a footer sum.
ListColumn quantity(const QString &caption) { return c(QStringLiteral("b.SpQty"), caption, K::Quantity, 80); }
ListColumn price(const QString &caption) { return c(QStringLiteral("b.SpPrice"), caption, K::Price, 80); }
ListColumn amount(const QString &caption) { return c(QStringLiteral("b.SpMoney"), caption, K::Money, 90); }
ListColumn address() { return c(QStringLiteral("a.UnitAddr"), QStringLiteral("联系地址"), K::Text, 160); }
ListColumn contact() { return c(QStringLiteral("a.UnitMan"), QStringLiteral("联系人"), K::Text, 70); }
ListColumn phone() { return c(QStringLiteral("a.UnitPhone"), QStringLiteral("联系电话"), K::Text, 100); }
ListColumn remark(const char *expr) { return c(QString::fromLatin1(expr), QStringLiteral("摘要说明"), K::Text, 140); }

// ---- sales and purchases ----------------------------------------------------

QList<Report> detailReportsOfTrade()
{
    QList<Report> out;
    // Partner captions for the columns: customer captions on the sales members, supplier captions
    // on the purchase members.
    const QString customerCode = QStringLiteral("客户编码"), customerName = QStringLiteral("客户名称");
    const QString supplierCode = QStringLiteral("供应商编码"), supplierName = QStringLiteral("供应商名称");

    {
        Report r = member("sales-delivery-detail", QStringLiteral("TfrmSXCHDetail"), QStringLiteral("mmSXCHDetail"),
                          QStringLiteral("销售出库明细报表"));
        // Filter captions can differ from the column captions (e.g. "往来单位" on sales returns); the
        // partner filter reads a.UnitCode either way.
        r.filters = {partner(QStringLiteral("客户名称")), employee(QStringLiteral("经  手  人"), "a.SXMan")};
        r.filters += goods(QStringLiteral("规格型号"));
        r.filters += {goodsClass(QStringLiteral("所属类别")), warehouse(QStringLiteral("所属仓库"))};
        r.auditField = QStringLiteral("ISSH");
        ListColumns cols = {billCode(), date(), c(QStringLiteral("a.UnitCode"), customerCode, K::Text, 80),
                            c(QStringLiteral("a.TheUnit"), customerName, K::Text, 140), person("a.SXMan"),
                            c(QStringLiteral("a.DBillCode"), QStringLiteral("订货单号"), K::Text, 150), audited("a.ISSH")};
        cols += goodsColumns();
        cols += {quantity(QStringLiteral("销售数量")), price(QStringLiteral("单价")), amount(QStringLiteral("销售金额")), note(),
                 discount(), discounted(), auditor(), colour(),
                 c(QStringLiteral("a.MoneyType"), QStringLiteral("结算方式"), K::Text, 70), remark("a.sxnote"), address(),
                 contact(), phone()};
        // Lines{"SXCH"} keeps goods and audit on, so ZlSpInfo is joined for the class filter and
        // the audit choice applies. The price column 单价 is in the sum list, so the footer adds
        // prices as well as quantities and amounts.
        setLines(r, {QStringLiteral("SXCH")}, cols, QStringLiteral("销售数量,单价,销售金额"));
        // Sales deliveries pass false for the warning flag; the other five trade members pass
        // true.
        texts(r, QStringLiteral("当前没有销售出货明细报表。"), QStringLiteral("生成销售出货明细报表出错："), false, "btSXDetail");
        out.append(r);
    }
    {
        Report r = member("sales-return-detail", QStringLiteral("TfrmSXTHDetail"), QStringLiteral("mmSXTHDetail"),
                          QStringLiteral("销售退货明细报表"));
        r.filters = {partner(QStringLiteral("往来单位")), employee(QStringLiteral("经手人"), "a.SXMan")};
        r.filters += goods(QStringLiteral("商品规格"));
        r.filters += {goodsClass(QStringLiteral("商品类别")), warehouse(QStringLiteral("仓库"))};
        r.auditField = QStringLiteral("ISSH");
        ListColumns cols = {billCode(), date(), c(QStringLiteral("a.UnitCode"), customerCode, K::Text, 80),
                            c(QStringLiteral("a.TheUnit"), customerName, K::Text, 140), person("a.SXMan"),
                            c(QStringLiteral("a.DBillCode"), QStringLiteral("订货单号"), K::Text, 150), audited("a.ISSH")};
        cols += goodsColumns();
        cols += {quantity(QStringLiteral("退货数量")), price(QStringLiteral("单价")), amount(QStringLiteral("退货金额")), note(),
                 c(QStringLiteral("a.MoneyType"), QStringLiteral("结算方式"), K::Text, 70), remark("a.sxnote"), address(),
                 contact(), phone()};
        // Sales returns list no discount, discounted price, auditor or colour column, unlike
        // deliveries; their sums follow the same pattern.
        setLines(r, {QStringLiteral("SXTH")}, cols, QStringLiteral("退货数量,单价,退货金额"));
        texts(r, QStringLiteral("当前没有销售退货明细报表。"), QStringLiteral("生成销售退货明细报表出错,请重试："), true, "btSTDetail");
        out.append(r);
    }
    {
        Report r = member("purchase-receipt-detail", QStringLiteral("TfrmCKJHDetail"), QStringLiteral("mmCKJHDetail"),
                          QStringLiteral("采购入库明细统计"));
        r.filters = {partner(QStringLiteral("供  应  商")), employee(QStringLiteral("经  手  人"), "a.JHMan")};
        r.filters += goods(QStringLiteral("规格型号"));
        r.filters += {goodsClass(QStringLiteral("所属分类")), warehouse(QStringLiteral("所属仓库"))};
        r.auditField = QStringLiteral("IsSH");
        ListColumns cols = {billCode(), date(), c(QStringLiteral("a.UnitCode"), supplierCode, K::Text, 80),
                            c(QStringLiteral("a.TheUnit"), supplierName, K::Text, 140), person("a.JHMan"),
                            c(QStringLiteral("a.DBillCode"), QStringLiteral("订货单号"), K::Text, 150), audited("a.IsSH")};
        cols += goodsColumns();
        cols += {quantity(QStringLiteral("采购数量")), price(QStringLiteral("采购价格")), amount(QStringLiteral("采购金额")), note(),
                 auditor(), discount(), discounted(), colour(),
                 c(QStringLiteral("a.MoneyType"), QStringLiteral("结算方式"), K::Text, 70), remark("a.jhnote"), phone(),
                 contact(), address()};
        // The sum list names the same three columns in a different order; only whether a caption
        // is in the list matters, not where.
        setLines(r, {QStringLiteral("CKJH")}, cols, QStringLiteral("采购数量,采购金额,采购价格"));
        texts(r, QStringLiteral("当前没有采购入库明细报表。"), QStringLiteral("生成采购入库明细报表出错,请重试："), true, "btJHDetail");
        out.append(r);
    }
    {
        Report r = member("purchase-return-detail", QStringLiteral("TfrmCKTHDetail"), QStringLiteral("mmCKTHDetail"),
                          QStringLiteral("采购退货明细报表"));
        r.filters = {partner(QStringLiteral("供  应  商")), employee(QStringLiteral("经  手  人"), "a.THMan")};
        r.filters += goods(QStringLiteral("规格型号"));
        r.filters += {goodsClass(QStringLiteral("所属类别")), warehouse(QStringLiteral("所属仓库"))};
        r.auditField = QStringLiteral("ISSH");
        ListColumns cols = {billCode(), date(), c(QStringLiteral("a.UnitCode"), supplierCode, K::Text, 80),
                            c(QStringLiteral("a.TheUnit"), supplierName, K::Text, 140), person("a.THMan"),
                            c(QStringLiteral("a.DBillCode"), QStringLiteral("订货单号"), K::Text, 150), audited("a.ISSH")};
        cols += goodsColumns();
        cols += {quantity(QStringLiteral("退货数量")), price(QStringLiteral("退货价格")), amount(QStringLiteral("退货金额")), note(),
                 discount(), discounted(), auditor(), colour(),
                 c(QStringLiteral("a.MoneyType"), QStringLiteral("结算方式"), K::Text, 70), remark("a.thnote"), address(),
                 contact(), phone()};
        setLines(r, {QStringLiteral("CKTH")}, cols, QStringLiteral("退货数量,退货价格,退货金额"));
        texts(r, QStringLiteral("当前没有采购退货明细报表。"), QStringLiteral("生成采购退货明细报表出错,请重试："), true, "btTHDetail");
        out.append(r);
    }
    // The two order kinds: ordered and arrived quantities, the order state.
    const auto orderColumns = [](const QString &code, const QString &name, const char *man, const QString &colourCaption) {
        ListColumns cols = {billCode(), date(), c(QStringLiteral("a.ODate"), QStringLiteral("到货日期"), K::Date, 90),
                            c(QStringLiteral("a.UnitCode"), code, K::Text, 80), c(QStringLiteral("a.TheUnit"), name, K::Text, 140),
                            c(QStringLiteral("a.DHState"), QStringLiteral("到货状态"), K::Text, 70), person(man),
                            audited("a.IsSH"), auditor(), c(QStringLiteral("b.SpCode"), QStringLiteral("商品编码"), K::Text, 80),
                            colour(colourCaption), discount(), discounted(),
                            c(QStringLiteral("b.SpName"), QStringLiteral("商品名称"), K::Text, 140),
                            c(QStringLiteral("b.SpKg"), QStringLiteral("规格型号"), K::Text, 90),
                            c(QStringLiteral("b.SpDw"), QStringLiteral("单位"), K::Text, 50), quantity(QStringLiteral("订货数量")),
                            c(QStringLiteral("b.SpDHQty"), QStringLiteral("到货数量"), K::Quantity, 80),
                            price(QStringLiteral("单价")), amount(QStringLiteral("金额")), note()};
        return cols;
    };
    {
        Report r = member("purchase-order-detail", QStringLiteral("TfrmCKDHDetail"), QStringLiteral("mmCKDHDetail"),
                          QStringLiteral("采购订货单明细报表"));
        r.filters = {partner(QStringLiteral("供  应  商")), employee(QStringLiteral("经  手  人"), "a.JHMan")};
        r.filters += goods(QStringLiteral("规格型号"));
        // Only the order members add the order-state filter, placed after the goods filters.
        r.filters += {orderState(), goodsClass(QStringLiteral("所属类别")), warehouse(QStringLiteral("所属仓库"))};
        r.auditField = QStringLiteral("IsSH");
        ListColumns cols = orderColumns(supplierCode, supplierName, "a.JHMan", QStringLiteral("商品颜色"));
        cols += {c(QStringLiteral("a.FKWay"), QStringLiteral("结算方式"), K::Text, 70), remark("a.jhnote"), phone(), contact(),
                 address()};
        // 到货数量 names the b.SpDHQty column, so arrived quantities are summed beside the ordered
        // quantity 订货数量 and the amount 金额. The sales order uses the same list.
        setLines(r, {QStringLiteral("CKJHD")}, cols, QStringLiteral("订货数量,到货数量,金额"));
        texts(r, QStringLiteral("当前没有采购订货单明细报表。"), QStringLiteral("生成采购订货单明细报表出错,请重试："), true,
              "btCKDHDetail");
        out.append(r);
    }
    {
        Report r = member("sales-order-detail", QStringLiteral("TfrmSXDHDetail"), QStringLiteral("mmSXDHDetail"),
                          QStringLiteral("销售订货单明细报表"));
        r.filters = {partner(QStringLiteral("客户名称")), employee(QStringLiteral("经  手  人"), "a.SXMan")};
        r.filters += goods(QStringLiteral("规格型号"));
        r.filters += {orderState(), goodsClass(QStringLiteral("所属类别")), warehouse(QStringLiteral("所属仓库"))};
        r.auditField = QStringLiteral("IsSH");
        ListColumns cols = orderColumns(customerCode, customerName, "a.SXMan", QStringLiteral("颜色"));
        cols += {c(QStringLiteral("a.Getway"), QStringLiteral("结算方式"), K::Text, 70), remark("a.sxnote"), address(), contact(),
                 phone()};
        setLines(r, {QStringLiteral("SXCHD")}, cols, QStringLiteral("订货数量,到货数量,金额"));
        texts(r, QStringLiteral("当前没有销售订货单明细报表。"), QStringLiteral("生成销售订货单明细报表出错,请重试："), true,
              "btSXDHDetail");
        out.append(r);
    }
    return out;
}

// ---- warehouse documents, settlements, income and expense -------------------

QList<Report> detailReportsOfStockAndMoney()
{
    QList<Report> out;
    // Other receipts and issues: the same lines, their own names.
    const auto inOut = [](const char *name, const char *pageClass, const char *menuItem, const QString &caption,
                          const QString &table, const char *man, const QString &typeCaption, const char *remarkExpr,
                          const QString &remarkCaption, const char *noteExpr, bool outgoing) {
        Report r = member(name, QString::fromLatin1(pageClass), QString::fromLatin1(menuItem), caption);
        r.filters = {employee(QStringLiteral("经手人"), man)};
        r.filters += goods(QStringLiteral("规格型号"));
        r.filters += {goodsClass(QStringLiteral("商品类别")), warehouse(QStringLiteral("仓库"))};
        r.auditField = QStringLiteral("ISSH");
        ListColumns cols = {billCode(), date(), person(man), audited("a.ISSH")};
        cols += goodsColumns();
        cols += {quantity(QStringLiteral("数量")), note()};
        // Goods going out also show their auditor and colour, and the price first.
        if (outgoing)
            cols += {auditor(), colour()};
        // a.BillMoney is the header's amount, repeated on each of its lines. Its caption 单据金额 is
        // not in the sum list, so the footer adds only the line amounts under 金额.
        cols += {c(QStringLiteral("a.BillMoney"), QStringLiteral("单据金额"), K::Money, 90),
                 c(QStringLiteral("a.InOutType"), typeCaption, K::Text, 80)};
        if (outgoing)
            cols += {price(QStringLiteral("单价")), amount(QStringLiteral("金额"))};
        else
            cols += {amount(QStringLiteral("金额")), price(QStringLiteral("单价"))};
        cols += {c(QString::fromLatin1(remarkExpr), remarkCaption, K::Text, 140), remark(noteExpr)};
        // {table} keeps the goods join and the audit choice. Both members sum only the 数量 and 金额
        // columns.
        setLines(r, {table}, cols, QStringLiteral("数量,金额"));
        return r;
    };
    {
        Report r = inOut("other-receipt-detail", "TfrmSpRKDetail", "mmSPRKDetail", QStringLiteral("其它入库明细报表"),
                         QStringLiteral("SPRK"), "a.RKMan", QStringLiteral("入库类型"), "a.rkremark",
                         QStringLiteral("入库说明"), "a.rknote", false);
        texts(r, QStringLiteral("当前没有其它入库明细报表。"), QStringLiteral("生成其它入库明细报表出错,请重试："), true, "btRKDetail");
        out.append(r);
    }
    {
        Report r = inOut("other-issue-detail", "TfrmSPCKDetail", "mmSPCKDetail", QStringLiteral("其它出库明细报表"),
                         QStringLiteral("SPCK"), "a.CKMan", QStringLiteral("出库类型"), "a.ckremark",
                         QStringLiteral("出库说明"), "a.cknote", true);
        texts(r, QStringLiteral("当前没有其它出库明细报表。"), QStringLiteral("生成其它出库明细报表出错,请重试："), true, "btCKDetail");
        out.append(r);
    }
    {
        Report r = member("stock-take-detail", QStringLiteral("TfrmKCPDDetail"), QStringLiteral("mmKCPDDetail"),
                          QStringLiteral("库存盘点明细报表"));
        r.filters = {employee(QStringLiteral("经手人"), "a.PDMan")};
        r.filters += goods(QStringLiteral("规格型号"));
        r.filters += {goodsClass(QStringLiteral("商品类别")), warehouse(QStringLiteral("仓库"))};
        r.auditField = QStringLiteral("ISSH");
        ListColumns cols = {billCode(), date(), person("a.PDMan"), audited("a.ISSH")};
        cols += goodsColumns();
        cols += {quantity(QStringLiteral("损溢数量")), note(), auditor(), colour(),
                 c(QStringLiteral("b.SpPDQty"), QStringLiteral("实际库存"), K::Quantity, 80),
                 c(QStringLiteral("b.SpSysQty"), QStringLiteral("系统库存"), K::Quantity, 80), remark("a.pdnote")};
        // Only the gain-or-loss quantity is summed. The counted stock b.SpPDQty and the system
        // stock b.SpSysQty stay unsummed.
        setLines(r, {QStringLiteral("KCPD")}, cols, QStringLiteral("损溢数量"));
        texts(r, QStringLiteral("当前没有库存盘点单据。"), QStringLiteral("生成库存盘点明细报表出错,请重试："), true, "btPDDetail");
        out.append(r);
    }
    {
        // Transfers keep the warehouses' names in the header.
        Report r = member("transfer-detail", QStringLiteral("TfrmCKDBDetail"), QStringLiteral("mmCKDBDetail"),
                          QStringLiteral("仓库调拨明细报表"));
        // Transfers offer only the employee and goods filters, with no class or warehouse filter;
        // the warehouses appear as the header's a.InCkName and a.OutCKName.
        r.filters = {employee(QStringLiteral("经手人"), "a.DBMan")};
        r.filters += goods(QStringLiteral("商品规格"));
        r.auditField = QStringLiteral("ISSH");
        ListColumns cols = {billCode(), date(), person("a.DBMan"), audited("a.ISSH"), auditor(),
                            c(QStringLiteral("a.InCkName"), QStringLiteral("调入仓"), K::Text, 90),
                            c(QStringLiteral("a.OutCKName"), QStringLiteral("调出仓"), K::Text, 90), colour(),
                            c(QStringLiteral("b.SpCode"), QStringLiteral("商品编码"), K::Text, 80),
                            c(QStringLiteral("b.SpName"), QStringLiteral("商品名称"), K::Text, 140),
                            c(QStringLiteral("b.SpKg"), QStringLiteral("规格型号"), K::Text, 90),
                            c(QStringLiteral("b.SpDw"), QStringLiteral("单位"), K::Text, 50),
                            quantity(QStringLiteral("调拨数量")), price(QStringLiteral("单价")), amount(QStringLiteral("金额")),
                            note()};
        // {"CKDB", false} skips the ZlSpInfo join, since no filter of this member reads c; the
        // audit choice still applies.
        setLines(r, {QStringLiteral("CKDB"), false}, cols, QStringLiteral("调拨数量,金额,单价"));
        texts(r, QStringLiteral("当前没有调拨单据明细报表。"), QStringLiteral("生成调拨明细报表出错,请重试："), true, "btCKDBDetail");
        out.append(r);
    }
    // Sales receipts and purchase payments: one row per settled document.
    const auto settlement = [](const char *name, const char *pageClass, const char *menuItem, const QString &caption,
                               const QString &table, const QString &partnerCaption, const QString &code,
                               const QString &partnerName, const char *man, const QString &amountCaption,
                               const char *noteExpr) {
        // Settlement lines carry the settled business document (b.BusBillCode, b.BillType) and the
        // amount b.ThisGet. The partner filter's caption is passed apart from the column captions
        // because they can differ, e.g. "供应商" against "供应商名称".
        Report r = member(name, QString::fromLatin1(pageClass), QString::fromLatin1(menuItem), caption);
        r.filters = {partner(partnerCaption), employee(QStringLiteral("经手人"), man)};
        r.auditField = QStringLiteral("IsSH");
        ListColumns cols = {billCode(), date(), c(QStringLiteral("a.UnitCode"), code, K::Text, 80),
                            c(QStringLiteral("a.TheUnit"), partnerName, K::Text, 140), person(man), audited("a.IsSH"),
                            c(QStringLiteral("b.BusBillCode"), QStringLiteral("业务单据号"), K::Text, 150),
                            c(QStringLiteral("b.BillType"), QStringLiteral("单据类型"), K::Text, 90),
                            c(QStringLiteral("b.ThisGet"), amountCaption, K::Money, 90),
                            c(QStringLiteral("b.GetNote"), QStringLiteral("备注"), K::Text, 120),
                            c(QStringLiteral("a.BankCode"), QStringLiteral("卡号"), K::Text, 120),
                            hiddenColumn(QStringLiteral("a.BankID"), QStringLiteral("账户编号"), K::Integer),
                            c(QStringLiteral("a.BankName"), QStringLiteral("银行名称"), K::Text, 100), auditor(),
                            remark(noteExpr)};
        // The amount caption alone is the sum list, so only b.ThisGet is summed. {table, false}
        // skips the goods join and keeps the audit choice.
        setLines(r, {table, false}, cols, amountCaption);
        return r;
    };
    {
        Report r = settlement("sales-receipt-detail", "TfrmSXSKDetail", "mmSKDetail", QStringLiteral("销售收款单明细"),
                              QStringLiteral("SXSK"), QStringLiteral("客户名称"), QStringLiteral("客户编码"),
                              QStringLiteral("客户名称"), "a.SKMan", QStringLiteral("收款金额"), "a.sknote");
        texts(r, QStringLiteral("当前没有销售收款明细报表。"), QStringLiteral("生成销售收款明细报表出错,请重试："), true, "btSKDetail");
        out.append(r);
    }
    {
        Report r = settlement("purchase-payment-detail", "TfrmJHFKDetail", "mmFKDetail", QStringLiteral("采购付款单据明细"),
                              QStringLiteral("JHFK"), QStringLiteral("供应商"), QStringLiteral("供应商编码"),
                              QStringLiteral("供应商名称"), "a.FKMan", QStringLiteral("付款金额"), "a.fknote");
        texts(r, QStringLiteral("当前没有采购付款明细报表。"), QStringLiteral("生成采购付款明细报表出错,请重试："), true, "btFKDetail");
        out.append(r);
    }
    // Income and expense: every document of the range, audited or not.
    {
        Report r = member("income-detail", QStringLiteral("TfrmSRDJDetail"), QStringLiteral("mmSRDJDetail"),
                          QStringLiteral("收入单据明细报表"));
        // Income offers only the employee and fee filters, and lists no audit-state column.
        r.filters = {employee(QStringLiteral("经手人"), "a.SRMan"), fee()};
        const ListColumns cols = {billCode(), date(), person("a.SRMan"),
                                  c(QStringLiteral("b.FeeName"), QStringLiteral("费用项目名称"), K::Text, 120),
                                  c(QStringLiteral("b.FeeMoney"), QStringLiteral("收入金额"), K::Money, 90),
                                  c(QStringLiteral("b.FeeNote"), QStringLiteral("备注"), K::Text, 120), remark("a.srnote"),
                                  c(QStringLiteral("a.srremark"), QStringLiteral("收入说明"), K::Text, 140)};
        // {"SRDJ", false, false} drops both the goods join and the audit condition. Every income
        // document dated in the range is listed, and the report's audit choice is turned off.
        setLines(r, {QStringLiteral("SRDJ"), false, false}, cols, QStringLiteral("收入金额"));
        texts(r, QStringLiteral("当前没有收入单据明细报表。"), QStringLiteral("生成收入单据明细报表出错："), false, "btSRDetail");
        out.append(r);
    }
    {
        Report r = member("expense-detail", QStringLiteral("TfrmZCDJDetail"), QStringLiteral("mmZCDJDetail"),
                          QStringLiteral("支出单据明细报表"));
        // Expense mirrors income: employee and fee filters, and no audit condition. It also shows
        // the card, the hidden account id and the bank of the payment.
        r.filters = {employee(QStringLiteral("经手人"), "a.ZCMan"), fee()};
        const ListColumns cols = {billCode(), date(), person("a.ZCMan"),
                                  c(QStringLiteral("b.FeeName"), QStringLiteral("费用项目名称"), K::Text, 120),
                                  c(QStringLiteral("b.FeeMoney"), QStringLiteral("支出金额"), K::Money, 90),
                                  c(QStringLiteral("b.FeeNote"), QStringLiteral("名称"), K::Text, 120),
                                  c(QStringLiteral("a.BankCode"), QStringLiteral("卡号"), K::Text, 120),
                                  hiddenColumn(QStringLiteral("a.BankID"), QStringLiteral("账户编号"), K::Integer),
                                  c(QStringLiteral("a.BankName"), QStringLiteral("银行名称"), K::Text, 100), auditor(),
                                  c(QStringLiteral("a.zcremark"), QStringLiteral("支出说明"), K::Text, 140),
                                  remark("a.zcnote")};
        // Every expense document of the range is listed, summed under 支出金额 only.
        setLines(r, {QStringLiteral("ZCDJ"), false, false}, cols, QStringLiteral("支出金额"));
        texts(r, QStringLiteral("当前支出单据明细报表。"), QStringLiteral("生成支出单据明细报表出错："), false, "btZCDetail");
        out.append(r);
    }
    return out;
}

} // namespace

// Fourteen members in this order: the six sales and purchase members, then other receipt and
// issue, stock take, transfer, the two settlements, income and expense.
QList<Report> detailReports()
{
    return detailReportsOfTrade() + detailReportsOfStockAndMoney();
}

} // namespace Query
