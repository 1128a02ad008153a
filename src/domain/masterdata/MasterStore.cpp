/*
 * Carries out the operations that goods, partners and employees share, all on the connection of a
 * Tdm. Lookups pass straight to Tdm::HaveValue and GetAutoCode. changeCode, deleteRecord and both
 * regenerateIMCodes open their own Transaction, and an early return rolls it back. insertRow,
 * updateRow and the log helpers run inside whatever transaction the caller holds. Table and column
 * names built into SQL text are checked against the schema where they come from outside a fixed
 * string, and values are always bound. Operation-log entries go through OperLog or StoredState,
 * with an SqlCache made for each call.
 */
#include "domain/masterdata/MasterStore.h"

#include "core/IniFile.h"
#include "core/pinyin/IMCode.h"
#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Retry.h"
#include "data/sql/Statements.h"
#include "data/schema/SchemaDef.h"
#include "data/schema/TextLimits.h"
#include "data/sql/SqlCache.h"
#include "domain/oplog/OperLog.h"
#include "domain/oplog/StoredState.h"

#include <QSqlError>
#include <QSqlQuery>

namespace MasterData::Store {

namespace {

// Names used in SQL text must be the schema's own.
Status checkName(const QString &table, const QString &column)
{
    // An empty column checks only the table. insertRow and updateRow rely on this check for every
    // column name they paste into SQL.
    if (!Schema::findTable(table))
        return Status::failure(QStringLiteral("未知的数据表：%1").arg(table));
    if (!column.isEmpty() && !Schema::isColumn(table, column))
        return Status::failure(QStringLiteral("未知的字段：%1.%2").arg(table, column));
    return Status::success();
}

} // namespace

Result<QString> nextAutoCode(Tdm &dm, const QString &table, const QString &column, const QString &prefix)
{
    return dm.GetAutoCode(table, column, prefix);
}

Result<bool> exists(Tdm &dm, const QString &table, const QString &column, const QVariant &value)
{
    return dm.HaveValue(table, column, value);
}

// Stops at the first holder with a matching row. A query error on any holder returns at once, and
// later holders are not looked at. An empty list gives nullopt.
Result<std::optional<Holder>> findUse(Tdm &dm, const QList<Holder> &holders, const QVariant &key)
{
    for (const Holder &h : holders) {
        const Result<bool> used = exists(dm, h.table, h.column, key);
        if (!used)
            return used.status();
        if (*used)
            return std::optional<Holder>(h);
    }
    return std::optional<Holder>();
}

namespace {

// One attempt at the code change. `retry` is set only when a statement fails: it is true when the
// driver's native error code counts as retryable. A failed commit clears it, so a commit that may
// have half happened is never repeated.
Status changeCodeOnce(Tdm &dm, const MasterKind &kind, const QString &old, const QString &newCode, bool &retry)
{
    // Declared before the transaction: a statement that failed is freed only
    // after the rollback (PostgreSQL refuses to free it inside the aborted
    // transaction).
    QSqlQuery q = dm.query();
    QSqlQuery lock = dm.query();
    // Classifies the failed statement's native error code, for example a deadlock, and passes the
    // status through unchanged.
    auto failed = [&retry](const QSqlQuery &query, const Status &s) {
        const QString code = query.lastError().nativeErrorCode();
        retry = Dialect::isRetryable(code);
        return s;
    };
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    // The record's row is taken first (PostgreSQL: FOR UPDATE; SQLite's
    // write transaction keeps every writer out anyway): a save or audit
    // naming the old code holds it FOR SHARE, so the change waits until that
    // one has committed its rows under the old code and then rewrites them
    // too, or the save waits for the change and finds the old code gone.
    lock.setForwardOnly(true);
    if (Status s = Sql::run(lock, QStringLiteral("SELECT %1 FROM %2 WHERE %1=?").arg(kind.codeColumn, kind.table)
                                      + dm.dialect().forUpdate(),
                            {old});
        !s)
        return failed(lock, s);
    // No row means the old code is gone, for instance deleted by another workstation since the
    // dialog opened.
    if (!lock.next())
        return Status::failure(kind.notFoundMessage);
    // Frees the result of the lock query before other statements run on the connection. The row
    // lock itself lasts until the commit or rollback.
    lock.finish();
    // Checked inside the transaction, so no other workstation slips in between.
    const Result<bool> taken = exists(dm, kind.table, kind.codeColumn, newCode);
    if (!taken)
        return taken.status();
    if (*taken)
        return Status::failure(kind.codeTakenMessage);

    // Each holder is rewritten in list order. The first failure returns, and the whole transaction
    // rolls back, so no table is left half-changed.
    for (const Holder &h : kind.codeHolders) {
        const QString sql = QStringLiteral("UPDATE %1 SET %2=? WHERE %2=?").arg(h.table, h.column);
        if (Status s = Sql::run(q, sql, {newCode, old}); !s)
            return failed(q, s); // the transaction rolls back
    }
    // The log entry is filed under the new code and records the code column going from old to new.
    const OperLogEntry logged = OperLog::entry(dm.appState(), OperLog::Action::CodeChange, kind.table, newCode,
                                               DocumentDiff::field(kind.codeColumn, old, newCode));
    if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(), logged); !s)
        return s;
    if (Status s = tx.commit(); !s) {
        retry = false;
        return s;
    }
    return Status::success();
}

} // namespace

// Both codes are trimmed before they are compared. For example, old "S00001 " and new " S00001"
// count as equal, so the call succeeds without touching the database. All names and the length
// limit are checked before any transaction opens. Only the attempt itself is repeated by
// Sql::retried.
Status changeCode(Tdm &dm, const MasterKind &kind, const QString &oldCode, const QString &newCodeText)
{
    const QString newCode = newCodeText.trimmed();
    const QString old = oldCode.trimmed();
    if (newCode.isEmpty())
        return Status::failure(QString());
    if (newCode == old)
        return Status::success();
    for (const Holder &h : kind.codeHolders)
        if (Status s = checkName(h.table, h.column); !s)
            return s;
    if (!Schema::textFits(kind.table, kind.codeColumn, newCode))
        return Status::failure(QStringLiteral("编码最多%1个字符。").arg(Schema::textLimit(kind.table, kind.codeColumn)));

    // A deadlock with a save or audit holding the same row (PostgreSQL picks
    // one of the two to fail) is tried again, as those are.
    return Sql::retried([&](bool &retry) { return changeCodeOnce(dm, kind, old, newCode, retry); });
}

// The order is: the usage check, then extraCheck, then the snapshot, the delete and the log, all
// in one transaction. A failure anywhere rolls back everything before it.
Status deleteRecord(Tdm &dm, const MasterKind &kind, const QString &code,
                    const std::function<Status(Tdm &)> &extraCheck)
{
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    QVariant key = code.trimmed();
    if (kind.usageByName) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(kind.nameColumn, kind.table, kind.codeColumn);
        const Result<Sql::Row> row = Sql::firstRow(dm.ADOCon(), sql, {code.trimmed()});
        if (!row)
            return row.status();
        if (!row->found)
            return Status::failure(kind.notFoundMessage);
        // For employees the key becomes the stored name, trimmed, because the usage columns hold
        // names.
        key = row->value(0).toString().trimmed();
    }
    const auto use = findUse(dm, kind.usage, key);
    if (!use)
        return use.status();
    if (use->has_value())
        return Status::failure(kind.inUseMessage);
    if (extraCheck)
        if (Status s = extraCheck(dm); !s)
            return s;
    // The snapshot is read before the DELETE, so the log keeps the row's last state.
    const Result<DocumentDiff::Snapshot> last = storedRow(dm, kind.table, kind.codeColumn, code.trimmed());
    if (!last)
        return last.status();
    const Result<int> deleted = Sql::rowsAffected(dm.ADOCon(), QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(kind.table, kind.codeColumn),
                                                  {code.trimmed()});
    if (!deleted)
        return deleted.status();
    // Zero deleted rows means the code matched nothing. The record-not-found message is returned,
    // and the transaction rolls back.
    if (*deleted == 0)
        return Status::failure(kind.notFoundMessage);
    SqlCache sql(dm.ADOCon(), dm.dialect());
    if (Status s = StoredState::logRemoved(sql, dm.appState(), kind.table, code.trimmed(), last.value()); !s)
        return s;
    return tx.commit();
}

// Reads the stored row as a snapshot for the operation log. The final argument asks StoredState
// for a locked read.
Result<DocumentDiff::Snapshot> storedRow(Tdm &dm, const QString &table, const QString &keyColumn, const QString &key)
{
    SqlCache sql(dm.ADOCon(), dm.dialect());
    return StoredState::read(sql, {table, keyColumn, QString()}, key, true);
}

Status logSaved(Tdm &dm, const QString &table, const QString &keyColumn, const QString &key,
                const DocumentDiff::Snapshot &before, bool isNew)
{
    SqlCache sql(dm.ADOCon(), dm.dialect());
    return StoredState::logSaved(sql, dm.appState(), {table, keyColumn, QString()}, table, key, before, isNew);
}

Status logRemoved(Tdm &dm, const QString &table, const QString &key, const DocumentDiff::Snapshot &before)
{
    SqlCache sql(dm.ADOCon(), dm.dialect());
    return StoredState::logRemoved(sql, dm.appState(), table, key, before);
}

namespace {
// The services check their fields with captions first; this keeps any
// writer from storing on SQLite what PostgreSQL would refuse.
Status fitsColumns(const QString &table, const Values &values)
{
    // The message names the table, the column, the limit and the actual length, and covers only
    // the first column that is too long.
    if (const auto p = Schema::firstTooLong(table, values))
        return Status::failure(QStringLiteral("%1.%2最多%3个字符（现有%4个）。").arg(table, p->column).arg(p->limit).arg(p->length));
    return Status::success();
}
} // namespace

// Columns and binds are built in the same Values order, so the single row of placeholders lines up
// with them. A name not in the schema stops the call before any SQL runs.
Status insertRow(Tdm &dm, const QString &table, const Values &values)
{
    if (Status s = fitsColumns(table, values); !s)
        return s;
    QStringList columns;
    QVariantList binds;
    for (const auto &[column, value] : values) {
        if (Status s = checkName(table, column); !s)
            return s;
        columns.append(column);
        binds.append(value);
    }
    return Sql::run(dm.ADOCon(), QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                              .arg(table, columns.join(u','),
                                                   Sql::rowsOfPlaceholders(1, QStringList(columns.size(), QString()))),
                             binds);
}

// The key is bound last, after every SET value, to match the placeholder of the WHERE clause. Zero
// changed rows means another user removed the record.
Status updateRow(Tdm &dm, const QString &table, const Values &values, const QString &keyColumn, const QVariant &key)
{
    if (Status s = checkName(table, keyColumn); !s)
        return s;
    if (Status s = fitsColumns(table, values); !s)
        return s;
    QStringList sets;
    QVariantList binds;
    for (const auto &[column, value] : values) {
        if (Status s = checkName(table, column); !s)
            return s;
        sets.append(column + QStringLiteral("=?"));
        binds.append(value);
    }
    binds.append(key);
    const Result<int> changed = Sql::rowsAffected(
        dm.ADOCon(), QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(u','), keyColumn), binds);
    if (!changed)
        return changed.status();
    if (*changed == 0)
        return Status::failure(QStringLiteral("该记录已不存在，可能已被其他用户删除。"));
    return Status::success();
}

// Each caption entry is "field|caption", split at the first '|'. For example, "edtPrice|Price"
// gives the field "edtPrice" and the caption "Price". Columns match without regard to case, and a
// later match overrides an earlier one. With no match, both the field and the caption are the raw
// column name.
std::optional<FieldProblem> tooLong(const QString &table, const Values &values,
                                    const QList<QPair<QString, QString>> &columnFieldCaption)
{
    const auto problem = Schema::firstTooLong(table, values);
    if (!problem)
        return std::nullopt;
    QString field = problem->column, caption = problem->column;
    for (const auto &[c, fc] : columnFieldCaption)
        if (c.compare(problem->column, Qt::CaseInsensitive) == 0) {
            field = fc.section(u'|', 0, 0);
            caption = fc.section(u'|', 1);
        }
    return FieldProblem{field, QStringLiteral("%1最多%2个字符。").arg(caption).arg(problem->limit)};
}

Status regenerateIMCodes(Tdm &dm, const MasterKind &kind, const QStringList &codes)
{
    QSqlQuery read = dm.query();
    QSqlQuery write = dm.query();
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(kind.nameColumn, kind.table, kind.codeColumn);
    const QString update = QStringLiteral("UPDATE %1 SET IMCode=? WHERE %2=?").arg(kind.table, kind.codeColumn);
    read.setForwardOnly(true);
    if (Status s = Sql::prepare(read, select); !s)
        return s;
    if (Status s = Sql::prepare(write, update); !s)
        return s;
    for (const QString &code : codes) {
        if (Status s = Sql::exec(read, {code.trimmed()}); !s)
            return s;
        // A code with no row is skipped. Its result is not finished here; the next exec reuses the
        // prepared statement.
        if (!read.next())
            continue;
        const QString im = IMCode(read.value(0).toString().trimmed());
        // The read result is freed before the update runs on the same connection.
        read.finish();
        if (Status s = Sql::exec(write, {im, code.trimmed()}); !s)
            return s;
    }
    return tx.commit();
}

// Pages through the selected rows in code order, 500 at a time. Each window starts after the last
// code read, so updating IMCode never shifts the pages. For example, 1200 rows give windows of
// 500, 500 and 200, and the call returns 1200. With exactly 1000 rows, a third, empty window ends
// the loop.
Result<int> regenerateIMCodes(Tdm &dm, const MasterKind &kind, const SqlCondition &where)
{
    for (const QString &column : {kind.codeColumn, kind.nameColumn, QStringLiteral("IMCode")})
        if (Status s = checkName(kind.table, column); !s)
            return s;
    constexpr int kBatch = 500;
    // One window of rows in code order; after the first, the rows after the
    // last code read. A window is read whole before anything of it is written.
    auto selectText = [&](bool after) {
        // The extra condition is appended after `where`, so binding the last code after
        // where.binds matches the placeholder order.
        const SqlCondition c = after ? where.andWith(SqlCondition::text(kind.codeColumn + QStringLiteral(">?"))) : where;
        return QStringLiteral("SELECT %1, %2 FROM %3").arg(kind.codeColumn, kind.nameColumn, kind.table)
               + c.whereClause() + QStringLiteral(" ORDER BY ") + kind.codeColumn + dm.dialect().limit(kBatch);
    };
    const QString update = QStringLiteral("UPDATE %1 SET IMCode=? WHERE %2=?").arg(kind.table, kind.codeColumn);

    QSqlQuery read = dm.query();
    QSqlQuery write = dm.query();
    read.setForwardOnly(true);
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Status::failure(tx.error());
    if (Status s = Sql::prepare(write, update); !s)
        return s;
    int done = 0;
    std::optional<QString> last;
    for (;;) {
        QVariantList binds = where.binds;
        if (last)
            binds.append(*last);
        if (Status s = Sql::run(read, selectText(last.has_value()), binds); !s)
            return s;
        QList<QPair<QString, QString>> rows;
        while (read.next())
            rows.append({read.value(0).toString(), read.value(1).toString()});
        read.finish();
        for (const auto &[code, name] : rows) {
            if (Status s = Sql::exec(write, {IMCode(name.trimmed()), code}); !s)
                return s;
        }
        done += int(rows.size());
        // A short window can only be the last one, because the LIMIT cut nothing off.
        if (rows.size() < kBatch)
            break;
        last = rows.constLast().first;
    }
    if (Status s = tx.commit(); !s)
        return s;
    return done;
}

// nullopt means the warehouse has no StockInfo row for the goods. A found row is converted with
// Money::fromVariant.
Result<std::optional<Money>> stockQuantity(Tdm &dm, int ckId, const QString &spCode)
{
    const Result<Sql::Row> row = Sql::firstRow(dm.ADOCon(), QStringLiteral("SELECT SpCount FROM StockInfo WHERE StockID=? AND SpCode=?"),
                                               {ckId, spCode.trimmed()});
    if (!row)
        return row.status();
    if (!row->found)
        return std::optional<Money>();
    return std::optional<Money>(Money::fromVariant(row->value(0)));
}

// The file is written first. The in-memory settings change only when the write succeeds. Only
// DefaultEmp and DefaultCK are mirrored in memory; any other key changes only the file.
Status writeSysSet(Tdm &dm, const QString &key, const QString &value)
{
    IniFile ini(dm.appState().settingsFile());
    if (!ini.writeString(QStringLiteral("SysSet"), key, value))
        return Status::failure(QStringLiteral("不能写入设置文件：%1").arg(ini.path()));
    if (key == QLatin1String("DefaultEmp"))
        dm.settings().DefaultEmp = value;
    else if (key == QLatin1String("DefaultCK"))
        dm.settings().DefaultCK = value;
    return Status::success();
}

} // namespace MasterData::Store
