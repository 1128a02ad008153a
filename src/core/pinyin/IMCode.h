#pragma once

#include <QByteArray>
#include <QString>

// The pinyin search code ("拼音简码") of a name: the upper-case initials of
// its Mandarin reading, so that 中国银行 is found by typing ZGYH. The name
// is taken in GBK; characters GBK cannot hold count as "?".
//
// flags is a bit set:
//   1  whole syllables instead of initials (中国 -> ZHONGGUO);
//   2  "?" for a two-byte character without reading;
//   4  keep every one-byte character (otherwise only letters and digits).
// A negative flags value gives an empty code; the result is cut to
// maxLength characters. The program always uses flags 2 and length 255.
namespace IMCodeFlags {
inline constexpr int WholeSyllables = 1;
inline constexpr int MarkUnknown = 2;
inline constexpr int KeepAllSingleBytes = 4;
} // namespace IMCodeFlags

QString IMCode(const QString &name, int flags = IMCodeFlags::MarkUnknown, int maxLength = 255);

// The same walk over bytes already in GBK.
QString IMCodeOfGbk(const QByteArray &gbk, int flags = IMCodeFlags::MarkUnknown, int maxLength = 255);
