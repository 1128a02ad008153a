/*
 * Reads the lookups an entry form needs through Tdm's connection: the warehouse list, settlement
 * type names, one partner, goods by code or barcode, recent line prices, and whether a document
 * number is already stored. Each database function opens a fresh query on dm.ADOCon() and runs it
 * with bound values through Sql::run. When the query fails, that function returns the failing
 * Status as its result. Goods rows from the database become GoodsPick through one shared helper
 * over GoodsColumns, while goodsFromRow builds the same record from a chooser's row map. Warehouse
 * and partner texts use the "id)name" form that splitIdName takes apart.
 */
#include "domain/documents/EntryLookups.h"

#include "data/sql/RowValues.h"
#include "data/sql/Statements.h"

#include "data/Dialect.h"
#include "data/Tdm.h"
#include "domain/documents/DocumentKind.h"
#include "domain/masterdata/SmallMasters.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace EntryLookups {

namespace {

using RowValues::money;
using RowValues::text;

// The one column list both goods queries select, so goodsOf can read every field by name from
// either result.
const QString GoodsColumns = QStringLiteral("SpCode, SpSN, SpName, SpKg, SpColor, SpDw, SpPrice, SpOutPrice, SpNote");

// Reads the current row of q by column name, prices through money and everything else through
// text; both callers call it only after q.next() has succeeded.
GoodsPick goodsOf(const QSqlQuery &q)
{
    GoodsPick g;
    g.spCode = text(q, "SpCode");
    g.spSN = text(q, "SpSN");
    g.spName = text(q, "SpName");
    g.spKg = text(q, "SpKg");
    g.spColor = text(q, "SpColor");
    g.spDw = text(q, "SpDw");
    g.spNote = text(q, "SpNote");
    g.spPrice = money(q, "SpPrice");
    g.spOutPrice = money(q, "SpOutPrice");
    return g;
}

} // namespace

QString Warehouse::text() const
{
    // Id 12 with name "Main" gives "12)Main", which splitIdName turns back into "12" and "Main".
    return QString::number(id) + u')' + name;
}

QString PartnerInfo::text() const
{
    return code + u')' + name;
}

IdName splitIdName(const QString &text)
{
    // The split is at the first ')', so a name that itself holds ')' stays whole: "K1)A)B" gives
    // id "K1" and name "A)B". Both parts are trimmed.
    const int at = text.indexOf(u')');
    if (at < 0)
        return {};
    return {text.left(at).trimmed(), text.mid(at + 1).trimmed()};
}

Result<QList<Warehouse>> warehouses(Tdm &dm)
{
    QSqlQuery q = Sql::query(dm.ADOCon());
    if (Status s = Sql::run(q, QStringLiteral("SELECT ID, CKName FROM ZlCKInfo ORDER BY ID"), {}); !s)
        return s;
    QList<Warehouse> out;
    // Columns are read by position, ID first and CKName second; names are trimmed.
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString().trimmed()});
    return out;
}

Result<QStringList> moneyTypes(Tdm &dm)
{
    // The result of MasterData::Dictionary::names is passed on unchanged, failure included.
    return MasterData::Dictionary::names(dm, 5);
}

Result<std::optional<PartnerInfo>> partner(Tdm &dm, const QString &code)
{
    QSqlQuery q = Sql::query(dm.ADOCon());
    // The code is trimmed before binding, so spaces typed around it still match.
    if (Status s = Sql::run(q, QStringLiteral("SELECT CusCode, CusName, CusAddr, CusPrice, CusPhone, CusMan, YsMoney, YfMoney"
                                         " FROM ZlCustom WHERE CusCode=?"),
                       {code.trimmed()});
        !s)
        return s;
    // No row is not an error: the result holds an empty optional, which callers can tell apart
    // from a failed query.
    if (!q.next())
        return std::optional<PartnerInfo>();
    PartnerInfo p;
    p.code = text(q, "CusCode");
    p.name = text(q, "CusName");
    p.addr = text(q, "CusAddr");
    p.phone = text(q, "CusPhone");
    p.man = text(q, "CusMan");
    // The stored CusPrice replaces the default of 1 that PartnerInfo starts with.
    p.cusPrice = money(q, "CusPrice");
    p.ysMoney = money(q, "YsMoney");
    p.yfMoney = money(q, "YfMoney");
    return std::optional<PartnerInfo>(p);
}

GoodsPick goodsFromRow(const QVariantMap &row)
{
    // Chooser rows may name columns in any letter case, so each lookup scans the whole map
    // case-insensitively and takes the first match; a missing column gives an empty text or a
    // default Money.
    auto text = [&row](const char *column) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return it.value().toString().trimmed();
        return QString();
    };
    auto number = [&row](const char *column) {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                return Money::fromVariant(it.value());
        return Money();
    };
    GoodsPick g;
    g.spCode = text("SpCode");
    g.spSN = text("SpSN");
    g.spName = text("SpName");
    g.spKg = text("SpKg");
    g.spColor = text("SpColor");
    g.spDw = text("SpDw");
    g.spNote = text("SpNote");
    g.spPrice = number("SpPrice");
    g.spOutPrice = number("SpOutPrice");
    return g;
}

Result<std::optional<GoodsPick>> goods(Tdm &dm, const QString &code)
{
    QSqlQuery q = Sql::query(dm.ADOCon());
    // SpCode must match exactly after trimming; only the first row is read even if several rows
    // share the code.
    if (Status s = Sql::run(q, QStringLiteral("SELECT %1 FROM ZlSpInfo WHERE SpCode=?").arg(GoodsColumns), {code.trimmed()}); !s)
        return s;
    if (!q.next())
        return std::optional<GoodsPick>();
    return std::optional<GoodsPick>(goodsOf(q));
}

Result<QList<GoodsPick>> goodsByBarcode(Tdm &dm, const QString &barcode)
{
    QList<GoodsPick> out;
    const QString sn = barcode.trimmed();
    // A blank barcode returns an empty list without querying, so goods with an empty SpSN are
    // never listed by this function.
    if (sn.isEmpty())
        return out;
    QSqlQuery q = Sql::query(dm.ADOCon());
    if (Status s = Sql::run(q, QStringLiteral("SELECT %1 FROM ZlSpInfo WHERE SpSN=? ORDER BY SpCode").arg(GoodsColumns), {sn}); !s)
        return s;
    while (q.next())
        out.append(goodsOf(q));
    return out;
}

Result<QList<RecentPrice>> recentPrices(Tdm &dm, const DocumentKind &kind, const QString &spCode,
                                        const QString &unitCode, const QDate &from, const QDate &to)
{
    // A kind whose header lacks the person column, or whose lines lack JKPrice, gets a failure
    // naming the kind's title instead of a query error.
    if (!kind.hasColumn(kind.personColumn) || !kind.hasLineColumn(QStringLiteral("JKPrice")))
        return Result<QList<RecentPrice>>::failure(QStringLiteral("%1没有近期价格。").arg(kind.title));
    const Dialect d = dm.dialect();
    // Table and column names come from the kind and are placed into the text; only the goods code,
    // partner code and dates are bound. b.SH orders lines within one document.
    const QString sql = QStringLiteral("SELECT a.BillCode, a.dDate, a.%1 AS Person, b.SpPrice, b.JK, b.JKPrice"
                                       " FROM %2 a, %3 b WHERE a.BillCode=b.BillCode AND b.SpCode=? AND a.UnitCode=?"
                                       " AND a.dDate>=? AND a.dDate<? ORDER BY a.dDate DESC, a.BillCode DESC, b.SH")
                            .arg(kind.personColumn, kind.code, kind.linesTable);
    QSqlQuery q = Sql::query(dm.ADOCon());
    // The upper bound is the day after `to` with a strict less-than, so documents at any time on
    // `to` count: 1 May to 31 May binds 1 May and 1 June.
    if (Status s = Sql::run(q, sql, {spCode.trimmed(), unitCode.trimmed(), d.dateValue(from), d.dateValue(to.addDays(1))}); !s)
        return s;
    QList<RecentPrice> out;
    while (q.next()) {
        RecentPrice p;
        p.billCode = q.value(0).toString().trimmed();
        // The stored value goes through Dialect::dateTimeFromDb and only its date part is kept.
        p.dDate = Dialect::dateTimeFromDb(q.value(1)).date();
        p.person = q.value(2).toString().trimmed();
        p.price = Money::fromVariant(q.value(3));
        p.jk = Money::fromVariant(q.value(4));
        p.jkPrice = Money::fromVariant(q.value(5));
        out.append(p);
    }
    return out;
}

Result<bool> documentExists(Tdm &dm, const DocumentKind &kind, const QString &billCode)
{
    QSqlQuery q = Sql::query(dm.ADOCon());
    // kind.code is used as the header table name; the result is true as soon as one row comes
    // back.
    if (Status s = Sql::run(q, QStringLiteral("SELECT BillCode FROM %1 WHERE BillCode=?").arg(kind.code), {billCode.trimmed()}); !s)
        return s;
    return q.next();
}

} // namespace EntryLookups
