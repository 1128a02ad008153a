#pragma once

#include "core/Money.h"

#include <QString>

// How a movement changes the average unit cost (StockInfo.SpMoney).
enum class CostRule {
    Unchanged,     // deliveries, sales returns: only the quantity moves
    MovingAverage, // receipts (and their cancel), purchase returns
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
