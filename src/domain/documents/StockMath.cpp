/*
 * Computes a stock row's quantity and average cost after one movement, doing the moving average in
 * exact 128-bit arithmetic on Money's raw units.
 */
#include "domain/documents/StockEffect.h"

namespace StockMath {

namespace {

// n / d rounded to the nearest integer, an exact half to the even one.
__int128 divideHalfEven(__int128 n, __int128 d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d; // same sign as n
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // Example: 7/2 gives q 3 and r 1; twice equals d and q is odd, so the result is 4. 5/2 stays
    // 2, and -5/2 stays -2.
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += (n < 0) ? -1 : 1;
    return q;
}

} // namespace

Money averageCost(Money a0, Money c0, Money amount, Money c1)
{
    // In raw units (value * 10^4): a1 = (a0 * c0 + m * 10^4) / c1.
    const __int128 numerator = __int128(a0.raw()) * c0.raw() + __int128(amount.raw()) * Money::Scale;
    if (!a0.inRange() || !c0.inRange() || !amount.inRange() || !c1.inRange())
        return Money::overflowed();
    return Money::fromExact(divideHalfEven(numerator, c1.raw()));
}

StockState apply(const StockState &before, const StockEffect &effect)
{
    StockState after;
    after.count = before.count + effect.quantity;
    after.cost = before.cost;
    // PriceWhenEmpty changes the cost only on a row that has neither stock nor cost.
    if (effect.cost == CostRule::PriceWhenEmpty && before.count.isZero() && before.cost.isZero())
        after.cost = effect.price;
    if (effect.cost != CostRule::MovingAverage)
        return after;
    if (effect.restore && before.cost == effect.restore->first) {
        after.cost = effect.restore->second;
        return after;
    }
    // This order means averageCost is only reached with a non-zero after.count.
    if (before.count.isZero())
        after.cost = effect.price;
    else if (after.count.isZero())
        after.cost = before.cost;
    else
        after.cost = averageCost(before.cost, before.count, effect.amount, after.count);
    if (after.cost.isNegative())
        after.cost = effect.fallback == CostFallback::Price ? effect.price : before.cost;
    return after;
}

} // namespace StockMath
