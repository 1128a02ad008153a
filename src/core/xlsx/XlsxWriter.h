#pragma once

#include "core/Status.h"

#include <QList>
#include <QString>
#include <QVariant>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// Writes one worksheet of a .xlsx file: a title row, then typed rows,
// streamed to disk row by row (constant memory), so a list of any length
// can be written. Texts keep tabs and line breaks inside their cell.
class XlsxWriter
{
public:
    enum class CellType { Text, Number, Date, DateTime };
    struct Column
    {
        QString caption;
        CellType type = CellType::Text;
        int decimals = -1;  // numbers: fixed decimals of the display format; -1 general
        double width = 10;  // characters
    };

    XlsxWriter() = default;
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // Creates the workbook at `path` (overwriting it) and writes the title row.
    Status open(const QString &path, const QString &sheetName, const QList<Column> &columns);
    // One row; cells by column type: numbers from Money, int or double
    // values; dates from QDate/QDateTime; anything else as its text. An
    // invalid or null value leaves the cell empty.
    Status writeRow(const QList<QVariant> &cells);
    // Finishes the file. A writer that is not closed leaves no usable file.
    Status close();
    // Drops the workbook without finishing it.
    void abandon();

    qint64 rowsWritten() const { return m_row; }

    // A valid worksheet name: at most 31 characters, none of []:*?/\ , not
    // empty ("Sheet1" then).
    static QString sheetName(const QString &wanted);
    // The display width in characters of a text (wide characters count two).
    static double textWidth(const QString &text);
    // "0", "0.00" ...
    static QString numberFormat(int decimals);

private:
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_title = nullptr;
    QList<lxw_format *> m_formats;
    QList<Column> m_columns;
    quint32 m_row = 0;
    QString m_path;
};
