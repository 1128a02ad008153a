/*
 * Parses trimmed text as a finite double: isNumber rejects empty, unparsable, infinite or NaN
 * text, and number then returns 0.0 for it.
 */
#include "domain/masterdata/MasterText.h"

#include <cmath>

namespace MasterData::Text {

bool isNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

double number(const QString &text)
{
    return isNumber(text) ? text.trimmed().toDouble() : 0.0;
}

} // namespace MasterData::Text
