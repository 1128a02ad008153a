#pragma once

#include "core/Status.h"
#include "data/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

// Reading the operation log: the rows of one object (a document's history)
// and the rows a filter selects, newest first.
namespace OperLogQuery {

struct Row
{
    qint64 id = 0;
    QDateTime time;
    QString operCode;
    QString operName;
    QString workstation;
    QString action;
    QString objKind;
    QString objKey;
    QString detail;
};

struct Filter
{
    QDate since;      // invalid: from the first row
    QDate until;      // invalid: to the last row (inclusive)
    QString operName; // exact; empty: every operator
    QString action;   // exact; empty: every action
    QString objKind;  // exact; empty: every kind
    QString objKey;   // exact; empty: every object
    int limit = 0;    // 0: no limit
};

// The rows of one object, newest first.
Result<QList<Row>> history(const QSqlDatabase &db, const Dialect &dialect, const QString &kind, const QString &key);
Result<QList<Row>> rows(const QSqlDatabase &db, const Dialect &dialect, const Filter &filter);

// The WHERE clause of a filter ("" when it selects every row) and its values.
QString whereClause(const Filter &filter, const Dialect &dialect, QVariantList *values);

} // namespace OperLogQuery
