// Document numbers and master-data codes of the data module.
#include "data/Dialect.h"
#include "data/Tdm.h"

#include "data/lookups/SchemaNames.h"
#include "data/numbering/CodeFormat.h"
#include "data/sql/StatementBatch.h"
#include "data/sql/Statements.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int MaxInsertAttempts = 50;

} // namespace

Result<QString> Tdm::GetBillCode(const QString &table, const QString &column, const QString &prefix) const
{
    if (table.trimmed().isEmpty() || column.trimmed().isEmpty() || prefix.trimmed().isEmpty())
        return QString();
    return NextBillCode(table, prefix, QDate::currentDate(), column);
}

Result<QString> Tdm::NextBillCode(const QString &table, const QString &prefix, const QDate &date,
                                  const QString &column) const
{
    const Result<SchemaNames::Column> col = SchemaNames::column(table, column);
    if (!col)
        return col.status();
    const QString pre = prefix.trimmed();
    if (!CodeFormat::isValidPrefix(pre) || !date.isValid())
        return Result<QString>::failure(QStringLiteral("单据编号的前缀或日期无效：%1").arg(prefix));
    const QString stem = CodeFormat::billStem(pre, date);
    // Only well-formed numbers of the day count: stem, "-", five characters.
    const QString pattern = stem + QStringLiteral("-_____");

    // Through a batch: one round trip on PostgreSQL, where Qt's driver
    // would prepare, run and free the statement in three. Planned for its
    // pattern: a plan for any pattern walks the whole index backwards from
    // the last number until one matches (all of a later day's documents
    // first), where one for this pattern reads only the day's numbers.
    StatementBatch batch(ADOCon());
    batch.addPlannedForValues(QStringLiteral("SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 LIKE ?").arg(col->column, col->table),
                              {pattern});
    if (Status s = batch.run(); !s)
        return s;
    const QList<QVariantList> &maxRows = batch.outcome(0).rows;
    const QString maxNo = maxRows.isEmpty() ? QString() : maxRows.at(0).value(0).toString().trimmed();
    int last = 0;
    if (!maxNo.isEmpty()) {
        last = CodeFormat::billSequence(maxNo, stem);
        if (last < 0) {
            // A hand-made number such as "-0001A" sorts last: take the
            // highest well-formed one instead.
            last = 0;
            Result<QSqlQuery> all =
                Sql::rows(ADOCon(), QStringLiteral("SELECT %1 FROM %2 WHERE %1 LIKE ?").arg(col->column, col->table), {pattern});
            if (!all)
                return all.status();
            while (all.value().next())
                last = std::max(last, CodeFormat::billSequence(all.value().value(0).toString(), stem));
        }
    }
    if (last >= CodeFormat::MaxSequence)
        return Result<QString>::failure(CodeFormat::billCodesExhausted(stem));
    return CodeFormat::billCode(stem, last + 1);
}

Result<QString> Tdm::InsertWithNewBillCode(const QString &table, const QString &prefix, const QDate &date,
                                           const BillInsertFn &insert, const QString &column)
{
    const QString stem = CodeFormat::billStem(prefix.trimmed(), date);
    int floor = 1; // numbers below it were found taken
    for (int attempt = 0; attempt < MaxInsertAttempts; ++attempt) {
        const Result<QString> next = NextBillCode(table, prefix, date, column);
        if (!next)
            return next;
        QString code = *next;
        if (CodeFormat::billSequence(code, stem) < floor) {
            if (floor > CodeFormat::MaxSequence)
                return Result<QString>::failure(CodeFormat::billCodesExhausted(stem));
            code = CodeFormat::billCode(stem, floor);
        }

        QSqlQuery sp = query();
        if (Status s = Sql::runFixed(sp, QStringLiteral("SAVEPOINT qh_bill_code")); !s)
            return s;
        // The insert's query lives until the savepoint is settled: freeing a
        // statement inside an aborted PostgreSQL transaction fails.
        QSqlQuery q = query();
        if (insert(q, code)) {
            if (Status s = Sql::runFixed(sp, QStringLiteral("RELEASE SAVEPOINT qh_bill_code")); !s)
                return s;
            return code;
        }
        QSqlError error = q.lastError();
        if (error.type() == QSqlError::NoError)
            error = QSqlError(QString(), QStringLiteral("保存单据失败。"), QSqlError::UnknownError);
        // Undo whatever the failed insert did; the transaction stays usable.
        Sql::runFixed(sp, QStringLiteral("ROLLBACK TO SAVEPOINT qh_bill_code"));
        Sql::runFixed(sp, QStringLiteral("RELEASE SAVEPOINT qh_bill_code"));
        if (!isDuplicateKey(error))
            return Result<QString>::failure(error.text());
        floor = CodeFormat::billSequence(code, stem) + 1;
    }
    return Result<QString>::failure(
        QStringLiteral("保存单据时未能取得未占用的单据编号（%1），请稍后重试。").arg(stem));
}

bool Tdm::isDuplicateKey(const QSqlError &error)
{
    return error.type() != QSqlError::NoError
        && Dialect::isUniqueViolation(error.nativeErrorCode(), error.databaseText());
}

Result<QString> Tdm::GetAutoCode(const QString &table, const QString &column, const QString &prefix) const
{
    const QString pre = prefix.trimmed();
    if (table.trimmed().isEmpty() || column.trimmed().isEmpty() || pre.isEmpty())
        return QString();
    const Result<SchemaNames::Column> col = SchemaNames::column(table, column);
    if (!col || !CodeFormat::isValidPrefix(pre))
        return Result<QString>::failure(CodeFormat::autoCodeFailed());

    const Result<QVariant> max =
        Sql::value(ADOCon(), QStringLiteral("SELECT MAX(%1) AS MAXNO FROM %2 WHERE %1 LIKE ?").arg(col->column, col->table),
                   {pre + u'%'});
    if (!max)
        return Result<QString>::failure(CodeFormat::autoCodeFailed());
    const QString maxNo = max->toString().trimmed();
    if (maxNo.isEmpty())
        return CodeFormat::autoCode(pre, 1);
    // The highest code must be the prefix and five digits; anything typed by
    // hand after the prefix stops automatic codes, as it always has.
    const int last = CodeFormat::autoNumber(maxNo, pre);
    if (last < 0)
        return Result<QString>::failure(CodeFormat::autoCodeFailed());
    if (last >= CodeFormat::MaxSequence)
        return Result<QString>::failure(CodeFormat::autoCodesExhausted(pre));
    return CodeFormat::autoCode(pre, last + 1);
}
