#pragma once

#include "core/Money.h"
#include "core/Status.h"

#include <QMap>
#include <QPair>
#include <QString>

class SqlCache;

// The money balances the finance documents move, inside the caller's write
// transaction:
//   ZlBank.BankMoney   — money moved through a bank account (its balance is
//                        BankInitMoney + BankMoney);
//   ZlCustom.YsMoney   — advance received from a customer and not yet used
//                        ("预收余额"); a receipt settled from it lowers it;
//   ZlCustom.YfMoney   — advance paid to a supplier and not yet used
//                        ("预付余额"); a payment settled from it lowers it.
// The rows are locked in one fixed order — bank rows by iID, then partner
// rows by CusCode — so two postings never wait on each other in a circle,
// the new values are computed exactly in memory and written back bound.
namespace MoneyLedger {

enum class Advance { Received /* YsMoney */, Paid /* YfMoney */ };

// What an advance balance may become.
enum class AdvanceFloor {
    Zero,      // a posting that lowers it below zero is refused (using an advance)
    Unchecked, // it may go below zero (cancelling an advance already used)
};

// The changes one posting makes, summed per row. Amounts are signed:
// money into an account or onto an advance balance is positive.
class Moves
{
public:
    void moveBank(int bankId, Money amount);
    void moveAdvance(const QString &partnerCode, Advance which, Money amount);
    // Every move negated: what cancelling the posting applies.
    Moves reversed() const;
    bool isEmpty() const;

    const QMap<int, Money> &bank() const { return m_bank; }
    // CusCode -> (change of YsMoney, change of YfMoney)
    const QMap<QString, QPair<Money, Money>> &advance() const { return m_advance; }

private:
    QMap<int, Money> m_bank;
    QMap<QString, QPair<Money, Money>> m_advance;
};

// One row's balance before and after a posting.
struct BankChange
{
    QString name;
    Money before;
    Money after;
};
struct AdvanceChange
{
    QString name;
    Money ysBefore, ysAfter;
    Money yfBefore, yfAfter;
};
struct Changes
{
    QMap<int, BankChange> bank;
    QMap<QString, AdvanceChange> advance;
};

// Locks the rows, checks and writes the moves; all or nothing (the caller's
// transaction rolls back on failure). Refused, with a message naming the
// account or partner: an account or partner that does not exist, an
// advance balance this posting lowers below zero (unless `floor` is
// Unchecked), a value beyond the money range. Must run inside a write
// transaction.
Status post(SqlCache &sql, const Moves &moves, AdvanceFloor floor = AdvanceFloor::Zero, Changes *changes = nullptr);

// The current BankMoney of an account and the advance balances of a partner,
// read without locking (for showing; a posting re-reads them locked).
Result<Money> bankMoney(SqlCache &sql, int bankId);
Result<QPair<Money, Money>> advanceBalances(SqlCache &sql, const QString &partnerCode); // (YsMoney, YfMoney)

} // namespace MoneyLedger
