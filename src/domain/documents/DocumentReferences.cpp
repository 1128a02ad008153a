/*
 * Checks that the warehouses, partner and goods a document names still exist. The lookups are
 * batched so they travel together, and on PostgreSQL they take share locks that hold those rows
 * until the transaction ends. verify queues lookups built from the in-memory document, and
 * queueStored queues the matching lookups for a saved document read by its number. judge then
 * reads the batch outcomes and returns the first problem as a Missing: a message plus the name of
 * the field to point at. It returns nothing when everything is found, and a failed statement comes
 * back as its error status.
 */
#include "domain/documents/DocumentReferences.h"

#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "domain/documents/Document.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace DocumentReferences {

// The warehouse ids the document names, in its kind's column order; -1
// where a column is empty.
QList<int> warehousesOf(const Document &doc)
{
    QList<int> ids;
    for (const QString &column : doc.kind->warehouseColumns) {
        // CKid is a typed member of the document. Any other warehouse column, such as a transfer's
        // OutCK or InCK, is looked up in extra by case-insensitive name.
        if (column.compare(QLatin1String("CKid"), Qt::CaseInsensitive) == 0) {
            ids.append(doc.ckId);
            continue;
        }
        int id = -1;
        // The loop does not stop at a match, so if extra holds the name in two casings, the last
        // integer value wins. Null or non-integer values leave -1.
        for (auto it = doc.extra.cbegin(); it != doc.extra.cend(); ++it) {
            bool ok = false;
            if (it.key().compare(column, Qt::CaseInsensitive) == 0 && !it.value().isNull()) {
                const int v = it.value().toInt(&ok);
                if (ok)
                    id = v;
            }
        }
        ids.append(id);
    }
    return ids;
}


namespace {

// Rows that must stay as read (neither changed nor deleted) until the
// transaction ends, while other savers may hold them too.
QString forShare(const Dialect &d)
{
    // Other dialects get no lock clause, and the rest of each statement's text is unchanged.
    return d.isPostgres() ? QStringLiteral(" FOR SHARE") : QString();
}

// The codes travel as one JSON array value, so the statement text is the
// same for any number of lines (prepared once, bound always). Only the
// number found comes back; which one is missing is asked only when one is.
QString goodsSql(const Dialect &d, bool count)
{
    const QString select = count ? QStringLiteral("SELECT COUNT(*) FROM ") : QStringLiteral("SELECT SpCode FROM ");
    // SQLite expands the JSON array with json_each. Otherwise json_array_elements_text expands it,
    // and the matched rows are ordered by code before they are locked.
    if (d.isSQLite())
        return select + QStringLiteral("ZlSpInfo WHERE SpCode IN (SELECT value FROM json_each(?))");
    const QString rows = QStringLiteral("SELECT SpCode FROM ZlSpInfo"
                                        " WHERE SpCode = ANY(ARRAY(SELECT json_array_elements_text(CAST(? AS json))))"
                                        " ORDER BY SpCode")
                         + forShare(d);
    // The count wraps the locking row query, so counting still takes the shares.
    return count ? QStringLiteral("SELECT COUNT(*) FROM (%1) g").arg(rows) : rows;
}

// The sorted, distinct codes that do not exist, asked once their number
// found fell short (`json`: the codes as one JSON array).
Result<QStringList> missingGoods(SqlCache &sql, const QStringList &codes, const QString &json)
{
    // Reads the codes that are present and keeps those not returned, in the order of codes.
    auto r = sql.exec(goodsSql(sql.dialect(), false), {json});
    if (!r)
        return r.status();
    QSet<QString> present;
    while (r.value()->next())
        present.insert(r.value()->value(0).toString());
    r.value()->finish();
    QStringList missing;
    for (const QString &c : codes)
        if (!present.contains(c))
            missing.append(c);
    return missing;
}

} // namespace

namespace {

struct Named
{
    QList<int> warehouses; // distinct, in column order
    QString partner;
    QStringList goods;     // distinct, sorted
    QString goodsJson;
    std::optional<Missing> blankWarehouse;
};

// Gathers what the document names. verify and judge both call it, so the two work from the same
// lists.
Named namedBy(const Document &doc, bool needWarehouse)
{
    const DocumentKind &k = *doc.kind;
    Named n;
    for (int id : warehousesOf(doc)) {
        // When a warehouse is needed, only the first blank column is recorded, falling back to a
        // generic message when the kind has no warehouse warning.
        if (id >= 0 && !n.warehouses.contains(id))
            n.warehouses.append(id);
        else if (id < 0 && needWarehouse && !n.blankWarehouse)
            n.blankWarehouse = Missing{k.check.warehouseBlank.isEmpty() ? QStringLiteral("请选择仓库。") : k.check.warehouseBlank,
                                       QStringLiteral("cbbInStock")};
    }
    n.partner = doc.unitCode.trimmed();
    n.goods.reserve(doc.lines.size());
    for (const DocumentLine &line : doc.lines)
        if (line.hasGoods())
            n.goods.append(line.spCode.trimmed());
    // PostgreSQL takes the shares in code order, as every writer does.
    std::sort(n.goods.begin(), n.goods.end());
    // Duplicates count once, so the found count is compared with distinct codes: lines A, B, A
    // give ["A","B"] and expect 2.
    n.goods.erase(std::unique(n.goods.begin(), n.goods.end()), n.goods.end());
    n.goodsJson = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(n.goods)).toJson(QJsonDocument::Compact));
    return n;
}

} // namespace

Result<std::optional<Missing>> verify(SqlCache &sql, const Document &doc, bool needWarehouse, const QString &first)
{
    const DocumentKind &k = *doc.kind;
    const Dialect &d = sql.dialect();
    const Named n = namedBy(doc, needWarehouse);

    // The warehouses, the partner and the number of goods found are asked
    // together (one round trip on PostgreSQL), in that order, as before; a
    // blank warehouse is told by judge() after them.
    StatementBatch batch(sql);
    // An optional caller statement is queued first in the same batch.
    if (!first.isEmpty())
        batch.add(first);
    Queued q;
    // Binds the first and last distinct ids; with one warehouse, both placeholders carry the same
    // id.
    if (!n.warehouses.isEmpty())
        q.warehouses = batch.add(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE ID IN (?, ?)") + forShare(d),
                                 {n.warehouses.first(), n.warehouses.last()});
    // A blank partner code is not looked up.
    if (k.hasPartner() && !n.partner.isEmpty())
        q.partner = batch.add(QStringLiteral("SELECT CusCode FROM ZlCustom WHERE CusCode = ?") + forShare(d), {n.partner});
    if (!n.goods.isEmpty())
        q.goodsCount = batch.add(goodsSql(d, true), {n.goodsJson});
    // A failing statement ends the check with its status before anything is judged.
    if (Status s = batch.run(); !s)
        return s;
    return judge(sql, doc, needWarehouse, batch, q);
}

Queued queueStored(StatementBatch &batch, const Dialect &d, const DocumentKind &k, const QString &code)
{
    Queued q;
    // Builds one subquery per warehouse column, joined by UNION, each binding the same number, so
    // a transfer's stored OutCK and InCK are both read.
    if (!k.warehouseColumns.isEmpty()) {
        QStringList named;
        QVariantList values;
        for (const QString &column : k.warehouseColumns) {
            named.append(QStringLiteral("SELECT %1 FROM %2 WHERE BillCode = ?").arg(column, k.code));
            values.append(code);
        }
        q.warehouses = batch.add(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE ID IN (%1)").arg(named.join(QStringLiteral(" UNION ")))
                                     + forShare(d),
                                 values);
    }
    if (k.hasPartner())
        q.partner = batch.add(QStringLiteral("SELECT CusCode FROM ZlCustom WHERE CusCode = (SELECT TRIM(UnitCode) FROM %1"
                                             " WHERE BillCode = ?)").arg(k.code)
                                  + forShare(d),
                              {code});
    const QString stored = QStringLiteral("SELECT TRIM(SpCode) FROM %1 WHERE BillCode = ?").arg(k.linesTable);
    const QString rows = QStringLiteral("SELECT SpCode FROM ZlSpInfo WHERE SpCode IN (%1)").arg(stored);
    // The goods count is queued for every kind. On PostgreSQL the rows are ordered by code before
    // FOR SHARE, as goodsSql does.
    q.goodsCount = batch.add(d.isSQLite() ? QStringLiteral("SELECT COUNT(*) FROM (%1) g").arg(rows)
                                          : QStringLiteral("SELECT COUNT(*) FROM (%1 ORDER BY SpCode%2) g").arg(rows, forShare(d)),
                             {code});
    return q;
}

Result<std::optional<Missing>> judge(SqlCache &sql, const Document &doc, bool needWarehouse, const StatementBatch &batch,
                                     const Queued &q)
{
    using Out = std::optional<Missing>;
    const DocumentKind &k = *doc.kind;
    // Recomputed from the document, so counts queued by queueStored are compared against the
    // document's own lists.
    const Named n = namedBy(doc, needWarehouse);
    // A blank warehouse is reported before any lookup result.
    if (n.blankWarehouse)
        return Out(n.blankWarehouse);
    // A negative index means that statement was never queued, so its check is skipped.
    if (q.warehouses >= 0 && !n.warehouses.isEmpty()) {
        QSet<int> found;
        for (const QVariantList &row : batch.outcome(q.warehouses).rows)
            found.insert(row.value(0).toInt());
        for (int id : n.warehouses)
            if (!found.contains(id))
                return Out(Missing{QStringLiteral("仓库【%1】不存在，请重新选择仓库。").arg(id), QStringLiteral("cbbInStock")});
    }
    // An empty result for the partner lookup means the code no longer exists.
    if (q.partner >= 0 && k.hasPartner() && !n.partner.isEmpty() && batch.outcome(q.partner).rows.isEmpty())
        return Out(Missing{QStringLiteral("往来单位【%1】已不存在（可能已被删除或修改了编码），请重新选择。").arg(n.partner),
                           QStringLiteral("edtCustomName")});
    if (q.goodsCount < 0 || n.goods.isEmpty())
        return Out();
    const QList<QVariantList> &counted = batch.outcome(q.goodsCount).rows;
    // When the count equals the number of distinct codes, for example 3 of 3, every code was found
    // and no second query runs.
    if (!counted.isEmpty() && counted.at(0).value(0).toLongLong() == n.goods.size())
        return Out();
    // Otherwise a second query lists the codes that are absent.
    auto missing = missingGoods(sql, n.goods, n.goodsJson);
    if (!missing)
        return missing.status();
    if (!missing.value().isEmpty()) {
        // Reports the first line, in document order, whose code is missing, using its stored
        // number or its 1-based position.
        for (qsizetype i = 0; i < doc.lines.size(); ++i) {
            const DocumentLine &line = doc.lines.at(i);
            const QString code = line.spCode.trimmed();
            if (!code.isEmpty() && missing.value().contains(code))
                return Out(Missing{QStringLiteral("第%1行的商品【%2】已不存在（可能已被删除或修改了编码），请重新选择。")
                                       .arg(line.sh > 0 ? line.sh : int(i + 1))
                                       .arg(code),
                                   QStringLiteral("strGrid")});
        }
    }
    // A short count with nothing actually missing reports no problem.
    return Out();
}

} // namespace DocumentReferences
