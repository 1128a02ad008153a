#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace Spreadsheet {

// One cell as the workbook stores it: a text, a number, a date (a number the
// cell's format shows as a date), a truth value or an error. Formula cells
// carry the value the spreadsheet program computed last.
struct Cell
{
    enum class Type { Empty, Text, Number, Date, Boolean, Error };

    Type type = Type::Empty;
    QString text;       // Text and Error
    double number = 0;  // Number, Boolean (0/1) and Date (the serial number, when known)
    QDateTime dateTime; // Date

    static Cell fromText(const QString &t) { Cell c; c.type = Type::Text; c.text = t; return c; }
    static Cell fromNumber(double v) { Cell c; c.type = Type::Number; c.number = v; return c; }
    static Cell fromDate(const QDateTime &d, double serial = 0)
    {
        Cell c; c.type = Type::Date; c.dateTime = d; c.number = serial; return c;
    }

    // Empty, or a text of blanks only.
    bool isBlank() const { return type == Type::Empty || (type == Type::Text && text.trimmed().isEmpty()); }
    // The cell as a person reads it: whole numbers without decimals ("1001",
    // not "1001.0"), dates as "yyyy-MM-dd" (with " hh:mm:ss" when a time is set).
    QString toText() const;
    // The cell as a number: numbers as they are, texts that are numbers
    // ("12.5", " 3 "); nullopt for anything else (and for blank cells).
    std::optional<double> toNumber() const;
};

using Row = QList<Cell>;

// Serial day number of the spreadsheet calendars to a date and time.
QDateTime dateFromSerial(double serial, bool date1904 = false);
// "AB" -> 27 (1-based); 0 for no letters.
int columnNumber(QStringView letters);
// 1 -> "A", 28 -> "AB".
QString columnName(int number);

} // namespace Spreadsheet
