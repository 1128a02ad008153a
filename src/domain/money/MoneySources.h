#pragma once

#include "core/Money.h"
#include "core/Status.h"
#include "data/Dialect.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The audited documents that move a bank account or a partner's advance
// balance, each with its sign. The one list the balance recompute, the
// movement list and the integrity check all read, so that they can never
// disagree on what moves money.
namespace MoneySources {

struct Source
{
    QString table;
    QString key;    // BankID / CusCode / UnitCode
    QString amount; // the moved amount, positive
    QString where;  // the audited rows of this movement (program text)
    int sign = +1;
    QString kindText; // bank movements: "日常收入" … as the movement list shows it
    QString note;     // bank movements: the document's remark column
};

// ZlBank.BankMoney: money moved through the account (its opening amount,
// BankInitMoney, is apart).
const QList<Source> &bank();
// ZlCustom.YsMoney: audited advance receipts less the receipts settled from them.
const QList<Source> &received();
// ZlCustom.YfMoney: audited advance payments less the payments settled from them.
const QList<Source> &paid();

// Whether the account set's schema has what the source reads; a settlement
// flag an older schema lacks means that movement is not counted.
bool usable(const Source &source);
// "SELECT key, total FROM …": the source's audited total per key, summed
// exactly; read the total with Dialect::moneyFromScaledSum.
QString totalsStatement(const Source &source, const Dialect &dialect);
// Runs totalsStatement for every usable source and hands each key's total
// on with the source's sign (rows without a key are left out).
Status forEachNetTotal(const QSqlDatabase &db, const Dialect &dialect, const QList<Source> &sources,
                       const std::function<void(const QVariant &key, const Money &signedTotal)> &add);

} // namespace MoneySources
