#pragma once

#include <QList>
#include <QString>

// Where the money of a bank account comes from: the audited documents that
// move ZlBank.BankMoney, one row per kind of document. The integrity check
// sums them per account (BankMoney must equal the sum; the balance shown is
// BankInitMoney + BankMoney). A kind that moves money adds a row here.
namespace BankMovements {

struct Source
{
    QString table;      // the document's header table
    QString amount;     // the column (or expression over the table) moved
    int sign = 1;       // +1 money in, -1 money out
    QString condition;  // the documents that moved it: audited, not settled from an advance, ...
    QString what;       // the kind's name, for findings
};

const QList<Source> &sources();

} // namespace BankMovements
