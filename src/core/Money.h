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

    enum class Rounding { HalfEven, HalfAwayFromZero };

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t raw) { Money m; m.m_raw = raw; return m; }
    static constexpr Money fromInt(std::int64_t units) { return fromRaw(units * Scale); }

    // Parses "12", "-12.5", "1,234.5678", "￥12.00", " 3 ". More than four
    // decimals are rounded half to even. Empty or garbage text gives nullopt.
    static std::optional<Money> parse(QStringView text);
    // parse() or zero.
    static Money fromString(QStringView text) { return parse(text).value_or(Money()); }
    // Values read back from a database column: a REAL (SQLite), a NUMERIC
    // text (PostgreSQL), an integer, or null (zero).
    static Money fromVariant(const QVariant &value);
    // Nearest four-decimal value; only for reading floating columns.
    static Money fromDouble(double value);

    constexpr std::int64_t raw() const { return m_raw; }
    // For binding to a SQLite REAL column: exact within +/- 9e11.
    double toDouble() const { return double(m_raw) / double(Scale); }
    // What a money value is bound as in SQL: its exact decimal text. SQLite
    // turns it into the REAL of the column, PostgreSQL into NUMERIC(19,4).
    QVariant toVariant() const { return toString(Decimals); }

    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }
    constexpr Money abs() const { return fromRaw(m_raw < 0 ? -m_raw : m_raw); }

    // Rounds to `decimals` (0..4) places.
    Money rounded(int decimals, Rounding mode = Rounding::HalfEven) const;

    // Text with `decimals` places (rounded first), '.' as the point and an
    // optional ',' thousands separator. decimals = -1 gives the shortest form.
    QString toString(int decimals = 4, bool thousands = false) const;

    constexpr Money operator-() const { return fromRaw(-m_raw); }
    constexpr Money operator+(Money o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return fromRaw(m_raw - o.m_raw); }
    Money &operator+=(Money o) { m_raw += o.m_raw; return *this; }
    Money &operator-=(Money o) { m_raw -= o.m_raw; return *this; }

    // Product and quotient keep four decimals, rounded half to even.
    Money operator*(Money o) const { return multiply(o); }
    Money multiply(Money o, Rounding mode = Rounding::HalfEven) const;
    // Division by zero gives zero (callers check first where it matters).
    Money divide(Money o, Rounding mode = Rounding::HalfEven) const;
    Money operator/(Money o) const { return divide(o); }

    constexpr auto operator<=>(const Money &) const = default;
    constexpr bool operator==(const Money &) const = default;

private:
    std::int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Money)
