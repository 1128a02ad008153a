/*
 * Tells whether a key may be typed into a money cell, and turns a whole trimmed text into Money
 * only when it has the amount form.
 */
#include "domain/money/MoneyText.h"

#include <QRegularExpression>

namespace MoneyText {

bool isAmountKey(const QString &typed)
{
    for (QChar c : typed)
        if (!c.isDigit() && c != u'-' && c != u'.')
            return false;
    return true;
}

std::optional<Money> amount(const QString &text)
{
    // Matches "12.", ".25" and "-3.5". It rejects "", "-" and ".", which therefore give nullopt.
    static const QRegularExpression form(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    return Money::parse(t);
}

} // namespace MoneyText
