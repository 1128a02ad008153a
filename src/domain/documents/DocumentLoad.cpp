// Reading a stored document: header and lines as saved.
#include "domain/documents/DocumentService.h"

#include "data/Tdm.h"
#include "domain/documents/StoredDocument.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Every row `q` gives, with the names of its columns; the values as the
// driver types them.
void readAll(QSqlQuery *q, QStringList *columns, QList<QVariantList> *rows)
{
    // Column names come from the query's record before the first next(), so an empty result still
    // reports its columns.
    const QSqlRecord rec = q->record();
    for (int i = 0; i < rec.count(); ++i)
        columns->append(rec.fieldName(i));
    while (q->next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row.append(q->value(i));
        rows->append(row);
    }
    // Releases the result set before the query object is used again.
    q->finish();
}

} // namespace

Result<Document> DocumentService::load(const DocumentKind &kind, const QString &billCode)
{
    // Calls sync() first; loadWith reads without it.
    sync();
    return loadWith(kind, billCode);
}

Result<Document> DocumentService::loadWith(const DocumentKind &kind, const QString &billCode)
{
    const QString code = billCode.trimmed();
    QStringList headerColumns, lineColumns;
    QList<QVariantList> header, lines;
    {
        // Scoped so that this result is gone before the lines query reuses the name r.
        auto r = m_sql.exec(QStringLiteral("SELECT * FROM %1 WHERE BillCode = ?").arg(kind.code), {code});
        if (!r)
            return r.status();
        readAll(r.value(), &headerColumns, &header);
    }
    // No header row means no such document. The kind's noDocument message is returned, and the
    // lines are never queried.
    if (header.isEmpty())
        return Result<Document>::failure(kind.messages.noDocument);
    auto r = m_sql.exec(QStringLiteral("SELECT * FROM %1 WHERE BillCode = ? ORDER BY SH").arg(kind.linesTable), {code});
    if (!r)
        return r.status();
    readAll(r.value(), &lineColumns, &lines);
    return StoredDocument::fromRows(kind, headerColumns, header, lineColumns, lines);
}
