#include "data/schema/SchemaBuilder.h"

#include "data/Transaction.h"
#include "data/schema/SearchIndexes.h"
#include "data/schema/SeedRows.h"
#include "data/sql/Statements.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace SchemaBuilder {

namespace {

Status createTables(QSqlDatabase &db, const Dialect &dialect, const QList<TableDef> &tables)
{
    QSqlQuery q(db);
    for (const TableDef &t : tables)
        for (const QString &sql : dialect.createTable(t))
            if (Status s = Sql::runFixed(q, sql); !s)
                return Status::failure(QStringLiteral("%1: %2").arg(t.name, s.error()));
    return Status::success();
}

} // namespace

Status createAccountSet(QSqlDatabase db, const Dialect &dialect)
{
    Transaction tx(db, dialect);
    if (!tx.isActive())
        return Status::failure(tx.error());
    if (Status s = createTables(db, dialect, Schema::accountSetTables()); !s)
        return s;
    if (Status s = SeedRows::insertInitialRows(db, dialect); !s)
        return s;
    if (Status s = tx.commit(); !s)
        return s;
    // After the tables are committed: a server that refuses the trigram
    // extension still gets a working set (the next opening tries again).
    if (Status s = SearchIndexes::ensure(db, dialect); !s)
        qWarning("qinghe: search index not created, the choosers search without it: %s", qPrintable(s.error()));
    return Status::success();
}

Status createAccountList(QSqlDatabase db, const Dialect &dialect)
{
    Transaction tx(db, dialect);
    if (!tx.isActive())
        return Status::failure(tx.error());
    if (Status s = createTables(db, dialect, Schema::accountListTables()); !s)
        return s;
    return tx.commit();
}

QStringList missingParts(QSqlDatabase db, const Dialect &dialect, const QList<TableDef> &tables)
{
    QSet<QString> present;
    for (const QString &name : db.tables(QSql::Tables))
        present.insert(name.toUpper());
    QStringList missing;
    for (const TableDef &t : tables) {
        if (!present.contains(t.name.toUpper())) {
            missing.append(QStringLiteral("缺少表 %1").arg(t.name));
            continue;
        }
        const QSqlRecord record = db.record(dialect.isPostgres() ? t.name.toLower() : t.name);
        for (const ColumnDef &c : t.columns)
            if (record.indexOf(c.name) < 0)
                missing.append(QStringLiteral("缺少字段 %1.%2").arg(t.name, c.name));
    }
    return missing;
}

namespace {

// An index whose definition changed since the set was made (it was widened
// to cover a search, say) is made again, the drop and the new index in one
// transaction. SQLite keeps the text it was made with, so a change is seen
// by comparing texts; PostgreSQL keeps a text of its own, and there an
// index is only added when missing.
Status remakeIndex(QSqlDatabase db, const Dialect &dialect, const QString &name, const QString &sql)
{
    Transaction tx(db, dialect);
    if (!tx.isActive())
        return Status::failure(tx.error());
    if (Status s = Sql::runFixed(db, QStringLiteral("DROP INDEX ") + name); !s)
        return s;
    if (Status s = Sql::runFixed(db, sql); !s)
        return s;
    return tx.commit();
}

} // namespace

Status addMissingIndexes(QSqlDatabase db, const Dialect &dialect, const QList<TableDef> &tables)
{
    QSqlQuery q(db);
    QHash<QString, QString> present; // upper-cased name -> the text it was made with (SQLite)
    const QString catalogue = dialect.isPostgres()
                                  ? QStringLiteral("SELECT indexname, NULL FROM pg_indexes WHERE schemaname = current_schema()")
                                  : QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index'");
    if (Status s = Sql::runFixed(q, catalogue); !s)
        return s;
    while (q.next())
        present.insert(q.value(0).toString().toUpper(), q.value(1).toString());
    Status first = Status::success();
    for (const TableDef &t : tables) {
        for (const QString &sql : dialect.createTable(t)) {
            // "CREATE [UNIQUE ]INDEX IX_<table>_<n> ON ..."
            if (!sql.startsWith(QLatin1String("CREATE INDEX")) && !sql.startsWith(QLatin1String("CREATE UNIQUE INDEX")))
                continue;
            const QString name = sql.section(u' ', sql.startsWith(QLatin1String("CREATE UNIQUE")) ? 3 : 2, -1)
                                     .section(u' ', 0, 0);
            const auto made = present.constFind(name.toUpper());
            Status s = Status::success();
            if (made == present.constEnd())
                s = Sql::runFixed(q, sql);
            else if (dialect.isSQLite() && made.value() != sql)
                s = remakeIndex(db, dialect, name, sql);
            if (!s && first)
                first = Status::failure(QStringLiteral("%1: %2").arg(name, s.error()));
        }
    }
    return first;
}

} // namespace SchemaBuilder
