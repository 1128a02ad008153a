/*
 * Converts between a "0." plus zeros pattern and a decimal count; "0" parses to 0 decimals but is
 * written back as "0.".
 */
#include "core/DisplayFormat.h"

std::optional<DisplayFormat> DisplayFormat::parse(const QString &pattern)
{
    const QString p = pattern.trimmed();
    if (p == QLatin1String("0") || p == QLatin1String("0."))
        return DisplayFormat(0);
    if (!p.startsWith(QLatin1String("0.")))
        return std::nullopt;
    const QString zeros = p.mid(2);
    // Five or more zeros are refused here, not clamped to 4.
    if (zeros.size() > 4)
        return std::nullopt;
    for (QChar c : zeros)
        if (c != u'0')
            return std::nullopt;
    return DisplayFormat(int(zeros.size()));
}

QString DisplayFormat::pattern() const
{
    return QStringLiteral("0.") + QString(m_decimals, u'0');
}
