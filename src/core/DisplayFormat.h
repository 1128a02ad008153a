#pragma once

#include "core/Money.h"

#include <QString>

// A display format of [FloatSet]: "0." followed by 0 to 4 zeros. Prices,
// quantities and amounts are rounded to their format when shown and stored.
class DisplayFormat
{
public:
    DisplayFormat() = default;
    explicit DisplayFormat(int decimals) : m_decimals(qBound(0, decimals, 4)) {}

    // "0.00" -> 2 decimals, "0." or "0" -> 0; anything else -> nullopt.
    static std::optional<DisplayFormat> parse(const QString &pattern);
    // The pattern written to the settings file ("0." + zeros).
    QString pattern() const;

    int decimals() const { return m_decimals; }
    Money round(Money value) const { return value.rounded(m_decimals); }
    QString format(Money value, bool thousands = false) const { return value.toString(m_decimals, thousands); }

private:
    int m_decimals = 2;
};
