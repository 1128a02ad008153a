// Values as report texts: numbers, money, dates and the format patterns of
// the template layout.
#include "printing/ReportExpression.h"

#include "core/CommonText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace rpt {

bool truthy(const QVariant &v)
{
    // A text such as "0.0" is not a numeric type, so it falls through to the text rules and counts
    // as true. An invalid QVariant gives an empty text and counts as false.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return !toMoney(v).isZero();
    const QString s = v.toString();
    return !s.isEmpty() && s.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0 && s != QLatin1String("0");
}

QDateTime toDateTime(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    // The layouts are tried in order and the first valid parse wins; an ISO parse is the last
    // resort, and a text none of them accepts gives an invalid QDateTime.
    for (const char *f : {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-dd", "yyyy-MM-ddThh:mm:ss",
                          "yyyy/M/d H:mm:ss", "yyyy/M/d"}) {
        const QDateTime d = QDateTime::fromString(s, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return QDateTime::fromString(s, Qt::ISODate);
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        // Money counts as a number alongside the built-in numeric types, but a text holding digits
        // does not.
        return v.typeId() == qMetaTypeId<Money>();
    }
}

Money toMoney(const QVariant &v)
{
    if (v.typeId() == qMetaTypeId<Money>())
        return v.value<Money>();
    return Money::fromVariant(v);
}

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    // Every numeric type goes through Money, so ints and doubles print in Money's own text form.
    if (isNumber(v))
        return toMoney(v).toString(-1);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QLatin1String(CommonText::DateFormat));
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // A date-time at exactly midnight is shown as a date alone.
        return d.time() == QTime(0, 0) ? d.toString(QLatin1String(CommonText::DateFormat))
                                       : d.toString(QLatin1String(CommonText::DateTimeFormat));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString qtDateTimePattern(const QString &pattern)
{
    QString out;
    QString literal;
    // Collected literal characters are written as one quoted Qt literal, with each quote doubled
    // as Qt requires, so they are never read as pattern letters.
    auto flushLiteral = [&]() {
        if (!literal.isEmpty()) {
            out += u'\'' + QString(literal).replace(QLatin1String("'"), QLatin1String("''")) + u'\'';
            literal.clear();
        }
    };
    bool afterHour = false;
    int i = 0;
    const int n = int(pattern.size());
    // Counts how many letters from position i match c, ignoring case.
    auto run = [&](QChar c) {
        int j = i;
        while (j < n && pattern.at(j).toLower() == c)
            ++j;
        return j - i;
    };
    while (i < n) {
        const QChar c = pattern.at(i).toLower();
        int len = 0;
        if (c == u'y') {
            len = run(c);
            flushLiteral();
            out += len <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        } else if (c == u'm') {
            len = run(c);
            flushLiteral();
            // afterHour survives literal characters such as ':' but is cleared by any other letter
            // run. So "yyyy-mm-dd hh:nn:ss" becomes yyyy'-'MM'-'dd' 'hh':'mm':'ss, while an "mm"
            // that does not follow hours stays a month.
            if (afterHour && len <= 2)
                out += len == 1 ? QStringLiteral("m") : QStringLiteral("mm");
            else
                out += QString(qMin(len, 4), u'M');
        } else if (c == u'd') {
            len = run(c);
            flushLiteral();
            // Runs of d are capped at four, since Qt's ddd and dddd are already day names.
            out += QString(qMin(len, 4), u'd');
        } else if (c == u'h') {
            len = run(c);
            flushLiteral();
            out += len == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            afterHour = true;
            i += len;
            continue;
        } else if (c == u'n') {
            len = run(c);
            flushLiteral();
            out += len == 1 ? QStringLiteral("m") : QStringLiteral("mm");
        } else if (c == u's') {
            len = run(c);
            flushLiteral();
            out += len == 1 ? QStringLiteral("s") : QStringLiteral("ss");
        } else {
            literal += pattern.at(i);
            ++i;
            continue;
        }
        afterHour = false;
        i += len;
    }
    flushLiteral();
    return out;
}

namespace {

QString groupThousands(const QString &digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

// Fixed decimals, optional thousands separators.
QString numberText(Money m, int decimals, bool thousands)
{
    return m.toString(decimals, thousands);
}

QString formatNumber(Money m, const QString &fmt)
{
    if (fmt.isEmpty())
        return m.toString(-1);
    if (fmt.startsWith(u'%')) {
        static const QRegularExpression re(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([fFnNgGdDmMeE])$"));
        const auto match = re.match(fmt);
        if (!match.hasMatch())
            return m.toString(-1);
        const QChar type = match.captured(2).at(0).toLower();
        // Decimals default to 2 and are clamped to 0..4. Width is ignored, and e and f both print
        // fixed decimals.
        const int decimals = match.captured(1).isEmpty() ? 2 : qBound(0, match.captured(1).toInt(), 4);
        if (type == u'g')
            return m.toString(-1);
        if (type == u'd')
            return numberText(m, 0, false);
        if (type == u'n')
            return numberText(m, decimals, true);
        if (type == u'm')
            return QStringLiteral("￥") + numberText(m, decimals, true);
        return numberText(m, decimals, false);
    }
    // A picture such as "#,##0.00", "0.00", "0.##", "￥#,##0.00元".
    static const QRegularExpression pic(QStringLiteral("[#0,]+(\\.[#0]+)?"));
    const auto match = pic.match(fmt);
    if (!match.hasMatch())
        return m.toString(-1);
    const QString body = match.captured(0);
    const QString frac = match.captured(1).mid(1);
    const int required = int(frac.count(u'0'));
    const int optional = int(frac.count(u'#'));
    const bool thousands = body.contains(u',');
    // Decimals are the '0' count plus the '#' count, at most 4. Trailing zeros are then trimmed
    // back to the required count: "0.##" turns 1.5 into "1.50" then "1.5", and 2 into "2.00" then
    // "2".
    QString text = m.toString(qMin(4, required + optional), false);
    if (optional > 0 && text.contains(u'.')) {
        const int point = int(text.indexOf(u'.'));
        int keep = int(text.size());
        while (keep > point + 1 + required && text.at(keep - 1) == u'0')
            --keep;
        text.truncate(keep);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (thousands) {
        // The sign is set aside before grouping so that no comma lands after the '-'.
        const bool negative = text.startsWith(u'-');
        QString digits = negative ? text.mid(1) : text;
        const int point = int(digits.indexOf(u'.'));
        const QString intPart = point < 0 ? digits : digits.left(point);
        digits = groupThousands(intPart) + (point < 0 ? QString() : digits.mid(point));
        text = negative ? u'-' + digits : digits;
    }
    // Text around the matched picture is kept, so "￥#,##0.00元" puts ￥ before the number and 元
    // after it.
    return fmt.left(match.capturedStart(0)) + text + fmt.mid(match.capturedEnd(0));
}

} // namespace

QString formatValue(const QVariant &v, const QString &formatKind, const QString &formatStr)
{
    // Every format kind gives an empty text for a null value. Values a kind cannot read fall back
    // to the plain valueText form, and fkText or an unknown kind always uses that form.
    if (!v.isValid() || v.isNull())
        return {};
    if (formatKind == QLatin1String("fkNumeric")) {
        if (isNumber(v))
            return formatNumber(toMoney(v), formatStr);
        const auto m = Money::parse(v.toString());
        return m ? formatNumber(*m, formatStr) : valueText(v);
    }
    if (formatKind == QLatin1String("fkDateTime")) {
        const QDateTime d = toDateTime(v);
        if (!d.isValid())
            return valueText(v);
        // Without a pattern, dates print in the layout form yyyy-mm-dd, which is converted to a Qt
        // pattern.
        return d.toString(qtDateTimePattern(formatStr.isEmpty() ? QStringLiteral("yyyy-mm-dd") : formatStr));
    }
    if (formatKind == QLatin1String("fkBoolean")) {
        const QStringList names = formatStr.split(u',');
        const bool b = truthy(v);
        // The format must hold exactly two comma-separated names, false first: "No,Yes" gives Yes
        // for a truthy value.
        if (names.size() == 2)
            return names.at(b ? 1 : 0);
        return valueText(v);
    }
    return valueText(v);
}

} // namespace rpt
