#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>
#include <optional>

// Exact four-decimal fixed point for every amount, price and quantity.
// The raw value is the number times 10,000 in an int64, so sums never drift
// and 0.1 + 0.2 is 0.3. Rounding happens only where asked for, half to even
// unless the caller names another mode.
class Money
{
public:
    static constexpr int Decimals = 4;
    static constexpr std::int64_t Scale = 10000;

    // The range every money value keeps: what both engines store exactly.
    // SQLite keeps money as REAL; a double tells apart every four-decimal
    // value only below 2^39 (about 5.5e11), so the range stops at 5e11
    // (PostgreSQL's NUMERIC(19,4) holds far more). Parsing refuses values
    // beyond it; arithmetic whose exact result lies beyond it gives
    // overflowed(), which stays so through further arithmetic and which
    // inRange() reports, so that services refuse it before it is stored.
    static constexpr std::int64_t MaxUnits = 500'000'000'000;
    static constexpr std::int64_t MaxRaw = MaxUnits * Scale;
    // "±500,000,000,000" for messages.
    static QString rangeText();

    enum class Rounding { HalfEven, HalfAwayFromZero };

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.m_raw = raw; return m; }
    // A value beyond the range gives overflowed().
    static constexpr Money fromExact(__int128 raw) { return inRawRange(raw) ? fromRaw(std::int64_t(raw)) : overflowed(); }
    static constexpr Money fromInt(std::int64_t units)
    {
        return units >= -MaxUnits && units <= MaxUnits ? fromRaw(units * Scale) : overflowed();
    }
    // The result of arithmetic beyond the range.
    static constexpr Money overflowed() { return fromRaw(OverflowRaw); }

    // Parses "12", "-12.5", "1,234.5678", "￥12.00", " 3 ". More than four
    // decimals are rounded half to even. Empty or garbage text, and values
    // beyond the range, give nullopt (isBeyondRange tells the two apart).
    static std::optional<Money> parse(QStringView text);
    // True when `text` is a well-formed number beyond the range.
    static bool isBeyondRange(QStringView text);
    // parse() or zero.
    static Money fromString(QStringView text) { return parse(text).value_or(Money()); }
    // Values read back from a database column: a REAL (SQLite), a NUMERIC
    // text (PostgreSQL), an integer, or null (zero).
    static Money fromVariant(const QVariant &value);
    // The four-decimal value nearest to `value` (correctly rounded);
    // for reading floating columns. Not finite: zero; beyond the range:
    // overflowed().
    static Money fromDouble(double value);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool inRange() const { return inRawRange(m_raw); }
    // For binding to a SQLite REAL column: exact within the range.
    double toDouble() const { return double(m_raw) / double(Scale); }
    // What a money value is bound as in SQL: its exact decimal text. SQLite
    // turns it into the REAL of the column, PostgreSQL into NUMERIC(19,4).
    QVariant toVariant() const { return toString(Decimals); }

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Money abs() const { return inRange() ? fromRaw(m_raw < 0 ? -m_raw : m_raw) : overflowed(); }

    // Rounds to `decimals` (0..4) places.
    Money rounded(int decimals, Rounding mode = Rounding::HalfEven) const;

    // Text with `decimals` places (rounded first), '.' as the point and an
    // optional ',' thousands separator. decimals = -1 gives the shortest form.
    // A value beyond the range reads "超出范围".
    QString toString(int decimals = 4, bool thousands = false) const;

    constexpr Money operator-() const { return inRange() ? fromRaw(-m_raw) : overflowed(); }
    // Within the range a sum never leaves int64; an operand beyond it
    // makes the result overflowed().
    constexpr Money operator+(Money o) const
    {
        return inRange() && o.inRange() ? fromExact(__int128(m_raw) + o.m_raw) : overflowed();
    }
    constexpr Money operator-(Money o) const
    {
        return inRange() && o.inRange() ? fromExact(__int128(m_raw) - o.m_raw) : overflowed();
    }
    Money &operator+=(Money o) { return *this = *this + o; }
    Money &operator-=(Money o) { return *this = *this - o; }

    // Product and quotient keep four decimals, rounded half to even.
    Money operator*(Money o) const { return multiply(o); }
    Money multiply(Money o, Rounding mode = Rounding::HalfEven) const;
    // Division by zero gives zero (callers check first where it matters).
    Money divide(Money o, Rounding mode = Rounding::HalfEven) const;
    Money operator/(Money o) const { return divide(o); }

    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool operator==(const Money &) const = default;

private:
    static constexpr std::int64_t OverflowRaw = INT64_MAX;
    static constexpr bool inRawRange(__int128 raw) { return raw >= -MaxRaw && raw <= MaxRaw; }

    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Money)
