/*
 * Copies every account-set table from one database to another and checks the copy. copy() first
 * refuses a target whose listed business tables hold rows. It then empties every table and, inside
 * one transaction on the target, copies each table in multi-row INSERTs, converting values to the
 * target's storage. On PostgreSQL it also moves each identity counter past the copied keys.
 * compare() builds one row of figures per table on each side (the row count, then per column a
 * sum, a length total or a non-null count) and lists every figure that differs.
 */
#include "data/transfer/AccountSetTransfer.h"

#include "data/Transaction.h"
#include "data/schema/SchemaDef.h"
#include "data/sql/Statements.h"

#include <QSqlRecord>

#include <algorithm>

namespace AccountSetTransfer {

namespace {

// Most parameters one INSERT carries (PostgreSQL's limit is 65535; SQLite's
// default 32766).
constexpr int MaxParameters = 30000;
// Rows per INSERT are capped both by this count and by MaxParameters over the column count.
constexpr int MaxRowsPerInsert = 500;

// If any of these tables holds a row, the target is refused; a name the schema does not define is
// skipped.
const QStringList FilledMeansNotNew{QStringLiteral("ZlSpInfo"), QStringLiteral("ZlCustom"), QStringLiteral("CKJH"),
                                    QStringLiteral("SXCH"),     QStringLiteral("CKJHD"),    QStringLiteral("SXCHD"),
                                    QStringLiteral("CKTH"),     QStringLiteral("SXTH"),     QStringLiteral("SPRK"),
                                    QStringLiteral("SPCK"),     QStringLiteral("KCPD"),     QStringLiteral("CKDB"),
                                    QStringLiteral("SXSK"),     QStringLiteral("JHFK"),     QStringLiteral("SRDJ"),
                                    QStringLiteral("ZCDJ")};

QStringList columnNames(const TableDef &t)
{
    QStringList names;
    for (const ColumnDef &c : t.columns)
        names << c.name;
    return names;
}

// A value read on one engine as the other one stores it.
QVariant carried(const QVariant &value, const ColumnDef &column, const Dialect &target)
{
    // Nulls pass through unchanged on every column type.
    if (value.isNull())
        return value;
    if (column.type == ColumnType::DateTime) {
        const QDateTime when = Dialect::dateTimeFromDb(value);
        // A date-time that does not parse becomes null rather than failing the copy.
        return when.isValid() ? target.dateTimeValue(when) : QVariant();
    }
    if (column.type == ColumnType::Bit)
        return value.toInt() != 0 ? 1 : 0;
    return value;
}

Status copyTable(const Side &source, const Side &target, const TableDef &t)
{
    const QStringList names = columnNames(t);
    const QString columns = names.join(QStringLiteral(", "));
    // Rows are read in primary-key order, so identity keys are inserted in order; a table without
    // a key is read unordered.
    const QString order = t.primaryKey.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + t.primaryKey.join(QStringLiteral(", "));
    Result<QSqlQuery> rows = Sql::rows(source.db, QStringLiteral("SELECT %1 FROM %2%3").arg(columns, t.name, order));
    if (!rows)
        return Status::failure(QStringLiteral("读取 %1 失败：%2").arg(t.name, rows.status().error()));
    QSqlQuery &q = rows.value();

    // Example: 10 columns give min(500, 3000) = 500 rows per INSERT; 100 columns give 300; more
    // than 30000 columns still give 1.
    const int perInsert = std::max(1, std::min(MaxRowsPerInsert, MaxParameters / int(names.size())));
    const QString oneRow = QLatin1Char('(') + QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(t.name, columns);
    QVariantList values;
    int pending = 0;
    // Sends the pending rows as one INSERT and empties the buffer whether or not it succeeded;
    // nothing pending means success without a statement.
    auto flush = [&]() -> Status {
        if (pending == 0)
            return Status::success();
        const QString sql = head + QStringList(pending, oneRow).join(QStringLiteral(", "));
        Status s = Sql::run(target.db, sql, values);
        values.clear();
        pending = 0;
        // A failure is prefixed with the table's name; success passes through.
        return s ? s : Status::failure(QStringLiteral("写入 %1 失败：%2").arg(t.name, s.error()));
    };
    while (q.next()) {
        for (int c = 0; c < names.size(); ++c)
            values << carried(q.value(c), t.columns.at(c), target.dialect);
        // A full INSERT is sent as soon as perInsert rows are buffered, so memory holds at most
        // one INSERT's values.
        if (++pending == perInsert)
            if (Status s = flush(); !s)
                return s;
    }
    // The last, partial INSERT is sent here.
    return flush();
}

// The identity counter of a PostgreSQL table continues after its highest key
// (SQLite's AUTOINCREMENT follows explicit keys by itself).
Status continueIdentity(const Side &target, const TableDef &t)
{
    // On SQLite nothing is needed, and nothing is run.
    if (!target.dialect.isPostgres())
        return Status::success();
    for (const ColumnDef &c : t.columns) {
        if (c.type != ColumnType::Identity)
            continue;
        // setval(..., false) makes the next generated value exactly MAX + 1; an empty table gets
        // 1.
        const QString sql = QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), COALESCE(MAX(%1), 0) + 1, false) FROM %2")
                                .arg(c.name, t.name);
        // The names are lower-cased because PostgreSQL stores unquoted identifiers in lower case,
        // and pg_get_serial_sequence looks them up by that stored name.
        if (Status s = Sql::run(target.db, sql, {t.name.toLower(), c.name.toLower()}); !s)
            return s;
    }
    return Status::success();
}

// One row of figures of a table: the count, then per column a sum.
Result<QStringList> figures(const Side &side, const TableDef &t)
{
    // Position 0 is the row count; position i (from 1) belongs to column i - 1.
    QStringList parts{QStringLiteral("count(*)")};
    for (const ColumnDef &c : t.columns) {
        switch (c.type) {
        case ColumnType::Money:
        case ColumnType::Float:
            // The dialect builds a scaled sum; the reading at 1011 turns it back into a money
            // text, so both engines' figures compare as text.
            parts << side.dialect.scaledSum(c.name);
            break;
        case ColumnType::Integer:
        case ColumnType::Identity:
        case ColumnType::Bit:
            parts << QStringLiteral("COALESCE(SUM(%1), 0)").arg(c.name);
            break;
        case ColumnType::DateTime:
            // A date-time column contributes only its count of non-null values.
            parts << QStringLiteral("count(%1)").arg(c.name);
            break;
        case ColumnType::Text:
        case ColumnType::AnsiText:
            // Text columns compare by their total length, not by content.
            parts << QStringLiteral("COALESCE(SUM(length(%1)), 0)").arg(c.name);
            break;
        }
    }
    const Result<Sql::Row> row = Sql::firstRow(side.db, QStringLiteral("SELECT %1 FROM %2").arg(parts.join(QStringLiteral(", ")), t.name));
    if (!row)
        return row.status();
    QStringList out;
    for (int i = 0; i < parts.size(); ++i) {
        const QVariant v = row->value(i);
        // Money and Float figures are read back as money; every other figure is read as an
        // integer.
        const bool money = i > 0 && (t.columns.at(i - 1).type == ColumnType::Money || t.columns.at(i - 1).type == ColumnType::Float);
        out << (money ? Dialect::moneyFromScaledSum(v).toString() : QString::number(v.toLongLong()));
    }
    return out;
}

} // namespace

Status checkTargetIsNew(const Side &target)
{
    for (const QString &table : FilledMeansNotNew) {
        // A listed table the schema does not define is skipped.
        if (!Schema::findTable(table))
            continue;
        const Result<QVariant> n = Sql::value(target.db, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        // A failing count (such as a missing table) means the target is not this system's
        // database.
        if (!n)
            return Status::failure(QStringLiteral("目标数据库不是本系统的账套：%1").arg(n.status().error()));
        if (n->toLongLong() > 0)
            return Status::failure(QStringLiteral("目标数据库已有业务数据（%1），不能覆盖。请指定一个新的数据库。").arg(table));
    }
    return Status::success();
}

Status copy(const Side &source, const Side &target, const Progress &progress)
{
    if (Status s = checkTargetIsNew(target); !s)
        return s;
    const QList<TableDef> &tables = Schema::accountSetTables();
    // The transaction covers the deletes and every copy: the first failure returns before commit,
    // so the target's data is left as it was.
    Transaction tx(target.db, target.dialect);
    if (!tx.isActive())
        return Status::failure(tx.error());
    // Every table is emptied before any is filled.
    for (const TableDef &t : tables)
        if (Status s = Sql::runFixed(target.db, QStringLiteral("DELETE FROM %1").arg(t.name)); !s)
            return s;
    int done = 0;
    for (const TableDef &t : tables) {
        if (progress)
            progress(t.name, done, int(tables.size()));
        if (Status s = copyTable(source, target, t); !s)
            return s;
        // The identity counter is set right after its table is filled.
        if (Status s = continueIdentity(target, t); !s)
            return s;
        ++done;
    }
    return tx.commit();
}

Result<QStringList> compare(const Side &source, const Side &target)
{
    QStringList differences;
    for (const TableDef &t : Schema::accountSetTables()) {
        const Result<QStringList> a = figures(source, t);
        if (!a)
            return a.status();
        const Result<QStringList> b = figures(target, t);
        if (!b)
            return b.status();
        // When row counts differ, the table's column figures are not compared.
        if (a->at(0) != b->at(0)) {
            differences << QStringLiteral("%1：行数 %2 ≠ %3").arg(t.name, a->at(0), b->at(0));
            continue;
        }
        // Every column whose figure differs is listed, with the source value first.
        for (int i = 1; i < a->size(); ++i)
            if (a->at(i) != b->at(i))
                differences << QStringLiteral("%1.%2：%3 ≠ %4").arg(t.name, t.columns.at(i - 1).name, a->at(i), b->at(i));
    }
    return differences;
}

} // namespace AccountSetTransfer
