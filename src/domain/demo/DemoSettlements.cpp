// Receipts from customers and payments to suppliers against their open
// deliveries, receipts and returns, through the services the entry forms
// use: most settle documents in full, some in part, most are audited.
#include "domain/demo/GeneratorState.h"

#include "data/Tdm.h"
#include "domain/documents/OpenBalance.h"
#include "domain/documents/SettlementRules.h"
#include "domain/documents/SettlementService.h"

#include <QSqlQuery>

#include <algorithm>

namespace Demo::detail {

Status Generator::settlements()
{
    QList<int> banks;
    {
        auto r = m_sql.exec(QStringLiteral("SELECT iID FROM ZlBank ORDER BY iID"), {});
        if (!r)
            return r.status();
        while (r.value()->next())
            banks.append(r.value()->value(0).toInt());
        r.value()->finish();
    }
    if (banks.isEmpty())
        return Status::success();
    SettlementService saving(m_dm);
    const qint64 perSide = std::clamp<qint64>(m_opt.documents / 25, 1, 2000);
    for (const SettlementSide *side : {&SettlementSides::receipt(), &SettlementSides::payment()}) {
        const bool sales = side == &SettlementSides::receipt();
        const QList<Partner> &partners = sales ? m_customers : m_suppliers;
        if (partners.isEmpty())
            continue;
        for (qint64 i = 0; i < perSide; ++i) {
            const Partner &partner = oneOf(partners);
            auto open = OpenBalance::list(m_dm, {side->chooserType, partner.code, {}, {}});
            if (!open)
                return open.status();
            if (open.value().isEmpty())
                continue;
            Document doc;
            doc.kind = DocumentKinds::find(side->kindCode);
            doc.person = sales ? oneOf(m_sellers) : oneOf(m_buyers);
            doc.notes = {sales ? QStringLiteral("货款") : QStringLiteral("付货款")};
            doc.unitCode = partner.code;
            doc.theUnit = partner.name;
            doc.operMan = Operator;
            Settlement::setBank(doc, oneOf(banks));
            const int n = std::min<int>(between(1, 3), int(open.value().size()));
            const int from = pick(int(open.value().size()) - n + 1);
            QDate latest;
            for (int k = 0; k < n; ++k) {
                const OpenBalance::OpenDocument &d = open.value().at(from + k);
                Money amount = d.noPay;
                // Now and then a delivery or receipt is paid in part.
                if (!amount.isNegative() && chance(250)) {
                    const Money half = Money::fromString((amount / Money::fromInt(2)).toString(2));
                    if (!half.isZero())
                        amount = half;
                }
                const SettledKind *kind = side->byBillCode(d.billCode);
                doc.lines.append(Settlement::line(k + 1, d.billCode, kind ? kind->billType : QString(), amount));
                if (!latest.isValid() || latest < d.dDate)
                    latest = d.dDate;
            }
            doc.dDate = latest.isValid() ? latest : m_opt.endDate;
            saving.setNumberingDay(doc.dDate);
            const DocResult saved = saving.save(doc, true);
            if (!saved.ok())
                return Status::failure(QStringLiteral("%1: %2").arg(side->kindCode, saved.message));
            ++m_sum.settlements;
            if (chance(900)) {
                if (DocResult r = m_service.audit(*doc.kind, doc.billCode, Operator); !r.ok())
                    return Status::failure(QStringLiteral("%1: %2").arg(doc.billCode, r.message));
                ++m_sum.settlementsAudited;
            }
        }
    }
    return Status::success();
}

} // namespace Demo::detail
