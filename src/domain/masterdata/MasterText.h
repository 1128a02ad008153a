#pragma once

#include <QString>

// Small text-to-value helpers of the master-data services.
namespace MasterData::Text {

// A number as the numeric-keys-only fields accept it: "12", "-3.5", ".5".
bool isNumber(const QString &text);
// The number of such a text (0 when empty or not a number).
double number(const QString &text);

} // namespace MasterData::Text
