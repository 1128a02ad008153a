#pragma once

#include "core/Status.h"
#include "data/Dialect.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

// Moving an account set between the editions: every table of the schema,
// every row and every number, from one database into a new one of the other
// engine ("一键升级到网络版" SQLite → PostgreSQL, "一键转换到单机版" back).
// The source is only read.
namespace AccountSetTransfer {

struct Side
{
    QSqlDatabase db;
    Dialect dialect;
};

// Success when `target` holds no goods, partners or documents: a new account
// set that may be filled (its first-run rows are replaced by the source's).
Status checkTargetIsNew(const Side &target);

using Progress = std::function<void(const QString &table, int done, int total)>;

// Copies every table in one transaction on the target: its rows go first,
// then the source's, then identity counters continue after the highest key.
Status copy(const Side &source, const Side &target, const Progress &progress = {});

// Row count and exact sums of every number, date and text length per table,
// compared between the two sides: each difference, described; empty when
// they agree.
Result<QStringList> compare(const Side &source, const Side &target);

} // namespace AccountSetTransfer
