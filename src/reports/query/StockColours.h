#pragma once

#include "core/Money.h"

#include <optional>

// The colour of a row of the stock page, by the goods' limits and the
// page's warning threshold; later rules override earlier ones.
namespace StockColours {

enum class Colour { Normal, Red, Blue, Green };

struct Rules
{
    std::optional<Money> threshold; // the ticked warning threshold ("启用库存报警")
    bool blueAboveUpper = false;    // Settings.ShowBlue = 1
    bool greenBelowLower = false;   // Settings.ShowGreen = 1
};

// Whether a limit's whole part is not 0 (0.5 is no limit).
inline bool wholePart(Money limit)
{
    return limit.raw() / Money::Scale != 0;
}

inline Colour of(const Rules &rules, Money count, Money lower, Money upper)
{
    Colour c = Colour::Normal;
    if (rules.threshold && count < *rules.threshold)
        c = Colour::Red;
    if (rules.blueAboveUpper && wholePart(upper) && upper < count)
        c = Colour::Blue;
    if (rules.greenBelowLower && wholePart(lower) && count < lower)
        c = Colour::Green;
    return c;
}

} // namespace StockColours
