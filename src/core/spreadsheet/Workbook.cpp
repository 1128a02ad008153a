/*
 * Chooses the reader for a workbook by its leading bytes, and builds a headed table on top of the
 * row stream that each reader supplies. forEachRow checks the sheet index before calling the
 * reader's readRows. readTable collects rows through forEachRow into a SheetTable.
 */
#include "core/spreadsheet/Workbook.h"

#include "core/spreadsheet/XlsReader.h"
#include "core/spreadsheet/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace Spreadsheet {

int SheetTable::columnOf(const QString &heading) const
{
    const QString h = heading.trimmed();
    for (int i = 0; i < headings.size(); ++i)
        if (headings.at(i) == h)
            return i;
    return -1;
}

Result<std::shared_ptr<Workbook>> Workbook::open(const QString &path, const ReadLimits &limits)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return Result<std::shared_ptr<Workbook>>::failure(QStringLiteral("找不到EXCEL文件：%1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return Result<std::shared_ptr<Workbook>>::failure(
            QStringLiteral("不能打开EXCEL文件：%1（%2）").arg(path, file.errorString()));
    // Only eight bytes are read. The zip signature sends the path to the .xlsx reader, and the
    // compound-file signature sends it to the .xls reader.
    const QByteArray head = file.read(8);
    file.close();
    static const QByteArray zipMagic("PK\x03\x04", 4);
    static const QByteArray cfbMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head.startsWith(zipMagic))
        return XlsxReader::open(path, limits);
    if (head == cfbMagic)
        return XlsReader::open(path, limits);
    if (head.isEmpty())
        return Result<std::shared_ptr<Workbook>>::failure(QStringLiteral("EXCEL文件是空的：%1").arg(path));
    return Result<std::shared_ptr<Workbook>>::failure(
        QStringLiteral("该文件不是EXCEL工作簿（.xls或.xlsx）：%1").arg(path));
}

Status Workbook::forEachRow(int sheet, const RowFn &fn, const ProgressFn &progress) const
{
    // Readers may index their sheet lists directly, because out-of-range indexes stop here.
    if (sheet < 0 || sheet >= sheetNames().size())
        return Status::failure(QStringLiteral("EXCEL文件中没有第%1个工作表。").arg(sheet + 1));
    return readRows(sheet, fn, progress);
}

Result<SheetTable> Workbook::readTable(int sheet, int maxRows) const
{
    SheetTable table;
    bool haveHeadings = false;
    const Status s = forEachRow(sheet, [&](int rowNumber, const Row &cells) {
        // The first row holding a value becomes the headings, even when it is not sheet row 1. A
        // blank heading takes its column letter, so ["Name","","Qty"] gives Name, B, Qty. Trailing
        // blank ones are then removed.
        if (!haveHeadings) {
            haveHeadings = true;
            for (int i = 0; i < cells.size(); ++i) {
                const QString h = cells.at(i).toText().trimmed();
                table.headings.append(h.isEmpty() ? columnName(i + 1) : h);
            }
            // Trailing blank headings are not columns.
            while (!table.headings.isEmpty() && cells.size() >= table.headings.size()
                   && cells.at(table.headings.size() - 1).isBlank())
                table.headings.removeLast();
            return true;
        }
        // The first data row beyond maxRows marks the table truncated and stops the reading. With
        // maxRows 0 only the headings are kept.
        if (maxRows >= 0 && table.rows.size() >= maxRows) {
            table.truncated = true;
            return false;
        }
        Row row = cells;
        // Blank cells past the headings' width are dropped. Any cell still beyond that width adds
        // a heading named after its column, e.g. "E".
        while (row.size() > table.headings.size() && row.last().isBlank())
            row.removeLast();
        for (int i = table.headings.size(); i < row.size(); ++i)
            table.headings.append(columnName(i + 1));
        table.rowNumbers.append(rowNumber);
        table.rows.append(row);
        return true;
    });
    if (!s)
        return s;
    // Padding runs after all rows are in. Rows read before a later row widened the headings still
    // reach the same width.
    for (Row &row : table.rows)
        while (row.size() < table.headings.size())
            row.append(Cell());
    return table;
}

} // namespace Spreadsheet
