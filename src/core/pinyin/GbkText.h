#pragma once

#include <QByteArray>
#include <QString>

// Text in the GBK code page (Windows code page 936), which the pinyin search
// codes are computed on. Encoding uses the C library's iconv.
namespace GbkText {

// Every character GBK cannot represent becomes "?".
QByteArray encode(const QString &text);

// Decodes GBK bytes; invalid sequences become U+FFFD.
QString decode(const QByteArray &gbk);

} // namespace GbkText
