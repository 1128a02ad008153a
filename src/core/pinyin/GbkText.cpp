/*
 * Converts text between QString and GBK bytes through iconv, keeping one conversion descriptor per
 * thread and direction so repeated calls reuse it. encode goes from QString to UTF-8 to GBK, and
 * decode goes from GBK to UTF-8 to QString. Both run through convert, which grows the output
 * buffer as needed. At each byte iconv rejects, convert asks a small policy struct for the
 * replacement text and for how many input bytes to drop. When iconv cannot open a conversion, each
 * direction falls back to a plain byte mapping instead of failing.
 */
#include "core/pinyin/GbkText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

// One conversion descriptor per thread and direction, opened on first use.
class Converter
{
public:
    // iconv_open reports failure by returning (iconv_t)-1, which valid() tests; the destructor
    // closes only a descriptor that actually opened.
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    // Copying is deleted so the same descriptor can never be closed twice.
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Length of the UTF-8 sequence starting with `lead` (1 for a stray byte).
int utf8Length(unsigned char lead)
{
    // Continuation bytes 0x80-0xBF fall into this first test, so a stray one is dropped alone;
    // leads 0xC0-0xDF give 2, 0xE0-0xEF give 3, and anything from 0xF0 up gives 4.
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// Converts `in`, calling onError(inputPointer, bytesLeft) -> bytes to skip
// at each sequence the target cannot hold, which appends its own stand-in.
template <typename OnError>
QByteArray convert(iconv_t cd, const QByteArray &in, qsizetype outCapacity, OnError onError)
{
    QByteArray out;
    out.resize(outCapacity);
    // Null arguments reset the shift state, needed because the thread-local descriptor keeps
    // whatever state the previous call left.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *src = const_cast<char *>(in.constData());
    size_t srcLeft = size_t(in.size());
    char *dst = out.data();
    size_t dstLeft = size_t(out.size());
    while (srcLeft > 0) {
        // A return other than -1 means the rest of the input converted, so the loop ends.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != size_t(-1))
            break;
        // A full buffer, or fewer than 8 bytes left, doubles it plus 16 and rebases dst on the
        // bytes already written, since resize may move the data: a 20-byte buffer with 18 used
        // becomes 56 bytes with dst at offset 18.
        if (errno == E2BIG || dstLeft < 8) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2 + 16);
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
            continue;
        }
        // EILSEQ or EINVAL: one unconvertible (or truncated) sequence.
        const QByteArray standIn = onError(static_cast<unsigned char>(*src));
        // The skip is capped at srcLeft so a truncated sequence at the end cannot move src past
        // the input.
        size_t skip = std::min(size_t(onError.skip(static_cast<unsigned char>(*src))), srcLeft);
        // The buffer is grown before the memcpy when the replacement does not fit the space left.
        if (size_t(standIn.size()) > dstLeft) {
            const qsizetype used = dst - out.data();
            out.resize(out.size() * 2 + 16);
            dst = out.data() + used;
            dstLeft = size_t(out.size() - used);
        }
        memcpy(dst, standIn.constData(), size_t(standIn.size()));
        dst += standIn.size();
        dstLeft -= size_t(standIn.size());
        src += skip;
        srcLeft -= skip;
    }
    // Trims the buffer to the bytes actually written.
    out.resize(dst - out.data());
    return out;
}

struct ToGbkError
{
    QByteArray operator()(unsigned char) const { return QByteArrayLiteral("?"); }
    // The whole UTF-8 sequence is skipped by its lead byte, so one unrepresentable character gives
    // one "?".
    int skip(unsigned char lead) const { return utf8Length(lead); }
};

struct FromGbkError
{
    QByteArray operator()(unsigned char) const { return QByteArrayLiteral("\xEF\xBF\xBD"); }
    // A lead in 0x81-0xFE drops its pair together, giving one U+FFFD (UTF-8 bytes EF BF BD) per
    // bad pair; any other byte is dropped alone.
    int skip(unsigned char lead) const { return lead >= 0x81 && lead <= 0xFE ? 2 : 1; }
};

} // namespace

namespace GbkText {

QByteArray encode(const QString &text)
{
    thread_local Converter toGbk("GBK", "UTF-8");
    const QByteArray utf8 = text.toUtf8();
    // Without a converter, ASCII passes through and every UTF-16 unit from 0x80 becomes "?".
    if (!toGbk.valid()) {
        QByteArray out;
        for (QChar c : text)
            out.append(c.unicode() < 0x80 ? char(c.unicode()) : '?');
        return out;
    }
    return convert(toGbk.get(), utf8, utf8.size() + 8, ToGbkError());
}

QString decode(const QByteArray &gbk)
{
    thread_local Converter fromGbk("UTF-8", "GBK");
    // Without a converter, each byte is read as one Latin-1 character.
    if (!fromGbk.valid())
        return QString::fromLatin1(gbk);
    return QString::fromUtf8(convert(fromGbk.get(), gbk, gbk.size() * 2 + 8, FromGbkError()));
}

} // namespace GbkText
