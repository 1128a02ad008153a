/*
 * Rebuilds stored balances from the documents. Each account's BankMoney becomes its net total from
 * MoneySources::bank(). Each partner's YsMoney and YfMoney become the net totals of the received
 * and paid sources. recompute runs recomputeIn in its own transaction. recomputeIn and
 * recomputeAdvancesIn run on the connection as it is, so they use the caller's transaction. Each
 * one gathers the totals first, then reads the stored rows and updates only those that differ.
 */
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

// Commits only when the recompute succeeded; a failure returns before commit.
Result<RecomputeOutcome> recompute(Tdm &dm)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    Result<RecomputeOutcome> outcome = recomputeIn(dm);
    if (!outcome)
        return outcome;
    if (Status s = tx.commit(); !s)
        return s;
    return outcome;
}

Result<RecomputeOutcome> recomputeIn(Tdm &dm)
{
    const Dialect dialect = dm.dialect();
    // An audit changes BankMoney in its own transaction: taking the table
    // first makes it wait, and the documents read below are all the audits
    // committed before. (SQLite's BEGIN IMMEDIATE already keeps other
    // writers out.)
    if (dialect.isPostgres())
        if (Status s = Sql::runFixed(dm.ADOCon(), QStringLiteral("LOCK TABLE ZlBank IN EXCLUSIVE MODE")); !s)
            return s;

    // Totals are keyed by account id, and several figures for one id are summed. An account with
    // no documents gets a default Money.
    QHash<qint64, Money> net;
    if (Status s = MoneySources::forEachNetTotal(dm.ADOCon(), dialect, MoneySources::bank(),
                                                 [&net](const QVariant &id, const Money &m) { net[id.toLongLong()] += m; });
        !s)
        return s;

    RecomputeOutcome outcome;
    QList<QPair<qint64, Money>> updates;
    {
        // The SELECT lives in its own block, so the query is finished before any UPDATE runs on
        // the same connection.
        Result<QSqlQuery> r = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT iID, BankMoney FROM ZlBank"));
        if (!r)
            return r.status();
        QSqlQuery q = std::move(r.value());
        // accounts counts every account row, while changed counts only updated ones. For example,
        // documents netting 250 against a stored 200 give one update to 250.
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
    return outcome;
}

Status recomputeAdvancesIn(Tdm &dm)
{
    const Dialect dialect = dm.dialect();
    if (dialect.isPostgres())
        if (Status s = Sql::runFixed(dm.ADOCon(), QStringLiteral("LOCK TABLE ZlCustom IN EXCLUSIVE MODE")); !s)
            return s;
    // Partner totals are keyed by trimmed code, so codes stored with padding still meet their
    // documents.
    auto totals = [&](const QList<MoneySources::Source> &sources, QHash<QString, Money> &into) {
        return MoneySources::forEachNetTotal(dm.ADOCon(), dialect, sources, [&into](const QVariant &code, const Money &m) {
            into[code.toString().trimmed()] += m;
        });
    };
    QHash<QString, Money> received, paid;
    if (Status s = totals(MoneySources::received(), received); !s)
        return s;
    if (Status s = totals(MoneySources::paid(), paid); !s)
        return s;
    struct Update
    {
        QString code;
        Money ys, yf;
    };
    QList<Update> updates;
    {
        Result<QSqlQuery> r = Sql::rows(dm.ADOCon(), QStringLiteral("SELECT CusCode, YsMoney, YfMoney FROM ZlCustom"));
        if (!r)
            return r.status();
        QSqlQuery q = std::move(r.value());
        while (q.next()) {
            // The code stays untrimmed for the UPDATE's WHERE so it matches the stored value,
            // while lookups use the trimmed form.
            const QString code = q.value(0).toString();
            const Money ys = received.value(code.trimmed());
            const Money yf = paid.value(code.trimmed());
            // A null in either column rewrites both columns, even when the totals are 0.
            if (q.value(1).isNull() || q.value(2).isNull() || Money::fromVariant(q.value(1)) != ys
                || Money::fromVariant(q.value(2)) != yf)
                updates.append({code, ys, yf});
        }
    }
    for (const Update &u : updates)
        if (Status s = Sql::run(dm.ADOCon(), QStringLiteral("UPDATE ZlCustom SET YsMoney=?, YfMoney=? WHERE CusCode=?"),
                                {u.ys.toVariant(), u.yf.toVariant(), u.code});
            !s)
            return s;
    return Status::success();
}

} // namespace BankBalances
