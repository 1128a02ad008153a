#pragma once

#include "core/Status.h"
#include "core/spreadsheet/SpreadsheetCell.h"

namespace Spreadsheet {

// A sheet to write: its name and its rows (row 0 becomes sheet row 1).
struct SheetContent
{
    QString name;
    QList<Row> rows;
};

// Writes a workbook of texts, numbers, dates and truth values, as .xlsx
// (through libxlsxwriter) or as .xls (a plain BIFF8 file of our own making:
// one compound file holding the "Workbook" stream). Used for the sample
// workbooks shipped beside the program and by the tests of every import.
namespace SheetWriter {

Status writeXlsx(const QString &path, const QList<SheetContent> &sheets);
// Cells of one sheet are limited to 65,536 rows and 256 columns, texts to
// 255 characters a cell is not required (long texts are written whole).
Status writeXls(const QString &path, const QList<SheetContent> &sheets);

} // namespace SheetWriter

} // namespace Spreadsheet
