/*
 * Carries out Money's parsing, conversion, rounding, text output and arithmetic, all on the raw
 * count of ten-thousandths. Every rounding goes through divRound on 128-bit integers, so the
 * product of two in-range raws cannot overflow, and results return through fromExact, which turns
 * anything beyond the range into overflowed(). parseText serves both parse and isBeyondRange, so
 * the two agree on what is garbage and what is out of range.
 */
#include "core/Money.h"

#include <charconv>
#include <cmath>

namespace {

// Divides a 128-bit numerator by a denominator with the given rounding; the
// quotient is exact (callers check the range).
__int128 divRound(__int128 num, __int128 den, Money::Rounding mode)
{
    // Both signs are folded into the numerator so rounding works on the magnitude and is
    // symmetric: -2.5 and 2.5 round alike.
    if (den < 0) { num = -num; den = -den; }
    const bool negative = num < 0;
    const __int128 a = negative ? -num : num;
    __int128 q = a / den;
    const __int128 r = a % den;
    const __int128 twice = r * 2;
    // Above half rounds up in magnitude; at exactly half, away-from-zero always rounds up and
    // half-even only when q is odd. E.g. 25/10 gives q 2, r 5, twice 10 equal to den, so 2 under
    // HalfEven and 3 under HalfAwayFromZero; 35/10 gives 4 either way.
    if (twice > den || (twice == den && (mode == Money::Rounding::HalfAwayFromZero || (q & 1))))
        ++q;
    return negative ? -q : q;
}

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

namespace {

enum class Parsed { Ok, Garbage, BeyondRange };

Parsed parseText(QStringView text, std::int64_t *raw)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        // Commas, spaces and currency signs are dropped wherever they stand, not checked as
        // grouping: "1,2,3" reads as 123.
        if (c == u',' || c.isSpace() || c == u'￥' || c == u'¥')
            continue;
        s.append(c);
    }
    if (s.isEmpty())
        return Parsed::Garbage;
    bool negative = false;
    int i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        negative = s[0] == u'-';
        i = 1;
    }
    __int128 units = 0;
    __int128 frac = 0;      // all fraction digits read
    __int128 fracScale = 1; // 10^(number of fraction digits)
    bool seenDigit = false, seenPoint = false, beyond = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return Parsed::Garbage;
        seenDigit = true;
        const int d = c.unicode() - '0';
        if (seenPoint) {
            // Only the first 18 fraction digits are kept, which bounds fracScale at 10^18 and
            // keeps total * Scale inside 128 bits.
            if (fracScale < pow10(18)) {
                frac = frac * 10 + d;
                fracScale *= 10;
            }
        } else if (!beyond) {
            units = units * 10 + d;
            beyond = units > Money::MaxUnits; // keep reading: garbage still counts as garbage
        }
    }
    if (!seenDigit)
        return Parsed::Garbage;
    if (beyond)
        return Parsed::BeyondRange;
    const __int128 total = units * fracScale + frac;
    // E.g. "1.23456" gives total 123456 over fracScale 10^5; times Scale that is 12345.6 raw,
    // rounded to 12346, i.e. 1.2346.
    const __int128 r = divRound(total * Money::Scale, fracScale, Money::Rounding::HalfEven);
    if (r > Money::MaxRaw)
        return Parsed::BeyondRange; // rounded up past the limit
    *raw = std::int64_t(negative ? -r : r);
    return Parsed::Ok;
}

} // namespace

QString Money::rangeText()
{
    return QStringLiteral("±") + fromInt(MaxUnits).toString(0, true);
}

std::optional<Money> Money::parse(QStringView text)
{
    std::int64_t raw = 0;
    if (parseText(text, &raw) != Parsed::Ok)
        return std::nullopt;
    return fromRaw(raw);
}

bool Money::isBeyondRange(QStringView text)
{
    std::int64_t raw = 0;
    return parseText(text, &raw) == Parsed::BeyondRange;
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Money();
    // Values past MaxUnits by more than 1 are overflowed at once; those just above it reach parse
    // below, which refuses them.
    if (std::fabs(value) > double(MaxUnits) + 1.0)
        return overflowed();
    // Below 2^38 the product is within half a unit of the raw value; above,
    // the double's own error and the product's rounding may add up to more,
    // so the value is rounded in decimal (correctly rounded by to_chars).
    if (std::fabs(value) < 2.7e11)
        return fromRaw(std::llround(value * double(Scale)));
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, Decimals);
    if (ec != std::errc())
        return overflowed();
    return parse(QString::fromLatin1(buf, end - buf)).value_or(overflowed());
}

Money Money::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Money();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return fromInt(value.toLongLong());
    case QMetaType::Bool:
        return fromInt(value.toBool() ? 1 : 0);
    default:
        if (value.canConvert<Money>() && value.typeId() == qMetaTypeId<Money>())
            return value.value<Money>();
        // A stored value beyond the range is reported as such, never as 0.
        const QString text = value.toString();
        return parse(text).value_or(isBeyondRange(text) ? overflowed() : Money());
    }
}

Money Money::rounded(int decimals, Rounding mode) const
{
    if (decimals >= Decimals || !inRange())
        return *this;
    if (decimals < 0)
        decimals = 0;
    const std::int64_t step = pow10(Decimals - decimals);
    // E.g. 1.2350 to 2 places: raw 12350 over step 100 is 123 remainder 50, a tie with odd q, so
    // 124 and 1.24; 1.2250 stays 1.22.
    return fromExact(divRound(m_raw, step, mode) * step);
}

QString Money::toString(int decimals, bool thousands) const
{
    if (!inRange())
        return QStringLiteral("超出范围"); // never a number that looks real
    const bool shortest = decimals < 0;
    if (shortest)
        decimals = Decimals;
    const Money r = rounded(decimals);
    const std::int64_t a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    const std::int64_t units = a / Scale;
    std::int64_t frac = (a % Scale) / pow10(Decimals - decimals);

    QString intText = QString::number(units);
    if (thousands) {
        // Commas go in from the right every three digits: "1234567" gets one at 4, then at 1,
        // giving "1,234,567"; the sign is added later so it is never grouped.
        for (int pos = intText.size() - 3; pos > 0; pos -= 3)
            intText.insert(pos, u',');
    }
    QString out;
    if (r.m_raw < 0)
        out.append(u'-');
    out.append(intText);
    if (decimals > 0) {
        QString fracText = QString::number(frac).rightJustified(decimals, u'0');
        if (shortest) {
            // Shortest form: 1.5000 becomes "1.5" and 2.0000 becomes "2", the point going with its
            // last digit.
            while (fracText.endsWith(u'0'))
                fracText.chop(1);
        }
        if (!fracText.isEmpty())
            out.append(u'.').append(fracText);
    }
    return out;
}

Money Money::multiply(Money o, Rounding mode) const
{
    if (!inRange() || !o.inRange())
        return overflowed();
    // The product of two raws carries eight decimals and dividing by Scale brings it back to four:
    // 1.5 * 0.95 is 15000 * 9500 / 10000 = 14250, i.e. 1.425.
    return fromExact(divRound(__int128(m_raw) * o.m_raw, Scale, mode));
}

Money Money::divide(Money o, Rounding mode) const
{
    if (!inRange() || !o.inRange())
        return overflowed();
    if (o.m_raw == 0)
        return Money();
    // The numerator is scaled first so the quotient keeps four decimals: 1 / 3 is 10000 * 10000 /
    // 30000 = 3333.3, rounded to 3333, i.e. 0.3333.
    return fromExact(divRound(__int128(m_raw) * Scale, o.m_raw, mode));
}
