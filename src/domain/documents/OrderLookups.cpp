#include "domain/documents/OrderLookups.h"

#include "domain/documents/RowReading.h"

#include "data/Dialect.h"
#include "data/Tdm.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/EntryLines.h"

#include <QSqlError>
#include <QSqlQuery>

namespace OrderLookups {

namespace {

struct Tables
{
    QString header, lines, person, note, moneyType;
};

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
    return Status::failure(QStringLiteral("订单种类无效：%1").arg(billFlag));
}

using RowReading::money;
using RowReading::run;
using RowReading::text;

// Quantities are REAL on SQLite: a sum of deliveries may miss the ordered
// quantity by a rounding error, which must not leave the order open.
const char *const StillOpen = "COALESCE(%1,0)-COALESCE(%2,0)>=0.00005";

} // namespace

int flagOf(const DocumentKind &kind)
{
    if (kind.orderLink.orderTable.compare(QLatin1String("CKJHD"), Qt::CaseInsensitive) == 0)
        return 1;
    if (kind.orderLink.orderTable.compare(QLatin1String("SXCHD"), Qt::CaseInsensitive) == 0)
        return 2;
    return 0;
}

QString orderTable(int billFlag)
{
    const auto t = tablesOf(billFlag);
    return t ? t->header : QString();
}

ListColumns openOrderColumns()
{
    ListColumns c = {col(QStringLiteral("BillCode"), QStringLiteral("订货单号"), ColumnKind::Text, 130),
                     col(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, 80),
                     col(QStringLiteral("ODate"), QStringLiteral("交货日期"), ColumnKind::Date, 80),
                     col(QStringLiteral("Person"), QStringLiteral("经办人"), ColumnKind::Text, 60),
                     col(QStringLiteral("UnitCode"), QStringLiteral("往来单位编码"), ColumnKind::Text, 85),
                     col(QStringLiteral("TheUnit"), QStringLiteral("往来单位名称"), ColumnKind::Text, 110),
                     col(QStringLiteral("BillMoney"), QStringLiteral("单据金额"), ColumnKind::Money, 75),
                     col(QStringLiteral("NotGetMoney"), QStringLiteral("优惠金额"), ColumnKind::Money, 70),
                     col(QStringLiteral("GetedMoney"), QStringLiteral("应收应付"), ColumnKind::Money, 70),
                     col(QStringLiteral("SHMan"), QStringLiteral("审核人"), ColumnKind::Text, 60),
                     col(QStringLiteral("DHState"), QStringLiteral("到货状态"), ColumnKind::Text, 70),
                     col(QStringLiteral("BillQty"), QStringLiteral("订货总数量"), ColumnKind::Quantity, 75),
                     col(QStringLiteral("BillDHQty"), QStringLiteral("到货总数量"), ColumnKind::Quantity, 75)};
    return c;
}

std::optional<ListSource> openOrdersSource(int billFlag, const QString &partnerCode)
{
    const auto t = tablesOf(billFlag);
    if (!t)
        return std::nullopt;
    ListSource s;
    // The business person is listed as "Person" whichever column holds it.
    s.from = QStringLiteral("(SELECT BillCode, dDate, ODate, %1 AS Person, UnitCode, TheUnit, BillMoney, NotGetMoney,"
                            " GetedMoney, SHMan, DHState, BillQty, BillDHQty, IsSH FROM %2) o")
                 .arg(t->person, t->header);
    s.where.sql = QStringLiteral("IsSH=1 AND ") + QString::fromLatin1(StillOpen).arg(QStringLiteral("BillQty"),
                                                                                      QStringLiteral("BillDHQty"));
    const QString partner = partnerCode.trimmed();
    if (!partner.isEmpty()) {
        s.where.sql += QStringLiteral(" AND UnitCode=?");
        s.where.binds.append(partner);
    }
    s.keyExpr = QStringLiteral("BillCode");
    return s;
}

Result<QList<OpenOrder>> openOrders(Tdm &dm, int billFlag, const QString &partnerCode)
{
    const auto source = openOrdersSource(billFlag, partnerCode);
    if (!source)
        return badFlag(billFlag);
    const ListQuery query(*source, openOrderColumns(), dm.dialect());
    QSqlQuery q = dm.query();
    if (!query.all().exec(q))
        return Status::failure(q.lastError().text());
    QList<OpenOrder> out;
    while (q.next()) {
        OpenOrder o;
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
    const QString sql = QStringLiteral("SELECT ID, SH, SpCode, SpName, SpColor, SpKg, SpDw, SpPrice, SpQty, SpDHQty,"
                                       " SpMoney, JK, JKPrice, SpNote FROM %1 WHERE BillCode=? AND %2 ORDER BY SH, ID")
                            .arg(t->lines, QString::fromLatin1(StillOpen).arg(QStringLiteral("SpQty"),
                                                                               QStringLiteral("SpDHQty")));
    QSqlQuery q = dm.query();
    if (Status s = run(q, sql, {billCode.trimmed()}); !s)
        return s;
    QList<OrderLine> out;
    while (q.next()) {
        OrderLine l;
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
    QSqlQuery q = dm.query();
    if (Status s = run(q, sql, {billCode.trimmed()}); !s)
        return s;
    if (!q.next())
        return std::optional<OrderHeader>();
    OrderHeader h;
    h.billCode = text(q, "BillCode");
    h.unitCode = text(q, "UnitCode");
    h.theUnit = text(q, "TheUnit");
    const QVariant ck = q.value(QStringLiteral("CKid"));
    h.ckId = ck.isNull() ? -1 : ck.toInt();
    h.moneyType = text(q, "MoneyType");
    h.note = text(q, "Note");
    h.notGetMoney = money(q, "NotGetMoney");
    return std::optional<OrderHeader>(h);
}

void fillFromOrder(EntryLines &lines, const QList<OrderLine> &orderLines, const Settings &settings)
{
    lines.clear();
    int row = 0;
    for (const OrderLine &l : orderLines) {
        if (!l.checked)
            continue;
        while (row >= lines.rowCount())
            lines.addRow();
        EntryRow &r = lines.row(row);
        r.spCode = l.spCode;
        r.spName = l.spName;
        r.spColor = l.spColor;
        r.spKg = l.spKg;
        r.spDw = l.spDw;
        r.qty = l.remaining();
        r.price = l.spPrice;
        r.jk = l.jk;
        r.jkPrice = l.jkPrice;
        r.amount = l.spMoney;
        r.spNote = l.spNote;
        r.extra = {{QStringLiteral("DLineID"), l.id}};
        lines.computeRow(row, settings);
        ++row;
    }
}

} // namespace OrderLookups
