/*
 * Writes one worksheet of an .xlsx file through libxlsxwriter in constant-memory mode, so rows
 * must arrive in order and are flushed as they come. open creates the workbook, builds one shared
 * number format per distinct display format and writes a bold caption row; writeRow then converts
 * each QVariant by its column's type; close finishes the file. abandon, which also runs from the
 * destructor, frees an unfinished workbook and deletes its file at m_path.
 */
#include "core/xlsx/XlsxWriter.h"

#include "core/Money.h"

#include <QDateTime>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

namespace {
constexpr int MaxCellText = 32767;

// Cuts the text to MaxCellText UTF-16 units before converting it to UTF-8, since a cell holds at
// most that many characters.
QByteArray cellText(const QString &text)
{
    return (text.size() > MaxCellText ? text.left(MaxCellText) : text).toUtf8();
}

Status lxwFailure(lxw_error err)
{
    return Status::failure(QString::fromUtf8(lxw_strerror(err)));
}
} // namespace

XlsxWriter::~XlsxWriter()
{
    abandon();
}

// Example: "  'Q1: sales'  " is trimmed, loses ':' to give "'Q1 sales'", then loses the outer
// quotes, giving "Q1 sales". A name left empty after this becomes "Sheet1".
QString XlsxWriter::sheetName(const QString &wanted)
{
    QString name;
    for (QChar c : wanted.trimmed())
        if (!QStringLiteral("[]:*?/\\").contains(c))
            name += c;
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    // Trimmed again because the 31-character cut can end on a space.
    name = name.left(31).trimmed();
    return name.isEmpty() ? QStringLiteral("Sheet1") : name;
}

// Counts UTF-16 units, with units at 0x1100 or above counting as two, so "ab中" gives 4.
double XlsxWriter::textWidth(const QString &text)
{
    double w = 0;
    for (QChar c : text)
        w += c.unicode() >= 0x1100 ? 2.0 : 1.0;
    return w;
}

QString XlsxWriter::numberFormat(int decimals)
{
    // Example: 2 gives "0.00", while 0 or any negative count gives "0".
    if (decimals <= 0)
        return QStringLiteral("0");
    return QStringLiteral("0.") + QString(decimals, u'0');
}

Status XlsxWriter::open(const QString &path, const QString &sheet, const QList<Column> &columns)
{
    // Drops any workbook still open from an earlier call, which also deletes that earlier file.
    abandon();
    m_path = path;
    m_columns = columns;
    m_row = 0;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    m_book = workbook_new_opt(file.constData(), &options);
    if (!m_book)
        return Status::failure(QStringLiteral("cannot create %1").arg(path));
    const QByteArray name = sheetName(sheet).toUtf8();
    m_sheet = workbook_add_worksheet(m_book, name.constData());
    if (!m_sheet) {
        abandon();
        return Status::failure(QStringLiteral("cannot add worksheet"));
    }
    m_title = workbook_add_format(m_book);
    format_set_bold(m_title);
    // One format object per distinct number format: the library looks a
    // duplicate up by hashing it again for every cell written with it.
    QHash<QString, lxw_format *> shared;
    for (int i = 0; i < columns.size(); ++i) {
        const Column &c = columns.at(i);
        QString numFormat;
        // A Number column with decimals -1, and every Text column, keep a null format, which means
        // general display.
        if (c.type == CellType::Number && c.decimals >= 0)
            numFormat = numberFormat(c.decimals);
        else if (c.type == CellType::Date)
            numFormat = QStringLiteral("yyyy-mm-dd");
        else if (c.type == CellType::DateTime)
            numFormat = QStringLiteral("yyyy-mm-dd hh:mm:ss");
        lxw_format *f = nullptr;
        if (!numFormat.isEmpty()) {
            f = shared.value(numFormat);
            if (!f) {
                f = workbook_add_format(m_book);
                format_set_num_format(f, numFormat.toLatin1().constData());
                shared.insert(numFormat, f);
            }
        }
        m_formats.append(f);
        // Widths are clamped to 4..80 characters, so a width of 100 becomes 80.
        worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), qBound(4.0, c.width, 80.0), nullptr);
        const QByteArray caption = cellText(c.caption);
        if (lxw_error err = worksheet_write_string(m_sheet, 0, lxw_col_t(i), caption.constData(), m_title))
            return lxwFailure(err);
    }
    // Data rows start below the caption row at row 0.
    m_row = 1;
    return Status::success();
}

Status XlsxWriter::writeRow(const QList<QVariant> &cells)
{
    if (!m_sheet)
        return Status::failure(QStringLiteral("workbook not open"));
    // Cells past the last column are ignored, and a short list leaves the remaining cells empty.
    for (int i = 0; i < cells.size() && i < m_columns.size(); ++i) {
        const QVariant &v = cells.at(i);
        if (!v.isValid() || v.isNull())
            continue;
        const lxw_col_t col = lxw_col_t(i);
        lxw_format *f = m_formats.at(i);
        lxw_error err = LXW_NO_ERROR;
        switch (m_columns.at(i).type) {
        case CellType::Number: {
            double d = 0;
            // Money and integer values are converted directly, and any other value goes through
            // Money::fromVariant.
            if (v.typeId() == qMetaTypeId<Money>())
                d = v.value<Money>().toDouble();
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                d = double(v.toLongLong());
            else
                d = Money::fromVariant(v).toDouble();
            err = worksheet_write_number(m_sheet, m_row, col, d, f);
            break;
        }
        case CellType::Date:
        case CellType::DateTime: {
            // A QDate becomes midnight UTC. Only whole seconds are passed on, so milliseconds are
            // dropped.
            QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0), Qt::UTC) : v.toDateTime();
            // A value that is not a valid date-time is kept as plain text without the date format.
            if (!dt.isValid()) {
                const QByteArray t = cellText(v.toString());
                err = worksheet_write_string(m_sheet, m_row, col, t.constData(), nullptr);
                break;
            }
            lxw_datetime x{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                           dt.time().minute(), double(dt.time().second())};
            err = worksheet_write_datetime(m_sheet, m_row, col, &x, f);
            break;
        }
        case CellType::Text: {
            const QByteArray t = cellText(v.toString());
            if (!t.isEmpty())
                err = worksheet_write_string(m_sheet, m_row, col, t.constData(), nullptr);
            break;
        }
        }
        // When a write fails, the function returns at once and m_row is not advanced.
        if (err != LXW_NO_ERROR)
            return lxwFailure(err);
    }
    ++m_row;
    return Status::success();
}

Status XlsxWriter::close()
{
    if (!m_book)
        return Status::failure(QStringLiteral("workbook not open"));
    // m_book is cleared before closing, so that a later abandon or the destructor cannot delete
    // the finished file.
    lxw_workbook *book = m_book;
    m_book = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        return lxwFailure(err);
    return Status::success();
}

void XlsxWriter::abandon()
{
    if (!m_book)
        return;
    // Frees the workbook and its temporary files without writing the file.
    lxw_workbook_free(m_book);
    m_book = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
    if (!m_path.isEmpty())
        QFile::remove(m_path);
}
