// Fuzz entries of the workbook reader (.xlsx, .xls).
#include "FuzzEntries.h"

#include "ZipParts.h"

#include "core/spreadsheet/XlsReader.h"
#include "core/spreadsheet/XlsxReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace FuzzEntries {

namespace {

// Wraps the fuzzer's buffer without interpreting it; the size is narrowed to qsizetype, and an
// empty buffer gives an empty array.
QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// One file per process and kind: the readers take paths.
QString scratchFile(const char *kind)
{
    return QDir::temp().filePath(QStringLiteral("qinghe-fuzz-%1.%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(kind)));
}

// Truncate makes a shorter input replace all of the previous content of the reused scratch file. A
// short write counts as failure, and the callers then return 0 without opening a reader.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(content) == content.size();
}

// Splits text input into named parts. Each part starts with a line "@@ name", and its content runs
// up to the next "\n@@ " or to the end. Example: "@@ a\nxy\n@@ b\nz" gives {a, "xy"} and {b, "z"}.
// Text before the first marker is dropped, and a marker with no newline after its name ends the
// loop.
ZipParts::Parts splitParts(const QByteArray &input)
{
    ZipParts::Parts parts;
    qsizetype at = input.startsWith("@@ ") ? 0 : input.indexOf("\n@@ ");
    while (at >= 0) {
        if (input.at(at) == '\n')
            ++at;
        const qsizetype nameEnd = input.indexOf('\n', at);
        if (nameEnd < 0)
            break;
        const QString name = QString::fromUtf8(input.mid(at + 3, nameEnd - at - 3)).trimmed();
        const qsizetype next = input.indexOf("\n@@ ", nameEnd);
        // For "@@ a\n@@ b", the next marker is found at the name's own newline. qMax then makes
        // the content empty instead of giving a negative length.
        const qsizetype end = next < 0 ? input.size() : qMax(next, nameEnd + 1);
        parts.append({name, input.mid(nameEnd + 1, end - nameEnd - 1)});
        at = next;
    }
    return parts;
}

// Reads every sheet as the import does: rows, cells as texts and numbers,
// and the table the import dialog shows.
void readBook(const Spreadsheet::Workbook &book)
{
    const QStringList sheets = book.sheetNames();
    // At most four sheets are read, which bounds the work done for each input however many sheets
    // it declares.
    for (int i = 0; i < sheets.size() && i < 4; ++i) {
        qsizetype chars = 0;
        (void)book.forEachRow(i, [&](int, const Spreadsheet::Row &row) {
            for (const Spreadsheet::Cell &c : row) {
                // The lengths are summed so the result of each conversion is used; each cell is
                // also converted to a number.
                chars += c.toText().size();
                (void)c.toNumber();
            }
            return true;
        }, [](int) { return true; });
        (void)book.readTable(i, 200);
    }
}

} // namespace

int xlsx(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    const QString path = scratchFile("xlsx");
    // Input that starts with the zip signature "PK" is written as is. Any other input is taken as
    // "@@ name" parts text and packed into an archive by ZipParts::write.
    if (input.startsWith("PK")) {
        if (!writeFile(path, input))
            return 0;
    } else if (!ZipParts::write(path, splitParts(input))) {
        return 0;
    }
    const auto book = Spreadsheet::XlsxReader::open(path);
    if (book)
        readBook(**book);
    // The file is removed after each run; the same per-process path is written again on the next
    // input.
    QFile::remove(path);
    // Always 0; for the fuzzer, only a crash or a hang in the reader counts as a finding.
    return 0;
}

int xls(const uint8_t *data, size_t size)
{
    const QString path = scratchFile("xls");
    if (!writeFile(path, bytes(data, size)))
        return 0;
    const auto book = Spreadsheet::XlsReader::open(path);
    if (book)
        readBook(**book);
    QFile::remove(path);
    return 0;
}

} // namespace FuzzEntries
