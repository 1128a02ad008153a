/*
 * Reads .xlsx workbooks from their zip archive with libzip and QXmlStreamReader. open runs load
 * once. load reads the workbook relationships and workbook.xml for the sheet names and parts, then
 * loads the shared string table and the styles' date flags into members. readRows later reopens
 * the archive on each call and streams one sheet's XML, turning each <c> into a Cell with those
 * tables. Archive::stream feeds an entry in 64 KiB chunks and refuses a token that grows past its
 * byte bound, while the token callbacks enforce the other ReadLimits bounds.
 */
#include "core/spreadsheet/XlsxReader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <optional>

namespace Spreadsheet {

namespace {

// Every structural failure shares this message prefix, followed by what was wrong.
QString damaged(const QString &what)
{
    return QStringLiteral("EXCEL文件已损坏或格式不正确：%1").arg(what);
}

// An open zip archive, closed on scope exit.
class Archive
{
public:
    // On failure the libzip error code is turned into text for error(). Callers check isOpen()
    // first, because the other members use the archive handle.
    explicit Archive(const QString &path)
    {
        int err = 0;
        m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
        if (!m_zip) {
            zip_error_t ze;
            zip_error_init_with_code(&ze, err);
            m_error = QString::fromLocal8Bit(zip_error_strerror(&ze));
            zip_error_fini(&ze);
        }
    }
    // zip_discard closes the read-only archive without writing anything back.
    ~Archive() { if (m_zip) zip_discard(m_zip); }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    const QString &error() const { return m_error; }
    bool has(const QString &name) const
    {
        // Entry names are matched ignoring case, the same way stream() and read() locate them.
        return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
    }

    // Streams one entry through an XML reader, chunk by chunk, and calls
    // `onToken` for every token; it returns false to stop on purpose.
    // `between`, when given, runs after each chunk; returning false stops.
    // The XML reader holds a text or a tag whole until it ends: one that runs
    // on for more than `tokenBytes` is refused before it fills the memory.
    // Returns an error text, empty on success.
    using TokenFn = std::function<bool(QXmlStreamReader &, QXmlStreamReader::TokenType)>;
    QString stream(const QString &name, qint64 tokenBytes, const TokenFn &onToken,
                   const std::function<bool()> &between = {}) const
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return damaged(QStringLiteral("缺少 %1").arg(name));
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            return zip_strerror(m_zip) ? QString::fromLocal8Bit(zip_strerror(m_zip)) : damaged(name);
        QXmlStreamReader xml;
        // One 64 KiB buffer is reused for every read; addData receives a copy of each filled part.
        QByteArray chunk(1 << 16, Qt::Uninitialized);
        QString error;
        bool eof = false;
        qint64 pending = 0; // bytes fed since the reader last finished a token
        for (;;) {
            zip_int64_t n = 0;
            if (!eof) {
                n = zip_fread(f, chunk.data(), zip_uint64_t(chunk.size()));
                if (n < 0) {
                    error = damaged(name);
                    break;
                }
                if (n == 0)
                    eof = true;
                else
                    xml.addData(QByteArray(chunk.constData(), int(n)));
            }
            bool more = true;
            bool tokens = false;
            while (more && !xml.atEnd()) {
                const auto token = xml.readNext();
                // A premature end of the data also yields Invalid; the checks below tell that case
                // from a real error.
                if (token == QXmlStreamReader::Invalid)
                    break; // needs more data, or an error (below)
                tokens = true;
                more = onToken(xml, token);
            }
            // Any finished token resets the count; otherwise each chunk's bytes add up. With the
            // default 4 MiB bound, 64 chunks of 64 KiB reach exactly 4,194,304 bytes, and the 65th
            // chunk without a finished token passes the bound and is refused.
            pending = tokens ? 0 : pending + n;
            if (pending > tokenBytes) {
                error = QStringLiteral("EXCEL文件的%1中有一段内容超过%2字节，不能导入。").arg(name).arg(tokenBytes);
                break;
            }
            // A deliberate stop is checked before the parser's error state, so it returns an empty
            // text even mid-document. Callers keep their own flags to tell why the stream stopped.
            if (!more || (between && !between()))
                break; // the parser stopped on purpose
            // A premature end only means the data fed so far ends inside a token; the next chunk
            // continues it.
            if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
                error = damaged(QStringLiteral("%1：%2").arg(name, xml.errorString()));
                break;
            }
            if (xml.atEnd() && !xml.hasError())
                break;
            // The pass after the last chunk has parsed all remaining data. An error still pending,
            // such as a document cut short, is reported as damage.
            if (eof) {
                if (xml.hasError())
                    error = damaged(QStringLiteral("%1：%2").arg(name, xml.errorString()));
                break;
            }
        }
        // Every break after the entry opened leads here, so the entry is closed on each path.
        zip_fclose(f);
        return error;
    }

    // A small entry read whole.
    QByteArray read(const QString &name) const
    {
        // An entry over 64 MiB or of unknown size comes back empty, just like a missing one, so
        // callers treat all three alike.
        const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return {};
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > 64u * 1024u * 1024u)
            return {};
        zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
        if (!f)
            return {};
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t n = zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        if (n < 0)
            return {};
        // The buffer is cut to the bytes actually read.
        data.truncate(qsizetype(n));
        return data;
    }

private:
    zip_t *m_zip = nullptr;
    QString m_error;
};

// Targets in relationship files are relative to the folder of the part that
// owns them ("xl/"), or absolute from the archive root. A target that climbs
// above the root ("../../x") names no part: nullopt.
std::optional<QString> resolveTarget(const QString &base, const QString &target)
{
    // With base "xl/", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "/xl/styles.xml" gives "xl/styles.xml". "../x" gives "x", and "../../x" gives nullopt.
    const QString path = target.startsWith(u'/') ? target : base + target;
    QStringList out;
    for (const QString &p : path.split(u'/')) {
        // ".." drops the last segment. "." and empty segments vanish, so a leading slash leaves no
        // empty first part.
        if (p == QLatin1String("..")) {
            if (out.isEmpty())
                return std::nullopt;
            out.removeLast();
        } else if (p != QLatin1String(".") && !p.isEmpty()) {
            out.append(p);
        }
    }
    return out.join(u'/');
}

bool isDateFormatCode(const QString &code)
{
    // A format shows a date when it has date/time letters outside quoted
    // texts, escapes and [colour]/[$-locale] brackets.
    bool quoted = false;
    int bracket = 0;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // Text inside quotes is skipped to its closing quote, so "d"0 is not a date format.
        if (quoted) {
            if (c == u'"')
                quoted = false;
            continue;
        }
        if (c == u'"') { quoted = true; continue; }
        // A backslash escape, an underscore spacer and an asterisk fill each take the next
        // character literally, so \d or _m never counts.
        if (c == u'\\' || c == u'_' || c == u'*') { ++i; continue; }
        if (c == u'[') {
            // [h], [mm], [ss] are elapsed times: still time formats.
            const int end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            // [h]:mm and [ss] count as time formats. Other brackets, such as [Red], are skipped
            // whole.
            if (!inside.isEmpty() && (inside.at(0) == u'h' || inside.at(0) == u'm' || inside.at(0) == u's')
                && inside.count(inside.at(0)) == inside.size())
                return true;
            // An unclosed bracket that is not an elapsed time ends the scan as no date.
            if (end < 0)
                return false;
            i = end;
            continue;
        }
        Q_UNUSED(bracket);
        const QChar l = c.toLower();
        // The first date or time letter outside those parts decides, so "yyyy-mm-dd" and "h:mm"
        // count while "0.00" and "#,##0" do not. m counts whether it means month or minute.
        if (l == u'y' || l == u'd' || l == u'h' || l == u's' || l == u'm' || c == u'年' || c == u'月' || c == u'日')
            return true;
        if (c == u';')
            break; // the first section decides
    }
    return false;
}

bool isBuiltinDateFormat(int id)
{
    // Built-in format ids treated as dates. load consults them only when styles.xml defines no
    // numFmt with that id: id 14 gives true, id 23 false.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

} // namespace

Result<std::shared_ptr<Workbook>> XlsxReader::open(const QString &path, const ReadLimits &limits)
{
    // load fills the reader before any caller sees it. A load failure is passed on as the failure
    // of open.
    std::shared_ptr<XlsxReader> book(new XlsxReader);
    book->m_limits = limits;
    book->m_path = path;
    if (const Status s = book->load(); !s)
        return s;
    return std::shared_ptr<Workbook>(book);
}

Status XlsxReader::load()
{
    Archive zip(m_path);
    if (!zip.isOpen())
        return Status::failure(damaged(zip.error()));
    // A zip holding an entry of this name is taken as password-protected and refused before any
    // part is read.
    if (zip.has(QStringLiteral("EncryptedPackage")))
        return Status::failure(QStringLiteral("该EXCEL文件有密码保护，不能导入。请先去掉密码再导入。"));

    // Sheets of the workbook and their parts.
    QHash<QString, QString> targets; // relationship id -> part
    // Default part names, used when the relationships name no shared-string or styles part.
    QString sharedStringsPart = QStringLiteral("xl/sharedStrings.xml");
    QString stylesPart = QStringLiteral("xl/styles.xml");
    {
        // A missing relationships file reads as empty. The reader ends at once and the default
        // part names stand.
        QXmlStreamReader xml(zip.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
        // readNextStartElement returns false at end elements too; the atEnd test keeps the loop
        // going until the document or an error ends it.
        while (xml.readNextStartElement() || !xml.atEnd()) {
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const QString id = xml.attributes().value(QLatin1String("Id")).toString();
                const QString given = xml.attributes().value(QLatin1String("Target")).toString();
                // A target climbing out of the archive fails the whole open rather than being
                // skipped.
                const std::optional<QString> resolved = resolveTarget(QStringLiteral("xl/"), given);
                if (!resolved)
                    return Status::failure(damaged(QStringLiteral("工作簿关系中的路径“%1”超出了文件范围").arg(given.left(200))));
                const QString &target = *resolved;
                const QStringView type = xml.attributes().value(QLatin1String("Type"));
                targets.insert(id, target);
                // Only the end of the Type URI is compared, so the namespace before it does not
                // matter.
                if (type.endsWith(QLatin1String("/sharedStrings")))
                    sharedStringsPart = target;
                else if (type.endsWith(QLatin1String("/styles")))
                    stylesPart = target;
            }
            if (xml.hasError())
                break;
        }
    }
    // The workbook part is read at its fixed path, not through the package's root relationships.
    const QByteArray workbookXml = zip.read(QStringLiteral("xl/workbook.xml"));
    if (workbookXml.isEmpty())
        return Status::failure(damaged(QStringLiteral("缺少工作簿内容（xl/workbook.xml）")));
    {
        QXmlStreamReader xml(workbookXml);
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                // "1" or "true" selects the 1904 date system. Any other value, or none, keeps the
                // 1900 system.
                m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (xml.name() == QLatin1String("sheet")) {
                const QXmlStreamAttributes a = xml.attributes();
                QString rid;
                // The relationship id is any attribute named id that has a namespace. A file
                // without namespace declarations keeps the qualified name r:id, which the fallback
                // finds.
                for (const QXmlStreamAttribute &attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                        rid = attr.value().toString();
                if (rid.isEmpty())
                    rid = a.value(QLatin1String("r:id")).toString();
                QString part = targets.value(rid);
                // A sheet whose id has no relationship falls back to a part named by position: the
                // third sheet uses xl/worksheets/sheet3.xml.
                if (part.isEmpty())
                    part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(m_sheetNames.size() + 1);
                // Names and parts grow together, so index i of one matches index i of the other,
                // and a sheet's number from the caller indexes both.
                m_sheetNames.append(a.value(QLatin1String("name")).toString());
                m_sheetParts.append(part);
            }
        }
        if (xml.hasError())
            return Status::failure(damaged(xml.errorString()));
    }
    if (m_sheetNames.isEmpty())
        return Status::failure(QStringLiteral("该EXCEL文件中没有工作表。"));

    // Shared strings: plain <si><t>, or rich runs <si><r><t>; phonetic runs
    // (<rPh>) are not part of the text. Each string and the table as a whole
    // are bounded (see ReadLimits).
    if (zip.has(sharedStringsPart)) {
        QString current;
        bool inText = false;
        // phonetic counts open <rPh> elements, so a <t> inside one is left out of the string.
        int phonetic = 0;
        qint64 cost = 0;
        QString tooBig;
        const auto onToken = [&](QXmlStreamReader &xml, QXmlStreamReader::TokenType token) {
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("si"))
                    current.clear();
                else if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    inText = true;
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("si")) {
                    // Each string costs its length, but at least 16. A million empty strings cost
                    // 16,000,000 toward the 134,217,728 default, so very many tiny strings are
                    // bounded too.
                    cost += qMax<qint64>(current.size(), 16);
                    if (cost > m_limits.sharedStringChars) {
                        tooBig = QStringLiteral("共享字符串表超过%1个字符，不能导入。").arg(m_limits.sharedStringChars);
                        return false;
                    }
                    // A string's position in m_sharedStrings is the number an "s" cell refers to.
                    m_sharedStrings.append(current);
                } else if (xml.name() == QLatin1String("rPh")) {
                    --phonetic;
                } else if (xml.name() == QLatin1String("t")) {
                    inText = false;
                }
            } else if (token == QXmlStreamReader::Characters && inText) {
                // The bound covers the whole string, so the texts of rich runs add up toward
                // cellChars.
                if (current.size() + xml.text().size() > m_limits.cellChars) {
                    tooBig = QStringLiteral("第%1个共享字符串超过%2个字符，不能导入。")
                                 .arg(m_sharedStrings.size() + 1).arg(m_limits.cellChars);
                    return false;
                }
                current += xml.text();
            }
            return true;
        };
        const QString err = zip.stream(sharedStringsPart, m_limits.xmlTokenBytes, onToken);
        // tooBig is checked first, because stream returns an empty text when the callback stops on
        // purpose.
        if (!tooBig.isEmpty())
            return Status::failure(tooBig);
        if (!err.isEmpty())
            return Status::failure(err);
    }

    // Cell formats: which "s" indexes show dates.
    if (zip.has(stylesPart)) {
        // Styles are read whole, so a styles part beyond read()'s size bound acts as absent and no
        // cell shows as a date.
        QXmlStreamReader xml(zip.read(stylesPart));
        QHash<int, bool> customIsDate;
        // Only xf entries inside cellXfs are collected. That list, not cellStyleXfs, is what a
        // cell's s attribute indexes.
        bool inCellXfs = false;
        QList<int> xfFormats;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("numFmt")) {
                    // A numFmt without a readable id gets key 0.
                    customIsDate.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                                        isDateFormatCode(xml.attributes().value(QLatin1String("formatCode")).toString()));
                } else if (xml.name() == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                    xfFormats.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
        // Resolving runs after the whole file is read, so numFmt and cellXfs may come in either
        // order. m_xfIsDate[i] tells whether style i shows a date; an xf with numFmtId 14 and no
        // custom format 14 is a date.
        for (int id : xfFormats)
            m_xfIsDate.append(customIsDate.contains(id) ? customIsDate.value(id) : isBuiltinDateFormat(id));
    }
    return Status::success();
}

Status XlsxReader::readRows(int sheet, const RowFn &fn, const ProgressFn &progress) const
{
    // Each call opens the archive anew, so no file stays open between calls and all reading state
    // of this const method lives in locals.
    Archive zip(m_path);
    if (!zip.isOpen())
        return Status::failure(damaged(zip.error()));

    Row row;
    int rowNumber = 0;
    int rowsRead = 0;
    int rowCells = 0;
    int lastCol = 0;
    bool inRow = false;
    // The cell being read.
    int col = 0;
    QString type;
    int style = -1;
    QString value;
    bool inValue = false;
    bool haveValue = false;
    QString refusal; // a bad value or a bound passed: the reading stops with it

    // Cells without a value (formatted blanks) are never held: a row is as
    // wide as its last value, and empty rows are not passed on.
    auto finishCell = [&]() {
        // Only a cell whose <v> or <t> opened has a value. An empty <v/> still counts: it gives an
        // empty text, or a refusal for type "s".
        if (!haveValue)
            return;
        Cell cell;
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            // The index must name a string that load read; any other index stops the sheet as
            // damaged.
            if (!ok || i < 0 || i >= m_sharedStrings.size()) {
                refusal = damaged(QStringLiteral("第%1行的共享字符串编号 %2 无效").arg(rowNumber).arg(value.left(40)));
                return;
            }
            cell = Cell::fromText(m_sharedStrings.at(i));
        } else if (type == QLatin1String("str") || type == QLatin1String("inlineStr")) {
            cell = Cell::fromText(value);
        } else if (type == QLatin1String("b")) {
            cell.type = Cell::Type::Boolean;
            // Only "1" is true; any other text gives false.
            cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
        } else if (type == QLatin1String("e")) {
            cell.type = Cell::Type::Error;
            cell.text = value;
        } else if (type == QLatin1String("d")) {
            // An ISO date text that does not parse is kept as text.
            QDateTime d = QDateTime::fromString(value.trimmed(), Qt::ISODate);
            cell = d.isValid() ? Cell::fromDate(d) : Cell::fromText(value);
        } else {
            bool ok = false;
            // Any other type is a number. Under a date style it becomes a date that keeps its
            // serial: style 3 with m_xfIsDate[3] true and v 45000.5 gives noon of that day. A
            // serial outside dateFromSerial's range stays a number.
            const double v = value.trimmed().toDouble(&ok);
            if (!ok) {
                cell = Cell::fromText(value);
            } else if (style >= 0 && style < m_xfIsDate.size() && m_xfIsDate.at(style)) {
                const QDateTime d = dateFromSerial(v, m_date1904);
                cell = d.isValid() ? Cell::fromDate(d, v) : Cell::fromNumber(v);
            } else {
                cell = Cell::fromNumber(v);
            }
        }
        // The bound is checked only for cells with a value, so formatted blanks far to the right
        // pass.
        if (col > m_limits.columns) {
            refusal = QStringLiteral("第%1行的%2列有内容，超出了能导入的范围（最多%3列，到%4列）。")
                          .arg(rowNumber).arg(columnName(col)).arg(m_limits.columns).arg(columnName(m_limits.columns));
            return;
        }
        // This also covers a column lower than one already held: C after E overwrites index 2.
        if (col <= row.size()) { // a column given twice: the last one counts
            row[col - 1] = cell;
            return;
        }
        // Gaps are padded with Empty cells, so C5 after A5 gives A, an empty B, and C.
        row.resize(col - 1);
        row.append(cell);
    };

    const auto onToken = [&](QXmlStreamReader &xml, QXmlStreamReader::TokenType token) {
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == QLatin1String("row")) {
                inRow = true;
                row.clear();
                rowCells = 0;
                lastCol = 0;
                const int r = xml.attributes().value(QLatin1String("r")).toInt();
                // A missing or non-numeric r counts as the row after the previous one.
                rowNumber = r > 0 ? r : rowNumber + 1;
                // rowsRead counts every <row> element, even those without values. Both it and the
                // row number are bounded, so neither many elements nor one huge r passes.
                if (++rowsRead > m_limits.rows || rowNumber > m_limits.rows) {
                    refusal = QStringLiteral("工作表超过%1行，不能导入。").arg(m_limits.rows);
                    return false;
                }
            } else if (inRow && name == QLatin1String("c")) {
                // Cells are counted whether or not they hold a value.
                if (++rowCells > m_limits.rowCells) {
                    refusal = QStringLiteral("第%1行超过%2个单元格，不能导入。").arg(rowNumber).arg(m_limits.rowCells);
                    return false;
                }
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                // Letters in the reference give the column ("C7" gives 3). A missing or unusable
                // reference takes the column after the previous cell.
                const int c = ref.isEmpty() ? 0 : columnNumber(ref);
                col = c > 0 ? c : lastCol + 1;
                lastCol = col;
                type = a.value(QLatin1String("t")).toString();
                // Without an s attribute the style is -1, which never shows a date.
                style = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
                value.clear();
                haveValue = false;
            } else if (inRow && (name == QLatin1String("v") || name == QLatin1String("t"))) {
                inValue = true;
                haveValue = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            const QStringView name = xml.name();
            // Closing <v> or <t> ends value collection even outside a row, so no text after it is
            // collected.
            if (name == QLatin1String("v") || name == QLatin1String("t")) {
                inValue = false;
            } else if (inRow && name == QLatin1String("c")) {
                finishCell();
                if (!refusal.isEmpty())
                    return false;
            } else if (name == QLatin1String("row")) {
                inRow = false;
                // Rows without a value are not passed on, and fn returning false ends the stream.
                if (!row.isEmpty() && !fn(rowNumber, row))
                    return false;
            } else if (name == QLatin1String("sheetData")) {
                return false; // nothing of interest follows
            }
        } else if (token == QXmlStreamReader::Characters && inValue) {
            // The bound covers the whole value, even when its text arrives in several pieces.
            if (value.size() + xml.text().size() > m_limits.cellChars) {
                refusal = QStringLiteral("第%1行的%2列超过%3个字符，不能导入。")
                              .arg(rowNumber).arg(columnName(col)).arg(m_limits.cellChars);
                return false;
            }
            value += xml.text();
        }
        return true;
    };
    // progress is asked after each 64 KiB chunk and told the rows seen so far, empty ones
    // included.
    const QString err = zip.stream(m_sheetParts.at(sheet), m_limits.xmlTokenBytes, onToken,
                                   [&] { return !progress || progress(rowsRead); });
    // The refusal is checked first, because a stop by a callback leaves err empty. A stop by fn or
    // progress alone ends in success.
    if (!refusal.isEmpty())
        return Status::failure(refusal);
    if (!err.isEmpty())
        return Status::failure(err);
    return Status::success();
}

} // namespace Spreadsheet
