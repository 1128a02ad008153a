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

// What reading one workbook may cost. A file beyond a bound is refused with
// a message that names it, rather than read for minutes into all the memory
// there is (a few compressed bytes can stand for gigabytes). The defaults are
// Excel's own limits where it has one.
struct ReadLimits
{
    int cellChars = 32767;                        // one cell's text (Excel's limit)
    qint64 sharedStringChars = qint64(128) << 20; // the shared string table; each string counts at least 16 for its upkeep
    int rows = 1048576;                           // rows of one sheet, empty ones too (Excel's limit)
    int rowCells = 16384;                         // cells of one row, empty ones too (Excel's limit)
    int columns = 1024;                           // the last column a value may stand in: a row is held that wide
    qint64 xmlTokenBytes = qint64(4) << 20;       // one text or tag of the XML (.xlsx), which is held whole
};

// A workbook opened for reading: .xlsx (Office Open XML) or .xls (BIFF, the
// older binary format). The kind is told by the file's content, not its name.
class Workbook
{
public:
    virtual ~Workbook() = default;

    // Failures carry a message fit to show: missing file, not a workbook,
    // password protection, a damaged file.
    static Result<std::shared_ptr<Workbook>> open(const QString &path, const ReadLimits &limits = {});

    virtual QStringList sheetNames() const = 0;

    // Calls `fn` for every row of the sheet that holds a value, in order; the
    // row number is the sheet's own (1 = first row). Rows are streamed, so a
    // very large sheet is never held in memory at once. `fn` returning false
    // stops the reading (the result is then still success). Blank cells
    // after a row's last value are not part of it.
    // `progress`, when given, is told the rows read so far (empty rows too,
    // which `fn` never sees) every few thousand rows; returning false stops
    // the reading like `fn` does.
    using RowFn = std::function<bool(int rowNumber, const Row &cells)>;
    using ProgressFn = std::function<bool(int rowsRead)>;
    Status forEachRow(int sheet, const RowFn &fn, const ProgressFn &progress = {}) const;

    // Headings and up to `maxRows` data rows (-1: all) of one sheet.
    Result<SheetTable> readTable(int sheet, int maxRows = -1) const;

protected:
    virtual Status readRows(int sheet, const RowFn &fn, const ProgressFn &progress) const = 0;

    ReadLimits m_limits;
};

} // namespace Spreadsheet
