#include "domain/admin/SystemInitUses.h"

#include "domain/admin/SystemInit.h"

#include "data/Tdm.h"
#include "data/schema/SchemaDef.h"
#include "data/sql/Statements.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/ReturnRules.h"
#include "domain/documents/SettlementRules.h"
#include "domain/masterdata/MasterKind.h"
#include "domain/stock/StockMovements.h"

#include <QMap>

namespace SystemInitUses {

namespace {

using MasterData::Holder;

// A master table, the column its rows are known by, and where that key is
// used (the same lists the delete of one record looks at).
struct Master
{
    QString table;
    QString key;
    QList<Holder> holders;
};

QList<Master> masters()
{
    using namespace MasterData;
    return {
        {QStringLiteral("ZlSpInfo"), QStringLiteral("SpCode"), goodsKind().usage},
        {QStringLiteral("ZlCustom"), QStringLiteral("CusCode"), partnerKind().usage},
        {QStringLiteral("ZlEmployee"), QStringLiteral("EmpName"), employeeKind().usage},
        {QStringLiteral("ZlCKInfo"), QStringLiteral("ID"), warehouseHolders()},
        {QStringLiteral("ZlBank"), QStringLiteral("iID"), bankHolders()},
        {QStringLiteral("ZlSpClass"), QStringLiteral("MainID"), {{QStringLiteral("ZlSpInfo"), QStringLiteral("ClassID")}}},
        {QStringLiteral("ZlCustomClass"), QStringLiteral("MainID"), {{QStringLiteral("ZlCustom"), QStringLiteral("ClassID")}}},
        {QStringLiteral("ZlEmployeeClass"), QStringLiteral("MainID"),
         {{QStringLiteral("ZlEmployee"), QStringLiteral("ClassID")}}},
    };
}

// The table of the list a holder belongs to ("SXCH_2" -> "SXCH").
QString owner(const QString &table)
{
    return table.endsWith(QLatin1String("_2")) ? table.left(table.size() - 2) : table;
}

class Uses
{
public:
    Uses(Tdm &dm, const QStringList &emptied) : m_dm(dm), m_emptied(emptied) {}

    bool emptied(const QString &table) const { return m_emptied.contains(table, Qt::CaseInsensitive); }

    // Records that `table` cannot go alone when `sql` (a count) finds rows.
    Status need(const QString &table, const QString &also, const QString &sql, const QVariantList &values = {})
    {
        if (emptied(also) || m_needs.value(table).contains(also))
            return Status::success();
        auto found = Sql::value(m_dm.ADOCon(), QStringLiteral("SELECT CASE WHEN EXISTS (%1) THEN 1 ELSE 0 END").arg(sql),
                                values);
        if (!found)
            return found.status();
        if (found.value().toInt() != 0)
            m_needs[table].append(also);
        return Status::success();
    }

    QString message() const
    {
        if (m_needs.isEmpty())
            return {};
        QStringList lines, seen;
        for (const SystemInit::Table &t : SystemInit::tables()) {
            if (!m_needs.contains(t.table) || seen.contains(t.table))
                continue;
            seen.append(t.table);
            QStringList also;
            for (const QString &a : m_needs.value(t.table))
                also.append(QStringLiteral("“%1”").arg(SystemInit::description(a)));
            lines.append(QStringLiteral("“%1”：仍被其它数据使用，请同时勾选 %2。")
                             .arg(t.description, also.join(QStringLiteral("、"))));
        }
        return QStringLiteral("以下项目不能单独清除：\n") + lines.join(u'\n');
    }

private:
    Tdm &m_dm;
    QStringList m_emptied;
    QMap<QString, QStringList> m_needs;
};

} // namespace

Result<QString> refusal(Tdm &dm, const QStringList &emptiedTables)
{
    Uses uses(dm, emptiedTables);

    // Master records still named by rows that stay.
    for (const Master &m : masters()) {
        if (!uses.emptied(m.table))
            continue;
        for (const Holder &h : m.holders) {
            if (!Schema::isColumn(h.table, h.column))
                continue;
            if (Status s = uses.need(m.table, owner(h.table),
                                     QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (SELECT %3 FROM %4)")
                                         .arg(h.table, h.column, m.key, m.table));
                !s)
                return s;
        }
    }

    // Stock is what the audited documents posted: it goes only with them.
    if (uses.emptied(QStringLiteral("StockInfo")))
        for (const StockMovements::Kind &k : StockMovements::kinds())
            if (Status s = uses.need(QStringLiteral("StockInfo"), k.header,
                                     QStringLiteral("SELECT 1 FROM %1 WHERE IsSH <> 0").arg(k.header));
                !s)
                return s;

    for (const SettlementSide *side : {&SettlementSides::receipt(), &SettlementSides::payment()}) {
        const QString lines = side->kindCode + QStringLiteral("_2");
        // A settled document goes with the receipts that settled it.
        for (const SettledKind &k : side->settles) {
            if (!uses.emptied(k.table))
                continue;
            const QString settled = QStringLiteral("SELECT BillCode FROM %1%2")
                                        .arg(k.table, k.isOpening() ? QStringLiteral(" WHERE BillType = ?") : QString());
            const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE BusBillCode IN (%2)").arg(lines, settled);
            const Status s = k.isOpening() ? uses.need(k.table, side->kindCode, sql, {k.initType})
                                           : uses.need(k.table, side->kindCode, sql);
            if (!s)
                return s;
        }
        // Advances go with the audited receipts settled from them.
        if (uses.emptied(QStringLiteral("YSYFMoney")))
            if (Status s = uses.need(QStringLiteral("YSYFMoney"), side->kindCode,
                                     QStringLiteral("SELECT 1 FROM %1 WHERE %2 <> 0 AND IsSH <> 0")
                                         .arg(side->kindCode, side->advanceColumn));
                !s)
                return s;
    }

    // Orders and the audited receipts or deliveries that booked progress on them.
    for (const DocumentKind &k : DocumentKinds::all()) {
        if (!k.orderLink.isSet())
            continue;
        const QString order = k.orderLink.orderTable;
        const QString made = QStringLiteral("SELECT 1 FROM %1 WHERE DBillCode IN (SELECT BillCode FROM %2)").arg(k.code, order);
        // An order goes with every document made from it (an unaudited
        // one would book its audit against an order that is gone) ...
        if (uses.emptied(order))
            if (Status s = uses.need(order, k.code, made); !s)
                return s;
        // ... and audited documents with the orders they advanced.
        if (uses.emptied(k.code))
            if (Status s = uses.need(k.code, order, made + QStringLiteral(" AND IsSH <> 0")); !s)
                return s;
    }
    // A return linked to its receipt or delivery goes with it.
    for (const DocumentKind &k : DocumentKinds::all()) {
        const auto *rule = dynamic_cast<const ReturnRule *>(k.posting);
        if (!rule || !uses.emptied(rule->originalKind()))
            continue;
        if (Status s = uses.need(rule->originalKind(), k.code,
                                 QStringLiteral("SELECT 1 FROM %1 WHERE DBillCode IN (SELECT BillCode FROM %2)")
                                     .arg(k.code, rule->originalKind()));
            !s)
            return s;
    }
    return uses.message();
}

} // namespace SystemInitUses
