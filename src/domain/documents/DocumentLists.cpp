/*
 * Turns a document kind into the column lists and sources of its list page. headerColumns maps
 * each captioned KindListColumn to a typed, sized grid column, and it replaces the warehouse id
 * with a looked-up name and the receivable and open amounts with SQL expressions.
 * defaultSortColumn searches that same filtered list, so its index matches the grid. Line grids
 * start from a fixed twelve-column layout, add order or stock-take quantities, and then drop every
 * column the kind's lines table lacks. Settlement kinds hand both their line columns and their
 * line source to SettlementLists.
 */
#include "domain/documents/DocumentLists.h"

#include "domain/documents/DocumentKind.h"
#include "domain/documents/SettlementLists.h"
#include "domain/documents/SettlementRules.h"

#include <algorithm>

namespace DocumentLists {

namespace {

// Picks the display type from the lowercased column name alone; any name not listed here is Text.
ColumnKind kindOf(const QString &column)
{
    const QString c = column.toLower();
    static const QStringList money = {"billmoney", "notgetmoney", "getpay", "getedmoney", "nopay"};
    if (money.contains(c))
        return ColumnKind::Money;
    if (c == u"billqty" || c == u"billdhqty")
        return ColumnKind::Quantity;
    if (c == u"ddate" || c == u"odate")
        return ColumnKind::Date;
    if (c == u"inputdate" || c == u"lastdate")
        return ColumnKind::DateTime;
    if (c == u"issh" || c == u"isfp" || c == u"isover" || c == u"isprint")
        return ColumnKind::Bit;
    if (c == u"ckid")
        return ColumnKind::Integer;
    return ColumnKind::Text;
}

} // namespace

ListColumns headerColumns(const DocumentKind &kind)
{
    ListColumns out;
    for (const KindListColumn &k : kind.listColumns) {
        // Bookkeeping flags without a caption are nothing a user reads.
        if (k.caption.isEmpty())
            continue;
        // The warehouse is stored by its number; the list shows its name.
        if (k.column.compare(QStringLiteral("CKid"), Qt::CaseInsensitive) == 0) {
            // A correlated subquery on the warehouse table keyed by the kind's own CKid, for
            // example SXCH.CKid. Because the column is an expression, it is marked not sortable.
            ListColumn c = col(QStringLiteral("CKName"), QStringLiteral("仓库"), ColumnKind::Text, 100);
            c.expr = QStringLiteral("(SELECT w.CKName FROM ZlCKInfo w WHERE w.ID = %1.CKid)").arg(kind.code);
            c.sortable = false;
            out.append(c);
            continue;
        }
        const ColumnKind type = kindOf(k.column);
        // Widths are 110 for Text, 64 for Bit and 90 for other types, then overridden to 150 for
        // BillCode and 140 for date-times.
        ListColumn c = col(k.column, k.caption.isEmpty() ? k.column : k.caption, type,
                           type == ColumnKind::Text ? 110 : (type == ColumnKind::Bit ? 64 : 90));
        if (k.column.compare(QStringLiteral("BillCode"), Qt::CaseInsensitive) == 0)
            c.width = 150;
        if (type == ColumnKind::DateTime)
            c.width = 140;
        // Hidden columns are still built so they can be shown later, and a hidden NoPay keeps its
        // footer sum.
        c.visible = !k.hidden;
        // The footer sum is chosen by caption: BillMoney sums because its caption 单据金额 appears in
        // footerSums.
        c.sum = kind.footerSums.contains(c.caption);
        // The two computed amounts: receivable after discount, and still
        // open. Titles do not sort them.
        if (k.column.compare(QStringLiteral("GetPay"), Qt::CaseInsensitive) == 0) {
            // BillMoney minus NotGetMoney, with nulls counted as 0; for example, 100 - 5 = 95.
            c.expr = QStringLiteral("(COALESCE(BillMoney,0)-COALESCE(NotGetMoney,0))");
            c.sortable = false;
        } else if (k.column.compare(QStringLiteral("NoPay"), Qt::CaseInsensitive) == 0) {
            // Also subtracts the amount already collected: 100 - 5 - 30 = 65.
            c.expr = QStringLiteral("(COALESCE(BillMoney,0)-COALESCE(NotGetMoney,0)-COALESCE(GetedMoney,0))");
            c.sortable = false;
        }
        out.append(c);
    }
    return out;
}

ListSource headerSource(const DocumentKind &kind)
{
    return {kind.code, {}, QStringLiteral("BillCode")};
}

int defaultSortColumn(const DocumentKind &kind)
{
    // Searches the built columns rather than kind.listColumns, because captionless entries are
    // skipped there and that shifts the indexes. Returns -1 when no dDate column is shown.
    const ListColumns columns = headerColumns(kind);
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).field.compare(QStringLiteral("dDate"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ListColumns lineColumns()
{
    ListColumns out = {col(QStringLiteral("SH"), QStringLiteral("序号"), ColumnKind::Integer, 50),
                       col(QStringLiteral("SpCode"), QStringLiteral("商品编码"), ColumnKind::Text, 100),
                       col(QStringLiteral("SpName"), QStringLiteral("商品名称"), ColumnKind::Text, 150),
                       col(QStringLiteral("SpKg"), QStringLiteral("规格型号"), ColumnKind::Text, 90),
                       col(QStringLiteral("SpColor"), QStringLiteral("颜色"), ColumnKind::Text, 60),
                       col(QStringLiteral("SpDw"), QStringLiteral("单位"), ColumnKind::Text, 50),
                       col(QStringLiteral("SpQty"), QStringLiteral("数量"), ColumnKind::Quantity, 80),
                       col(QStringLiteral("SpPrice"), QStringLiteral("单价"), ColumnKind::Price, 80),
                       col(QStringLiteral("JK"), QStringLiteral("折扣"), ColumnKind::Text, 60),
                       col(QStringLiteral("JKPrice"), QStringLiteral("折后价"), ColumnKind::Price, 80),
                       col(QStringLiteral("SpMoney"), QStringLiteral("金额"), ColumnKind::Money, 90),
                       col(QStringLiteral("SpNote"), QStringLiteral("备注"), ColumnKind::Text, 150)};
    // Index 6 is SpQty and index 10 is SpMoney in the list above. The flags stay with the column
    // objects, so later inserts and removals keep them.
    out[6].sum = true;
    out[10].sum = true;
    return out;
}

ListColumns lineColumns(const DocumentKind &kind)
{
    // For kinds that SettlementSides::of recognises, the line layout comes entirely from
    // SettlementLists.
    if (const SettlementSide *side = SettlementSides::of(kind))
        return SettlementLists::lineColumns(*side);
    ListColumns out = lineColumns();
    // Orders show what was delivered of each line before its quantity.
    if (kind.hasLineColumn(QStringLiteral("SpDHQty")))
        out.insert(6, col(QStringLiteral("SpDHQty"), QStringLiteral("到货数量"), ColumnKind::Quantity, 80));
    // A stock take shows its count and book stock before the difference.
    if (kind.hasLineColumn(QStringLiteral("SpPDQty"))) {
        // Both inserts go at index 6, so the later SpPDQty lands first: the actual count, then the
        // book stock, then SpQty renamed to the difference.
        out.insert(6, col(QStringLiteral("SpSysQty"), QStringLiteral("库存数量"), ColumnKind::Quantity, 80));
        out.insert(6, col(QStringLiteral("SpPDQty"), QStringLiteral("实际数量"), ColumnKind::Quantity, 80));
        for (ListColumn &c : out)
            if (c.field == u"SpQty")
                c.caption = QStringLiteral("损溢数量");
    }
    // Lines without a discount (warehouse documents) leave its columns out.
    out.erase(std::remove_if(out.begin(), out.end(), [&](const ListColumn &c) { return !kind.hasLineColumn(c.field); }),
              out.end());
    return out;
}

ListSource lineSource(const DocumentKind &kind)
{
    if (const SettlementSide *side = SettlementSides::of(kind))
        return SettlementLists::lineSource(*side);
    // Other kinds read straight from their lines table, with SH in the place where headerSource
    // puts BillCode.
    return {kind.linesTable, {}, QStringLiteral("SH")};
}

SqlCondition linesOf(const QString &billCode)
{
    // A blank number yields a condition no row meets, instead of matching rows whose BillCode is
    // empty. A non-blank number is bound as given, untrimmed.
    if (billCode.trimmed().isEmpty())
        return SqlCondition::text(QStringLiteral("1 = 0"));
    return SqlCondition::text(QStringLiteral("BillCode = ?"), {billCode});
}

} // namespace DocumentLists
