/*
 * Writes the rows of a report data source to a one-sheet XLSX file: a title row of column names,
 * then one row per record in which each value becomes an empty, number, date or text cell.
 */
#include "printing/RowsExport.h"

#include "core/spreadsheet/SheetWriter.h"
#include "printing/ReportExpression.h"

#include <QDateTime>

namespace rpt {

Status exportRowsXlsx(const ReportDataSource &rows, const QString &path, const QString &sheetName)
{
    using namespace Spreadsheet;
    SheetContent sheet;
    // An empty name falls back to "Sheet1"; longer names are cut to their first 31 characters.
    sheet.name = sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName.left(31);
    Row title;
    for (const QString &c : rows.columns())
        title << Cell::fromText(c);
    sheet.rows << title;
    const int n = int(rows.columns().size());
    for (int r = 0; r < rows.rowCount(); ++r) {
        Row row;
        for (int c = 0; c < n; ++c) {
            const QVariant v = rows.value(r, c);
            // Nulls are tested first so they stay empty cells; numbers pass through Money before
            // becoming a double.
            if (v.isNull())
                row << Cell();
            else if (isNumber(v))
                row << Cell::fromNumber(toMoney(v).toDouble());
            else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                row << Cell::fromDate(v.toDateTime());
            else
                row << Cell::fromText(valueText(v));
        }
        sheet.rows << row;
    }
    return SheetWriter::writeXlsx(path, {sheet});
}

} // namespace rpt
