/*
 * Reads the orders a delivery or receipt can be made from, and copies chosen order lines into an
 * entry grid. An order flag picks the header and line tables and the note and settlement column
 * names through tablesOf. For an unknown flag, each reading function returns a failure Status from
 * badFlag instead of querying. The open-order list comes from OpenOrders and is read here by
 * position, while line and header reads use column names. Lines returned by openLines, with their
 * checked marks, are what fillFromOrder copies into the form's EntryLines.
 */
#include "domain/documents/OrderLookups.h"

#include "data/sql/RowValues.h"
#include "data/sql/Statements.h"

#include "data/Dialect.h"
#include "data/Tdm.h"
#include "data/lookups/OpenOrders.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/EntryLines.h"

#include <QSqlError>
#include <QSqlQuery>

namespace OrderLookups {

namespace {

// Table and column names for one order kind, placed as they are into SQL text.
struct Tables
{
    QString header, lines, person, note, moneyType;
};

// Flag 1 gives the CKJHD tables with JhMan, JhNote and FKWay, flag 2 the SXCHD ones; 0 or any
// other value gives nullopt.
std::optional<Tables> tablesOf(int billFlag)
{
    if (billFlag == 1)
        return Tables{QStringLiteral("CKJHD"), QStringLiteral("CKJHD_2"), QStringLiteral("JhMan"),
                      QStringLiteral("JhNote"), QStringLiteral("FKWay")};
    if (billFlag == 2)
        return Tables{QStringLiteral("SXCHD"), QStringLiteral("SXCHD_2"), QStringLiteral("SXMan"),
                      QStringLiteral("SXNote"), QStringLiteral("GetWay")};
    return std::nullopt;
}

Status badFlag(int billFlag)
{
    // The failure text carries the rejected flag number.
    return Status::failure(QStringLiteral("订单种类无效：%1").arg(billFlag));
}

using RowValues::money;
using RowValues::text;


} // namespace

int flagOf(const DocumentKind &kind)
{
    // The comparison ignores case, so an orderTable of "ckjhd" still gives 1; an empty orderTable
    // gives 0.
    if (kind.orderLink.orderTable.compare(QLatin1String("CKJHD"), Qt::CaseInsensitive) == 0)
        return 1;
    if (kind.orderLink.orderTable.compare(QLatin1String("SXCHD"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

QString orderTable(int billFlag)
{
    const auto t = tablesOf(billFlag);
    // Empty for an unknown flag.
    return t ? t->header : QString();
}

ListColumns openOrderColumns()
{
    return OpenOrders::columns();
}

std::optional<ListSource> openOrdersSource(int billFlag, const QString &partnerCode)
{
    return OpenOrders::source(billFlag, partnerCode);
}

Result<QList<OpenOrder>> openOrders(Tdm &dm, int billFlag, const QString &partnerCode)
{
    const auto source = openOrdersSource(billFlag, partnerCode);
    // openOrdersSource returning nullopt is reported as a bad flag.
    if (!source)
        return badFlag(billFlag);
    const ListQuery query(*source, openOrderColumns(), dm.dialect());
    QSqlQuery q = Sql::query(dm.ADOCon());
    if (Status s = query.all().exec(q); !s)
        return s;
    QList<OpenOrder> out;
    while (q.next()) {
        OpenOrder o;
        // Values are taken by index 0 to 12, in the order the ListQuery selects
        // openOrderColumns().
        o.billCode = q.value(0).toString().trimmed();
        o.dDate = Dialect::dateTimeFromDb(q.value(1)).date();
        o.oDate = Dialect::dateTimeFromDb(q.value(2)).date();
        o.person = q.value(3).toString().trimmed();
        o.unitCode = q.value(4).toString().trimmed();
        o.theUnit = q.value(5).toString().trimmed();
        o.billMoney = Money::fromVariant(q.value(6));
        o.notGetMoney = Money::fromVariant(q.value(7));
        o.getedMoney = Money::fromVariant(q.value(8));
        o.shMan = q.value(9).toString().trimmed();
        o.dhState = q.value(10).toString().trimmed();
        o.billQty = Money::fromVariant(q.value(11));
        o.billDHQty = Money::fromVariant(q.value(12));
        out.append(o);
    }
    return out;
}

Result<QList<OrderLine>> openLines(Tdm &dm, int billFlag, const QString &billCode)
{
    const auto t = tablesOf(billFlag);
    if (!t)
        return badFlag(billFlag);
    // OpenOrders::stillOpen builds the condition comparing SpQty with SpDHQty, which leaves fully
    // delivered lines out; ID breaks ties within one SH.
    const QString sql = QStringLiteral("SELECT ID, SH, SpCode, SpName, SpColor, SpKg, SpDw, SpPrice, SpQty, SpDHQty,"
                                       " SpMoney, JK, JKPrice, SpNote FROM %1 WHERE BillCode=? AND %2 ORDER BY SH, ID")
                            .arg(t->lines, OpenOrders::stillOpen(QStringLiteral("SpQty"), QStringLiteral("SpDHQty")));
    QSqlQuery q = Sql::query(dm.ADOCon());
    if (Status s = Sql::run(q, sql, {billCode.trimmed()}); !s)
        return s;
    QList<OrderLine> out;
    while (q.next()) {
        OrderLine l;
        // Here fields are read by name, unlike the positional reads in openOrders.
        l.id = q.value(QStringLiteral("ID")).toInt();
        l.sh = q.value(QStringLiteral("SH")).toInt();
        l.spCode = text(q, "SpCode");
        l.spName = text(q, "SpName");
        l.spColor = text(q, "SpColor");
        l.spKg = text(q, "SpKg");
        l.spDw = text(q, "SpDw");
        l.spNote = text(q, "SpNote");
        l.spPrice = money(q, "SpPrice");
        l.spQty = money(q, "SpQty");
        l.spDHQty = money(q, "SpDHQty");
        l.spMoney = money(q, "SpMoney");
        l.jk = money(q, "JK");
        l.jkPrice = money(q, "JKPrice");
        out.append(l);
    }
    return out;
}

Result<std::optional<OrderHeader>> header(Tdm &dm, int billFlag, const QString &billCode)
{
    const auto t = tablesOf(billFlag);
    if (!t)
        return badFlag(billFlag);
    const QString sql = QStringLiteral("SELECT BillCode, UnitCode, TheUnit, CKid, %1 AS MoneyType, %2 AS Note, NotGetMoney"
                                       " FROM %3 WHERE BillCode=?")
                            .arg(t->moneyType, t->note, t->header);
    QSqlQuery q = Sql::query(dm.ADOCon());
    if (Status s = Sql::run(q, sql, {billCode.trimmed()}); !s)
        return s;
    if (!q.next())
        return std::optional<OrderHeader>();
    OrderHeader h;
    h.billCode = text(q, "BillCode");
    h.unitCode = text(q, "UnitCode");
    h.theUnit = text(q, "TheUnit");
    const QVariant ck = q.value(QStringLiteral("CKid"));
    // A NULL CKid becomes -1, the same value OrderHeader starts with.
    h.ckId = ck.isNull() ? -1 : ck.toInt();
    h.moneyType = text(q, "MoneyType");
    h.note = text(q, "Note");
    h.notGetMoney = money(q, "NotGetMoney");
    return std::optional<OrderHeader>(h);
}

void fillFromOrder(EntryLines &lines, const QList<OrderLine> &orderLines, const Settings &settings)
{
    lines.clear();
    // row counts only ticked lines, so they fill rows 0, 1, 2 and so on with no gaps for unticked
    // ones.
    int row = 0;
    for (const OrderLine &l : orderLines) {
        if (!l.checked)
            continue;
        // Rows are added only when row is past the grid's current end; existing rows are reused.
        while (row >= lines.rowCount())
            lines.addRow();
        EntryRow &r = lines.row(row);
        r.spCode = l.spCode;
        r.spName = l.spName;
        r.spColor = l.spColor;
        r.spKg = l.spKg;
        r.spDw = l.spDw;
        // The quantity is what remains: 10 ordered with 4 delivered gives 6.
        r.qty = l.remaining();
        r.price = l.spPrice;
        r.jk = l.jk;
        r.jkPrice = l.jkPrice;
        r.amount = l.spMoney;
        r.spNote = l.spNote;
        // extra is replaced as a whole, keeping only the order line's ID under DLineID.
        r.extra = {{QStringLiteral("DLineID"), l.id}};
        // computeRow comes after every assignment so it works on the copied values.
        lines.computeRow(row, settings);
        ++row;
    }
}

} // namespace OrderLookups
