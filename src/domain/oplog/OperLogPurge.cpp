/*
 * Deletes operation-log rows older than a date and records that deletion as a log row of its own,
 * both in one transaction, for the admin operator only.
 */
#include "domain/oplog/OperLogPurge.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/sql/Statements.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

namespace OperLogPurge {

Result<int> removeBefore(Tdm &dm, const QDate &before)
{
    // The operator code is trimmed and compared without regard to case, so " Admin" passes.
    if (dm.appState().OperatorCode.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) != 0)
        return Result<int>::failure(QStringLiteral("只有系统管理员可以清除操作日志。"));
    if (!before.isValid())
        return Result<int>::failure(QStringLiteral("请选择日期。"));
    Transaction tx(dm.ADOCon(), dm.dialect());
    if (!tx.isActive())
        return Result<int>::failure(tx.error());
    // The Purge row is inserted after this delete, so the delete never removes it.
    auto removed = Sql::rowsAffected(dm.ADOCon(), QStringLiteral("DELETE FROM OperLog WHERE LogTime < ?"),
                                     {dm.dialect().dateValue(before)});
    if (!removed)
        return removed.status();
    // The detail pairs "< " plus the ISO date with the count, e.g. ["< <date>", "42 rows"].
    const QString detail = DocumentDiff::field(QStringLiteral("LogTime"), QStringLiteral("< ") + before.toString(Qt::ISODate),
                                               QStringLiteral("%1 rows").arg(removed.value()));
    if (Status s = OperLog::append(dm.ADOCon(), dm.dialect(),
                                   OperLog::entry(dm.appState(), OperLog::Action::Purge, QStringLiteral("OperLog"),
                                                  before.toString(Qt::ISODate), detail));
        !s)
        return s;
    // Any return before this point leaves the transaction uncommitted.
    if (Status s = tx.commit(); !s)
        return s;
    return removed.value();
}

} // namespace OperLogPurge
