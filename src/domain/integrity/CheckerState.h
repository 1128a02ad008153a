#pragma once

// The integrity check's working state, shared by its files: documents and
// audit state (IntegrityDocuments.cpp), the stock replay (IntegrityReplay.cpp)
// and the run (IntegrityCheck.cpp).

#include "domain/integrity/IntegrityCheck.h"

#include "data/schema/SchemaDef.h"
#include "data/sql/Statements.h"
#include "domain/documents/Document.h"
#include "domain/documents/ReturnRules.h"
#include "domain/documents/StockEffect.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Integrity::detail {

inline constexpr int JournalChunk = 5000;
inline constexpr int InChunk = 500;

using Key = QPair<int, QString>;

inline QString keyText(const Key &k) { return QStringLiteral("仓库%1/%2").arg(k.first).arg(k.second); }

class Checker
{
public:
    Checker(QSqlDatabase db, const Dialect &dialect, const Progress &progress, bool snapshot)
        : m_db(std::move(db)), m_dialect(dialect), m_progress(progress), m_snapshot(snapshot)
    {
    }

    Result<Report> run();
    // Only the replay of the audited documents (IntegrityReplay.cpp).
    Result<QMap<Key, StockState>> replayedStock();

private:
    struct LegacyDoc
    {
        QDateTime date;
        QDateTime input;
        QString billCode;
        const DocumentKind *kind;
    };

    Result<QSqlQuery> query(const QString &sql, const QVariantList &values = {})
    {
        Result<QSqlQuery> q = Sql::rows(m_db, sql, values);
        if (!q)
            return Result<QSqlQuery>::failure(q.error() + QStringLiteral(" (") + sql + u')');
        return q;
    }
    void find(const QString &category, const QString &table, const QString &key, const QString &text)
    {
        m_report.findings.append({category, table, key, text});
    }
    void progress(const QString &stage, qint64 done, qint64 total)
    {
        if (m_progress)
            m_progress(stage, done, total);
    }

    Status documents(const DocumentKind &kind);
    Status duplicateNumbers();
    Status auditState(const DocumentKind &kind);
    Status replay();
    Status replayDocuments(const QList<QPair<const DocumentKind *, QString>> &order, const QList<int> &actions);
    Result<QHash<QString, Document>> load(const DocumentKind &kind, const QStringList &codes);
    Status compareStock();
    // Every order's delivered quantities (SpDHQty, BillDHQty) and state
    // (DHState) against what the audited receipts or deliveries made from
    // it book (IntegrityOrders.cpp).
    Status orderProgress(const DocumentKind &orderKind);
    // Lines, headers and stock rows naming goods, partners or warehouses
    // that do not exist (IntegrityReferences.cpp).
    Status references();
    // Settled amounts against the audited receipts and payments
    // (IntegritySettlements.cpp).
    Status settlements();
    // Bank balances and advance balances against the audited money
    // documents that moved them (IntegrityMoney.cpp).
    Status moneyBalances();
    // The latest save, delete, audit or cancel each document's operation
    // log records against its stored state (IntegrityLog.cpp).
    Status operationLog();
    Result<QSet<QString>> masterKeys(const QString &table, const QString &column);
    Status unknownUses(const QString &table, const QString &column, const QString &example,
                       const QSet<QString> &known, const QString &category, const QString &what);

    QSqlDatabase m_db;
    Dialect m_dialect;
    Progress m_progress;
    bool m_snapshot;
    Report m_report;
    QList<LegacyDoc> m_legacy;
    QMap<Key, StockState> m_state;
    // Costs remembered by the replayed audits of purchase returns, by
    // kind + "/" + number, until their cancel is replayed.
    QHash<QString, CostMemo::Costs> m_costMemo;
    qint64 m_missingDocs = 0;
};

inline bool tableExists(const QString &name) { return Schema::findTable(name) != nullptr; }

} // namespace Integrity::detail
