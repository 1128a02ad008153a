/*
 * Builds the list of a partner's documents still open for settlement as one SQL source: a UNION
 * ALL of the side's documents, its returns with amounts negated, and its opening balances, wrapped
 * as the derived table b. source() assembles that text together with the partner and date
 * condition. list() and window() run it through ListQuery and map each row with fromValues in
 * columns() order. sideOf picks the tables for a type; knownType, list and window use it to give
 * unknown types an empty result without a query. Every branch must select its columns in columns()
 * order, since read() and fromValues take values by position.
 */
#include "domain/documents/OpenBalance.h"

#include "data/Dialect.h"
#include "data/Tdm.h"
#include "data/lookups/OpenMoney.h"

#include <QSqlQuery>

namespace OpenBalance {

namespace {

// Names of a document table and of its person and note columns, placed as they are into the SQL
// text.
struct Table
{
    const char *name;
    const char *person; // business person
    const char *note;
};

struct Side
{
    Table documents; // their amounts as they are
    Table returns;   // amounts negated
    int initType;    // ZlInitMoney.BillType of the opening balances
};

std::optional<Side> sideOf(const QString &type)
{
    // Case and surrounding spaces are ignored: " out " and "Out" both give the sales side.
    const QString t = type.trimmed().toUpper();
    if (t == u"OUT")
        return Side{{"SXCH", "SXMan", "SXNote"}, {"SXTH", "SXMan", "SXNote"}, 1};
    if (t == u"IN")
        return Side{{"CKJH", "JhMan", "JhNote"}, {"CKTH", "ThMan", "ThNote"}, 2};
    return std::nullopt;
}

// A document branch of the union; `sign` is "" or "0-".
QString documentBranch(const Table &table, const QString &sign)
{
    // Each amount is wrapped in COALESCE so a NULL counts as 0 in every derived column. With sign
    // "0-", a return of BillMoney 100, discount 10 and settled 30 lists BillMoney -100, GetPay -90
    // and NoPay -60.
    const QString bill = QStringLiteral("COALESCE(BillMoney,0)");
    const QString discount = QStringLiteral("COALESCE(NotGetMoney,0)");
    const QString settled = QStringLiteral("COALESCE(GetedMoney,0)");
    // IsSH=1 keeps audited documents only; which of them still count as unsettled comes from
    // OpenMoney::unsettledCondition.
    return QStringLiteral("SELECT BillCode, dDate, UnitCode, TheUnit, %1 AS Person, %2(%3) AS BillMoney,"
                          " %2(%4) AS NotGetMoney, %2(%3-%4) AS GetPay, %2(%5) AS GetedMoney,"
                          " %2(%3-%4-%5) AS NoPay, %6 AS Note FROM %7 WHERE IsSH=1 AND %8")
        .arg(QLatin1String(table.person), sign, bill, discount, settled, QLatin1String(table.note),
             QLatin1String(table.name), OpenMoney::unsettledCondition());
}

QString initBranch(const Side &side)
{
    // Opening balances carry no discount, so NotGetMoney is 0 and GetPay equals BillMoney. The ABS
    // test drops balances settled to within 0.00005 of the bill amount, and BillType picks the
    // side.
    return QStringLiteral("SELECT BillCode, dDate, UnitCode, TheUnit, InMan AS Person, COALESCE(BillMoney,0) AS BillMoney,"
                          " 0 AS NotGetMoney, COALESCE(BillMoney,0) AS GetPay, COALESCE(GetedMoney,0) AS GetedMoney,"
                          " COALESCE(BillMoney,0)-COALESCE(GetedMoney,0) AS NoPay, InNote AS Note FROM ZlInitMoney"
                          " WHERE IsSH=1 AND ABS(COALESCE(GetedMoney,0)-COALESCE(BillMoney,0))>=0.00005 AND BillType=%1")
        .arg(side.initType);
}

} // namespace

ListColumns columns()
{
    // The order here must stay the order every union branch selects, because rows are read back by
    // index.
    return {col(QStringLiteral("BillCode"), QStringLiteral("单据编号"), ColumnKind::Text, 130),
            col(QStringLiteral("dDate"), QStringLiteral("业务日期"), ColumnKind::Date, 80),
            col(QStringLiteral("UnitCode"), QStringLiteral("往来单位简码"), ColumnKind::Text, 85),
            col(QStringLiteral("TheUnit"), QStringLiteral("往来单位"), ColumnKind::Text, 130),
            col(QStringLiteral("Person"), QStringLiteral("经手人"), ColumnKind::Text, 60),
            col(QStringLiteral("BillMoney"), QStringLiteral("单据金额"), ColumnKind::Money, 80),
            col(QStringLiteral("NotGetMoney"), QStringLiteral("优惠金额"), ColumnKind::Money, 70),
            col(QStringLiteral("GetPay"), QStringLiteral("应收应付"), ColumnKind::Money, 80),
            col(QStringLiteral("GetedMoney"), QStringLiteral("已结金额"), ColumnKind::Money, 80),
            col(QStringLiteral("NoPay"), QStringLiteral("未结金额"), ColumnKind::Money, 80),
            col(QStringLiteral("Note"), QStringLiteral("备注"), ColumnKind::Text, 140)};
}

bool knownType(const QString &type)
{
    return sideOf(type).has_value();
}

ListSource source(const Request &request, const Dialect &dialect)
{
    // Another type lists nothing: the same columns, no rows.
    const auto side = sideOf(request.type);
    // An unknown type is built as an OUT list with the same partner and no dates, then given the
    // where clause 1=0. The grid therefore still gets valid columns and SQL, but no rows. The
    // inner call cannot recurse again because OUT is known.
    if (!side) {
        ListSource none = source({QStringLiteral("OUT"), request.partnerCode, {}, {}}, dialect);
        none.where = SqlCondition::text(QStringLiteral("1=0"));
        return none;
    }
    ListSource s;
    s.from = QStringLiteral("(") + documentBranch(side->documents, QString()) + QStringLiteral(" UNION ALL ")
             + documentBranch(side->returns, QStringLiteral("0-")) + QStringLiteral(" UNION ALL ")
             + initBranch(*side) + QStringLiteral(") b");
    // The partner filter applies to the outer derived table, so all three branches are filtered at
    // once.
    s.where.sql = QStringLiteral("UnitCode=?");
    s.where.binds.append(request.partnerCode.trimmed());
    // A date range is used only when both ends are set; a single end on its own is ignored.
    if (request.from && request.to) {
        // Both days whole: from the first day's start to before the day after the last.
        s.where.sql += QStringLiteral(" AND dDate>=? AND dDate<?");
        s.where.binds.append(dialect.dateValue(*request.from));
        // 1 to 3 March binds 1 March and 4 March.
        s.where.binds.append(dialect.dateValue(request.to->addDays(1)));
    }
    // BillCode is given as the row key of the list.
    s.keyExpr = QStringLiteral("BillCode");
    return s;
}

OpenDocument fromValues(const QList<QVariant> &v)
{
    OpenDocument d;
    // QList::value returns a default QVariant for a missing position instead of reading past the
    // end.
    d.billCode = v.value(0).toString().trimmed();
    d.dDate = Dialect::dateTimeFromDb(v.value(1)).date();
    d.unitCode = v.value(2).toString().trimmed();
    d.theUnit = v.value(3).toString().trimmed();
    d.person = v.value(4).toString().trimmed();
    d.billMoney = Money::fromVariant(v.value(5));
    d.notGetMoney = Money::fromVariant(v.value(6));
    d.getPay = Money::fromVariant(v.value(7));
    d.getedMoney = Money::fromVariant(v.value(8));
    d.noPay = Money::fromVariant(v.value(9));
    d.note = v.value(10).toString().trimmed();
    return d;
}

namespace {

Result<QList<OpenDocument>> read(Tdm &dm, const SqlStatement &statement)
{
    QList<OpenDocument> out;
    QSqlQuery q = dm.query();
    if (Status s = statement.exec(q); !s)
        return s;
    // Exactly as many values are taken per row as columns() has, each by position.
    const int n = int(columns().size());
    while (q.next()) {
        QList<QVariant> values;
        for (int i = 0; i < n; ++i)
            values.append(q.value(i));
        out.append(fromValues(values));
    }
    return out;
}

} // namespace

Result<QList<OpenDocument>> list(Tdm &dm, const Request &request)
{
    // Unknown types return an empty list without touching the database.
    if (!knownType(request.type))
        return QList<OpenDocument>();
    return read(dm, ListQuery(source(request, dm.dialect()), columns(), dm.dialect()).all());
}

Result<QList<OpenDocument>> window(Tdm &dm, const Request &request, int limit, const QString &fromCode,
                                   const QString &untilCode)
{
    if (!knownType(request.type))
        return QList<OpenDocument>();
    ListQuery query(source(request, dm.dialect()), columns(), dm.dialect());
    // On the number, which each branch's (UnitCode, BillCode) index seeks.
    if (!fromCode.isEmpty())
        query.setFilter(SqlCondition::text(QStringLiteral("BillCode>=? AND BillCode<?"), {fromCode, untilCode}));
    // window(0, limit) takes the first limit rows from the start of the filtered list.
    return read(dm, query.window(0, limit));
}

} // namespace OpenBalance
