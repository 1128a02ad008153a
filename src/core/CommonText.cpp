/*
 * Small parsers and formatters for dates, "id)name" texts, numbers and amounts. Each function
 * works on its arguments alone and keeps no state.
 */
#include "core/CommonText.h"

#include <QStringList>

namespace CommonText {

// The length check requires zero-padded text, so "2024-3-1" is refused even where parsing could
// accept it.
bool IsDateText(const QString &text)
{
    const QString t = text.trimmed();
    return t.size() == 10 && QDate::fromString(t, QLatin1String(DateFormat)).isValid();
}

// Returns the last day of the date's month: 2024-02-10 goes to 2024-03-01, then back one day to
// 2024-02-29. An invalid date gives an invalid date.
QDate LastDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1);
}

QString CutBeforeWhere(const QString &sql)
{
    const int at = sql.indexOf(QLatin1String("WHERE"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return sql;
    return sql.left(at).toUpper();
}

QString TextBefore(const QString &text, const QString &separator)
{
    const int at = text.indexOf(separator);
    return at < 0 ? QString() : text.left(at);
}

QString TextAfter(const QString &text, QChar separator)
{
    const int at = text.indexOf(separator);
    return at < 0 ? QString() : text.mid(at + 1);
}

int IdOfText(const QString &text)
{
    const int at = text.indexOf(u')');
    if (at < 0)
        return -1;
    bool ok = false;
    const int id = text.left(at).trimmed().toInt(&ok);
    return ok ? id : -1;
}

// Returns the text between the first and second ")": "3)主仓库)x" gives "主仓库". Fewer than two ")"
// give an empty string.
QString NameOfText(const QString &text)
{
    const int first = text.indexOf(u')');
    if (first < 0)
        return {};
    const int second = text.indexOf(u')', first + 1);
    if (second < 0)
        return {};
    return text.mid(first + 1, second - first - 1);
}

// Returns what follows the second ")": "3)主仓库)x" gives "x".
QString RestOfText(const QString &text)
{
    const int first = text.indexOf(u')');
    if (first < 0)
        return {};
    const int second = text.indexOf(u')', first + 1);
    if (second < 0)
        return {};
    return text.mid(second + 1);
}

QString IdAndName(const QString &id, const QString &name)
{
    return id + u')' + name;
}

QString NumberText(const QString &text)
{
    const auto value = Money::parse(text.trimmed());
    // Text containing a comma gives "0" even when it parses, so "1,000" gives "0".
    if (!value || text.contains(u','))
        return QStringLiteral("0");
    return value->toString(-1);
}

QString MoneyInCapitals(Money amount)
{
    static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QStringList units = {
        QStringLiteral("分"), QStringLiteral("角"), QStringLiteral("元"), QStringLiteral("拾"),
        QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("万"), QStringLiteral("拾"),
        QStringLiteral("佰"), QStringLiteral("仟"), QStringLiteral("亿"), QStringLiteral("拾"),
        QStringLiteral("佰"), QStringLiteral("仟")};
    // Digits are read from the right and paired with units from 分 upwards, so only the lowest 14
    // digits are written. 12.50 becomes "1250" and then 壹拾贰元伍角零分. The sign is taken from the
    // amount rounded to two decimals.
    const QString digits = amount.abs().toString(2).remove(u'.');
    QString out;
    int position = 0;
    for (int i = digits.size() - 1; i >= 0 && position < units.size(); --i, ++position)
        out.prepend(numerals.at(digits.at(i).unicode() - '0') + units.at(position));
    if (amount.rounded(2).isNegative())
        out.prepend(QStringLiteral("负"));
    return out;
}

bool IsIPv4Address(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QString &p = parts.at(i);
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return false;
        const int v = p.toInt();
        if (v > 255 || (i == 0 && v == 0))
            return false;
    }
    return true;
}

} // namespace CommonText
