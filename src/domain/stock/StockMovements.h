#pragma once

#include "data/search/SqlCondition.h"

#include <QList>
#include <QString>

class Dialect;

// Every kind of document line that moves stock, with the warehouse it moves
// and the sign of its quantity. The stock recompute, the checks before a
// stock row is deleted and the movement reports all read this one list, so
// a kind added here counts everywhere at once.
namespace StockMovements {

struct Kind
{
    QString header;          // "CKJH"
    QString lines;           // "CKJH_2"
    QString caption;         // "采购入库单": the kind as the reports show it
    QString warehouseColumn; // "CKid", or "InCK" / "OutCK" for transfers
    int sign = 1;            // +1 into the warehouse, -1 out of it
    QString summaryName;     // "采购入库": the summary's column pair
    bool hasAmount = true;   // the lines carry SpMoney (a stock take has none)
};

// In the order of the summary's columns: purchase receipts and returns,
// deliveries and sales returns, other receipts and issues, transfers in and
// out, stock takes.
const QList<Kind> &kinds();

// One row per moving line: CKID, SpCode, K (the kind's index in kinds()),
// Qty (signed when `signedQty`), Amt, BillCode, dDate, IsSH, SpName, SpKg,
// SpColor, SH. `partCondition` is ANDed into every part (its "a." names the
// header, "b." the lines) with its values bound once per part; the text is
// a UNION ALL to be used as a derived table.
//
// `linesPerHeader` (PostgreSQL only) reads each header's lines through the
// lines' document index instead of leaving the join to the planner: for a
// narrow date range the planner, misjudging how few headers qualify, scans
// every line of the table to hash-join a few thousand of them.
SqlCondition movementUnion(const SqlCondition &partCondition, bool signedQty, bool linesPerHeader = false);

} // namespace StockMovements
