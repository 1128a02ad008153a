#pragma once

#include "core/Status.h"
#include "domain/documents/Document.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

class StatementBatch;

// A stored document (header and lines as saved) built from rows however
// they were read: through a query of its own, or as two statements of a
// batch that also carries other work of the same transaction.
namespace StoredDocument {

// Header row and line rows (ordered by SH), each value under its column's
// name (any letter case); `header` empty: there is no such document.
Result<Document> fromRows(const DocumentKind &kind, const QStringList &headerColumns, const QList<QVariantList> &header,
                          const QStringList &lineColumns, const QList<QVariantList> &lines);

struct Queued
{
    int header = -1;
    int lines = -1;
};
// Queues the reads of document `code` of `kind` ...
Queued queue(StatementBatch &batch, const DocumentKind &kind, const QString &code);
// ... and builds it from their outcomes once the batch ran.
Result<Document> take(const StatementBatch &batch, const Queued &queued, const DocumentKind &kind);

} // namespace StoredDocument
