/*
 * Builds a stored Document from a header row and its line rows, read either by a query of its own
 * or as two statements of a StatementBatch. queue adds both SELECTs to a batch, and take must be
 * called only after that batch has run; it hands the outcomes to fromRows. fromRows looks up
 * header values by column name in any letter case, using a per-thread cache of column indexes. It
 * copies every header or line column it does not read into the document's or line's extra map, so
 * nothing in the row is dropped.
 */
#include "domain/documents/StoredDocument.h"

#include "data/Dialect.h"
#include "data/sql/StatementBatch.h"
#include "domain/documents/DocumentKind.h"
#include "domain/documents/DocumentRows.h"

#include <QHash>
#include <QSet>

using DocumentRows::optionalMoney;

namespace StoredDocument {

namespace {

// Column positions by name, as the engine reports it and lower-cased
// (PostgreSQL folds unquoted names). Every posting reads a document, and
// the same few column lists come back each time: the index of the last
// ones is kept, per thread, and used again for an equal list.
QHash<QString, int> indexOf(const QStringList &columns)
{
    // One remembered column list and the name-to-position index built from it.
    struct Known
    {
        QStringList columns;
        QHash<QString, int> index;
    };
    // Each thread keeps its own cache of at most 16 entries, so no locking is needed; the lookup
    // is a linear scan comparing whole lists.
    thread_local QList<Known> known;
    for (const Known &k : std::as_const(known))
        if (k.columns == columns)
            return k.index;
    QHash<QString, int> index;
    // Each column is stored under its own name and its lower-cased name. For example,
    // {"BillCode","SH"} gives BillCode→0, billcode→0, SH→1, sh→1. If two columns differ only in
    // case, the later one takes the lower-case key.
    for (int i = 0; i < columns.size(); ++i) {
        index.insert(columns.at(i), i);
        index.insert(columns.at(i).toLower(), i);
    }
    // When the cache is full, the oldest entry is dropped before the new one is appended.
    if (known.size() >= 16)
        known.removeFirst();
    known.append({columns, index});
    return index;
}

// The position of `column` in any letter case, or -1.
int positionOf(const QHash<QString, int> &index, const QString &column)
{
    // The exact name is tried first, then the lower-cased one. This finds "BillCode" whether the
    // engine reported it as given or folded it to "billcode".
    const auto exact = index.constFind(column);
    return exact != index.cend() ? exact.value() : index.value(column.toLower(), -1);
}

} // namespace

Result<Document> fromRows(const DocumentKind &kind, const QStringList &headerColumns, const QList<QVariantList> &header,
                          const QStringList &lineColumns, const QList<QVariantList> &lines)
{
    Document doc;
    doc.kind = &kind;
    // Only the first header row is read; an empty header means the document does not exist.
    if (header.isEmpty())
        return Result<Document>::failure(kind.messages.noDocument);
    {
        const QVariantList &row = header.first();
        const QHash<QString, int> index = indexOf(headerColumns);
        QSet<int> known;
        // Every column read is marked in `known`. A column missing from the row gives a null
        // QVariant and is not marked.
        auto value = [&](const QString &column) -> QVariant {
            const int i = positionOf(index, column);
            if (i < 0)
                return QVariant();
            known.insert(i);
            return row.value(i);
        };
        auto str = [&](const QString &column) { return value(column).toString().trimmed(); };
        doc.billCode = str(QStringLiteral("BillCode"));
        doc.dDate = Dialect::dateTimeFromDb(value(QStringLiteral("dDate"))).date();
        doc.person = str(kind.personColumn);
        for (const QString &note : kind.noteColumns)
            doc.notes.append(str(note));
        doc.unitCode = str(QStringLiteral("UnitCode"));
        doc.theUnit = str(QStringLiteral("TheUnit"));
        doc.unitAddr = str(QStringLiteral("UnitAddr"));
        doc.unitPhone = str(QStringLiteral("UnitPhone"));
        doc.unitMan = str(QStringLiteral("UnitMan"));
        const QVariant ck = value(QStringLiteral("CKid"));
        // A null or missing CKid becomes -1.
        doc.ckId = ck.isNull() ? -1 : ck.toInt();
        doc.billQty = Money::fromVariant(value(QStringLiteral("BillQty")));
        doc.billMoney = Money::fromVariant(value(QStringLiteral("BillMoney")));
        doc.notGetMoney = Money::fromVariant(value(QStringLiteral("NotGetMoney")));
        doc.getedMoney = Money::fromVariant(value(QStringLiteral("GetedMoney")));
        doc.dBillCode = str(QStringLiteral("DBillCode"));
        // When the kind has no money-type column, moneyType stays empty without a lookup.
        doc.moneyType = kind.moneyTypeColumn().isEmpty() ? QString() : str(kind.moneyTypeColumn());
        doc.fpCode = str(QStringLiteral("FpCode"));
        doc.isSH = value(QStringLiteral("IsSH")).toInt() != 0;
        doc.shMan = str(QStringLiteral("SHMan"));
        doc.operMan = str(QStringLiteral("OperMan"));
        doc.inputDate = Dialect::dateTimeFromDb(value(QStringLiteral("InputDate")));
        doc.lastDate = Dialect::dateTimeFromDb(value(QStringLiteral("LastDate")));
        // IsFp is read only to mark it known, so it is kept out of doc.extra.
        value(QStringLiteral("IsFp"));
        // Whatever the named reads above did not touch goes into doc.extra under the column's name
        // as reported.
        for (int i = 0; i < headerColumns.size(); ++i)
            if (!known.contains(i))
                doc.extra.insert(headerColumns.at(i), row.value(i));
    }
    const QHash<QString, int> index = indexOf(lineColumns);
    const QStringList known = {QStringLiteral("billcode"), QStringLiteral("sh"), QStringLiteral("spcode"),
                               QStringLiteral("spname"), QStringLiteral("spkg"), QStringLiteral("spdw"),
                               QStringLiteral("spcolor"), QStringLiteral("spqty"), QStringLiteral("spprice"),
                               QStringLiteral("jk"), QStringLiteral("jkprice"), QStringLiteral("spmoney"),
                               QStringLiteral("spnote")};
    QList<int> extraColumns;
    // The line columns are compared in lower case, so any case of a known name stays out of
    // line.extra. billcode is excluded here even though no line field holds it.
    for (int i = 0; i < lineColumns.size(); ++i)
        if (!known.contains(lineColumns.at(i).toLower()))
            extraColumns.append(i);
    // Every line has the same columns: their positions are looked up once.
    auto at = [&](const QString &column) { return index.value(column, -1); };
    // These lower-case names hit the index's lower-cased keys. A missing column gives -1, and
    // row.value(-1) returns an empty QVariant, so that field ends up empty or null.
    const int sh = at(QStringLiteral("sh")), spCode = at(QStringLiteral("spcode")), spName = at(QStringLiteral("spname")),
              spKg = at(QStringLiteral("spkg")), spDw = at(QStringLiteral("spdw")), spColor = at(QStringLiteral("spcolor")),
              spQty = at(QStringLiteral("spqty")), spPrice = at(QStringLiteral("spprice")), jk = at(QStringLiteral("jk")),
              jkPrice = at(QStringLiteral("jkprice")), spMoney = at(QStringLiteral("spmoney")),
              spNote = at(QStringLiteral("spnote"));
    doc.lines.reserve(lines.size());
    for (const QVariantList &row : lines) {
        DocumentLine line;
        line.sh = row.value(sh).toInt();
        line.spCode = row.value(spCode).toString().trimmed();
        line.spName = row.value(spName).toString().trimmed();
        line.spKg = row.value(spKg).toString().trimmed();
        line.spDw = row.value(spDw).toString().trimmed();
        line.spColor = row.value(spColor).toString().trimmed();
        line.spQty = optionalMoney(row.value(spQty));
        line.spPrice = optionalMoney(row.value(spPrice));
        line.jk = optionalMoney(row.value(jk));
        line.jkPrice = optionalMoney(row.value(jkPrice));
        line.spMoney = optionalMoney(row.value(spMoney));
        line.spNote = row.value(spNote).toString().trimmed();
        for (int i : extraColumns)
            line.extra.insert(lineColumns.at(i), row.value(i));
        doc.lines.append(line);
    }
    return doc;
}

Queued queue(StatementBatch &batch, const DocumentKind &kind, const QString &code)
{
    Queued q;
    q.header = batch.add(QStringLiteral("SELECT * FROM %1 WHERE BillCode = ?").arg(kind.code), {code});
    // Line rows come back ordered by SH; fromRows keeps that order.
    q.lines = batch.add(QStringLiteral("SELECT * FROM %1 WHERE BillCode = ? ORDER BY SH").arg(kind.linesTable), {code});
    return q;
}

Result<Document> take(const StatementBatch &batch, const Queued &queued, const DocumentKind &kind)
{
    const StatementBatch::Outcome &header = batch.outcome(queued.header);
    const StatementBatch::Outcome &lines = batch.outcome(queued.lines);
    return fromRows(kind, header.columns, header.rows, lines.columns, lines.rows);
}

} // namespace StoredDocument
