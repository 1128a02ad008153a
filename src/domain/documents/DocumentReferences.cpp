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

namespace {

// Rows that must stay as read (neither changed nor deleted) until the
// transaction ends, while other savers may hold them too.
QString forShare(const Dialect &d)
{
    return d.isPostgres() ? QStringLiteral(" FOR SHARE") : QString();
}

// The codes travel as one JSON array value, so the statement text is the
// same for any number of lines (prepared once, bound always). Only the
// number found comes back; which one is missing is asked only when one is.
QString goodsSql(const Dialect &d, bool count)
{
    const QString select = count ? QStringLiteral("SELECT COUNT(*) FROM ") : QStringLiteral("SELECT SpCode FROM ");
    if (d.isSQLite())
        return select + QStringLiteral("ZlSpInfo WHERE SpCode IN (SELECT value FROM json_each(?))");
    const QString rows = QStringLiteral("SELECT SpCode FROM ZlSpInfo"
                                        " WHERE SpCode = ANY(ARRAY(SELECT json_array_elements_text(CAST(? AS json))))"
                                        " ORDER BY SpCode")
                         + forShare(d);
    return count ? QStringLiteral("SELECT COUNT(*) FROM (%1) g").arg(rows) : rows;
}

// The warehouse ids the document names, in its kind's column order; -1
// where a column is empty.
QList<int> warehousesOf(const Document &doc)
{
    QList<int> ids;
    for (const QString &column : doc.kind->warehouseColumns) {
        if (column.compare(QLatin1String("CKid"), Qt::CaseInsensitive) == 0) {
            ids.append(doc.ckId);
            continue;
        }
        int id = -1;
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

// The sorted, distinct codes that do not exist, asked once their number
// found fell short (`json`: the codes as one JSON array).
Result<QStringList> missingGoods(SqlCache &sql, const QStringList &codes, const QString &json)
{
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

Result<std::optional<Missing>> verify(SqlCache &sql, const Document &doc, bool needWarehouse)
{
    using Out = std::optional<Missing>;
    const DocumentKind &k = *doc.kind;
    const Dialect &d = sql.dialect();

    const QList<int> warehouses = warehousesOf(doc);
    QList<int> named;
    for (int id : warehouses) {
        if (id >= 0 && !named.contains(id))
            named.append(id);
        else if (id < 0 && needWarehouse)
            return Out(Missing{k.check.warehouseBlank.isEmpty() ? QStringLiteral("请选择仓库。") : k.check.warehouseBlank,
                               QStringLiteral("cbbInStock")});
    }
    const QString partner = doc.unitCode.trimmed();
    QStringList codes;
    codes.reserve(doc.lines.size());
    for (const DocumentLine &line : doc.lines)
        if (line.hasGoods())
            codes.append(line.spCode.trimmed());
    // PostgreSQL takes the shares in code order, as every writer does.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const QString json = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));

    // The warehouses, the partner and the number of goods found are asked
    // together (one round trip on PostgreSQL), in that order, as before.
    StatementBatch batch(sql);
    const int warehouseRows = named.isEmpty()
        ? -1
        : batch.add(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE ID IN (?, ?)") + forShare(d), {named.first(), named.last()});
    const int partnerRows = k.hasPartner() && !partner.isEmpty()
        ? batch.add(QStringLiteral("SELECT CusCode FROM ZlCustom WHERE CusCode = ?") + forShare(d), {partner})
        : -1;
    const int goodsCount = codes.isEmpty() ? -1 : batch.add(goodsSql(d, true), {json});
    if (Status s = batch.run(); !s)
        return s;

    if (warehouseRows >= 0) {
        QSet<int> found;
        for (const QVariantList &row : batch.outcome(warehouseRows).rows)
            found.insert(row.value(0).toInt());
        for (int id : named)
            if (!found.contains(id))
                return Out(Missing{QStringLiteral("仓库【%1】不存在，请重新选择仓库。").arg(id), QStringLiteral("cbbInStock")});
    }
    if (partnerRows >= 0 && batch.outcome(partnerRows).rows.isEmpty())
        return Out(Missing{QStringLiteral("往来单位【%1】已不存在（可能已被删除或修改了编码），请重新选择。").arg(partner),
                           QStringLiteral("edtCustomName")});
    if (goodsCount < 0)
        return Out();
    const QList<QVariantList> &counted = batch.outcome(goodsCount).rows;
    if (!counted.isEmpty() && counted.at(0).value(0).toLongLong() == codes.size())
        return Out();
    auto missing = missingGoods(sql, codes, json);
    if (!missing)
        return missing.status();
    if (!missing.value().isEmpty()) {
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
    return Out();
}

} // namespace DocumentReferences
