/*
 * Reads one stored record, and its lines when the source has a lines table, into a DocumentDiff
 * snapshot, and writes the operation-log rows for saves, deletes and audits or cancels. read runs
 * one SELECT on the header by key and then one on the lines ordered by the line-number column.
 * logSaved reads the row again after the write and compares it with the snapshot the caller took
 * before the write. So the caller must call read before changing the row and logSaved after it,
 * both inside the same transaction.
 */
#include "domain/oplog/StoredState.h"

#include "data/schema/SchemaDef.h"
#include "data/sql/SqlCache.h"
#include "domain/oplog/OperLog.h"

#include <QSqlRecord>

namespace StoredState {

namespace {

// Compared case-insensitively, so PostgreSQL's lower-case names match too; the source's key and
// line-number columns are skipped as well, since the key names the row and the line number already
// keys the lines.
bool volatileColumn(const QString &column, const Source &s)
{
    static const QStringList skipped = {QStringLiteral("OperMan"), QStringLiteral("LastDate"), QStringLiteral("InputDate"),
                                        QStringLiteral("ID")};
    return skipped.contains(column, Qt::CaseInsensitive) || column.compare(s.keyColumn, Qt::CaseInsensitive) == 0
           || column.compare(s.lineNumberColumn, Qt::CaseInsensitive) == 0;
}

// Columns as the schema spells them (PostgreSQL reports them in lower case).
DocumentDiff::Fields fieldsOf(const QString &table, const QSqlRecord &rec, const QSqlQuery &q, const Source &s)
{
    // A table the schema does not know gives null here, and then each column keeps the name the
    // driver reports.
    const TableDef *def = Schema::findTable(table);
    DocumentDiff::Fields out;
    for (int i = 0; i < rec.count(); ++i) {
        const QString name = rec.fieldName(i);
        if (volatileColumn(name, s))
            continue;
        const ColumnDef *c = def ? def->column(name) : nullptr;
        // Every value goes through DocumentDiff::text, so both snapshots hold their values in the
        // same textual form and compare equal when the stored values do.
        out.append({c ? c->name : name, DocumentDiff::text(q.value(i))});
    }
    return out;
}

} // namespace

Result<DocumentDiff::Snapshot> read(SqlCache &sql, const Source &source, const QString &key, bool lock)
{
    DocumentDiff::Snapshot snap;
    {
        // The table and column names come from Source; only the key is bound, trimmed. When `lock`
        // is set, the dialect's FOR UPDATE text is appended.
        auto r = sql.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                              .arg(source.table, source.keyColumn, lock ? sql.dialect().forUpdate() : QString()),
                          {key.trimmed()});
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        // No such row: an empty snapshot, and the lines are not read at all.
        if (!q->next()) {
            q->finish();
            return snap;
        }
        snap.header = fieldsOf(source.table, q->record(), *q, source);
        q->finish();
    }
    if (source.linesTable.isEmpty())
        return snap;
    // The lines are matched on BillCode whatever keyColumn the source names.
    auto r = sql.exec(QStringLiteral("SELECT * FROM %1 WHERE BillCode = ? ORDER BY %2").arg(source.linesTable, source.lineNumberColumn),
                      {key.trimmed()});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    int position = 0;
    while (q->next()) {
        ++position;
        const QSqlRecord rec = q->record();
        const int shIndex = rec.indexOf(source.lineNumberColumn);
        // A positive stored line number is the key; otherwise the line's 1-based position in the
        // result is used. For example, SH values NULL, 0 and 7 give the keys 1, 2 and 7.
        const int sh = shIndex >= 0 && q->value(shIndex).toInt() > 0 ? q->value(shIndex).toInt() : position;
        snap.lines.insert(sh, fieldsOf(source.linesTable, rec, *q, source));
    }
    q->finish();
    return snap;
}

Status logSaved(SqlCache &sql, const AppState &state, const Source &source, const QString &kind, const QString &key,
                const DocumentDiff::Snapshot &before, bool isNew)
{
    // Read without a lock, after the caller's write, inside the same transaction.
    auto after = read(sql, source, key);
    if (!after)
        return after.status();
    // A new record logs its whole stored state; a changed one logs only what differs from
    // `before`.
    const QString detail = isNew ? DocumentDiff::created(after.value()) : DocumentDiff::changes(before, after.value());
    return OperLog::append(sql, OperLog::entry(state, isNew ? OperLog::Action::Add : OperLog::Action::Modify, kind, key,
                                               detail));
}

Status logRemoved(SqlCache &sql, const AppState &state, const QString &kind, const QString &key,
                  const DocumentDiff::Snapshot &before)
{
    // The row is already gone, so the detail comes from the snapshot taken before the delete.
    return OperLog::append(sql, OperLog::entry(state, OperLog::Action::Delete, kind, key, DocumentDiff::removed(before)));
}

Status logPosted(SqlCache &sql, const AppState &state, const QString &kind, const QString &key, bool audit,
                 const QString &operatorName)
{
    // An audit is logged as IsSH going from 0 to 1, a cancel as going from 1 to 0.
    const QString detail = DocumentDiff::field(QStringLiteral("IsSH"), audit ? QStringLiteral("0") : QStringLiteral("1"),
                                               audit ? QStringLiteral("1") : QStringLiteral("0"));
    return OperLog::append(sql, OperLog::entry(state, audit ? OperLog::Action::Audit : OperLog::Action::Cancel, kind, key,
                                               detail, operatorName));
}

} // namespace StoredState
