/*
 * Applies batched balance changes to bank accounts (ZlBank.BankMoney) and to partners' advance
 * balances (ZlCustom.YsMoney, YfMoney). Callers collect signed amounts in Moves, keyed by account
 * id or partner code. post then locks every touched row in a fixed order, computes each new
 * balance and checks ranges and, optionally, that a used advance does not go negative. Only after
 * all checks pass does it write the rows that changed and report before and after values through
 * Changes. bankMoney and advanceBalances read a single row without locking it.
 */
#include "domain/money/MoneyLedger.h"

#include "data/sql/SqlCache.h"

#include <QSqlQuery>
#include <QStringList>

namespace MoneyLedger {

namespace {

// One ? per value of an IN list; callers return early on empty lists, so n is at least 1.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

// Two decimals, more only where the amount has them: a message never shows
// a rounded figure that differs from the stored one.
QString amountText(Money m)
{
    // 12.5 has one decimal, so 12.50 is shown; 1.234 has three, so the shortest text is kept.
    const QString shortest = m.toString(-1);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    return point >= 0 && shortest.size() - point - 1 > 2 ? shortest : m.toString(2);
}

QString partnerLabel(const QString &code, const QString &name)
{
    // Code alone when the name is blank, otherwise code, a space and the trimmed name.
    return name.trimmed().isEmpty() ? code : code + QLatin1Char(' ') + name.trimmed();
}

// Reads and locks the accounts in ascending iID with the dialect's locking suffix, so posts
// touching the same accounts lock them in the same order. before and after start equal, and an id
// with no row fails.
Status lockBanks(SqlCache &sql, const QList<int> &ids, QMap<int, BankChange> &rows)
{
    if (ids.isEmpty())
        return Status::success();
    QVariantList values;
    for (int id : ids)
        values << id;
    auto r = sql.exec(QStringLiteral("SELECT iID, BankName, BankMoney FROM ZlBank WHERE iID IN (%1) ORDER BY iID%2")
                          .arg(placeholders(ids.size()), sql.dialect().forUpdate()),
                      values);
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    while (q->next()) {
        const Money m = Money::fromVariant(q->value(2));
        rows.insert(q->value(0).toInt(), {q->value(1).toString().trimmed(), m, m});
    }
    q->finish();
    for (int id : ids)
        if (!rows.contains(id))
            return Status::failure(QStringLiteral("结算帐户（编号 %1）不存在，可能已被删除，请重新选择结算帐户。").arg(id));
    return Status::success();
}

// Same as lockBanks for partners, ordered by CusCode; names are kept as stored, and partnerLabel
// trims them for messages.
Status lockPartners(SqlCache &sql, const QStringList &codes, QMap<QString, AdvanceChange> &rows)
{
    if (codes.isEmpty())
        return Status::success();
    QVariantList values;
    for (const QString &code : codes)
        values << code;
    auto r = sql.exec(QStringLiteral("SELECT CusCode, CusName, YsMoney, YfMoney FROM ZlCustom WHERE CusCode IN (%1)"
                                     " ORDER BY CusCode%2")
                          .arg(placeholders(codes.size()), sql.dialect().forUpdate()),
                      values);
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    while (q->next()) {
        const Money ys = Money::fromVariant(q->value(2));
        const Money yf = Money::fromVariant(q->value(3));
        rows.insert(q->value(0).toString(), {q->value(1).toString(), ys, ys, yf, yf});
    }
    q->finish();
    for (const QString &code : codes)
        if (!rows.contains(code))
            return Status::failure(QStringLiteral("往来单位【%1】不存在，可能已被删除或改了编码。").arg(code));
    return Status::success();
}

// A balance update must touch exactly one row; any other count is returned as a failure.
Status write(SqlCache &sql, const QString &text, const QVariantList &values)
{
    auto r = sql.exec(text, values);
    if (!r)
        return r.status();
    const int changed = r.value()->numRowsAffected();
    r.value()->finish();
    return changed == 1 ? Status::success() : Status::failure(QStringLiteral("balance update changed %1 rows").arg(changed));
}

} // namespace

void Moves::moveBank(int bankId, Money amount)
{
    // Moves for one account add up: +50 then -20 leaves +30.
    m_bank[bankId] += amount;
}

void Moves::moveAdvance(const QString &partnerCode, Advance which, Money amount)
{
    // first holds the change to YsMoney (received), second the change to YfMoney (paid).
    QPair<Money, Money> &p = m_advance[partnerCode];
    (which == Advance::Received ? p.first : p.second) += amount;
}

// Negates every amount, so posting the result undoes the original moves.
Moves Moves::reversed() const
{
    Moves r;
    for (auto it = m_bank.cbegin(); it != m_bank.cend(); ++it)
        r.m_bank.insert(it.key(), -it.value());
    for (auto it = m_advance.cbegin(); it != m_advance.cend(); ++it)
        r.m_advance.insert(it.key(), {-it.value().first, -it.value().second});
    return r;
}

bool Moves::isEmpty() const
{
    return m_bank.isEmpty() && m_advance.isEmpty();
}

Status post(SqlCache &sql, const Moves &moves, AdvanceFloor floor, Changes *changes)
{
    Changes c;
    // Bank rows first, then partner rows, each by key: the one lock order.
    if (Status s = lockBanks(sql, moves.bank().keys(), c.bank); !s)
        return s;
    if (Status s = lockPartners(sql, moves.advance().keys(), c.advance); !s)
        return s;

    // Every key is already in c.bank because lockBanks found each id; both the move and the new
    // balance must be in range.
    for (auto it = moves.bank().cbegin(); it != moves.bank().cend(); ++it) {
        BankChange &row = c.bank[it.key()];
        row.after = row.before + it.value();
        if (!it.value().inRange() || !row.after.inRange())
            return Status::failure(QStringLiteral("结算帐户【%1】的余额将超出范围（%2）。")
                                       .arg(row.name.isEmpty() ? QString::number(it.key()) : row.name, Money::rangeText()));
    }
    for (auto it = moves.advance().cbegin(); it != moves.advance().cend(); ++it) {
        AdvanceChange &row = c.advance[it.key()];
        const QString who = partnerLabel(it.key(), row.name);
        row.ysAfter = row.ysBefore + it.value().first;
        row.yfAfter = row.yfBefore + it.value().second;
        if (!it.value().first.inRange() || !it.value().second.inRange() || !row.ysAfter.inRange() || !row.yfAfter.inRange())
            return Status::failure(QStringLiteral("往来单位【%1】的预收或预付余额将超出范围（%2）。").arg(who, Money::rangeText()));
        // Only a reduction is checked, so a balance that is already negative can still rise.
        // Example: YsMoney 80 and a move of -100 give -20, which is refused, showing 80 and 100.
        if (floor == AdvanceFloor::Zero) {
            if (it.value().first.isNegative() && row.ysAfter.isNegative())
                return Status::failure(QStringLiteral("客户【%1】的预收款余额不足：余额 %2，本次使用 %3。")
                                           .arg(who, amountText(row.ysBefore), amountText(-it.value().first)));
            if (it.value().second.isNegative() && row.yfAfter.isNegative())
                return Status::failure(QStringLiteral("供应商【%1】的预付款余额不足：余额 %2，本次使用 %3。")
                                           .arg(who, amountText(row.yfBefore), amountText(-it.value().second)));
        }
    }

    // Rows whose moves sum to zero are locked but not written.
    for (auto it = c.bank.cbegin(); it != c.bank.cend(); ++it)
        if (it->after != it->before)
            if (Status s = write(sql, QStringLiteral("UPDATE ZlBank SET BankMoney=? WHERE iID=?"),
                                 {it->after.toVariant(), it.key()});
                !s)
                return s;
    for (auto it = c.advance.cbegin(); it != c.advance.cend(); ++it)
        if (it->ysAfter != it->ysBefore || it->yfAfter != it->yfBefore)
            if (Status s = write(sql, QStringLiteral("UPDATE ZlCustom SET YsMoney=?, YfMoney=? WHERE CusCode=?"),
                                 {it->ysAfter.toVariant(), it->yfAfter.toVariant(), it.key()});
                !s)
                return s;
    // changes is filled only when every check and write succeeded.
    if (changes)
        *changes = c;
    return Status::success();
}

// A missing account is a failure, never a zero balance.
Result<Money> bankMoney(SqlCache &sql, int bankId)
{
    auto r = sql.exec(QStringLiteral("SELECT BankMoney FROM ZlBank WHERE iID=?"), {bankId});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    const bool found = q->next();
    const Money m = found ? Money::fromVariant(q->value(0)) : Money();
    q->finish();
    if (!found)
        return Result<Money>::failure(QStringLiteral("结算帐户（编号 %1）不存在。").arg(bankId));
    return m;
}

Result<QPair<Money, Money>> advanceBalances(SqlCache &sql, const QString &partnerCode)
{
    auto r = sql.exec(QStringLiteral("SELECT YsMoney, YfMoney FROM ZlCustom WHERE CusCode=?"), {partnerCode});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    const bool found = q->next();
    const QPair<Money, Money> p = found ? qMakePair(Money::fromVariant(q->value(0)), Money::fromVariant(q->value(1)))
                                        : qMakePair(Money(), Money());
    q->finish();
    if (!found)
        return Result<QPair<Money, Money>>::failure(QStringLiteral("往来单位【%1】不存在。").arg(partnerCode));
    return p;
}

} // namespace MoneyLedger
