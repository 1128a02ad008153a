#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

// The small text, date and number routines every page uses. Dates follow the
// program's fixed format "yyyy-MM-dd" whatever the system locale says.
namespace CommonText {

inline constexpr auto DateFormat = "yyyy-MM-dd";
inline constexpr auto TimeFormat = "hh:mm:ss";
inline constexpr auto DateTimeFormat = "yyyy-MM-dd hh:mm:ss";

bool IsDateText(const QString &text);
QDate LastDayOfMonth(const QDate &date);
// Text before the first "WHERE" (any case), upper-cased; unchanged without one.
QString CutBeforeWhere(const QString &sql);
QString TextBefore(const QString &text, const QString &separator);
QString TextAfter(const QString &text, QChar separator);
// "3)主仓库" -> 3; -1 without ")" (or when the key is not a number).
int IdOfText(const QString &text);
QString NameOfText(const QString &text);
QString RestOfText(const QString &text);
// An id-and-name text: "3" + ")" + "主仓库".
QString IdAndName(const QString &id, const QString &name);
// "0" for empty or non-numeric text, else the shortest form: "12.50" -> "12.5".
QString NumberText(const QString &text);
// The amount in Chinese capital numerals, every position written out.
QString MoneyInCapitals(Money amount);
bool IsIPv4Address(const QString &text);

} // namespace CommonText
