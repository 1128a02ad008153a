#include "domain/money/BankBalances.h"

#include "core/Money.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/money/MoneySources.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQuery>

namespace BankBalances {

Result<RecomputeOutcome> recompute(Tdm &dm)
{
    const Dialect dialect = dm.dialect();
    Transaction tx(dm.ADOCon(), dialect);
    if (!tx.isActive())
        return Status::failure(tx.error());
    // An audit changes BankMoney in its own transaction: taking the table
    // first makes it wait, and the documents read below are all the audits
    // committed before. (SQLite's BEGIN IMMEDIATE already keeps other
    // writers out.)
    if (dialect.isPostgres())
        if (Status s = Sql::runFixed(dm.ADOCon(), QStringLiteral("LOCK TABLE ZlBank IN EXCLUSIVE MODE")); !s)
            return s;

    QHash<qint64, Money> net;
    for (const MoneySources::Source &source : MoneySources::bank()) {
        if (!MoneySources::usable(source))
            continue;
        Result<QSqlQuery> r = Sql::rows(dm.ADOCon(), MoneySources::totalsStatement(source, dialect));
        if (!r)
            return r.status();
        QSqlQuery q = std::move(r.value());
        while (q.next()) {
            if (q.value(0).isNull())
                continue;
            const Money m = Dialect::moneyFromScaledSum(q.value(1));
            net[q.value(0).toLongLong()] += source.sign > 0 ? m : -m;
        }
    }

    RecomputeOutcome outcome;
    QList<QPair<qint64, Money>> updates;
    {
        Result<QSqlQuery> r = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT iID, BankMoney FROM ZlBank"));
        if (!r)
            return r.status();
        QSqlQuery q = std::move(r.value());
        while (q.next()) {
            ++outcome.accounts;
            const qint64 id = q.value(0).toLongLong();
            const Money expected = net.value(id);
            // A null BankMoney is set to the figure too, also when it is 0.
            if (q.value(1).isNull() || Money::fromVariant(q.value(1)) != expected)
                updates.append({id, expected});
        }
    }
    for (const auto &[id, amount] : updates)
        if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("UPDATE ZlBank SET BankMoney=? WHERE iID=?"),
                                {amount.toVariant(), id});
            !s)
            return s;
    outcome.changed = int(updates.size());
    if (Status s = tx.commit(); !s)
        return s;
    return outcome;
}

} // namespace BankBalances
