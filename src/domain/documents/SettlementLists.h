#pragma once

#include "data/models/ListColumn.h"
#include "data/models/ListQuery.h"

struct SettlementSide;

// The lines grid of the receipt and payment list pages: each line with the
// settled document's figures as they are now (returns negated), filtered by
// the receipt's BillCode like every kind's lines.
namespace SettlementLists {

ListColumns lineColumns(const SettlementSide &side);
ListSource lineSource(const SettlementSide &side);

} // namespace SettlementLists
