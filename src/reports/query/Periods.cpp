/*
 * Turns a quick-choice text into an inclusive date span by plain calendar arithmetic, and lists
 * the texts each page offers. range trims the text and compares it with the fixed choices in turn.
 * The year choices run from 1 January to 31 December, and recentYears reads the "近N年" texts. Every
 * span counts from today except "上月" and "下月", which step from the shown end date.
 */
#include "reports/query/Periods.h"

namespace Periods {

namespace {

QDate firstOfMonth(const QDate &d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate lastOfMonth(const QDate &d)
{
    // Going to the first day, adding a month and stepping back a day gives the last day whatever
    // the month's length: 2024-02-10 gives 2024-02-01, then 2024-03-01, then 2024-02-29.
    return firstOfMonth(d).addMonths(1).addDays(-1);
}

Span wholeMonth(const QDate &d)
{
    return {firstOfMonth(d), lastOfMonth(d)};
}

Span years(int from, int to)
{
    return {QDate(from, 1, 1), QDate(to, 12, 31)};
}

// "近N年" with N from 2 to 10, or 0.
int recentYears(const QString &choice)
{
    if (!choice.startsWith(QStringLiteral("近")) || !choice.endsWith(QStringLiteral("年")))
        return 0;
    bool ok = false;
    // mid drops the one-character "近" and "年": "近5年" gives "5", so 5. "近年" leaves an empty text,
    // which fails toInt and gives 0, and so does any N outside 2 to 10.
    const int n = choice.mid(1, choice.size() - 2).toInt(&ok);
    return ok && n >= 2 && n <= 10 ? n : 0;
}

} // namespace

std::optional<Span> range(const QString &choice, const QDate &today, const QDate &shownEnd)
{
    const QString c = choice.trimmed();
    const int year = today.year();
    // An invalid shownEnd, such as no date shown yet, makes "上月" and "下月" step from today.
    const QDate end = shownEnd.isValid() ? shownEnd : today;
    if (c == QStringLiteral("本月") || c == QStringLiteral("统计本月利润"))
        return wholeMonth(today);
    if (c == QStringLiteral("上月"))
        return wholeMonth(firstOfMonth(end).addMonths(-1));
    if (c == QStringLiteral("下月"))
        return wholeMonth(firstOfMonth(end).addMonths(1));
    if (c == QStringLiteral("近2月"))
        return Span{firstOfMonth(today).addMonths(-1), lastOfMonth(today)};
    if (c == QStringLiteral("近6月"))
        return Span{firstOfMonth(today).addMonths(-5), lastOfMonth(today)};
    if (c == QStringLiteral("今年") || c == QStringLiteral("统计今年利润"))
        return years(year, year);
    if (c == QStringLiteral("去年"))
        return years(year - 1, year - 1);
    if (c == QStringLiteral("上半年"))
        return Span{QDate(year, 1, 1), QDate(year, 6, 30)};
    if (c == QStringLiteral("下半年"))
        return Span{QDate(year, 7, 1), QDate(year, 12, 31)};
    if (c == QStringLiteral("统计今日利润"))
        return Span{today, today};
    // A result of 0 means no match and fails the if. "近3年" in 2024 gives 2022-01-01 to 2024-12-31.
    if (const int n = recentYears(c))
        return years(year - (n - 1), year);
    return std::nullopt;
}

QStringList monthChoices()
{
    return {QStringLiteral("本月"), QStringLiteral("上月"),   QStringLiteral("下月"),   QStringLiteral("近2月"),
            QStringLiteral("近6月"), QStringLiteral("今年"), QStringLiteral("上半年"), QStringLiteral("下半年")};
}

QStringList yearChoices()
{
    QStringList out{QStringLiteral("今年"), QStringLiteral("去年")};
    // This is the same 2 to 10 that recentYears accepts, so range maps every listed text back to a
    // span.
    for (int n = 2; n <= 10; ++n)
        out.append(QStringLiteral("近%1年").arg(n));
    return out;
}

QStringList profitChoices()
{
    return {QStringLiteral("统计今日利润"), QStringLiteral("统计本月利润"), QStringLiteral("统计今年利润")};
}

} // namespace Periods
