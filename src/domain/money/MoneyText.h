#pragma once

#include "core/Money.h"

#include <QString>

#include <optional>

// An amount typed into a money cell or field: an optional minus sign,
// digits, at most one point ("12", "-3.5", ".25"). Anything else ("5-5",
// "1e3", "12元") is no amount, so that a save never posts what the operator
// did not mean.
namespace MoneyText {

// Whether a key's text may be typed into such a cell at all (digits, "-",
// "."); the cell keeps only what passes.
bool isAmountKey(const QString &typed);
// The amount, or nullopt when the text is empty or not an amount.
std::optional<Money> amount(const QString &text);

} // namespace MoneyText
