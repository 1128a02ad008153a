#pragma once

#include "core/Money.h"

#include <QString>

// A discount rate as prices are multiplied by it: 1 is no discount, 0.95 is
// five percent off ("九五折"). A rate of 0 or less would give goods away and
// one above 1 would raise the price (95 typed for "95%" multiplies it by 95),
// so the partner's rate, an imported rate and a line's rate all keep to
// 0 < rate <= 1.
namespace DiscountRate {

bool isValid(Money rate);
// What a rate means, shown beside the field.
QString hint();
// The refusal for a rate out of range, naming the field ("商品折扣").
QString rangeMessage(const QString &caption);

} // namespace DiscountRate
