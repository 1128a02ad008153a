// Settled amounts against the audited receipts and payments that moved
// them (bank balances: IntegrityMoney.cpp).
#include "domain/integrity/CheckerState.h"

#include "domain/documents/SettlementRules.h"

namespace Integrity::detail {

Status Checker::settlements()
{
    for (const SettlementSide *side : {&SettlementSides::receipt(), &SettlementSides::payment()}) {
        const QString lines = side->kindCode + QStringLiteral("_2");
        if (!tableExists(side->kindCode) || !tableExists(lines))
            continue;
        // Each receipt's total is the sum of its lines.
        {
            auto r = query(QStringLiteral("SELECT h.BillCode, h.GetedMoney, s.t FROM %1 h LEFT JOIN (SELECT BillCode,"
                                          " SUM(ThisGet) AS t FROM %2 GROUP BY BillCode) s ON s.BillCode = h.BillCode")
                               .arg(side->kindCode, lines));
            if (!r)
                return r.status();
            while (r.value().next()) {
                const Money header = Money::fromVariant(r.value().value(1));
                const Money sum = Money::fromVariant(r.value().value(2));
                if (header != sum)
                    find(QStringLiteral("结算金额"), side->kindCode, r.value().value(0).toString().trimmed(),
                         QStringLiteral("GetedMoney = %1，明细本次金额合计 = %2").arg(header.toString(-1), sum.toString(-1)));
            }
        }
        // Each settled document's GetedMoney is what the audited lines
        // allocated to it.
        for (const SettledKind &k : side->settles) {
            if (!tableExists(k.table))
                continue;
            const QString sql = QStringLiteral(
                "SELECT d.BillCode, d.GetedMoney, s.t FROM %1 d LEFT JOIN (SELECT l.BusBillCode, SUM(l.ThisGet) AS t"
                " FROM %2 l JOIN %3 h ON h.BillCode = l.BillCode WHERE h.IsSH = 1 GROUP BY l.BusBillCode) s"
                " ON s.BusBillCode = d.BillCode%4")
                                    .arg(k.table, lines, side->kindCode,
                                         k.isOpening() ? QStringLiteral(" WHERE d.BillType = ?") : QString());
            auto r = k.isOpening() ? query(sql, {k.initType}) : query(sql);
            if (!r)
                return r.status();
            while (r.value().next()) {
                const Money settled = Money::fromVariant(r.value().value(1));
                const Money lineSum = Money::fromVariant(r.value().value(2));
                const Money allocated = k.sign < 0 ? -lineSum : lineSum;
                if (settled != allocated)
                    find(QStringLiteral("已结金额"), k.table, r.value().value(0).toString().trimmed(),
                         QStringLiteral("GetedMoney = %1，已审核的%2分配合计 = %3")
                             .arg(settled.toString(-1), side->kindCode, allocated.toString(-1)));
            }
        }
    }
    return Status::success();
}

} // namespace Integrity::detail
