#pragma once

#include "core/Status.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class Tdm;

// The administrator's SQL tool: a query whose rows are shown, or a script of
// update statements, one per line. Only "admin" may use it (checked here,
// whoever calls); a query runs in a read-only transaction, a script in one
// transaction that its first failing line rolls back.
namespace SqlConsole {

struct QueryResult
{
    QStringList columns;
    QList<QVariantList> rows;
    bool truncated = false; // more rows than MaxRows: only the first are kept
};
constexpr int MaxRows = 100000;

Result<QueryResult> query(Tdm &dm, const QString &sql);

// The statements of a script: its non-empty lines, trimmed.
QStringList scriptLines(const QString &text);
// Runs every line; on failure nothing of the script stays, and the message
// names the line. A script that ran is in the operation log (SQL 执行, its
// statements up to LoggedTextLimit characters).
Status runScript(Tdm &dm, const QString &text);
constexpr int LoggedTextLimit = 2000;

inline const QString AdminOnly = QStringLiteral("只有系统管理员(admin)可以使用SQL命令维护工具。");

} // namespace SqlConsole
