/*
 * Imports the rows of one sheet into a master-data table as an ImportSpec describes. run checks
 * the user's mapping with checkChoice, opens one transaction and loads the codes already stored.
 * It then reads the sheet row by row: each row is validated, turned into values in a fixed column
 * order and handed to BatchInsert, which sends them as multi-row INSERTs. The first bad row ends
 * the import with a message naming its sheet row. Commit happens only after every row passes, the
 * last batch is flushed and one log row is written.
 */
#include "domain/masterdata/MasterImport.h"

#include "core/DiscountRate.h"
#include "core/Money.h"
#include "core/pinyin/IMCode.h"
#include "data/Dialect.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"
#include "data/schema/SchemaDef.h"
#include "data/schema/TextLimits.h"
#include "data/sql/Statements.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace MasterData::MasterImport {

namespace {

using Spreadsheet::Cell;

// Rows go to the database many at a time: one multi-row INSERT per batch
// keeps the round trips (what PostgreSQL's time is made of) few.
class BatchInsert
{
public:
    // The query is taken from dm once and reused for every batch, so a prepared statement can run
    // again.
    BatchInsert(Tdm &dm, QString table) : m_query(dm.query()), m_table(std::move(table)) {}

    void setColumns(QStringList columns)
    {
        m_columns = std::move(columns);
        // Caps a statement at about 30000 bound values and at most 200 rows. For example, 20
        // columns give min(200, 1500) = 200 rows and 300 columns give 100. An empty column list
        // counts as one column so there is no division by zero.
        m_rowsPerStatement = qMax(1, qMin(200, 30000 / int(qMax<qsizetype>(1, m_columns.size()))));
    }

    // Queues a row, which must hold one value per column in setColumns order. A full batch is sent
    // at once and its status returned; otherwise the row waits for a later add or flush.
    Status add(QVariantList row)
    {
        m_pending.append(std::move(row));
        return m_pending.size() >= m_rowsPerStatement ? flush() : Status::success();
    }

    // The last failure broke a unique key (a code already there).
    bool failedOnDuplicate() const { return m_duplicate; }

    // Sends the pending rows as one INSERT with one (?,...) group per row. It prepares again only
    // when the row count differs from the last prepared one. Full batches of equal size reuse the
    // statement, and usually only the final, shorter batch needs a new prepare.
    Status flush()
    {
        if (m_pending.isEmpty())
            return Status::success();
        QSqlQuery &q = m_query;
        if (m_preparedRows != m_pending.size()) {
            const QString one = u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
            const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_table, m_columns.join(u','))
                                + QStringList(m_pending.size(), one).join(u',');
            if (!Sql::prepare(q, sql))
                return Status::failure(text(q));
            m_preparedRows = int(m_pending.size());
        }
        // Values are bound row after row, matching the order of the (?,...) groups.
        QVariantList values;
        for (const QVariantList &row : std::as_const(m_pending))
            values += row;
        if (!Sql::exec(q, values)) {
            // Kept so the caller can show the spec's duplicate message instead of a raw key
            // violation.
            m_duplicate = Tdm::isDuplicateKey(q.lastError());
            return Status::failure(text(q));
        }
        // Pending rows are cleared only on success. After a failure they stay, but run stops the
        // import then.
        m_pending.clear();
        return Status::success();
    }

private:
    // The import reports the database's own words, without the driver's.
    static QString text(const QSqlQuery &q)
    {
        // Falls back to the full error text when the database gave no text of its own.
        const QString t = q.lastError().databaseText().trimmed();
        return t.isEmpty() ? q.lastError().text() : t;
    }

    QSqlQuery m_query;
    bool m_duplicate = false;
    // -1 never equals a pending count, so the first flush always prepares.
    int m_preparedRows = -1; // rows of the statement prepared last
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement = 100;
    QList<QVariantList> m_pending;
};

// Prefixes a message with its sheet row, e.g. row 5 gives "EXCEL第5行：" followed by the message.
QString rowMessage(int row, const QString &message)
{
    return QStringLiteral("EXCEL第%1行：%2").arg(row).arg(message);
}

// Empty when the number suits its column, else the refusal naming it.
QString rangeProblem(const ImportColumn &c, Money value)
{
    switch (c.range) {
    case ImportColumn::Range::Any:
        return {};
    case ImportColumn::Range::NotNegative:
        // Zero passes; only a value below zero is refused.
        return value.isNegative() ? QStringLiteral("“%1”不能为负数：%2").arg(c.caption, value.toString(-1)) : QString();
    case ImportColumn::Range::DiscountRate:
        return DiscountRate::isValid(value) ? QString()
                                            : QStringLiteral("“%1”必须大于 0 且不大于 1（%2）：%3")
                                                  .arg(c.caption, DiscountRate::hint(), value.toString(-1));
    }
    return {};
}

// Accepts a date cell, a spreadsheet serial number, or text in one of the listed formats. Each
// format is tried first as a date-time and then as a plain date, and the first valid result wins.
// Returns nullopt when nothing parses.
std::optional<QDate> dateOf(const Cell &cell)
{
    if (cell.type == Cell::Type::Date)
        return cell.dateTime.date();
    if (cell.type == Cell::Type::Number) {
        // A number cell is read only as a date serial. An invalid result is refused and never
        // retried as text.
        const QDateTime d = Spreadsheet::dateFromSerial(cell.number);
        if (d.isValid())
            return d.date();
        return std::nullopt;
    }
    const QString t = cell.toText().trimmed();
    for (const char *f : {"yyyy-M-d", "yyyy/M/d", "yyyy.M.d", "yyyyMMdd", "yyyy-M-d h:m:s", "yyyy/M/d h:m:s"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d.date();
        const QDate dd = QDate::fromString(t, QString::fromLatin1(f));
        if (dd.isValid())
            return dd;
    }
    return std::nullopt;
}


} // namespace

// Returns the first problem in the dialog's control order, with the control to focus and the
// message to show.
std::optional<FieldProblem> checkChoice(const ImportSpec &spec, const ImportChoice &choice)
{
    // The dialog's order: code, name, (sex), class, state.
    for (int i = 0; i < 2 && i < spec.columns.size(); ++i) {
        const ImportColumn &c = spec.columns.at(i);
        if (!c.requiredMessage.isEmpty() && !choice.sheetColumn.contains(c.column))
            return FieldProblem{c.control, c.requiredMessage};
    }
    if (!spec.sexControl.isEmpty() && !spec.sexes.contains(choice.sex))
        return FieldProblem{spec.sexControl, spec.sexMessage};
    if (choice.classId < 0)
        return FieldProblem{spec.classControl, spec.classMessage};
    if (!spec.states.contains(choice.state))
        return FieldProblem{spec.stateControl, spec.stateMessage};
    for (const ImportColumn &c : spec.columns)
        if (!c.requiredMessage.isEmpty() && !choice.sheetColumn.contains(c.column))
            return FieldProblem{c.control, c.requiredMessage};
    return std::nullopt;
}

Result<ImportOutcome> run(Tdm &dm, const ImportSpec &spec, const Spreadsheet::Workbook &book,
                          const ImportChoice &choice, const Progress &progress)
{
    if (auto p = checkChoice(spec, choice))
        return Result<ImportOutcome>::failure(p->message);
    const MasterKind &kind = *spec.kind;
    // Every mapped key must be a column of the spec and point at a sheet column with a
    // non-negative index. Anything else refuses the import before the transaction opens.
    for (auto it = choice.sheetColumn.cbegin(); it != choice.sheetColumn.cend(); ++it)
        if (!spec.find(it.key()) || it.value() < 0)
            return Result<ImportOutcome>::failure(QStringLiteral("不能导入的字段：%1").arg(it.key()));

    // The inserts' statement outlives the transaction (see Store::changeCode).
    BatchInsert insert(dm, kind.table);
    // Everything from the class check to the log row runs in this transaction. Every early return
    // below skips tx.commit().
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Result<ImportOutcome>::failure(spec.failurePrefix + tx.error());

    // The class chosen must exist.
    {
        // The chosen classId must match a MainID row in the kind's class table.
        const Result<bool> cls = Store::exists(dm, kind.classTable, QStringLiteral("MainID"), choice.classId);
        if (!cls)
            return Result<ImportOutcome>::failure(spec.failurePrefix + cls.error());
        if (!*cls)
            return Result<ImportOutcome>::failure(QStringLiteral("所选的类别不存在，请重新选择。"));
    }
    // Codes already stored, to name a clash by its row rather than by a key
    // violation somewhere in a batch.
    QSet<QString> existing;
    {
        // Stored codes are trimmed like the sheet codes, so "A01 " in the table clashes with "A01"
        // in the sheet.
        QSqlQuery q = Sql::query(dm.ADOCon());
        if (Status s = Sql::run(q, QStringLiteral("SELECT %1 FROM %2").arg(kind.codeColumn, kind.table)); !s)
            return Result<ImportOutcome>::failure(spec.failurePrefix + s.error());
        while (q.next())
            existing.insert(q.value(0).toString().trimmed());
    }

    const QVariant now = dm.dialect().dateTimeValue(QDateTime::currentDateTime());
    // The column order built here must match the order in which each row's values are appended
    // below. That order is the spec's columns, then ClassID, state, the two dates, OperMan, EmpSex
    // when the spec has a sex, the fixed values, and IMCode last. Both lists must change together.
    QStringList columns;
    for (const ImportColumn &c : spec.columns)
        columns.append(c.column);
    columns << QStringLiteral("ClassID") << kind.stateColumn << QStringLiteral("InputDate")
            << QStringLiteral("LastModDate") << QStringLiteral("OperMan");
    if (!spec.sexControl.isEmpty())
        columns << QStringLiteral("EmpSex");
    for (const auto &[c, v] : spec.fixedValues)
        columns << c;
    columns << QStringLiteral("IMCode");
    // Each name is checked against the schema because it is joined into the INSERT text rather
    // than bound.
    for (const QString &c : columns)
        if (!Schema::isColumn(kind.table, c))
            return Result<ImportOutcome>::failure(QStringLiteral("未知的字段：%1").arg(c));

    insert.setColumns(columns);
    // Maps each code taken so far to its sheet row, so a repeat in the sheet can name the earlier
    // row.
    QHash<QString, int> seen; // code -> sheet row
    ImportOutcome outcome;
    QString failure;
    int rowsRead = 0; // sheet rows, empty ones too
    bool cancelled = false;
    // For a key with no mapping, value() returns 0. This relies on checkChoice having required
    // both columns, so the spec's first two columns must carry a required message.
    const int codeCol = choice.sheetColumn.value(spec.columns.at(0).column);
    const int nameCol = choice.sheetColumn.value(spec.columns.at(1).column);
    bool headingRow = true;

    // The row callback returns false to stop reading, and failure then holds the message. The
    // second callback reports progress and can cancel.
    const Status read = book.forEachRow(choice.sheet, [&](int rowNumber, const Spreadsheet::Row &cells) {
        // rowNumber counts sheet rows, so rowsRead includes the empty rows that were skipped.
        rowsRead = qMax(rowsRead, rowNumber);
        if (headingRow) { // the first row holds the headings
            headingRow = false;
            return true;
        }
        // A column past a short row's end reads as an empty Cell, so missing trailing cells count
        // as blank.
        auto cellAt = [&cells](int i) { return i >= 0 && i < cells.size() ? cells.at(i) : Cell(); };
        const QString code = cellAt(codeCol).toText().trimmed();
        // A row without a code is counted as skipped rather than treated as an error, so blank
        // rows at the end of a sheet do not stop the import.
        if (code.isEmpty()) {
            ++outcome.skipped;
            return true;
        }
        const QString name = cellAt(nameCol).toText().trimmed();
        if (name.isEmpty()) {
            failure = rowMessage(rowNumber, spec.emptyNameMessage);
            return false;
        }
        // Repeats inside the sheet and clashes with stored codes are caught here, before any
        // insert, so the message can name the row.
        if (const auto it = seen.constFind(code); it != seen.cend()) {
            failure = rowMessage(rowNumber, QStringLiteral("编码“%1”与第%2行重复。").arg(code).arg(it.value()))
                      + QStringLiteral("\n") + spec.failurePrefix + spec.duplicateMessage;
            return false;
        }
        if (existing.contains(code)) {
            failure = rowMessage(rowNumber, QStringLiteral("编码“%1”在系统中已经存在。").arg(code))
                      + QStringLiteral("\n") + spec.failurePrefix + spec.duplicateMessage;
            return false;
        }
        seen.insert(code, rowNumber);

        QVariantList values;
        // One value per spec column, in spec order. An unmapped column takes the spec's default,
        // or today's date for a Date column.
        for (const ImportColumn &c : spec.columns) {
            const auto mapped = choice.sheetColumn.constFind(c.column);
            if (mapped == choice.sheetColumn.cend()) {
                if (c.kind == ImportColumn::Kind::Date)
                    values.append(dm.dialect().dateValue(QDate::currentDate()));
                else
                    values.append(c.unmapped);
                continue;
            }
            const Cell cell = cellAt(mapped.value());
            switch (c.kind) {
            case ImportColumn::Kind::Text: {
                const QString t = cell.toText().trimmed();
                // Text longer than the schema allows stops the import. For example, with a limit
                // of 50 a 60-character name is refused.
                if (!Schema::textFits(kind.table, c.column, t)) {
                    failure = rowMessage(rowNumber, QStringLiteral("“%1”最多%2个字符。")
                                                        .arg(c.caption)
                                                        .arg(Schema::textLimit(kind.table, c.column)));
                    return false;
                }
                values.append(t);
                break;
            }
            case ImportColumn::Kind::Money:
            case ImportColumn::Kind::Quantity: {
                // A blank number cell takes the column default, or 0 when that default is null.
                if (cell.isBlank()) {
                    values.append(c.unmapped.isValid() ? c.unmapped : QVariant(0));
                    break;
                }
                // A NaN or infinite cell (a crafted file) is no number, never 0.
                std::optional<Money> m;
                bool beyond = false;
                // Only number cells holding a finite value, and text cells, are parsed. Any other
                // cell leaves m empty and is refused as not a number.
                if (cell.type == Cell::Type::Number && std::isfinite(cell.number)) {
                    m = Money::fromDouble(cell.number);
                    beyond = !m->inRange();
                } else if (cell.type == Cell::Type::Text) {
                    m = Money::parse(cell.text.trimmed());
                    beyond = Money::isBeyondRange(cell.text.trimmed());
                }
                // A number outside Money's range, or text spelling one, gets the range message
                // rather than "not a number".
                if (beyond) {
                    failure = rowMessage(rowNumber, QStringLiteral("“%1”超出金额范围（%2）：%3")
                                                        .arg(c.caption, Money::rangeText(), cell.toText()));
                    return false;
                }
                if (!m) {
                    failure = rowMessage(rowNumber, QStringLiteral("“%1”不是数字：%2").arg(c.caption, cell.toText()));
                    return false;
                }
                if (const QString why = rangeProblem(c, *m); !why.isEmpty()) {
                    failure = rowMessage(rowNumber, why);
                    return false;
                }
                // Money columns keep Money's own variant; quantities are written as doubles.
                if (c.kind == ImportColumn::Kind::Money)
                    values.append(m->toVariant());
                else
                    values.append(m->toDouble());
                break;
            }
            case ImportColumn::Kind::Date: {
                if (cell.isBlank()) {
                    values.append(dm.dialect().dateValue(QDate::currentDate()));
                    break;
                }
                const auto d = dateOf(cell);
                if (!d) {
                    failure = rowMessage(rowNumber, QStringLiteral("“%1”不是日期：%2").arg(c.caption, cell.toText()));
                    return false;
                }
                values.append(dm.dialect().dateValue(*d));
                break;
            }
            }
        }
        // The code and name were read and checked above. These writes make the first two values
        // exactly those trimmed texts.
        values[0] = code;
        values[1] = name;
        // Appended in the same order as the extra column names given before setColumns.
        values << choice.classId << choice.state << now << now << dm.appState().OperatorName;
        if (!spec.sexControl.isEmpty())
            values << choice.sex;
        for (const auto &[c, v] : spec.fixedValues)
            values << v;
        values << IMCode(name);
        // add may send all pending rows at once, so the failing row may not be this one. A key
        // violation is reported with the spec's duplicate message.
        if (Status s = insert.add(std::move(values)); !s) {
            failure = insert.failedOnDuplicate() ? spec.failurePrefix + spec.duplicateMessage : spec.failurePrefix + s.error();
            return false;
        }
        ++outcome.imported;
        return true;
    }, [&](int rows) {
        // Cancelling returns false to stop the read. run then returns before commit.
        rowsRead = qMax(rowsRead, rows);
        if (progress && !progress(rowsRead)) {
            cancelled = true;
            return false;
        }
        return true;
    });

    // A read error, a cancel and a row failure are checked in that order, and none of them reaches
    // the commit.
    if (!read)
        return Result<ImportOutcome>::failure(read.error());
    if (cancelled)
        return Result<ImportOutcome>::failure(QStringLiteral("导入已取消，没有导入任何资料。"));
    if (!failure.isEmpty())
        return Result<ImportOutcome>::failure(failure);
    // Sends the last, partly filled batch.
    if (Status s = insert.flush(); !s)
        return Result<ImportOutcome>::failure(insert.failedOnDuplicate() ? spec.failurePrefix + spec.duplicateMessage
                                                                         : spec.failurePrefix + s.error());
    // A sheet that has only headings or skipped rows counts as a failure.
    if (outcome.imported == 0)
        return Result<ImportOutcome>::failure(QStringLiteral("EXCEL文件中没有可导入的数据。"));
    // One log row for the whole import, committed with it: how many records
    // of which kind (each record itself is in the table).
    if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                   OperLog::entry(dm.appState(), OperLog::Action::Import, spec.kind->table,
                                                  book.sheetNames().value(choice.sheet),
                                                  DocumentDiff::field(QStringLiteral("ImportCount"), QString(),
                                                                      QString::number(outcome.imported))));
        !s)
        return Result<ImportOutcome>::failure(spec.failurePrefix + s.error());
    if (Status s = tx.commit(); !s)
        return Result<ImportOutcome>::failure(spec.failurePrefix + s.error());
    // A final progress report with the full count, made after commit. Its return value is ignored
    // because there is nothing left to cancel.
    if (progress)
        progress(rowsRead);
    return outcome;
}

} // namespace MasterData::MasterImport
