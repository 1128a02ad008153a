#include "data/schema/SearchIndexes.h"

#include "data/Transaction.h"
#include "data/sql/Statements.h"

#include <QSet>

namespace SearchIndexes {

namespace {

QString triggerName(const QString &table, const char *event)
{
    return ftsTable(table) + u'_' + QLatin1String(event);
}

QString pgIndexName(const QString &table)
{
    return QStringLiteral("IX_%1_Search").arg(table);
}

// "old.SpCode, old.SpName, ..." / "new...."
QString values(const Searched &s, const char *row)
{
    QStringList out;
    for (const QString &c : s.columns)
        out.append(QLatin1String(row) + u'.' + c);
    return out.join(QStringLiteral(", "));
}

// The FTS5 table over the master table's own rows (its rowid), the
// triggers that keep it in step, and the index built from the rows there
// are now. Only the searched columns wake the update trigger: stock and
// price changes leave the index alone.
QStringList sqliteStatements(const Searched &s)
{
    const QString fts = ftsTable(s.table);
    const QString cols = s.columns.join(QStringLiteral(", "));
    const QString remove = QStringLiteral("INSERT INTO %1 (%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
                               .arg(fts, cols, values(s, "old"));
    const QString add =
        QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (new.rowid, %3);").arg(fts, cols, values(s, "new"));
    return {
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(s.table, "Insert")),
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(s.table, "Delete")),
        QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(triggerName(s.table, "Update")),
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(fts),
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='%3', tokenize='trigram')").arg(fts, cols, s.table),
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END").arg(triggerName(s.table, "Insert"), s.table, add),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END").arg(triggerName(s.table, "Delete"), s.table, remove),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
            .arg(triggerName(s.table, "Update"), cols, s.table, remove, add),
        QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(fts),
    };
}

Status ensureSqlite(QSqlDatabase db, const Dialect &dialect)
{
    QSqlQuery q(db);
    if (Status s = Sql::runFixed(q, QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'trigger')")); !s)
        return s;
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString().toUpper());
    QStringList statements;
    for (const Searched &s : all()) {
        bool complete = present.contains(ftsTable(s.table).toUpper());
        for (const char *event : {"Insert", "Delete", "Update"})
            complete = complete && present.contains(triggerName(s.table, event).toUpper());
        // A table without its triggers (or the reverse) is built again
        // whole: an index that missed changes would find wrong records.
        if (!complete)
            statements += sqliteStatements(s);
    }
    if (statements.isEmpty())
        return Status::success();
    Transaction tx(db, dialect);
    if (!tx.isActive())
        return Status::failure(tx.error());
    for (const QString &sql : statements)
        if (Status s = Sql::runFixed(q, sql); !s)
            return Status::failure(QStringLiteral("%1: %2").arg(sql.section(u'(', 0, 0), s.error()));
    return tx.commit();
}

Status ensurePostgres(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (Status s = Sql::runFixed(q, QStringLiteral("SELECT lower(indexname) FROM pg_indexes WHERE schemaname = current_schema()")); !s)
        return s;
    QSet<QString> present;
    while (q.next())
        present.insert(q.value(0).toString());
    QList<const Searched *> missing;
    for (const Searched &s : all())
        if (!present.contains(pgIndexName(s.table).toLower()))
            missing.append(&s);
    if (missing.isEmpty())
        return Status::success();
    // A trusted extension: the owner of the database may create it. Where
    // the server refuses, the choosers still search (ILIKE reads every row).
    if (Status s = Sql::runFixed(q, QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")); !s)
        return Status::failure(QStringLiteral("pg_trgm: ") + s.error());
    // The operator class lives in whatever schema the extension was put in.
    if (Status s = Sql::runFixed(q, QStringLiteral("SELECT n.nspname FROM pg_extension e JOIN pg_namespace n"
                                                   " ON n.oid = e.extnamespace WHERE e.extname = 'pg_trgm'"));
        !s)
        return s;
    if (!q.next())
        return Status::failure(QStringLiteral("pg_trgm: not installed"));
    const QString opclass =
        u'"' + q.value(0).toString().replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\".gin_trgm_ops");
    for (const Searched *s : missing) {
        QStringList columns;
        for (const QString &c : s->columns)
            columns.append(c + u' ' + opclass);
        const QString sql = QStringLiteral("CREATE INDEX %1 ON %2 USING gin (%3)")
                                .arg(pgIndexName(s->table), s->table, columns.join(QStringLiteral(", ")));
        if (Status st = Sql::runFixed(q, sql); !st)
            return Status::failure(QStringLiteral("%1: %2").arg(pgIndexName(s->table), st.error()));
    }
    return Status::success();
}

} // namespace

const QList<Searched> &all()
{
    // The columns each chooser's key is looked for in (its LIKE '%key%'
    // over these, one condition).
    static const QList<Searched> searched = {
        {QStringLiteral("ZlSpInfo"),
         {QStringLiteral("SpCode"), QStringLiteral("SpName"), QStringLiteral("SpKg"), QStringLiteral("SpSN"),
          QStringLiteral("IMCode"), QStringLiteral("SpPinPai"), QStringLiteral("SpColor")}},
        {QStringLiteral("ZlCustom"),
         {QStringLiteral("CusCode"), QStringLiteral("CusName"), QStringLiteral("CusMan"), QStringLiteral("CusPhone"),
          QStringLiteral("CusAddr"), QStringLiteral("IMCode")}},
        {QStringLiteral("ZlEmployee"),
         {QStringLiteral("EmpCode"), QStringLiteral("EmpName"), QStringLiteral("EmpSex"), QStringLiteral("EmpPhone"),
          QStringLiteral("EmpAddr"), QStringLiteral("IMCode")}},
    };
    return searched;
}

const Searched *of(const QString &table)
{
    for (const Searched &s : all())
        if (s.table.compare(table, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString ftsTable(const QString &table)
{
    return table + QStringLiteral("_Search");
}

Status ensure(QSqlDatabase db, const Dialect &dialect)
{
    return dialect.isPostgres() ? ensurePostgres(db) : ensureSqlite(db, dialect);
}

} // namespace SearchIndexes
