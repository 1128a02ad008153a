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
        const DocumentKind *settled = DocumentKinds::find(side->settles.constFirst().table);
        if (partners.isEmpty() || !settled)
            continue;
        // The first number of a day's deliveries (or receipts).
        auto numberFrom = [settled](const QDate &day) { return settled->prefix + day.toString(QStringLiteral("yyyyMMdd")); };
        for (qint64 i = 0; i < perSide; ++i) {
            const Partner &partner = oneOf(partners);
            // A few open documents of a month of the history, as the chooser
            // shows them from a number on; the oldest ones when that month
            // has none. Only those are read: a big customer's open list
            // holds thousands, and reading all of it for each receipt made
            // the set's generation slow down as it grew.
            const OpenBalance::Request request{side->chooserType, partner.code, {}, {}};
            const int wanted = between(1, 3);
            const QDate month = m_opt.endDate.addDays(-pick(730));
            auto open = OpenBalance::window(m_dm, request, wanted, numberFrom(month), numberFrom(month.addDays(31)));
            if (open && open.value().isEmpty())
                open = OpenBalance::window(m_dm, request, wanted);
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
            QDate latest;
            for (int k = 0; k < open.value().size(); ++k) {
                const OpenBalance::OpenDocument &d = open.value().at(k);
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
