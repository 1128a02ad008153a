/*
 * Checks that a rate lies in (0, 1] and builds the field hint and the out-of-range refusal that
 * names a field.
 */
#include "core/DiscountRate.h"

namespace DiscountRate {

bool isValid(Money rate)
{
    return rate > Money() && rate <= Money::fromInt(1);
}

QString hint()
{
    return QStringLiteral("1 表示不打折，0.95 表示九五折");
}

QString rangeMessage(const QString &caption)
{
    return QStringLiteral("%1必须大于 0 且不大于 1（%2）。").arg(caption, hint());
}

} // namespace DiscountRate
