// The warehouse's reports: stock on hand, the movement detail and the
// movement summary.
#include "reports/query/QueryCatalogue.h"

#include "data/Tdm.h"
#include "data/sql/Statements.h"
#include "domain/stock/StockMovements.h"
#include "reports/query/FirstPeriods.h"

#include <QSqlQuery>

namespace Query {

namespace {

ListColumn hidden(QString field, QString caption, ColumnKind kind, QString expr)
{
    ListColumn c = col(std::move(field), std::move(caption), kind);
    c.expr = std::move(expr);
    c.visible = false;
    return c;
}

ListColumn column(QString field, QString caption, ColumnKind kind, QString expr, int width = 100, bool sum = false)
{
    ListColumn c = col(std::move(field), std::move(caption), kind, width);
    c.expr = std::move(expr);
    c.sum = sum;
    return c;
}

// ---- stock on hand ----------------------------------------------------------

Report stockView()
{
    Report r;
    r.name = QStringLiteral("stock-view");
    r.pageClass = QStringLiteral("TfrmViewStock");
    r.menuItem = QStringLiteral("mmViewStock");
    r.caption = QStringLiteral("查看商品库存");
    r.dateRange = false;
    r.auditChoice = false;
    r.filters = {{Filter::GoodsClass, QStringLiteral("商品类别"), QStringLiteral("a.ClassID")},
                 {Filter::Warehouse, QStringLiteral("按仓库查"), QStringLiteral("b.StockID")}};
    r.searchFields = {{QStringLiteral("商品编码"), QStringLiteral("b.SpCode")},
                      {QStringLiteral("商品名称"), QStringLiteral("b.SpName")},
                      {QStringLiteral("规格型号"), QStringLiteral("b.SpKg")},
                      {QStringLiteral("计量单位"), QStringLiteral("b.SpDW")},
                      {QStringLiteral("颜色"), QStringLiteral("b.SpColor")},
                      {QStringLiteral("品牌"), QStringLiteral("a.SpPinPai")},
                      {QStringLiteral("条形码"), QStringLiteral("a.SpSN")}};
    r.noData = QStringLiteral("没有库存数据。");
    r.errorPrefix = QStringLiteral("查询库存出错：");
    r.printKind = QStringLiteral("btStockView");

    Shape s;
    s.columns = {
        column(QStringLiteral("CKName"), QStringLiteral("仓库名称"), ColumnKind::Text, QStringLiteral("c.CKName"), 90),
        column(QStringLiteral("SpPinPai"), QStringLiteral("品牌"), ColumnKind::Text, QStringLiteral("a.SpPinPai"), 70),
        column(QStringLiteral("SpLow"), QStringLiteral("库存下限"), ColumnKind::Quantity, QStringLiteral("a.SpLow"), 70),
        column(QStringLiteral("SpHi"), QStringLiteral("库存上限"), ColumnKind::Quantity, QStringLiteral("a.SpHi"), 70),
        column(QStringLiteral("SpSN"), QStringLiteral("条码"), ColumnKind::Text, QStringLiteral("a.SpSN"), 100),
        column(QStringLiteral("SpCode"), QStringLiteral("编码"), ColumnKind::Text, QStringLiteral("b.SpCode"), 80),
        column(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, QStringLiteral("b.SpName"), 140),
        column(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, QStringLiteral("b.SpKg"), 90),
        column(QStringLiteral("SpDW"), QStringLiteral("单位"), ColumnKind::Text, QStringLiteral("b.SpDW"), 50),
        column(QStringLiteral("SpCount"), QStringLiteral("库存数量"), ColumnKind::Quantity, QStringLiteral("b.SpCount"), 80, true),
        column(QStringLiteral("SpMoney"), QStringLiteral("成本均价"), ColumnKind::Money, QStringLiteral("b.SpMoney"), 80, true),
        column(QStringLiteral("StockMoney"), QStringLiteral("库存金额"), ColumnKind::Money,
               QStringLiteral("(b.SpCount*b.SpMoney)"), 90, true),
        column(QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, QStringLiteral("b.SpColor"), 60),
        hidden(QStringLiteral("StockID"), QStringLiteral("仓库ID"), ColumnKind::Integer, QStringLiteral("b.StockID")),
    };
    s.source = [](const SqlCondition &filter, const Params &p, const Dialect &) {
        ListSource src;
        // Rows of goods no longer in the goods table are not shown.
        src.from = QStringLiteral("StockInfo b INNER JOIN ZlSpInfo a ON a.SpCode=b.SpCode"
                                  " INNER JOIN ZlCKInfo c ON c.ID=b.StockID");
        SqlCondition where;
        if (p.hideZeroStock)
            where = where.andWith(SqlCondition::text(QStringLiteral("b.SpCount <> 0")));
        if (p.enabledGoodsOnly)
            where = where.andWith(SqlCondition::text(QStringLiteral("a.SpState = ?"), {QStringLiteral("启用")}));
        src.where = where.andWith(filter);
        src.keyExpr = stockRowKey(QStringLiteral("b."));
        return src;
    };
    r.shapes = {s};
    return r;
}

// ---- movement detail --------------------------------------------------------

QString kindCaptionExpr(const QString &k)
{
    QString out = QStringLiteral("CASE ") + k;
    const QList<StockMovements::Kind> &kinds = StockMovements::kinds();
    for (int i = 0; i < kinds.size(); ++i)
        out += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(kinds.at(i).caption);
    return out + QStringLiteral(" END");
}

Report movementDetail()
{
    Report r;
    r.name = QStringLiteral("stock-movement-detail");
    r.pageClass = QStringLiteral("TfrmInOutDetail");
    r.menuItem = QStringLiteral("mmInOutDetail");
    r.caption = QStringLiteral("商品出入库明细报表");
    r.filters = {{Filter::SpCode, QStringLiteral("商品编码"), QStringLiteral("T.SpCode")},
                 {Filter::SpName, QStringLiteral("商品名称"), QStringLiteral("T.SpName")},
                 {Filter::SpKg, QStringLiteral("规格型号"), QStringLiteral("T.SpKg")},
                 {Filter::Warehouse, QStringLiteral("仓库选择"), QStringLiteral("T.CKID")}};
    r.noData = QStringLiteral("当前没有商品出入库明细报表。");
    r.errorPrefix = QStringLiteral("生成商品出入库明细报表错误,请重试：");
    r.printKind = QStringLiteral("btInOutReport");
    r.auditField = QStringLiteral("IsSH");

    Shape s;
    s.columns = {
        column(QStringLiteral("CKName"), QStringLiteral("仓库名称"), ColumnKind::Text, QStringLiteral("ck.CKName"), 90),
        column(QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text, QStringLiteral("T.BillCode"), 150),
        column(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, QStringLiteral("T.dDate"), 90),
        column(QStringLiteral("KindName"), QStringLiteral("单据类型"), ColumnKind::Text, kindCaptionExpr(QStringLiteral("T.K")), 90),
        column(QStringLiteral("ShState"), QStringLiteral("审核状态"), ColumnKind::Text,
               QStringLiteral("CASE WHEN T.IsSH=1 THEN '已审核' ELSE '未审核' END"), 70),
        column(QStringLiteral("Qty"), QStringLiteral("库存变动"), ColumnKind::Quantity, QStringLiteral("T.Qty"), 80, true),
        column(QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, QStringLiteral("T.SpCode"), 80),
        column(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, QStringLiteral("T.SpName"), 140),
        column(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, QStringLiteral("T.SpKg"), 90),
        column(QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, QStringLiteral("T.SpColor"), 60),
        hidden(QStringLiteral("IsSH"), QStringLiteral("审核"), ColumnKind::Integer, QStringLiteral("T.IsSH")),
        hidden(QStringLiteral("CKID"), QStringLiteral("仓库ID"), ColumnKind::Integer, QStringLiteral("T.CKID")),
    };
    s.sortColumn = 2; // by business date
    s.source = [](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        // Dates and the audit choice go into every part, where the indexes
        // of the document headers serve them.
        const auto movements = [&](const Params &range) {
            const SqlCondition part = dateRange(QStringLiteral("a.dDate"), range, dialect)
                                          .andWith(auditCondition(QStringLiteral("a.IsSH"), range.audit));
            const SqlCondition moves = StockMovements::movementUnion(part, true);
            return std::pair{QStringLiteral("(") + moves.sql + QStringLiteral(") T LEFT JOIN ZlCKInfo ck ON ck.ID=T.CKID"),
                             moves.binds};
        };
        ListSource src;
        std::tie(src.from, src.fromBinds) = movements(p);
        // The first days' movements alone hold the first windows by date.
        if (const auto head = FirstPeriods::headRange(p)) {
            std::tie(src.headFrom, src.headFromBinds) = movements(*head);
            src.headExpr = QStringLiteral("T.dDate");
        }
        src.where = filter;
        src.keyExpr = QStringLiteral("T.BillCode || '|' || CAST(T.SH AS VARCHAR(12)) || '|' || CAST(T.K AS VARCHAR(4))");
        return src;
    };
    r.shapes = {s};
    // Ordered by date, a year's movements are all read and sorted before the
    // first row; the days up to the range's first deliveries hold a window.
    r.measure = [](Tdm &dm, Params &p) {
        p.headEnd = FirstPeriods::end(dm, QStringLiteral("SXCH"), p, SalesSql::Period::Day);
    };
    return r;
}

// ---- movement summary -------------------------------------------------------

// Each kind's quantity and amount of every stock row that moved under
// `part` (the same condition the summed form applies to the lines), one
// stock row at a time: the goods index of each kind's lines finds them.
SqlCondition stockRowSums(const SqlCondition &part)
{
    SqlCondition out;
    QStringList columns{QStringLiteral("S0.StockID AS CKID"), QStringLiteral("S0.SpCode AS SpCode")};
    QStringList moved;
    const QList<StockMovements::Kind> &kinds = StockMovements::kinds();
    QList<QVariant> columnBinds, movedBinds;
    for (int i = 0; i < kinds.size(); ++i) {
        const StockMovements::Kind &k = kinds.at(i);
        // Program constants only: table and column names of the kinds.
        const QString lines = QStringLiteral(" FROM %1 a INNER JOIN %2 b ON a.BillCode=b.BillCode"
                                             " WHERE b.SpCode=S0.SpCode AND a.%3=S0.StockID AND (%4)")
                                  .arg(k.header, k.lines, k.warehouseColumn, part.sql);
        columns.append(QStringLiteral("COALESCE((SELECT SUM(b.SpQty)") + lines + QStringLiteral("), 0) AS Q%1").arg(i));
        columnBinds += part.binds;
        if (k.hasAmount) {
            columns.append(QStringLiteral("COALESCE((SELECT SUM(b.SpMoney)") + lines + QStringLiteral("), 0) AS A%1").arg(i));
            columnBinds += part.binds;
        } else {
            columns.append(QStringLiteral("0 AS A%1").arg(i));
        }
        moved.append(QStringLiteral("EXISTS (SELECT 1") + lines + u')');
        movedBinds += part.binds;
    }
    out.sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM StockInfo S0 WHERE ")
              + moved.join(QStringLiteral(" OR "));
    out.binds = columnBinds + movedBinds;
    return out;
}

// Row-wise pays off once documents² ≥ factor × stock rows: walking the stock
// rows costs about (stock rows / lines in range) probes per shown row, summing
// costs the lines in range, and a document carries a few lines (measured
// with qinghe-bench stockview: 100,000 goods x 3 warehouses, 1,000,000 lines).
constexpr double RowWiseFactor = 100;

// Whether the range holds enough lines for the row-wise statement to show
// its first rows sooner: compared with the stock rows it may have to walk
// past to find a window of moved ones.
bool manyLinesInRange(Tdm &dm, const Params &p)
{
    QStringList headers;
    for (const StockMovements::Kind &k : StockMovements::kinds())
        if (!headers.contains(k.header))
            headers.append(k.header);
    const SqlCondition range = dateRange(QStringLiteral("dDate"), p, dm.dialect());
    QStringList counts;
    QList<QVariant> binds;
    for (const QString &h : headers) {
        counts.append(QStringLiteral("(SELECT COUNT(*) FROM %1%2)").arg(h, range.whereClause()));
        binds += range.binds;
    }
    // The stock rows from what the engine already knows (counting 300,000
    // of them would cost more than the choice saves): the largest rowid on
    // SQLite, the planner's estimate on PostgreSQL (counted when the table
    // was never analysed).
    const QString stockRows = dm.dialect().isSQLite()
                                  ? QStringLiteral("(SELECT MAX(rowid) FROM StockInfo)")
                                  : QStringLiteral("(SELECT CASE WHEN reltuples >= 0 THEN reltuples::bigint"
                                                   " ELSE (SELECT COUNT(*) FROM StockInfo) END"
                                                   " FROM pg_class WHERE oid = 'stockinfo'::regclass)");
    QSqlQuery q = dm.query();
    if (!Sql::run(q, QStringLiteral("SELECT ") + counts.join(u'+') + QStringLiteral(", ") + stockRows, binds) || !q.next())
        return false;
    const double documents = q.value(0).toDouble(), rows = q.value(1).toDouble();
    return documents * documents >= RowWiseFactor * rows;
}

Report movementSummary()
{
    Report r;
    r.name = QStringLiteral("stock-movement-summary");
    r.pageClass = QStringLiteral("TfrmInOutSum");
    r.menuItem = QStringLiteral("N28");
    r.caption = QStringLiteral("商品进出存汇总表");
    r.auditChoice = false; // audited documents only
    r.note = QStringLiteral("提示：未审核单据不在汇总范围内");
    r.filters = {{Filter::SpCode, QStringLiteral("商品编码"), QStringLiteral("T.SpCode")},
                 {Filter::SpName, QStringLiteral("商品名称"), QStringLiteral("COALESCE(g.SpName, S.SpName)")},
                 {Filter::SpKg, QStringLiteral("规格型号"), QStringLiteral("COALESCE(g.SpKg, S.SpKg)")},
                 {Filter::SpColor, QStringLiteral("颜色"), QStringLiteral("COALESCE(g.SpColor, S.SpColor)")},
                 {Filter::Warehouse, QStringLiteral("所属仓库"), QStringLiteral("T.CKID")}};
    r.noData = QStringLiteral("当前没有商品进出存汇总数据。");
    r.errorPrefix = QStringLiteral("生成商品进出存汇总表出错,请重试：");
    r.errorIsWarning = true;
    r.printKind = QStringLiteral("btInOutReport");

    const QList<StockMovements::Kind> &kinds = StockMovements::kinds();
    Shape s;
    s.columns = {
        column(QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, QStringLiteral("T.SpCode"), 80),
        column(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, QStringLiteral("COALESCE(g.SpName, S.SpName)"), 140),
        column(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, QStringLiteral("COALESCE(g.SpKg, S.SpKg)"), 90),
        column(QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text, QStringLiteral("COALESCE(g.SpDw, S.SpDW)"), 50),
        column(QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, QStringLiteral("COALESCE(g.SpColor, S.SpColor)"), 60),
        column(QStringLiteral("CKName"), QStringLiteral("仓库名称"), ColumnKind::Text, QStringLiteral("ck.CKName"), 90),
    };
    QStringList inQty, inAmt, outQty, outAmt, sums;
    for (int i = 0; i < kinds.size(); ++i) {
        const StockMovements::Kind &k = kinds.at(i);
        const QString q = QStringLiteral("T.Q%1").arg(i), a = QStringLiteral("T.A%1").arg(i);
        const bool takeIsOnlyQty = !k.hasAmount;
        s.columns.append(column(QStringLiteral("Q%1").arg(i), takeIsOnlyQty ? k.summaryName : k.summaryName + QStringLiteral("数量"),
                                ColumnKind::Quantity, q, 90, true));
        if (k.hasAmount)
            s.columns.append(column(QStringLiteral("A%1").arg(i), k.summaryName + QStringLiteral("金额"), ColumnKind::Money, a, 90, true));
        (k.sign > 0 ? inQty : outQty).append(q);
        if (k.hasAmount)
            (k.sign > 0 ? inAmt : outAmt).append(a);
        sums.append(QStringLiteral("SUM(CASE WHEN m.K=%1 THEN m.Qty ELSE 0 END) AS Q%1").arg(i));
        sums.append(QStringLiteral("SUM(CASE WHEN m.K=%1 THEN m.Amt ELSE 0 END) AS A%1").arg(i));
    }
    const QString in = u'(' + inQty.join(u'+') + u')', out = u'(' + outQty.join(u'+') + u')';
    s.columns += {
        column(QStringLiteral("InQty"), QStringLiteral("入库总数量"), ColumnKind::Quantity, in, 90, true),
        column(QStringLiteral("InMoney"), QStringLiteral("入库总金额"), ColumnKind::Money, u'(' + inAmt.join(u'+') + u')', 90, true),
        column(QStringLiteral("OutQty"), QStringLiteral("出库总数量"), ColumnKind::Quantity, out, 90, true),
        column(QStringLiteral("OutMoney"), QStringLiteral("出库总金额"), ColumnKind::Money, u'(' + outAmt.join(u'+') + u')', 90, true),
        column(QStringLiteral("NetQty"), QStringLiteral("本期库存量"), ColumnKind::Quantity, u'(' + in + u'-' + out + u')', 90, true),
        column(QStringLiteral("StockQty"), QStringLiteral("现有库存量"), ColumnKind::Quantity, QStringLiteral("S.SpCount"), 90, true),
    };
    s.source = [sums](const SqlCondition &filter, const Params &p, const Dialect &dialect) {
        const SqlCondition part = SqlCondition::text(QStringLiteral("a.IsSH = 1")).andWith(dateRange(QStringLiteral("a.dDate"), p, dialect));
        // A narrow range (the summed statement shows the first rows) holds
        // few documents: read their lines document by document.
        const SqlCondition moves = StockMovements::movementUnion(part, false, dialect.isPostgres() && !p.rowWise);
        // One row per stock row (warehouse id, goods code): the current
        // stock once, whatever names the lines carried.
        const QString joins = QStringLiteral(" INNER JOIN StockInfo S ON S.StockID=T.CKID AND S.SpCode=T.SpCode"
                                             " INNER JOIN ZlCKInfo ck ON ck.ID=T.CKID"
                                             " LEFT JOIN ZlSpInfo g ON g.SpCode=T.SpCode");
        ListSource src;
        src.aggregateFrom = QStringLiteral("(SELECT m.CKID AS CKID, m.SpCode AS SpCode, ") + sums.join(QStringLiteral(", "))
                            + QStringLiteral(" FROM (") + moves.sql + QStringLiteral(") m GROUP BY m.CKID, m.SpCode) T") + joins;
        src.aggregateFromBinds = moves.binds;
        if (p.rowWise) {
            const SqlCondition rows = stockRowSums(part);
            src.from = u'(' + rows.sql + QStringLiteral(") T") + joins;
            src.fromBinds = rows.binds;
        } else {
            src.from = src.aggregateFrom;
            src.fromBinds = src.aggregateFromBinds;
        }
        src.where = filter;
        // The key from the summed rows (the same text as the stock row's):
        // ordering by StockInfo's own key index would make the planner walk
        // StockInfo and look the aggregate up once per row. Row-wise, the
        // key is StockInfo's own and its index gives the order.
        src.keyExpr = QStringLiteral("(T.SpCode || '|' || CAST(T.CKID AS VARCHAR(12)))");
        return src;
    };
    // Summing the range's lines reads every one of them before the first row
    // shows; over a wide range that is slow, and walking the stock rows in
    // key order, each summed from its own lines through the goods index,
    // reaches the first window after a few hundred rows. A narrow range
    // holds few lines and most stock rows none: then summing is quicker.
    r.measure = [](Tdm &dm, Params &p) { p.rowWise = manyLinesInRange(dm, p); };
    r.shapes = {s};
    return r;
}

} // namespace

QString stockRowKey(const QString &alias)
{
    // One text per stock row; StockInfo has a unique index on exactly this
    // expression, so lists ordered by it walk the index.
    return QStringLiteral("(%1SpCode || '|' || CAST(%1StockID AS VARCHAR(12)))").arg(alias);
}

QList<Report> stockReports()
{
    return {stockView(), movementDetail(), movementSummary()};
}

} // namespace Query
