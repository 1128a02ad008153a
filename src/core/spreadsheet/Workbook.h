#pragma once

#include "core/Status.h"
#include "core/spreadsheet/SpreadsheetCell.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Spreadsheet {

// A sheet read whole: the first row as headings, the rows below it as data.
struct SheetTable
{
    QStringList headings;   // blank headings are named after their column ("C")
    QList<int> rowNumbers;  // the sheet row of each data row (the heading row is 1)
    QList<Row> rows;        // padded to the number of headings
    bool truncated = false; // more rows followed than were asked for

    // The index of the first heading equal to `heading` (trimmed), or -1.
    int columnOf(const QString &heading) const;
};

// A workbook opened for reading: .xlsx (Office Open XML) or .xls (BIFF, the
// older binary format). The kind is told by the file's content, not its name.
class Workbook
{
public:
    virtual ~Workbook() = default;

    // Failures carry a message fit to show: missing file, not a workbook,
    // password protection, a damaged file.
    static Result<std::shared_ptr<Workbook>> open(const QString &path);

    virtual QStringList sheetNames() const = 0;

    // Calls `fn` for every row of the sheet that holds a cell, in order; the
    // row number is the sheet's own (1 = first row). Rows are streamed, so a
    // very large sheet is never held in memory at once. `fn` returning false
    // stops the reading (the result is then still success).
    using RowFn = std::function<bool(int rowNumber, const Row &cells)>;
    virtual Status forEachRow(int sheet, const RowFn &fn) const = 0;

    // Headings and up to `maxRows` data rows (-1: all) of one sheet.
    Result<SheetTable> readTable(int sheet, int maxRows = -1) const;

protected:
    Status checkSheet(int sheet) const;
};

} // namespace Spreadsheet
