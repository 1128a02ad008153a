#pragma once

#include "core/Status.h"
#include "domain/documents/Document.h"
#include "core/Settings.h"
#include "domain/documents/EntryLines.h"

class Tdm;

// What the entry forms of the warehouse documents (and doc-save) fill in
// beyond the trade documents' goods operations.
namespace StockEntry {

// A transfer's warehouse names (OutCKName, InCKName) from the ids in
// OutCK and InCK; an unknown id leaves its name empty.
Status completeHeader(Tdm &dm, Document &doc);

// A stock take's row: the counted quantity (SpPDQty), the book stock of
// the goods in `warehouse` (SpSysQty) and their difference in the quantity
// column. Fails with "该仓库下没有此商品存在。" for goods never stocked there.
Status enterCount(Tdm &dm, EntryRow &row, int warehouse, Money count);

} // namespace StockEntry

namespace StockEntry {

// The arithmetic of a receipt, issue or transfer row, which has no
// discount: amount = quantity x unit price, rounded with the money format
// (never through the price format).
void computeRow(EntryRow &row, const Settings &settings);

} // namespace StockEntry
