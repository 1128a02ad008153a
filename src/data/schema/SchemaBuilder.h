#pragma once

#include "core/Status.h"
#include "data/Dialect.h"
#include "data/schema/SchemaDef.h"

#include <QSqlDatabase>
#include <QStringList>

// Creates the tables of a schema description and checks a database against it.
namespace SchemaBuilder {

// Creates every table and index of `tables` and, for an account set, its
// initial rows (module catalogue, the admin operator, the company row), all
// in one transaction.
Status createAccountSet(QSqlDatabase db, const Dialect &dialect);
Status createAccountList(QSqlDatabase db, const Dialect &dialect);

// "缺少表 X" / "缺少字段 X.Y" for every table or column of the description
// that the database lacks; empty when complete.
QStringList missingParts(QSqlDatabase db, const Dialect &dialect, const QList<TableDef> &tables);

// Creates the indexes of the description that an older account set lacks
// (looked up by name first, so a complete set takes no table lock), and on
// SQLite makes again those whose definition has changed since. Failures are
// not fatal: an index only makes queries faster; the first is reported.
Status addMissingIndexes(QSqlDatabase db, const Dialect &dialect, const QList<TableDef> &tables);

// Creates the tables and adds the columns of the description that an older
// account set lacks (document links and audit records added since), so that
// it works with this version. Looked up first: a complete set is not touched.
Status addMissingTablesAndColumns(QSqlDatabase db, const Dialect &dialect, const QList<TableDef> &tables);

} // namespace SchemaBuilder
