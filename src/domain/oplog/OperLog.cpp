/*
 * Builds operation-log rows and writes them with one INSERT, whichever way they are sent. entry
 * fills an OperLogEntry from the signed-in state and the action's text. insertSql and insertValues
 * turn it into a statement whose time comes from the database. queue, the SqlCache append and the
 * QSqlDatabase append send that statement through a batch, the cache or a plain run. Text values
 * are first cut to the lengths Schema reports for OperLog.
 */
#include "domain/oplog/OperLog.h"

#include "core/AppState.h"
#include "data/schema/TextLimits.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "data/sql/Statements.h"

#include <QSysInfo>

namespace OperLog {

namespace {

// A detail too long for its column keeps a note that it was cut, so that
// the change itself is never refused for the sake of its record.
QString fitted(const QString &detail)
{
    // Cutting JSON would leave it invalid, so a detail that does not fit is replaced by a small
    // object holding its length in characters, e.g. {"truncated":5123}.
    if (Schema::textFits(QStringLiteral("OperLog"), QStringLiteral("Detail"), detail))
        return detail;
    return QStringLiteral("{\"truncated\":%1}").arg(detail.size());
}

QString fittedText(const QString &column, const QString &text)
{
    // A limit of zero or less counts as no known limit, and the text is kept whole; otherwise only
    // its first limit characters are kept.
    const int limit = Schema::textLimit(QStringLiteral("OperLog"), column);
    return limit > 0 && text.size() > limit ? text.left(limit) : text;
}

} // namespace

QString actionText(Action a)
{
    switch (a) {
    case Action::Add: return QStringLiteral("新增");
    case Action::Modify: return QStringLiteral("修改");
    case Action::Delete: return QStringLiteral("删除");
    case Action::Audit: return QStringLiteral("审核");
    case Action::Cancel: return QStringLiteral("去审");
    case Action::CodeChange: return QStringLiteral("编码变更");
    case Action::Import: return QStringLiteral("导入");
    case Action::RightsChange: return QStringLiteral("权限变更");
    case Action::Login: return QStringLiteral("登录");
    case Action::LoginFailed: return QStringLiteral("登录失败");
    case Action::Backup: return QStringLiteral("备份");
    case Action::Restore: return QStringLiteral("恢复");
    case Action::Compact: return QStringLiteral("压缩");
    case Action::Initialize: return QStringLiteral("初始化");
    case Action::SqlRun: return QStringLiteral("SQL 执行");
    case Action::Purge: return QStringLiteral("清除日志");
    }
    // Reached only for a value outside the enum, giving an empty text.
    return {};
}

QStringList actionTexts()
{
    QStringList out;
    // Walks the enum by its integer values from Add to Purge, so it relies on Add being first,
    // Purge last and the values in between being contiguous.
    for (int a = int(Action::Add); a <= int(Action::Purge); ++a)
        out.append(actionText(Action(a)));
    return out;
}

OperLogEntry entry(const AppState &state, Action action, const QString &kind, const QString &key,
                   const QString &detail, const QString &operatorName)
{
    OperLogEntry e;
    e.operCode = state.OperatorCode;
    // A given name that is blank after trimming falls back to the signed-in operator's name; the
    // code is the signed-in operator's either way.
    e.operName = operatorName.trimmed().isEmpty() ? state.OperatorName : operatorName.trimmed();
    e.workstation = QSysInfo::machineHostName();
    e.action = actionText(action);
    e.objKind = kind;
    e.objKey = key.trimmed();
    e.detail = detail;
    return e;
}

QString insertSql(const Dialect &dialect)
{
    // Local time like every other time column; the database's clock, not
    // the workstation's.
    const QString now = dialect.isPostgres() ? QStringLiteral("LOCALTIMESTAMP(0)")
                                             : QStringLiteral("datetime('now', 'localtime')");
    // Seven placeholders follow the time expression, matching the seven values insertValues
    // returns, in the same order.
    return QStringLiteral("INSERT INTO OperLog (LogTime, OperCode, OperName, Workstation, Action, ObjKind, ObjKey, Detail)"
                          " VALUES (%1, ?, ?, ?, ?, ?, ?, ?)")
        .arg(now);
}

QVariantList insertValues(const OperLogEntry &e)
{
    // Action is passed as it is; every other text is fitted to its column.
    return {fittedText(QStringLiteral("OperCode"), e.operCode), fittedText(QStringLiteral("OperName"), e.operName),
            fittedText(QStringLiteral("Workstation"), e.workstation), e.action,
            fittedText(QStringLiteral("ObjKind"), e.objKind), fittedText(QStringLiteral("ObjKey"), e.objKey),
            fitted(e.detail)};
}

void queue(StatementBatch &batch, const Dialect &dialect, const OperLogEntry &e)
{
    batch.add(insertSql(dialect), insertValues(e));
}

Status append(SqlCache &sql, const OperLogEntry &e)
{
    auto r = sql.exec(insertSql(sql.dialect()), insertValues(e));
    if (!r)
        return Status::failure(r.error());
    // The statement is finished once it has run, since its result is not read.
    r.value()->finish();
    return Status::success();
}

Status append(const QSqlDatabase &db, const Dialect &dialect, const OperLogEntry &e)
{
    return Sql::run(db, insertSql(dialect), insertValues(e));
}

} // namespace OperLog
