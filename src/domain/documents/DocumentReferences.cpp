#include "domain/documents/DocumentReferences.h"

#include "data/sql/SqlCache.h"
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

// The sorted, distinct codes that do not exist (PostgreSQL: the others
// are taken FOR SHARE).
Result<QStringList> missingGoods(SqlCache &sql, const QStringList &codes)
{
    if (codes.isEmpty())
        return QStringList();
    const QString json = QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
    auto n = sql.exec(goodsSql(sql.dialect(), true), {json});
    if (!n)
        return n.status();
    const qint64 found = n.value()->next() ? n.value()->value(0).toLongLong() : 0;
    n.value()->finish();
    if (found == codes.size())
        return QStringList();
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
    if (!named.isEmpty()) {
        auto r = sql.exec(QStringLiteral("SELECT ID FROM ZlCKInfo WHERE ID IN (?, ?)") + forShare(d),
                          {named.first(), named.last()});
        if (!r)
            return r.status();
        QSet<int> found;
        while (r.value()->next())
            found.insert(r.value()->value(0).toInt());
        r.value()->finish();
        for (int id : named)
            if (!found.contains(id))
                return Out(Missing{QStringLiteral("仓库【%1】不存在，请重新选择仓库。").arg(id), QStringLiteral("cbbInStock")});
    }

    const QString partner = doc.unitCode.trimmed();
    if (k.hasPartner() && !partner.isEmpty()) {
        auto r = sql.exec(QStringLiteral("SELECT CusCode FROM ZlCustom WHERE CusCode = ?") + forShare(d), {partner});
        if (!r)
            return r.status();
        const bool exists = r.value()->next();
        r.value()->finish();
        if (!exists)
            return Out(Missing{QStringLiteral("往来单位【%1】已不存在（可能已被删除或修改了编码），请重新选择。").arg(partner),
                               QStringLiteral("edtCustomName")});
    }

    QStringList codes;
    codes.reserve(doc.lines.size());
    for (const DocumentLine &line : doc.lines)
        if (line.hasGoods())
            codes.append(line.spCode.trimmed());
    // PostgreSQL takes the shares in code order, as every writer does.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    auto missing = missingGoods(sql, codes);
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
