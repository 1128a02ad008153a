/*
 * Writes a list of sheets to disk in one of two workbook formats. writeXlsx hands each cell to
 * libxlsxwriter, which builds and saves the file when the workbook closes. writeXls builds BIFF8
 * records by hand. It writes a globals part with fonts, formats, XFs, one BOUNDSHEET per sheet and
 * a shared string table, followed by one record stream per sheet. It then patches the sheets'
 * offsets into the BOUNDSHEETs. compoundFile wraps the result as the single "Workbook" stream of a
 * compound file, which is saved through QSaveFile.
 */
#include "core/spreadsheet/SheetWriter.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <xlsxwriter.h>

#include <cstring>

namespace Spreadsheet::SheetWriter {

Status writeXlsx(const QString &path, const QList<SheetContent> &sheets)
{
    // encodeName gives the path in the local 8-bit file-name encoding, the form the C API takes.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        return Status::failure(QStringLiteral("不能创建EXCEL文件：%1").arg(path));
    // Two number formats are shared by every sheet; a date cell takes the date-only one when its
    // time is exactly midnight.
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    lxw_format *dateTimeFormat = workbook_add_format(book);
    format_set_num_format(dateTimeFormat, "yyyy-mm-dd hh:mm:ss");
    for (const SheetContent &sheet : sheets) {
        const QByteArray name = sheet.name.toUtf8();
        // An empty name passes null so the library picks its default sheet name; a name the
        // library rejects makes this return null.
        lxw_worksheet *ws = workbook_add_worksheet(book, name.isEmpty() ? nullptr : name.constData());
        if (!ws) {
            // workbook_close also frees the workbook, so it is called before the error return.
            workbook_close(book);
            return Status::failure(QStringLiteral("工作表名称无效：%1").arg(sheet.name));
        }
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const Row &row = sheet.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const Cell &cell = row.at(c);
                switch (cell.type) {
                case Cell::Type::Empty:
                    break;
                case Cell::Type::Text:
                // Error cells are written as plain strings and read back as text.
                case Cell::Type::Error:
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.text.toUtf8().constData(), nullptr);
                    break;
                case Cell::Type::Number:
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.number, nullptr);
                    break;
                case Cell::Type::Boolean:
                    // Truth values come from the number field, any nonzero value counting as true.
                    worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), cell.number != 0, nullptr);
                    break;
                case Cell::Type::Date: {
                    const QDateTime d = cell.dateTime;
                    lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(),
                                    d.time().hour(), d.time().minute(), double(d.time().second())};
                    worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt,
                                             d.time() == QTime(0, 0) ? dateFormat : dateTimeFormat);
                    break;
                }
                }
            }
        }
    }
    // The file is produced only at this call, so write errors surface here with the library's
    // message.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        return Status::failure(QStringLiteral("写入EXCEL文件失败：%1（%2）").arg(path, QString::fromUtf8(lxw_strerror(err))));
    return Status::success();
}

namespace {

// ---- BIFF8 records ----------------------------------------------------------

void put16(QByteArray &b, quint16 v) { char x[2]; qToLittleEndian(v, x); b.append(x, 2); }
void put32(QByteArray &b, quint32 v) { char x[4]; qToLittleEndian(v, x); b.append(x, 4); }
// The double's bits are copied into a 64-bit integer so they can be written in little-endian
// order.
void putDouble(QByteArray &b, double v) { quint64 u; std::memcpy(&u, &v, 8); char x[8]; qToLittleEndian(u, x); b.append(x, 8); }

// A record is its 16-bit type, a 16-bit body length and the body; bodies over 65535 bytes cannot
// be represented.
void record(QByteArray &out, quint16 type, const QByteArray &body)
{
    put16(out, type);
    put16(out, quint16(body.size()));
    out.append(body);
}

// XLUnicodeString body: always stored as UTF-16 (flag 1).
QByteArray unicodeChars(const QString &s)
{
    // Each UTF-16 unit becomes two little-endian bytes, with no length or flag; callers add those.
    QByteArray b;
    for (QChar c : s)
        put16(b, c.unicode());
    return b;
}

QByteArray bof(quint16 kind)
{
    QByteArray b;
    // The kind that follows is 0x0005 for the workbook globals and 0x0010 for a worksheet.
    put16(b, 0x0600); // BIFF8
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x06);
    return b;
}

QByteArray xf(quint16 font, quint16 format, bool cellXf)
{
    QByteArray b;
    put16(b, font);
    put16(b, format);
    put16(b, cellXf ? 0x0001 : 0xFFF5); // locked; style XFs have parent 0xFFF
    put16(b, 0x0020);
    put16(b, 0);
    put32(b, 0);
    put32(b, 0);
    put16(b, 0x20C0);
    return b;
}

// ---- compound file ------------------------------------------------------------

constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, NoStream = 0xFFFFFFFF;

QByteArray compoundFile(const QString &streamName, QByteArray stream)
{
    // Streams below 4,096 bytes would live in the mini stream: pad instead.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // The directory records this length, at least 4096; the later 512 padding only fills out the
    // last sector: 5000 bytes stay size 5000 but occupy 5120, which is 10 sectors.
    const quint32 streamSize = quint32(stream.size());
    if (stream.size() % 512)
        stream.append(QByteArray(512 - stream.size() % 512, '\0'));
    const quint32 streamSectors = quint32(stream.size() / 512);
    // Sectors: FAT sectors first, then the directory sector, then the stream.
    quint32 fatSectors = 1;
    // Each 512-byte FAT sector holds 128 entries, which must cover the FAT sectors, the directory
    // sector and the stream: 10 stream sectors need one FAT sector (128 >= 12), while 127 need two
    // (129 > 128).
    while (fatSectors * 128 < fatSectors + 1 + streamSectors)
        ++fatSectors;
    const quint32 dirSector = fatSectors;
    const quint32 firstStream = fatSectors + 1;

    QByteArray header;
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0'));
    // Minor and major version 3, byte-order mark, sector size 2^9 = 512 and mini sector size 2^6 =
    // 64 follow.
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header.append(QByteArray(6, '\0'));
    put32(header, 0);
    put32(header, fatSectors);
    put32(header, dirSector);
    put32(header, 0);
    // 4096 is the mini-stream cutoff, hence the padding above; no mini FAT and no extra DIFAT
    // sectors are used.
    put32(header, 4096);
    put32(header, EndOfChain);
    put32(header, 0);
    put32(header, EndOfChain);
    put32(header, 0);
    // The header's 109 DIFAT slots list the FAT sectors, which are sectors 0 to fatSectors-1.
    for (quint32 i = 0; i < 109; ++i)
        put32(header, i < fatSectors ? i : FreeSect);

    // FatSect marks the FAT's own sectors, the directory is a one-sector chain, and each stream
    // sector points to the next until EndOfChain.
    QByteArray fat;
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, FatSect);
    put32(fat, EndOfChain); // directory
    for (quint32 i = 0; i < streamSectors; ++i)
        put32(fat, i + 1 < streamSectors ? firstStream + i + 1 : EndOfChain);
    while (fat.size() < int(fatSectors * 512))
        put32(fat, FreeSect);

    // Each directory entry is 128 bytes: name with terminator padded to 64 bytes, its byte length
    // (0 when unused), type, colour, no siblings, child, zeroed id, state and times, then start
    // sector, size and a zero high size.
    auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        QByteArray n = unicodeChars(name);
        n.append(2, '\0');
        e.append(n);
        e.append(QByteArray(64 - n.size(), '\0'));
        put16(e, quint16(name.isEmpty() ? 0 : n.size()));
        e.append(char(type));
        e.append(char(1)); // black
        put32(e, NoStream);
        put32(e, NoStream);
        put32(e, child);
        e.append(QByteArray(16 + 4 + 16, '\0'));
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    QByteArray dir;
    // The root (type 5) has the stream entry as its only child and no mini stream; the two empty
    // entries fill the 512-byte directory sector.
    dir.append(entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0));
    dir.append(entry(streamName, 2, NoStream, firstStream, streamSize));
    dir.append(entry(QString(), 0, NoStream, 0, 0));
    dir.append(entry(QString(), 0, NoStream, 0, 0));
    // The header is exactly 512 bytes, so FAT sector 0 starts right after it.
    return header + fat + dir + stream;
}

} // namespace

Status writeXls(const QString &path, const QList<SheetContent> &sheets)
{
    // Shared strings of every sheet.
    QStringList strings;
    // stringIndex maps each distinct text to its SST index, while stringUses counts every
    // occurrence; empty texts are left out because the cell loop writes no cell for them.
    QHash<QString, int> stringIndex;
    quint32 stringUses = 0;
    for (const SheetContent &s : sheets)
        for (const Row &row : s.rows)
            for (const Cell &c : row)
                if ((c.type == Cell::Type::Text || c.type == Cell::Type::Error) && !c.text.isEmpty()) {
                    ++stringUses;
                    if (!stringIndex.contains(c.text)) {
                        stringIndex.insert(c.text, int(strings.size()));
                        strings.append(c.text);
                    }
                }

    // These match the XF records below: 15 style XFs at 0-14, then cell XFs 15, 16 and 17.
    enum { XfGeneral = 15, XfDate = 16, XfDateTime = 17 };
    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    { QByteArray b; put16(b, 1200); record(globals, 0x0042, b); }  // CODEPAGE: UTF-16
    { QByteArray b; put16(b, 0); record(globals, 0x0022, b); }     // DATEMODE: 1900
    // Five identical fonts are written and every XF uses font 0; height 220 is in twentieths of a
    // point, 11 points, and weight 400 is normal.
    for (int i = 0; i < 5; ++i) {                                   // FONT
        QByteArray b;
        put16(b, 220); put16(b, 0); put16(b, 0x7FFF); put16(b, 400); put16(b, 0);
        b.append(char(0)); b.append(char(0)); b.append(char(134)); b.append(char(0));
        const QString face = QStringLiteral("宋体");
        b.append(char(face.size())); b.append(char(1)); b.append(unicodeChars(face));
        record(globals, 0x0031, b);
    }
    {   // FORMAT 164: date and time
        QByteArray b;
        const QString f = QStringLiteral("yyyy-mm-dd hh:mm:ss");
        // XF 17 refers to this format by index 164; the text is UTF-16 (flag 1).
        put16(b, 164); put16(b, quint16(f.size())); b.append(char(1)); b.append(unicodeChars(f));
        record(globals, 0x041E, b);
    }
    for (int i = 0; i < 15; ++i)
        record(globals, 0x00E0, xf(0, 0, false));
    record(globals, 0x00E0, xf(0, 0, true));    // 15 general
    record(globals, 0x00E0, xf(0, 14, true));   // 16 date (built-in m/d/yy, shown per locale)
    record(globals, 0x00E0, xf(0, 164, true));  // 17 date and time
    { QByteArray b; put16(b, 0x8000); b.append(char(0)); b.append(char(0xFF)); record(globals, 0x0293, b); } // STYLE

    // BOUNDSHEET records hold the sheets' stream offsets: written with
    // placeholders, patched once the globals' length is known.
    QList<int> boundSheetAt;
    for (const SheetContent &s : sheets) {
        QByteArray b;
        put32(b, 0);
        b.append(char(0));
        b.append(char(0));
        // Names are cut to 31 characters and stored as UTF-16.
        const QString name = s.name.left(31);
        b.append(char(name.size()));
        b.append(char(1));
        b.append(unicodeChars(name));
        // The offset field begins 4 bytes into the record, after its header, so that position is
        // saved for patching.
        boundSheetAt.append(int(globals.size()) + 4);
        record(globals, 0x0085, b);
    }
    {   // SST, continued in CONTINUE records when longer than a record holds
        QByteArray body;
        put32(body, stringUses);
        put32(body, quint32(strings.size()));
        QList<QByteArray> pieces;
        for (const QString &s : strings) {
            QByteArray one;
            put16(one, quint16(s.size()));
            one.append(char(1));
            one.append(unicodeChars(s));
            pieces.append(one);
        }
        // The first part goes in the SST record, later parts in CONTINUE records (0x003C); strings
        // are never split, so a record is flushed before a string that would take it past 8224
        // bytes.
        quint16 type = 0x00FC;
        for (const QByteArray &p : pieces) {
            if (body.size() + p.size() > 8224 && body.size() > 0) {
                record(globals, type, body);
                body.clear();
                type = 0x003C;
            }
            // One string longer than a whole record body cannot be stored, so writing stops with
            // an error.
            if (p.size() > 8224)
                return Status::failure(QStringLiteral("单元格文字过长，不能写入.xls文件。"));
            body.append(p);
        }
        record(globals, type, body);
    }
    // EOF ends the globals; from here globals.size() is final, which the sheet offsets rely on.
    record(globals, 0x000A, QByteArray());

    QByteArray sheetsData;
    QList<quint32> sheetOffsets;
    for (const SheetContent &s : sheets) {
        if (s.rows.size() > 65536)
            return Status::failure(QStringLiteral(".xls工作表最多65536行。"));
        // Offsets count from the start of the Workbook stream: the globals' length plus every
        // earlier sheet.
        sheetOffsets.append(quint32(globals.size() + sheetsData.size()));
        QByteArray ws;
        record(ws, 0x0809, bof(0x0010));
        int columns = 0;
        for (const Row &row : s.rows)
            columns = qMax(columns, int(row.size()));
        if (columns > 256)
            return Status::failure(QStringLiteral(".xls工作表最多256列。"));
        {
            QByteArray b;
            // First row 0, last row plus one as the row count, first column 0, and the widest
            // row's cell count as last column plus one.
            put32(b, 0); put32(b, quint32(s.rows.size())); put16(b, 0); put16(b, quint16(columns)); put16(b, 0);
            record(ws, 0x0200, b); // DIMENSIONS
        }
        for (int r = 0; r < s.rows.size(); ++r) {
            const Row &row = s.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const Cell &cell = row.at(c);
                QByteArray b;
                put16(b, quint16(r));
                put16(b, quint16(c));
                switch (cell.type) {
                case Cell::Type::Empty:
                    // continue moves to the next cell, so an empty cell writes no record.
                    continue;
                case Cell::Type::Text:
                case Cell::Type::Error:
                    if (cell.text.isEmpty())
                        continue; // an empty text is no cell
                    put16(b, XfGeneral);
                    put32(b, quint32(stringIndex.value(cell.text)));
                    record(ws, 0x00FD, b); // LABELSST
                    break;
                case Cell::Type::Number:
                // Truth values are written as NUMBER records holding their number, so they read
                // back as numbers.
                case Cell::Type::Boolean:
                    put16(b, XfGeneral);
                    putDouble(b, cell.number);
                    record(ws, 0x0203, b); // NUMBER
                    break;
                case Cell::Type::Date: {
                    const QDateTime d = cell.dateTime;
                    // Serials count days from 1899-12-30 plus the time as a fraction: 2000-01-01
                    // 12:00 gives 36526 + 0.5 = 36526.5.
                    const double serial = double(QDate(1899, 12, 30).daysTo(d.date()))
                                          + QTime(0, 0).secsTo(d.time()) / 86400.0;
                    put16(b, d.time() == QTime(0, 0) ? XfDate : XfDateTime);
                    putDouble(b, serial);
                    record(ws, 0x0203, b);
                    break;
                }
                }
            }
        }
        record(ws, 0x000A, QByteArray());
        sheetsData.append(ws);
    }
    // Each sheet's offset is written little endian over its placeholder.
    for (int i = 0; i < boundSheetAt.size(); ++i)
        qToLittleEndian(sheetOffsets.at(i), globals.data() + boundSheetAt.at(i));

    // QSaveFile replaces the file at path only on commit, so a failed write leaves any earlier
    // file there unchanged.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return Status::failure(QStringLiteral("不能创建EXCEL文件：%1（%2）").arg(path, out.errorString()));
    out.write(compoundFile(QStringLiteral("Workbook"), globals + sheetsData));
    if (!out.commit())
        return Status::failure(QStringLiteral("写入EXCEL文件失败：%1（%2）").arg(path, out.errorString()));
    return Status::success();
}

} // namespace Spreadsheet::SheetWriter
