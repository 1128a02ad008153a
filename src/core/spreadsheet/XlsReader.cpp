/*
 * Reads .xls workbooks through libfreexl and maps its error codes to messages fit to show. open
 * lets the library parse the file, refuses password-protected workbooks and collects the sheet
 * names. readRows then selects one sheet on the stored handle and visits every cell within the
 * sheet's dimensions by index, turning freexl values into Cells. The handle lives as long as the
 * reader and is closed by its destructor.
 */
#include "core/spreadsheet/XlsReader.h"

#include <QFile>

#include <freexl.h>

namespace Spreadsheet {

namespace {

constexpr int PasswordProtected = 1; // our own code, beside freexl's negative ones

// A code without a message of its own is shown by its number inside the damaged-file text.
QString freexlError(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("找不到EXCEL文件。");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足，不能读取该EXCEL文件。");
    case PasswordProtected:
        return QStringLiteral("该EXCEL文件有密码保护，不能导入。请先去掉密码再导入。");
    default:
        return QStringLiteral("EXCEL文件已损坏或格式不正确（错误 %1）。").arg(code);
    }
}

} // namespace

XlsReader::~XlsReader()
{
    if (m_handle)
        freexl_close(m_handle);
}

Result<std::shared_ptr<Workbook>> XlsReader::open(const QString &path, const ReadLimits &limits)
{
    // The constructor is private, so readers are made only here. The shared_ptr owns the reader
    // from the start, so each early return frees it and closes any handle still set.
    std::shared_ptr<XlsReader> book(new XlsReader);
    book->m_limits = limits;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &book->m_handle);
    if (rc != FREEXL_OK) {
        // A handle left behind by a failed open is closed and cleared, so the destructor does not
        // close it a second time.
        if (book->m_handle) {
            freexl_close(book->m_handle);
            book->m_handle = nullptr;
        }
        // An encrypted .xlsx is a compound file too: it holds "EncryptedPackage".
        QFile f(path);
        // Only the first megabyte is searched. The stream name is matched as 16-bit little-endian
        // characters, the way compound-file directories store names; the 31-byte pattern leaves
        // out the last zero byte.
        if (f.open(QIODevice::ReadOnly)
            && f.read(1 << 20).contains(QByteArray("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e", 31)))
            return Result<std::shared_ptr<Workbook>>::failure(freexlError(PasswordProtected));
        return Result<std::shared_ptr<Workbook>>::failure(freexlError(rc));
    }
    if (!book->m_handle) // seen with string tables freexl cannot follow
        return Result<std::shared_ptr<Workbook>>::failure(freexlError(FREEXL_BIFF_INVALID_SST));
    unsigned int info = 0;
    if (freexl_get_info(book->m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return Result<std::shared_ptr<Workbook>>::failure(freexlError(PasswordProtected));
    unsigned int count = 0;
    // A failed count reads as no sheets, which ends in the no-worksheet failure. The index is
    // capped at 65535 because the library takes it as an unsigned short.
    if (freexl_get_info(book->m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        count = 0;
    for (unsigned int i = 0; i < count && i < 65535; ++i) {
        const char *name = nullptr;
        if (freexl_get_worksheet_name(book->m_handle, static_cast<unsigned short>(i), &name) != FREEXL_OK)
            break;
        // A sheet the library gives no name to is named by position: the third becomes "Sheet3".
        book->m_sheetNames.append(name ? QString::fromUtf8(name) : QStringLiteral("Sheet%1").arg(i + 1));
    }
    if (book->m_sheetNames.isEmpty())
        return Result<std::shared_ptr<Workbook>>::failure(QStringLiteral("该EXCEL文件中没有工作表。"));
    return std::shared_ptr<Workbook>(book);
}

Status XlsReader::readRows(int sheet, const RowFn &fn, const ProgressFn &progress) const
{
    // Selecting a sheet sets the handle's active worksheet, which every cell read below uses.
    if (int rc = freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(sheet)); rc != FREEXL_OK)
        return Status::failure(freexlError(rc));
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (int rc = freexl_worksheet_dimensions(m_handle, &rows, &columns); rc != FREEXL_OK)
        return Status::failure(freexlError(rc));
    // Such files hold at most 65,536 rows of 256 columns: the bounds of
    // ReadLimits are never reached, only progress is worth telling.
    for (unsigned int r = 0; r < rows; ++r) {
        // At r 4095, 8191 and so on, progress is told 4096, 8192 and so on. Returning false ends
        // the loop, still with success.
        if (progress && r % 4096 == 4095 && !progress(int(r) + 1))
            break;
        Row row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // A cell the library cannot read is skipped like a blank one.
            if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                continue;
            Cell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell = Cell::fromNumber(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = Cell::fromNumber(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                // Inline texts and shared-string texts both arrive as UTF-8.
                cell = Cell::fromText(QString::fromUtf8(v.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME: {
                const QString t = QString::fromUtf8(v.value.text_value);
                // Dates come as text. A full date-time is tried first, then a bare date at
                // midnight, and text fitting neither stays text. No serial is kept, so number
                // stays 0 and toText uses the date.
                QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                if (!d.isValid())
                    d = QDateTime(QDate::fromString(t, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
                cell = d.isValid() ? Cell::fromDate(d) : Cell::fromText(t);
                break;
            }
            case FREEXL_CELL_TIME:
                // Times of day have no date part, so they are kept as the library's text.
                cell = Cell::fromText(QString::fromUtf8(v.value.text_value));
                break;
            default:
                break;
            }
            if (cell.type == Cell::Type::Empty)
                continue; // blank cells are only padding before a value
            // resize pads the columns skipped since the previous value with Empty cells, so the
            // cell lands at index c. Values in columns 0 and 3 give a row of four.
            row.resize(c);
            row.append(cell);
        }
        // Rows without any value are not passed to fn, but they still count toward progress.
        if (row.isEmpty())
            continue;
        // freexl rows are 0-based, while the sheet numbering handed to fn starts at 1.
        if (!fn(int(r) + 1, row))
            break;
    }
    // A stop requested by fn or progress is still a success.
    return Status::success();
}

} // namespace Spreadsheet
