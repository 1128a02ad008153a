/*
 * Supplies the fixed table of money-moving document kinds: audited sales receipts add GetedMoney
 * to an account, and audited purchase payments subtract it.
 */
#include "domain/money/BankMovements.h"

namespace BankMovements {

const QList<Source> &sources()
{
    static const QList<Source> rows = {
        {QStringLiteral("SXSK"), QStringLiteral("GetedMoney"), 1, QStringLiteral("IsSH = 1 AND COALESCE(ISYS, 0) = 0"),
         QStringLiteral("销售收款单")},
        {QStringLiteral("JHFK"), QStringLiteral("GetedMoney"), -1, QStringLiteral("IsSH = 1 AND COALESCE(ISYF, 0) = 0"),
         QStringLiteral("采购付款单")},
    };
    return rows;
}

} // namespace BankMovements
