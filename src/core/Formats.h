#pragma once

// Fixes the program's formatting rules for the whole run, whatever the
// system's regional settings: dates "yyyy-MM-dd", times "hh:mm:ss", "."
// as the decimal point, "," between thousands, "￥" as the currency sign.
namespace Formats {

void fixForRun();

inline constexpr char CurrencySymbol[] = "￥";

} // namespace Formats
