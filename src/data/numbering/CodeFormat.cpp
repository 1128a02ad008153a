/*
 * Builds and parses the texts of document numbers (stem, "-", five digits) and master-data codes
 * (prefix, five digits), and holds the messages shown when they fail or run out. Both parsers trim
 * the code and go through fiveDigits, so anything but exactly five ASCII digits at the end yields
 * -1, which NextBillCode skips and GetAutoCode refuses.
 */
#include "data/numbering/CodeFormat.h"

namespace CodeFormat {

namespace {

// Exactly five ASCII digits at `from`, to the end of `text`; -1 otherwise.
int fiveDigits(const QString &text, qsizetype from)
{
    // Four or six digits fail here too: a tail of "123456" gives -1, not 123456.
    if (text.size() - from != SequenceDigits)
        return -1;
    int n = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

} // namespace

QString billStem(const QString &prefix, const QDate &date)
{
    return prefix + date.toString(QStringLiteral("yyyyMMdd"));
}

QString billCode(const QString &stem, int sequence)
{
    // arg pads with zeros to five places, so sequence 7 gives "stem-00007"; a sequence above 99999
    // would print more digits, which billSequence then rejects.
    return stem + u'-' + QStringLiteral("%1").arg(sequence, SequenceDigits, 10, QLatin1Char('0'));
}

int billSequence(const QString &code, const QString &stem)
{
    const QString c = code.trimmed();
    if (!c.startsWith(stem) || c.size() <= stem.size() || c.at(stem.size()) != u'-')
        return -1;
    return fiveDigits(c, stem.size() + 1);
}

QString autoCode(const QString &prefix, int number)
{
    return prefix + QStringLiteral("%1").arg(number, SequenceDigits, 10, QLatin1Char('0'));
}

int autoNumber(const QString &code, const QString &prefix)
{
    const QString c = code.trimmed();
    if (!c.startsWith(prefix))
        return -1;
    return fiveDigits(c, prefix.size());
}

bool isValidPrefix(const QString &prefix)
{
    if (prefix.isEmpty())
        return false;
    for (QChar c : prefix)
        if (c == u'%' || c == u'_' || c == u'\\' || c.isSpace())
            return false;
    return true;
}

QString billCodesExhausted(const QString &stem)
{
    return QStringLiteral("%1 开头的单据编号已用完：同一种单据每天最多 %2 个编号，今天不能再生成新的单据编号。")
        .arg(stem + u'-')
        .arg(MaxSequence);
}

QString autoCodeFailed()
{
    return QStringLiteral("获取自动编码失败，请在【系统管理--参数设置】界面把相关的自动编码选项的勾去掉。");
}

QString autoCodesExhausted(const QString &prefix)
{
    return QStringLiteral("自动编码已用到 %1，不能再生成新的编码。请在【系统管理--参数设置】界面把相关的自动编码选项的勾去掉。")
        .arg(autoCode(prefix, MaxSequence));
}

} // namespace CodeFormat
