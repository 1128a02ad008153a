/*
 * Turns GBK bytes into an upper-case pinyin search code by walking them once, as single bytes or
 * lead/trail pairs. ASCII letters and digits are kept upper-cased. Numbered signs, full-width
 * ASCII and Greek letters in GBK rows 0xA2, 0xA3 and 0xA6 become their number or a Latin spelling.
 * Any other pair is looked up in PinyinTables, and the first letter or the whole spelling of its
 * syllable is appended. IMCode encodes a QString to GBK and hands it to IMCodeOfGbk; the flags
 * choose syllables, "?" marks and which single bytes survive.
 */
#include "core/pinyin/IMCode.h"

#include "core/pinyin/GbkText.h"
#include "core/pinyin/PinyinTables.h"

#include <string>

namespace {

bool isAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char upper(unsigned char c)
{
    // Only ASCII a-z change; every other byte, including those above 0x7F, is returned as it is.
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c);
}

// Row 0xA2 of GBK: numbered signs, read as their number.
int numberedSign(unsigned char trail)
{
    // Within a range, the number is the trail's offset from first plus one: trail 0xB3 lies in
    // 0xB1-0xC4 and gives 3. A trail outside every range gives 0, which the caller reads as no
    // sign.
    struct Range { unsigned char first, last; };
    static constexpr Range ranges[] = {
        {0xA1, 0xAA}, // small Roman numerals i-x
        {0xB1, 0xC4}, // 1.-20.
        {0xC5, 0xD8}, // (1)-(20)
        {0xD9, 0xE2}, // circled 1-10
        {0xE5, 0xEE}, // parenthesised ideographs one-ten
        {0xF1, 0xFC}, // Roman numerals I-XII
    };
    for (const Range &r : ranges)
        if (trail >= r.first && trail <= r.last)
            return trail - r.first + 1;
    return 0;
}

// Row 0xA6 of GBK: Greek capitals at 0xA1-0xB8, small letters at 0xC1-0xD8.
const char *greekLetter(unsigned char trail)
{
    // Capitals and small letters index this one table, so trails 0xA8 and 0xC8 both give "TH"; its
    // 24 entries match the 24 trails of each range.
    static constexpr const char *letters[24] = {"A", "B", "G", "D", "E", "Z", "E", "TH", "I", "K", "L", "M",
                                                "N", "X", "O", "P", "R", "S", "T", "U", "PH", "KH", "PS", "O"};
    if (trail >= 0xA1 && trail <= 0xB8)
        return letters[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8)
        return letters[trail - 0xC1];
    return nullptr;
}

} // namespace

QString IMCodeOfGbk(const QByteArray &gbk, int flags, int maxLength)
{
    if (flags < 0 || maxLength <= 0)
        return {};
    const bool whole = flags & IMCodeFlags::WholeSyllables;
    const bool markUnknown = flags & IMCodeFlags::MarkUnknown;
    const bool keepAll = flags & IMCodeFlags::KeepAllSingleBytes;

    std::string out;
    out.reserve(size_t(gbk.size()));
    const auto *bytes = reinterpret_cast<const unsigned char *>(gbk.constData());
    const qsizetype n = gbk.size();
    qsizetype i = 0;
    // Length is checked before each character, so a whole syllable or multi-digit number can run
    // past maxLength; the resize after the loop trims the excess.
    while (i < n && qsizetype(out.size()) < maxLength) {
        const unsigned char c = bytes[i];
        // At the end of input next is 0, below 0x40, so a lone final lead byte is handled as a
        // single byte.
        const unsigned char next = i + 1 < n ? bytes[i + 1] : 0;
        // A byte below 0x81, or one whose follower is below 0x40, is a single character. With
        // KeepAllSingleBytes, bytes from 0x80 become "?" and ASCII bytes are kept upper-cased;
        // otherwise only ASCII letters and digits are kept.
        if (c < 0x81 || next < 0x40) {
            if (keepAll || isAsciiAlnum(c))
                out += c < 0x80 ? upper(c) : '?';
            ++i;
            continue;
        }
        const unsigned char lead = c;
        const unsigned char trail = next;
        i += 2;
        if (lead == 0xA2) {
            // Trails from 0xA1 that hit no numbered range add nothing, even with MarkUnknown; only
            // trails below 0xA1 can be marked.
            if (trail >= 0xA1) {
                if (const int number = numberedSign(trail))
                    out += std::to_string(number);
            } else if (markUnknown) {
                out += '?';
            }
        } else if (lead == 0xA3) {
            // Full-width ASCII, case kept.
            const int ascii = trail - 0x80;
            // Trail 0xC1 gives 0x41, "A"; lower-case full-width letters stay lower-case since
            // upper() is not applied, and punctuation survives only with KeepAllSingleBytes.
            if (ascii >= 0x21 && ascii <= 0x7E) {
                if (keepAll || isAsciiAlnum((unsigned char)ascii))
                    out += char(ascii);
            } else if (markUnknown) {
                out += '?';
            }
        } else if (lead == 0xA6) {
            if (const char *letter = greekLetter(trail))
                out += letter;
            else if (markUnknown)
                out += '?';
        } else {
            // A result of 0 means the pair has no reading; nonzero numbers index Syllables.
            const int number = PinyinTables::syllableNumber(lead, trail);
            if (number == 0) {
                if (markUnknown)
                    out += '?';
            } else {
                const char *syllable = PinyinTables::Syllables[number];
                if (whole) {
                    for (const char *p = syllable; *p; ++p)
                        out += upper((unsigned char)*p);
                } else {
                    out += upper((unsigned char)syllable[0]);
                }
            }
        }
    }
    if (qsizetype(out.size()) > maxLength)
        out.resize(size_t(maxLength));
    // The bytes are all ASCII, so Latin-1 decoding gives the same characters.
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString IMCode(const QString &name, int flags, int maxLength)
{
    if (flags < 0 || maxLength <= 0)
        return {};
    // Characters GBK lacks arrive as "?" bytes, which the walk drops unless KeepAllSingleBytes is
    // set.
    return IMCodeOfGbk(GbkText::encode(name), flags, maxLength);
}
