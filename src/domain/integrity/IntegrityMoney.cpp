// Bank and advance balances against the audited documents that move them.
#include "domain/integrity/CheckerState.h"

#include "domain/money/MoneySources.h"

#include <QMap>

namespace Integrity::detail {

// Rebuilds the expected bank and advance balances from the totals of the money sources, then
// compares them with ZlBank.BankMoney and with ZlCustom YsMoney and YfMoney.
Status Checker::moneyBalances()
{
    // For each usable source, runs its totals statement and adds each (key, amount) row into the
    // map with the source's sign. A source with sign -1 that returns 50 for key "3" takes 50 from
    // into["3"]. Each result is finished before the next source runs its query.
    auto sum = [&](const QList<MoneySources::Source> &sources, QMap<QString, Money> &into) -> Status {
        for (const MoneySources::Source &s : sources) {
            if (!MoneySources::usable(s))
                continue;
            auto r = query(MoneySources::totalsStatement(s, m_dialect));
            if (!r)
                return r.status();
            while (r.value().next()) {
                const QString key = r.value().value(0).toString().trimmed();
                const Money m = Dialect::moneyFromScaledSum(r.value().value(1));
                into[key] += s.sign > 0 ? m : -m;
            }
            r.value().finish();
        }
        return Status::success();
    };

    QMap<QString, Money> bank;
    if (Status s = sum(MoneySources::bank(), bank); !s)
        return s;
    {
        auto r = query(QStringLiteral("SELECT iID, BankName, BankMoney FROM ZlBank ORDER BY iID"));
        if (!r)
            return r.status();
        while (r.value().next()) {
            const QString id = r.value().value(0).toString();
            const Money stored = Money::fromVariant(r.value().value(2));
            // take removes the account from the map, so after this loop the map holds only keys
            // that have no ZlBank row. An account with no sources gives a default Money.
            const Money expected = bank.take(id);
            if (stored != expected)
                find(QStringLiteral("帐户余额"), QStringLiteral("ZlBank"), id,
                     QStringLiteral("%1：BankMoney = %2，已审核单据的收支合计 = %3")
                         .arg(r.value().value(1).toString().trimmed(), stored.toString(-1), expected.toString(-1)));
        }
    }
    // Leftover sums name accounts that do not exist; a leftover that nets to zero is not reported.
    for (auto it = bank.cbegin(); it != bank.cend(); ++it)
        if (!it.value().isZero())
            find(QStringLiteral("帐户余额"), QStringLiteral("ZlBank"), it.key(),
                 QStringLiteral("已审核单据的收支 %1 记在不存在的结算帐户上").arg(it.value().toString(-1)));

    QMap<QString, Money> received, paid;
    if (Status s = sum(MoneySources::received(), received); !s)
        return s;
    if (Status s = sum(MoneySources::paid(), paid); !s)
        return s;
    auto r = query(QStringLiteral("SELECT CusCode, YsMoney, YfMoney FROM ZlCustom ORDER BY CusCode"));
    if (!r)
        return r.status();
    while (r.value().next()) {
        const QString code = r.value().value(0).toString().trimmed();
        const Money ys = Money::fromVariant(r.value().value(1));
        const Money yf = Money::fromVariant(r.value().value(2));
        // Customers are matched the same way with take. Sums left over for codes that are not in
        // ZlCustom are not reported here.
        const Money ysExpected = received.take(code);
        const Money yfExpected = paid.take(code);
        if (ys != ysExpected)
            find(QStringLiteral("预收余额"), QStringLiteral("ZlCustom"), code,
                 QStringLiteral("YsMoney = %1，已审核预收款减预收款结算 = %2").arg(ys.toString(-1), ysExpected.toString(-1)));
        if (yf != yfExpected)
            find(QStringLiteral("预付余额"), QStringLiteral("ZlCustom"), code,
                 QStringLiteral("YfMoney = %1，已审核预付款减预付款结算 = %2").arg(yf.toString(-1), yfExpected.toString(-1)));
    }
    return Status::success();
}

} // namespace Integrity::detail
