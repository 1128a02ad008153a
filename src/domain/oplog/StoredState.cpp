#include "domain/oplog/StoredState.h"

#include "data/sql/SqlCache.h"

#include <QSqlRecord>

namespace StoredState {

namespace {

bool volatileColumn(const QString &column, const Source &s)
{
    static const QStringList skipped = {QStringLiteral("OperMan"), QStringLiteral("LastDate"), QStringLiteral("InputDate"),
                                        QStringLiteral("ID")};
    return skipped.contains(column, Qt::CaseInsensitive) || column.compare(s.keyColumn, Qt::CaseInsensitive) == 0
           || column.compare(s.lineNumberColumn, Qt::CaseInsensitive) == 0;
}

DocumentDiff::Fields fieldsOf(const QSqlRecord &rec, const QSqlQuery &q, const Source &s)
{
    DocumentDiff::Fields out;
    for (int i = 0; i < rec.count(); ++i)
        if (!volatileColumn(rec.fieldName(i), s))
            out.append({rec.fieldName(i), DocumentDiff::text(q.value(i))});
    return out;
}

} // namespace

Result<DocumentDiff::Snapshot> read(SqlCache &sql, const Source &source, const QString &key, bool lock)
{
    DocumentDiff::Snapshot snap;
    {
        auto r = sql.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                              .arg(source.table, source.keyColumn, lock ? sql.dialect().forUpdate() : QString()),
                          {key.trimmed()});
        if (!r)
            return r.status();
        QSqlQuery *q = r.value();
        if (!q->next()) {
            q->finish();
            return snap;
        }
        snap.header = fieldsOf(q->record(), *q, source);
        q->finish();
    }
    if (source.linesTable.isEmpty())
        return snap;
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
        const int sh = shIndex >= 0 && q->value(shIndex).toInt() > 0 ? q->value(shIndex).toInt() : position;
        snap.lines.insert(sh, fieldsOf(rec, *q, source));
    }
    q->finish();
    return snap;
}

} // namespace StoredState
