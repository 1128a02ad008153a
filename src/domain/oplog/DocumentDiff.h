#pragma once

#include "data/Dialect.h"
#include "domain/documents/Document.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

// What the operation log records of a document: its header fields and its
// lines (by line number) as texts, and the differences between two states
// as compact JSON:
//   {"header":{"SXNote":["old","new"]},"lines":{"3":{"SpQty":["2.0000","5.0000"]}}}
// A value that is absent on one side is null there: a created document has
// every value as [null, new], a deleted one as [old, null].
namespace DocumentDiff {

using Fields = QList<QPair<QString, QString>>; // column, value (null QString: no value)

struct Snapshot
{
    Fields header;
    QMap<int, Fields> lines; // by SH, as the save numbers them
    bool isEmpty() const { return header.isEmpty() && lines.isEmpty(); }
};

// A stored or bound value as the log writes it (dates "yyyy-MM-dd hh:mm:ss").
QString text(const QVariant &value);

// The columns a save writes, with the values it writes (times of the save
// and the saving operator left out: they change on every save).
Snapshot of(const Document &doc, const Dialect &dialect);

// The header alone, with the number of lines as "LineCount": what a new
// document's log row keeps (the document itself holds the rest, and a
// delete logs it whole), so that saving stays as quick as before.
Snapshot headerOf(const Document &doc, const Dialect &dialect);

// The differences; only the fields both sides know are compared, except
// that a line present on one side only is given whole.
QString changes(const Snapshot &before, const Snapshot &after);
QString created(const Snapshot &after);
QString removed(const Snapshot &before);
// A single header field's change, e.g. the audit mark.
QString field(const QString &column, const QString &before, const QString &after);
// Facts without a before (what an administrator's action worked on: files,
// statements), each as a field with its value.
QString facts(const QList<QPair<QString, QString>> &namedValues);

// One changed value of a detail, for showing side by side.
struct Change
{
    int line = 0; // 0: the header
    QString field;
    QString before;
    QString after;
    bool hasBefore = false;
    bool hasAfter = false;
};
QList<Change> parse(const QString &detail);

// The caption of a logged column as the forms show it ("SpQty" -> "数量");
// the column itself when it has none.
QString caption(const QString &column);
// Whether a logged column holds a warehouse's id (the history shows its name).
bool isWarehouseId(const QString &column);
// A logged value as a person reads it: the audit mark as 已审核/未审核,
// other marks as 是/否, amounts without the stored trailing zeros beyond
// two decimals ("40.0000" -> "40.00", "2.5000" -> "2.50"), dates without a
// midnight time.
QString shown(const QString &column, const QString &value);
// Bookkeeping columns that mean nothing to a reader (line ids).
bool isInternal(const QString &column);

} // namespace DocumentDiff
