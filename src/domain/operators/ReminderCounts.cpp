/*
 * Copies the reminder counts that Tdm::GetSysTip fills into a fixed array indexed by
 * ReminderCounts::Index.
 */
#include "domain/operators/ReminderCounts.h"

#include "data/Tdm.h"

namespace ReminderCounts {

// Compile-time checks that the Index values match Tdm's order.
static_assert(int(Count) == int(Tdm::SysTipCount), "the reminder counts follow the data module's order");
static_assert(int(SXCHNotSettled) == int(Tdm::tipSXCHUnsettled) && int(CKTHNotSettled) == int(Tdm::tipCKTHUnsettled)
              && int(SXCHDNotAudited) == int(Tdm::tipSXCHDUnaudited) && int(KCPDNotAudited) == int(Tdm::tipKCPDUnaudited),
              "the reminder counts follow the data module's order");

Result<Counts> count(Tdm &dm)
{
    // On failure the GetSysTip status is returned and no counts are copied.
    if (Status s = dm.GetSysTip(); !s)
        return s;
    Counts counts{};
    for (int i = 0; i < Count; ++i)
        counts[i] = dm.SysTipCounts[i];
    return counts;
}

} // namespace ReminderCounts
