// Older account sets brought up to the current description: missing tables
// created, missing columns added (never dropped or changed).
#include "data/schema/SchemaBuilder.h"

#include "data/sql/Statements.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SchemaBuilder {

// All statements are collected first and then run one by one with no transaction around them. The
// first failure stops the run, and the statements already run stay applied; its error begins with
// the failing SQL.
Status addMissingTablesAndColumns(QSqlDatabase db, const Dialect &dialect, const QList<TableDef> &tables)
{
    QSet<QString> present;
    // Upper-cased because the engine may report names in a case other than the description's.
    for (const QString &name : db.tables(QSql::Tables))
        present.insert(name.toUpper());
    QStringList statements;
    for (const TableDef &t : tables) {
        if (!present.contains(t.name.toUpper())) {
            statements += dialect.createTable(t);
            continue;
        }
        // PostgreSQL folds unquoted names to lower case, so its record is looked up under the
        // lower-cased name.
        const QSqlRecord record = db.record(dialect.isPostgres() ? t.name.toLower() : t.name);
        // Identity columns are never added this way; only plain typed columns go through ALTER
        // TABLE.
        for (const ColumnDef &c : t.columns)
            if (record.indexOf(c.name) < 0 && c.type != ColumnType::Identity)
                statements.append(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, c.name, dialect.columnType(c)));
    }
    if (statements.isEmpty())
        return Status::success();
    for (const QString &sql : statements)
        if (Status s = Sql::runFixed(db, sql); !s)
            return Status::failure(QStringLiteral("%1: %2").arg(sql, s.error()));
    return Status::success();
}

} // namespace SchemaBuilder
