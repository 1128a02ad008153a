#pragma once

#include <QDate>
#include <QString>

// The text forms of document numbers and master-data codes.
namespace CodeFormat {

inline constexpr int SequenceDigits = 5;
inline constexpr int MaxSequence = 99999;

// prefix + yyyymmdd ("SX.20160315").
QString billStem(const QString &prefix, const QDate &date);
// stem + "-" + five digits.
QString billCode(const QString &stem, int sequence);
// The sequence of a number of this stem (stem + "-" + five digits), or -1.
int billSequence(const QString &code, const QString &stem);

// prefix + five digits.
QString autoCode(const QString &prefix, int number);
// The number of prefix + exactly five digits, or -1.
int autoNumber(const QString &code, const QString &prefix);

// Prefixes are program text; they must not hold LIKE wildcards.
bool isValidPrefix(const QString &prefix);

// Messages.
QString billCodesExhausted(const QString &stem);
QString autoCodeFailed();
QString autoCodesExhausted(const QString &prefix);

} // namespace CodeFormat
