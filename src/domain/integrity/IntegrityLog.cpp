// The operation log against the documents: the latest row of a document
// that a save, delete, audit or cancel wrote agrees with what is stored.
// Documents older than the log (no row at all) are not judged, nor those
// whose last row comes before an initialization that emptied their table.
#include "domain/integrity/CheckerState.h"

#include "domain/documents/DocumentKind.h"
#include "domain/oplog/OperLog.h"

#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>

namespace Integrity::detail {

namespace {

struct Logged
{
    QString kind;
    QString table;
    QString auditColumn;
};

} // namespace

Status Checker::operationLog()
{
    bool present = false;
    for (const QString &t : m_db.tables(QSql::Tables))
        present |= t.compare(QLatin1String("OperLog"), Qt::CaseInsensitive) == 0;
    if (!present) {
        m_report.notes.append(QStringLiteral("账套没有操作日志（旧账套，打开后建立）。"));
        return Status::success();
    }
    using OperLog::Action;
    const QString added = OperLog::actionText(Action::Add);
    const QString modified = OperLog::actionText(Action::Modify);
    const QString deleted = OperLog::actionText(Action::Delete);
    const QString audited = OperLog::actionText(Action::Audit);
    const QString cancelled = OperLog::actionText(Action::Cancel);

    // The last initialization that emptied each table (its row names them).
    QHash<QString, qint64> emptied;
    {
        auto r = query(QStringLiteral("SELECT ID, Detail FROM OperLog WHERE Action = ?"),
                       {OperLog::actionText(Action::Initialize)});
        if (!r)
            return r.status();
        while (r.value().next()) {
            const qint64 id = r.value().value(0).toLongLong();
            const QJsonObject detail = QJsonDocument::fromJson(r.value().value(1).toString().toUtf8()).object();
            for (const QJsonValue &t : detail.value(QStringLiteral("tables")).toArray())
                emptied[t.toString()] = std::max(emptied.value(t.toString()), id);
        }
    }

    QList<Logged> logged;
    for (const DocumentKind &k : DocumentKinds::all())
        if (tableExists(k.code))
            logged.append({k.code, k.code, QStringLiteral("IsSH")});
    // Opening balances are audited as they are saved: their state needs no
    // log to agree with.
    logged.append({QStringLiteral("YSYFMoney"), QStringLiteral("YSYFMoney"), QStringLiteral("ISSH")});

    for (const Logged &l : logged) {
        auto r = query(QStringLiteral("SELECT g.ObjKey, g.Action, h.BillCode, h.%2, g.ID FROM OperLog g"
                                      " JOIN (SELECT MAX(ID) AS id FROM OperLog WHERE ObjKind = ? AND Action IN (?, ?, ?, ?, ?)"
                                      " GROUP BY ObjKey) t ON g.ID = t.id"
                                      " LEFT JOIN %1 h ON h.BillCode = g.ObjKey ORDER BY g.ObjKey")
                           .arg(l.table, l.auditColumn),
                       {l.kind, added, modified, deleted, audited, cancelled});
        if (!r)
            return r.status();
        QSqlQuery &q = r.value();
        while (q.next()) {
            const QString code = q.value(0).toString();
            const QString action = q.value(1).toString();
            const bool exists = !q.value(2).isNull();
            const bool isSH = q.value(3).toInt() != 0;
            auto report = [&](const QString &text) { find(QStringLiteral("操作日志"), l.table, code, text); };
            if (!exists && q.value(4).toLongLong() < emptied.value(l.table, -1))
                continue; // emptied with its table after its last change
            if (action == deleted) {
                if (exists)
                    report(QStringLiteral("操作日志的最后一条是删除，但单据仍然存在"));
            } else if (!exists) {
                report(QStringLiteral("单据不存在，但操作日志中没有删除记录（最后一条是%1）").arg(action));
            } else if (action == audited && !isSH) {
                report(QStringLiteral("操作日志的最后一条是审核，但单据未审核"));
            } else if (action != audited && isSH) {
                report(QStringLiteral("单据已审核，但操作日志的最后一条是%1").arg(action));
            }
        }
    }
    return Status::success();
}

} // namespace Integrity::detail
