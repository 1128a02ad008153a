#pragma once

#include "core/Money.h"

#include <QString>

#include <optional>
#include <utility>

// How a movement changes the average unit cost (StockInfo.SpMoney).
enum class CostRule {
    Unchanged,     // deliveries, sales returns: only the quantity moves
    MovingAverage, // receipts (and their cancel), purchase returns
    // Sales returns: only the quantity moves, except that a row that never
    // had stock nor cost (none before the return) takes the line's price,
    // so that the next receipt does not average with a cost of 0.
    PriceWhenEmpty,
};

// What the moving average falls back to where its formula would give a
// negative unit cost (a receipt into negative stock, a cancel after the
// goods were partly issued).
enum class CostFallback {
    Price,       // the line's discounted price
    KeepCurrent, // the cost before the movement
};

// One line's movement of one goods in one warehouse, as a posting rule
// derives it from a stored document.
struct StockEffect
{
    int warehouse = 0;
    QString spCode;
    QString spName;
    QString spKg;
    QString spDw;
    QString spColor;
    Money quantity; // signed change of SpCount
    Money amount;   // signed change of the stock's value (line amount)
    Money price;    // discounted price of the line: the cost of a first receipt
    CostRule cost = CostRule::Unchanged;
    CostFallback fallback = CostFallback::KeepCurrent;
    // The audit of this movement is remembered (cost before and after it) so
    // that its cancel can put the cost back exactly (purchase returns).
    bool remembersCost = false;
    // A cancel's exact reversal: when the row still has the cost the audit
    // left (restoreIf), it gets back the cost it had before (restoreTo);
    // otherwise the formula applies.
    std::optional<std::pair<Money, Money>> restore;
};

// Quantity on hand and average unit cost of one stock row.
struct StockState
{
    Money count;
    Money cost;
    bool operator==(const StockState &) const = default;
};

namespace StockMath {

// The stock row after one movement. The moving average, with c0, a0 before
// and c1 = c0 + quantity after:
//   c0 != 0, c1 != 0: a1 = (a0 * c0 + amount) / c1, rounded once to four
//                     decimals, half to even;
//   c0 != 0, c1 == 0: a1 = a0;
//   c0 == 0:          a1 = price;
// and where a1 would be negative, the effect's fallback.
StockState apply(const StockState &before, const StockEffect &effect);

// (a0 * c0 + amount) / c1 computed exactly and rounded once, half to even.
Money averageCost(Money a0, Money c0, Money amount, Money c1);

} // namespace StockMath
