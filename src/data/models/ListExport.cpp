/*
 * Streams a list query into an .xlsx file chunk by chunk. write() first checks the column indexes
 * and the target, then reads the row count and the first chunk. It sizes the columns from the
 * titles and up to 500 shown texts, then writes every chunk through XlsxWriter into a temporary
 * file in the target's folder. Each later chunk is read after the last row's sort value and key,
 * with an offset window as the fallback. The temporary file is renamed to the target only after
 * the writer closes.
 */
#include "data/models/ListExport.h"

#include "core/xlsx/XlsxWriter.h"
#include "data/Tdm.h"
#include "data/models/ColumnFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryFile>

namespace {

// Numeric kinds become number cells and dates date cells; Text and Bit are written as the text a
// list shows, so Bit gives 是 or 否.
XlsxWriter::CellType cellType(ColumnKind k)
{
    switch (k) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Price:
    case ColumnKind::Quantity:
        return XlsxWriter::CellType::Number;
    case ColumnKind::Date:
        return XlsxWriter::CellType::Date;
    case ColumnKind::DateTime:
        return XlsxWriter::CellType::DateTime;
    default:
        return XlsxWriter::CellType::Text;
    }
}

using Row = QList<QVariant>;

// Appends every result row to out, each holding the values in result-column order. If the
// statement fails, its error goes to error and out is left untouched.
bool readRows(Tdm &dm, const SqlStatement &st, QList<Row> &out, QString &error)
{
    QSqlQuery q = dm.query();
    if (Status s = st.exec(q); !s) {
        error = s.error();
        return false;
    }
    const int n = q.record().count();
    while (q.next()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i)
            r.append(q.value(i));
        out.append(std::move(r));
    }
    return true;
}

} // namespace

QString ListExport::targetName(const QString &chosen)
{
    const QString name = chosen.trimmed();
    // An empty name is returned empty rather than as ".xlsx". Example: "report" gives
    // "report.xlsx", while "Report.XLSX" stays as it is.
    if (name.isEmpty() || name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return name;
    return name + QStringLiteral(".xlsx");
}

Status ListExport::write(Tdm &dm, const ListQuery &query, const QList<int> &columns, const QString &path,
                         const QString &sheetName, const Progress &progress)
{
    const ListColumns &defs = query.columns();
    // The column indexes also index each row read, so all of them are checked before anything is
    // read or written.
    for (int c : columns)
        if (c < 0 || c >= defs.size())
            return Status::failure(QStringLiteral("invalid column %1").arg(c));
    // An existing file is never overwritten; the same check is made again just before the rename
    // at the end.
    if (QFileInfo::exists(path))
        return Status::failure(QStringLiteral("文件已经存在：%1").arg(path));

    // How many rows: the chunks are checked against it.
    qint64 total = 0;
    {
        QSqlQuery q = dm.query();
        const SqlStatement st = query.totals();
        // totals() yields the row count first, read from column 0.
        if (!st.exec(q) || !q.next())
            return Status::failure(q.lastError().text());
        total = q.value(0).toLongLong();
    }
    const ColumnFormat format(dm.settings());
    QString error;
    QList<Row> chunk;
    // The first chunk is read before the columns are built, since their widths depend on its shown
    // texts.
    if (!readRows(dm, query.window(0, ChunkRows), chunk, error))
        return Status::failure(error);

    // Column widths from the titles and the first rows' shown texts.
    QList<XlsxWriter::Column> xcols;
    for (int c : columns) {
        const ListColumn &d = defs.at(c);
        XlsxWriter::Column x;
        x.caption = d.caption;
        x.type = cellType(d.kind);
        x.decimals = format.decimals(d.kind);
        double w = XlsxWriter::textWidth(d.caption);
        // At most the first 500 rows count toward a column's width; 2 is then added as a margin.
        for (int r = 0; r < qMin<qsizetype>(chunk.size(), 500); ++r)
            w = qMax(w, XlsxWriter::textWidth(format.text(d.kind, chunk.at(r).value(c))));
        x.width = w + 2;
        xcols.append(x);
    }

    const QFileInfo target(path);
    QString tempPath;
    {
        // The temporary name starts with a dot and lies in the target's own folder, so the final
        // rename stays within one folder.
        QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        if (!temp.open())
            return Status::failure(QStringLiteral("不能在 %1 中写文件。").arg(target.absolutePath()));
        // The temporary file only reserves a unique name: it is removed when temp leaves scope,
        // and writer.open creates it again under that name.
        tempPath = temp.fileName();
    } // removed again; the writer creates it
    XlsxWriter writer;
    if (Status s = writer.open(tempPath, sheetName, xcols); !s)
        return s;

    // These are the positions of the sort value and the key in each row, used to read the next
    // chunk after the last row.
    const int sortIdx = query.sortValueIndex();
    const int keyIdx = query.keyIndex();
    qint64 done = 0;
    for (;;) {
        for (const Row &r : chunk) {
            Row cells;
            cells.reserve(columns.size());
            for (int c : columns) {
                const ListColumn &d = defs.at(c);
                const QVariant &v = r.value(c);
                switch (cellType(d.kind)) {
                // Numbers are written rounded to the column's display decimals, so the sheet holds
                // the values the list shows; with two decimals, 1.23456 becomes 1.23. Integer
                // columns are written as 64-bit integers, and a null stays an empty cell.
                case XlsxWriter::CellType::Number:
                    // As shown: rounded to the display format.
                    cells.append(v.isNull() ? QVariant()
                                            : d.kind == ColumnKind::Integer
                                                  ? QVariant(v.toLongLong())
                                                  : QVariant::fromValue(Money::fromVariant(v).rounded(format.decimals(d.kind))));
                    break;
                case XlsxWriter::CellType::Date:
                case XlsxWriter::CellType::DateTime: {
                    // Wall-clock parts as stored; UTC only so that no zone is consulted.
                    const auto [date, time] = Dialect::dateTimePartsFromDb(v);
                    // A value the dialect cannot split into a valid date is passed on unchanged.
                    cells.append(date.isValid() ? QVariant(QDateTime(date, time, Qt::UTC)) : v);
                    break;
                }
                default:
                    cells.append(format.text(d.kind, v));
                }
            }
            if (Status s = writer.writeRow(cells); !s) {
                writer.abandon();
                return s;
            }
        }
        done += chunk.size();
        // A cancel abandons the writer, deletes the temporary file and returns cancelledMessage()
        // as the failure text.
        if (progress && !progress(done, total)) {
            writer.abandon();
            QFile::remove(tempPath);
            return Status::failure(cancelledMessage());
        }
        // A short chunk marks the end of the rows. Reaching the counted total also stops the loop,
        // even if rows were added since the count.
        if (chunk.size() < ChunkRows || done >= total)
            break;
        // Next chunk by the key of the last row; by offset where the key
        // cannot be used (null sort values) or missed rows.
        const Row last = chunk.constLast();
        // Example: a total of 4500 with 4000 rows done gives expected 500; otherwise a chunk is
        // 2000 rows.
        const int expected = int(qMin<qint64>(ChunkRows, total - done));
        chunk.clear();
        bool ok = false;
        if (auto st = query.after(last.value(sortIdx), last.value(keyIdx), expected)) {
            if (!readRows(dm, *st, chunk, error)) {
                writer.abandon();
                return Status::failure(error);
            }
            // A keyset chunk is kept only with exactly the expected number of rows; otherwise the
            // chunk is read again by the offset done.
            ok = chunk.size() == expected;
        }
        if (!ok) {
            chunk.clear();
            if (!readRows(dm, query.window(done, ChunkRows), chunk, error)) {
                writer.abandon();
                return Status::failure(error);
            }
        }
        // An empty offset chunk means rows went away since the count, so the export ends with the
        // rows it has.
        if (chunk.isEmpty())
            break;
    }
    if (Status s = writer.close(); !s) {
        QFile::remove(tempPath);
        return s;
    }
    // QFile::rename does not replace an existing file, and a file that appeared meanwhile is not
    // overwritten. Either way the temporary file is removed, so nothing is left under the target
    // name.
    if (QFileInfo::exists(path) || !QFile::rename(tempPath, path)) {
        QFile::remove(tempPath);
        return Status::failure(QStringLiteral("不能写入 %1").arg(path));
    }
    return Status::success();
}
