#pragma once

#include "core/Status.h"

class Tdm;

// "更新余额": every account's BankMoney rebuilt from the audited documents
// that move money (MoneySources::bank()); the partners' advance balances
// likewise (after documents were removed wholesale).
namespace BankBalances {

struct RecomputeOutcome
{
    int accounts = 0; // accounts looked at
    int changed = 0;  // accounts whose BankMoney was set
};

// One transaction over all accounts: an account no audited document moves
// gets 0. Audits on other workstations wait until it is done, so none is
// counted and then overwritten.
Result<RecomputeOutcome> recompute(Tdm &dm);
// The same inside the caller's open transaction (it commits or rolls back).
Result<RecomputeOutcome> recomputeIn(Tdm &dm);

// Every partner's advance balances (YsMoney, YfMoney) rebuilt from the
// audited advances less what receipts and payments settled from them
// (MoneySources::received(), paid()), inside the caller's transaction.
Status recomputeAdvancesIn(Tdm &dm);

} // namespace BankBalances
