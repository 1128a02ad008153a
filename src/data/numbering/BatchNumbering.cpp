// Document numbers taken by a save whose header goes to the database in one
// batch with its lines.
#include "data/numbering/BatchNumbering.h"

#include "data/Dialect.h"
#include "data/Tdm.h"
#include "data/numbering/CodeFormat.h"

namespace {

// Each duplicate header number costs one round; after 50 of them the save gives up with the retry
// message below.
constexpr int MaxInsertAttempts = 50;

} // namespace

namespace BatchNumbering {

Result<QString> insertWithNewBillCode(Tdm &dm, const QString &table, const QString &prefix, const QDate &date,
                                      const QueueFn &queue, const QString &column)
{
    const QString stem = CodeFormat::billStem(prefix.trimmed(), date);
    int floor = 1; // numbers below it were found taken
    for (int attempt = 0; attempt < MaxInsertAttempts; ++attempt) {
        const Result<QString> next = dm.NextBillCode(table, prefix, date, column);
        if (!next)
            return next;
        QString code = *next;
        // floor stops a number the previous round found taken from coming back: if NextBillCode
        // still returns 00003 after 00003 failed (floor 4), this round tries stem-00004.
        if (CodeFormat::billSequence(code, stem) < floor) {
            if (floor > CodeFormat::MaxSequence)
                return Result<QString>::failure(CodeFormat::billCodesExhausted(stem));
            code = CodeFormat::billCode(stem, floor);
        }
        // Statement 0 is the savepoint and statement 1 is the first one queue adds, which must be
        // the header; the lines follow and the release comes last.
        StatementBatch batch(dm.ADOCon());
        batch.add(QStringLiteral("SAVEPOINT qh_bill_code"));
        constexpr int Header = 1;
        queue(batch, code);
        batch.add(QStringLiteral("RELEASE SAVEPOINT qh_bill_code"));
        const Status s = batch.run();
        if (s)
            return code;
        // The savepoint itself failed, so there is nothing to roll back.
        if (batch.failedStatement() == 0)
            return s;
        // A duplicate key in any statement other than the header is an error, not a taken number.
        const bool taken = batch.failedStatement() == Header && Dialect::isUniqueViolation(batch.nativeCode(), s.error());
        // Undo whatever the failed statements did; the transaction stays usable.
        StatementBatch undo(dm.ADOCon());
        undo.add(QStringLiteral("ROLLBACK TO SAVEPOINT qh_bill_code"));
        undo.add(QStringLiteral("RELEASE SAVEPOINT qh_bill_code"));
        undo.run();
        if (!taken)
            return Result<QString>::failure(s.error());
        floor = CodeFormat::billSequence(code, stem) + 1;
    }
    return Result<QString>::failure(
        QStringLiteral("保存单据时未能取得未占用的单据编号（%1），请稍后重试。").arg(stem));
}

} // namespace BatchNumbering
