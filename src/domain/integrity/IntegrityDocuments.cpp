// Documents against their lines, numbers and audit state.
#include "domain/integrity/CheckerState.h"

#include "data/Connection.h"
#include "data/schema/SchemaDef.h"
#include "domain/documents/Document.h"
#include "domain/documents/PostingRule.h"
#include "domain/documents/StockEffect.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <algorithm>

namespace Integrity::detail {

// Runs three checks on one document kind: header totals against the sums of their lines, line rows
// whose BillCode has no header, and a line number used twice in one document. A kind missing
// either table passes with nothing checked. A failing query returns its status at once, so the
// checks after it do not run.
Status Checker::documents(const DocumentKind &kind)
{
    if (!tableExists(kind.code) || !tableExists(kind.linesTable))
        return Status::success();
    // A total is compared only when both the header column and the line column exist; goods marks
    // kinds whose lines name goods and whose header has a quantity, and for those an empty
    // document is reported.
    const bool qty = kind.hasColumn(QStringLiteral("BillQty")) && kind.hasLineColumn(QStringLiteral("SpQty"));
    const bool money = kind.hasColumn(QStringLiteral("BillMoney")) && kind.hasLineColumn(QStringLiteral("SpMoney"));
    const bool goods = kind.hasLineColumn(QStringLiteral("SpCode")) && kind.hasColumn(QStringLiteral("BillQty"));

    // Headers with the sums of their lines.
    {
        // Absent totals become NULL, so the result columns keep fixed positions: 0 code, 1 header
        // quantity, 2 header money, 3 line count, 4 line quantity sum, 5 line money sum. For
        // example, with qty true and money false the select reads "h.BillCode, h.BillQty, NULL,
        // s.n, s.q, NULL" and the subquery adds only "SUM(SpQty) AS q". The LEFT JOIN keeps
        // headers that have no lines; for them s.n is NULL.
        const QString sql = QStringLiteral(
            "SELECT h.BillCode, %1, %2, s.n, %3, %4 FROM %5 h LEFT JOIN (SELECT BillCode, COUNT(*) AS n%6%7 FROM %8"
            " GROUP BY BillCode) s ON s.BillCode = h.BillCode")
            .arg(qty ? QStringLiteral("h.BillQty") : QStringLiteral("NULL"),
                 money ? QStringLiteral("h.BillMoney") : QStringLiteral("NULL"),
                 qty ? QStringLiteral("s.q") : QStringLiteral("NULL"),
                 money ? QStringLiteral("s.m") : QStringLiteral("NULL"), kind.code,
                 qty ? QStringLiteral(", SUM(SpQty) AS q") : QString(),
                 money ? QStringLiteral(", SUM(SpMoney) AS m") : QString(), kind.linesTable);
        auto r = query(sql);
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next()) {
            // Every header is counted, whether or not it has findings, and the line total grows by
            // that header's grouped count.
            ++m_report.documents;
            const QString code = q.value(0).toString().trimmed();
            // A NULL count comes from the LEFT JOIN and means the header has no lines.
            const qint64 lines = q.value(3).isNull() ? 0 : q.value(3).toLongLong();
            m_report.lines += lines;
            // The prefix is tested on the trimmed code, so trailing blanks in stored codes do not
            // matter.
            if (!code.startsWith(kind.prefix))
                find(QStringLiteral("编号前缀"), kind.code, code,
                     QStringLiteral("编号不以本类单据的前缀 %1 开头").arg(kind.prefix));
            if (goods && lines == 0)
                find(QStringLiteral("无明细"), kind.code, code, QStringLiteral("单据没有任何明细行"));
            if (qty) {
                // Both sides are read as Money and compared as Money values.
                const Money header = Money::fromVariant(q.value(1));
                const Money sum = Money::fromVariant(q.value(4));
                if (header != sum)
                    find(QStringLiteral("单据数量"), kind.code, code,
                         QStringLiteral("BillQty = %1，明细数量合计 = %2").arg(header.toString(-1), sum.toString(-1)));
            }
            if (money) {
                const Money header = Money::fromVariant(q.value(2));
                const Money sum = Money::fromVariant(q.value(5));
                if (header != sum)
                    find(QStringLiteral("单据金额"), kind.code, code,
                         QStringLiteral("BillMoney = %1，明细金额合计 = %2").arg(header.toString(-1), sum.toString(-1)));
            }
        }
    }
    // Lines without a header.
    {
        // Grouping by BillCode gives one finding per orphaned code, with its row count, reported
        // against the lines table.
        auto r = query(QStringLiteral("SELECT l.BillCode, COUNT(*) FROM %1 l WHERE NOT EXISTS"
                                      " (SELECT 1 FROM %2 h WHERE h.BillCode = l.BillCode) GROUP BY l.BillCode"
                                      " ORDER BY l.BillCode")
                           .arg(kind.linesTable, kind.code));
        if (!r)
            return r.status();
        while (r.value().next())
            find(QStringLiteral("孤立明细"), kind.linesTable, r.value().value(0).toString().trimmed(),
                 QStringLiteral("%1 行明细没有对应的单据").arg(r.value().value(1).toLongLong()));
    }
    // One line number twice in a document.
    if (kind.hasLineColumn(QStringLiteral("SH"))) {
        // HAVING keeps only the repeated (BillCode, SH) pairs. For example, SH 3 stored twice in
        // one document gives one row with count 2 and so one finding.
        auto r = query(QStringLiteral("SELECT BillCode, SH, COUNT(*) FROM %1 GROUP BY BillCode, SH HAVING COUNT(*) > 1"
                                      " ORDER BY BillCode, SH")
                           .arg(kind.linesTable));
        if (!r)
            return r.status();
        while (r.value().next())
            find(QStringLiteral("明细序号重复"), kind.linesTable, r.value().value(0).toString().trimmed(),
                 QStringLiteral("序号 %1 出现 %2 次").arg(r.value().value(1).toString()).arg(r.value().value(2).toLongLong()));
    }
    return Status::success();
}

// Collects BillCode from the header table of every existing kind into one list and reports each
// code that appears more than once. This covers a code repeated within one table as well as one
// shared between tables. For every such code it then finds the tables that hold it.
Status Checker::duplicateNumbers()
{
    QStringList parts;
    for (const DocumentKind &k : DocumentKinds::all())
        if (tableExists(k.code))
            parts.append(QStringLiteral("SELECT BillCode FROM %1").arg(k.code));
    // With no tables there is nothing to union, and the outer query would have an empty subquery.
    if (parts.isEmpty())
        return Status::success();
    // UNION ALL keeps every row; plain UNION would merge equal codes, and no duplicate could ever
    // be found.
    auto r = query(QStringLiteral("SELECT BillCode, COUNT(*) FROM (%1) a GROUP BY BillCode HAVING COUNT(*) > 1"
                                  " ORDER BY BillCode")
                       .arg(parts.join(QStringLiteral(" UNION ALL "))));
    if (!r)
        return r.status();
    // The duplicates are read fully into memory, and the query is finished before the per-code
    // lookups below run their own queries.
    QList<QPair<QString, qint64>> duplicates;
    while (r.value().next())
        duplicates.append({r.value().value(0).toString().trimmed(), r.value().value(1).toLongLong()});
    r.value().finish();
    for (const auto &[code, times] : duplicates) {
        QStringList tables;
        for (const DocumentKind &k : DocumentKinds::all()) {
            // Every kind is tried, including those whose table does not exist. A failed lookup
            // only leaves that table out of the list and does not stop the check.
            auto t = query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillCode = ?").arg(k.code), {code});
            if (t && t.value().next() && t.value().value(0).toLongLong() > 0)
                tables.append(k.code);
        }
        // A code repeated inside one table names that table once, while the count still shows
        // every use.
        find(QStringLiteral("编号重复"), tables.join(u','), code, QStringLiteral("同一编号被使用 %1 次").arg(times));
    }
    return Status::success();
}

// ---- audit state --------------------------------------------------------------

Status Checker::auditState(const DocumentKind &kind)
{
    // Only kinds that have a posting rule are audited, so the others have no audit state to check.
    if (!kind.posting || !tableExists(kind.code))
        return Status::success();
    {
        // The journal is summed per BillCode into n rows and a net s of Action values. Audit rows
        // count +1 and cancel rows count -1, so audit, cancel, audit gives n = 3 and s = 1. The
        // WHERE keeps headers that are audited or that have any journal row.
        auto r = query(QStringLiteral("SELECT h.BillCode, h.IsSH, j.n, j.s, h.dDate, h.InputDate FROM %1 h LEFT JOIN"
                                      " (SELECT BillCode, COUNT(*) AS n, SUM(Action) AS s FROM AuditJournal"
                                      " WHERE TableName = ? GROUP BY BillCode) j ON j.BillCode = h.BillCode"
                                      " WHERE h.IsSH <> 0 OR j.n IS NOT NULL")
                           .arg(kind.code),
                       {kind.code});
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next()) {
            const QString code = q.value(0).toString().trimmed();
            const bool audited = q.value(1).toInt() != 0;
            // Given the WHERE, a row with no journal is an audited header. It is kept for
            // replay(), which plays these documents in date order before the journal.
            if (q.value(2).isNull()) { // audited without any journal row
                m_legacy.append({Dialect::dateTimeFromDb(q.value(4)), Dialect::dateTimeFromDb(q.value(5)), code, &kind});
                continue;
            }
            // A net outside 0 and 1 means audits and cancels do not alternate; two audits in a row
            // give 2. Otherwise the net must agree with IsSH.
            const qint64 net = q.value(3).toLongLong();
            if (net != 0 && net != 1)
                find(QStringLiteral("审核记录"), kind.code, code,
                     QStringLiteral("审核记录不成对：审核与去审相抵后为 %1").arg(net));
            else if (audited && net != 1)
                find(QStringLiteral("审核记录"), kind.code, code, QStringLiteral("单据已审核，但审核记录的最后一次是去审"));
            else if (!audited && net == 1)
                find(QStringLiteral("审核记录"), kind.code, code, QStringLiteral("单据未审核，但审核记录为已审核"));
        }
    }
    // Journal rows of documents no longer stored.
    auto r = query(QStringLiteral("SELECT j.BillCode, SUM(j.Action) FROM AuditJournal j WHERE j.TableName = ? AND NOT EXISTS"
                                  " (SELECT 1 FROM %1 h WHERE h.BillCode = j.BillCode) GROUP BY j.BillCode"
                                  " ORDER BY j.BillCode")
                       .arg(kind.code),
                   {kind.code});
    if (!r)
        return r.status();
    // A nonzero net means the last journal state was audited, so a document that is gone is
    // reported. A net of zero means it was cancelled and then deleted; these are only counted for
    // the note in replay().
    while (r.value().next()) {
        const QString code = r.value().value(0).toString().trimmed();
        if (r.value().value(1).toLongLong() != 0)
            find(QStringLiteral("审核记录"), kind.code, code, QStringLiteral("已审核的单据不存在（被删除）"));
        else
            ++m_missingDocs;
    }
    return Status::success();
}

} // namespace Integrity::detail
