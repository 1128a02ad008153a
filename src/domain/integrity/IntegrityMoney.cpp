// Bank and advance balances against the audited documents that move them.
#include "domain/integrity/CheckerState.h"

#include <QMap>

#include <iterator>

namespace Integrity::detail {

namespace {

// The audited movements of the money documents, per account or partner.
struct Source
{
    const char *table;
    const char *key;    // BankID / CusCode / UnitCode
    const char *amount; // summed column
    const char *where;  // audited rows of this movement
    int sign;
};

// ZlBank.BankMoney: money moved through the account (its opening amount
// is BankInitMoney, apart).
const Source BankSources[] = {
    {"SRDJ", "BankID", "BillMoney", "IsSH <> 0", +1},
    {"ZCDJ", "BankID", "BillMoney", "IsSH <> 0", -1},
    {"YSYFMoney", "BankID", "yyMoney", "ISSH <> 0 AND BillType = 1", +1},
    {"YSYFMoney", "BankID", "yyMoney", "ISSH <> 0 AND BillType = 2", -1},
    {"SXSK", "BankID", "GetedMoney", "IsSH <> 0 AND COALESCE(ISYS, 0) = 0", +1},
    {"JHFK", "BankID", "GetedMoney", "IsSH <> 0 AND COALESCE(ISYF, 0) = 0", -1},
};
// ZlCustom.YsMoney: audited advance receipts less the receipts settled from them.
const Source ReceivedSources[] = {
    {"YSYFMoney", "CusCode", "yyMoney", "ISSH <> 0 AND BillType = 1", +1},
    {"SXSK", "UnitCode", "GetedMoney", "IsSH <> 0 AND COALESCE(ISYS, 0) <> 0", -1},
};
// ZlCustom.YfMoney: audited advance payments less the payments settled from them.
const Source PaidSources[] = {
    {"YSYFMoney", "CusCode", "yyMoney", "ISSH <> 0 AND BillType = 2", +1},
    {"JHFK", "UnitCode", "GetedMoney", "IsSH <> 0 AND COALESCE(ISYF, 0) <> 0", -1},
};

bool usable(const Source &s)
{
    const TableDef *t = Schema::findTable(QString::fromLatin1(s.table));
    if (!t)
        return false;
    // A settlement flag an older schema lacks: that movement is not counted.
    for (const char *flag : {"ISYS", "ISYF"})
        if (QString::fromLatin1(s.where).contains(QLatin1String(flag)) && !t->hasColumn(QString::fromLatin1(flag)))
            return false;
    return true;
}

} // namespace

Status Checker::moneyBalances()
{
    auto sum = [&](const Source *sources, int n, QMap<QString, Money> &into) -> Status {
        for (int i = 0; i < n; ++i) {
            const Source &s = sources[i];
            if (!usable(s))
                continue;
            auto r = query(QStringLiteral("SELECT %1, SUM(%2) FROM %3 WHERE %4 GROUP BY %1")
                               .arg(QLatin1String(s.key), QLatin1String(s.amount), QLatin1String(s.table),
                                    QLatin1String(s.where)));
            if (!r)
                return r.status();
            while (r.value().next()) {
                const QString key = r.value().value(0).toString().trimmed();
                const Money m = Money::fromVariant(r.value().value(1));
                into[key] += s.sign > 0 ? m : -m;
            }
            r.value().finish();
        }
        return Status::success();
    };

    QMap<QString, Money> bank;
    if (Status s = sum(BankSources, int(std::size(BankSources)), bank); !s)
        return s;
    {
        auto r = query(QStringLiteral("SELECT iID, BankName, BankMoney FROM ZlBank ORDER BY iID"));
        if (!r)
            return r.status();
        while (r.value().next()) {
            const QString id = r.value().value(0).toString();
            const Money stored = Money::fromVariant(r.value().value(2));
            const Money expected = bank.take(id);
            if (stored != expected)
                find(QStringLiteral("帐户余额"), QStringLiteral("ZlBank"), id,
                     QStringLiteral("%1：BankMoney = %2，已审核单据的收支合计 = %3")
                         .arg(r.value().value(1).toString().trimmed(), stored.toString(-1), expected.toString(-1)));
        }
    }
    for (auto it = bank.cbegin(); it != bank.cend(); ++it)
        if (!it.value().isZero())
            find(QStringLiteral("帐户余额"), QStringLiteral("ZlBank"), it.key(),
                 QStringLiteral("已审核单据的收支 %1 记在不存在的结算帐户上").arg(it.value().toString(-1)));

    QMap<QString, Money> received, paid;
    if (Status s = sum(ReceivedSources, int(std::size(ReceivedSources)), received); !s)
        return s;
    if (Status s = sum(PaidSources, int(std::size(PaidSources)), paid); !s)
        return s;
    auto r = query(QStringLiteral("SELECT CusCode, YsMoney, YfMoney FROM ZlCustom ORDER BY CusCode"));
    if (!r)
        return r.status();
    while (r.value().next()) {
        const QString code = r.value().value(0).toString().trimmed();
        const Money ys = Money::fromVariant(r.value().value(1));
        const Money yf = Money::fromVariant(r.value().value(2));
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
