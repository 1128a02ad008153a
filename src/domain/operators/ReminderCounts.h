#pragma once

#include "core/Status.h"

#include <array>

class Tdm;

// The sixteen counts of the main window's reminders panel (documents
// awaiting audit or settlement), in the data module's order, taken by
// Tdm::GetSysTip.
namespace ReminderCounts {

enum Index {
    SXCHNotAudited, SXTHNotAudited, CKDBNotAudited, CKJHNotAudited, CKTHNotAudited, SPRKNotAudited,
    SPCKNotAudited, KCPDNotAudited, SXSKNotAudited, JHFKNotAudited, SXCHNotSettled, SXCHDNotAudited,
    CKJHDNotAudited, SXTHNotSettled, CKJHNotSettled, CKTHNotSettled, Count
};
using Counts = std::array<int, Count>;

Result<Counts> count(Tdm &dm);

} // namespace ReminderCounts
