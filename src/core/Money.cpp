#include "core/Money.h"

#include <cmath>

namespace {

// Divides a 128-bit numerator by a positive denominator with the given rounding.
std::int64_t divRound(__int128 num, __int128 den, Money::Rounding mode)
{
    if (den < 0) { num = -num; den = -den; }
    const bool negative = num < 0;
    const __int128 a = negative ? -num : num;
    __int128 q = a / den;
    const __int128 r = a % den;
    const __int128 twice = r * 2;
    if (twice > den || (twice == den && (mode == Money::Rounding::HalfAwayFromZero || (q & 1))))
        ++q;
    return std::int64_t(negative ? -q : q);
}

constexpr std::int64_t pow10(int n)
{
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::optional<Money> Money::parse(QStringView text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (c == u',' || c.isSpace() || c == u'￥' || c == u'¥')
            continue;
        s.append(c);
    }
    if (s.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    if (s[0] == u'-' || s[0] == u'+') {
        negative = s[0] == u'-';
        i = 1;
    }
    __int128 units = 0;
    __int128 frac = 0;      // all fraction digits read
    __int128 fracScale = 1; // 10^(number of fraction digits)
    bool seenDigit = false, seenPoint = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
        seenDigit = true;
        const int d = c.unicode() - '0';
        if (seenPoint) {
            if (fracScale < pow10(18)) {
                frac = frac * 10 + d;
                fracScale *= 10;
            }
        } else {
            units = units * 10 + d;
            if (units > pow10(14))
                return std::nullopt; // far beyond any amount the program keeps
        }
    }
    if (!seenDigit)
        return std::nullopt;
    const __int128 total = units * fracScale + frac;
    std::int64_t raw = divRound(total * Scale, fracScale, Rounding::HalfEven);
    return fromRaw(negative ? -raw : raw);
}

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return Money();
    return fromRaw(std::llround(value * double(Scale)));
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
        return fromString(value.toString());
    }
}

Money Money::rounded(int decimals, Rounding mode) const
{
    if (decimals >= Decimals)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const std::int64_t step = pow10(Decimals - decimals);
    return fromRaw(divRound(m_raw, step, mode) * step);
}

QString Money::toString(int decimals, bool thousands) const
{
    const bool shortest = decimals < 0;
    if (shortest)
        decimals = Decimals;
    const Money r = rounded(decimals);
    const std::int64_t a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    const std::int64_t units = a / Scale;
    std::int64_t frac = (a % Scale) / pow10(Decimals - decimals);

    QString intText = QString::number(units);
    if (thousands) {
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
    return fromRaw(divRound(__int128(m_raw) * o.m_raw, Scale, mode));
}

Money Money::divide(Money o, Rounding mode) const
{
    if (o.m_raw == 0)
        return Money();
    return fromRaw(divRound(__int128(m_raw) * Scale, o.m_raw, mode));
}
