#pragma once

#include <QString>

// The condition under which a trade document is not settled: the settled
// amount differs from the amount after discount. Compared to half a
// ten-thousandth, since SQLite keeps money as REAL, where BillMoney-NotGetMoney
// need not equal GetedMoney bit for bit; empty amounts count as 0. The
// reminder counts use this exact text, so a partial index declared with it
// (WHERE <this condition>) serves them on both engines.
namespace OpenMoney {

inline QString unsettledCondition()
{
    return QStringLiteral("ABS(COALESCE(GetedMoney,0)-(COALESCE(BillMoney,0)-COALESCE(NotGetMoney,0)))>=0.00005");
}

} // namespace OpenMoney
