/*
 * Turns stored cell values into readable text and numbers, converts spreadsheet serial day numbers
 * to dates and times, and maps between column letters and 1-based column numbers. The functions
 * share no state. The readers call dateFromSerial and columnNumber, and table and message code
 * calls columnName.
 */
#include "core/spreadsheet/SpreadsheetCell.h"

#include <cmath>

namespace Spreadsheet {

QString Cell::toText() const
{
    switch (type) {
    case Type::Empty:
        return {};
    case Type::Text:
    case Type::Error:
        return text;
    case Type::Boolean:
        return number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Type::Date:
        if (!dateTime.isValid())
            return QString::number(number, 'g', 15);
        if (dateTime.time() == QTime(0, 0))
            return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case Type::Number:
        // Whole numbers below 1e15 print without decimals, so 1001.0 gives "1001". Others use 15
        // significant digits, so 0.1+0.2 prints "0.3".
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'g', 15);
    }
    return {};
}

std::optional<double> Cell::toNumber() const
{
    switch (type) {
    case Type::Number:
    case Type::Boolean:
        return number;
    case Type::Text: {
        QString t = text.trimmed();
        // Thousands separators are dropped before parsing: " 1,234.5 " yields 1234.5. Infinities
        // and NaN are refused below.
        t.remove(u',');
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return v;
    }
    default:
        return std::nullopt;
    }
}

QDateTime dateFromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) // 9999-12-31
        return {};
    QDate epoch;
    if (date1904)
        epoch = QDate(1904, 1, 1);
    else if (serial < 60)
        epoch = QDate(1899, 12, 31); // serial 1 is 1900-01-01
    else
        epoch = QDate(1899, 12, 30); // past the phantom 1900-02-29
    const double days = std::floor(serial);
    // The day fraction becomes whole seconds. Serial 61.5 gives 61 days from 1899-12-30, which is
    // 1900-03-01, plus 43200 s, which is 12:00.
    qint64 seconds = qint64(std::llround((serial - days) * 86400.0));
    QDate date = epoch.addDays(qint64(days));
    // A fraction that rounds to a full day (0.9999999 → 86400 s) becomes midnight of the next
    // date. Otherwise QTime::addSecs would wrap to 00:00 of the same date.
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    return QDateTime(date, QTime(0, 0).addSecs(int(seconds)));
}

int columnNumber(QStringView letters)
{
    int n = 0;
    for (QChar ch : letters) {
        // Reading stops at the first non-letter, so "C7" gives 3. "AB" gives 1·26+2 = 28. Past
        // 2^20 the result is 0.
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        n = n * 26 + (c - u'A' + 1);
        if (n > 1 << 20)
            return 0;
    }
    return n;
}

QString columnName(int number)
{
    QString name;
    while (number > 0) {
        // This is bijective base 26. For 28, r=1 gives 'B', then 27/26=1 gives 'A', so the name is
        // "AB". Zero or a negative number yields an empty name.
        const int r = (number - 1) % 26;
        name.prepend(QChar(u'A' + r));
        number = (number - 1) / 26;
    }
    return name;
}

} // namespace Spreadsheet
