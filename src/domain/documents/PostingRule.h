#pragma once

#include "core/Status.h"
#include "domain/documents/Document.h"
#include "domain/documents/StockEffect.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QVariantList>

class SqlCache;
class StatementBatch;
struct DocumentKind;

enum class PostingDirection { Audit, Cancel };

// What a posting rule works with inside the audit's (or cancel's)
// transaction: the connection's prepared statements and the operator.
struct PostingContext
{
    SqlCache &sql;
    QString operatorName;
    // Each stock row the posting moved: its state before and after.
    QMap<QPair<int, QString>, QPair<StockState, StockState>> moved;
    // Reads the rule queued ahead (queueReads), each under the name the rule
    // gave it: the statement's number in the first batch, then its rows once
    // that batch ran.
    QHash<QString, int> queued;
    QHash<QString, QList<QVariantList>> read;
    // Where the rule may queue its writes (prepare(), postOther()), sent
    // after postOther() returns, with the stock rows' writes; null: run
    // them at once.
    StatementBatch *writes = nullptr;

    // The rows of the read queued as `name`, or null when it was not queued.
    const QList<QVariantList> *readAhead(const QString &name) const
    {
        const auto it = read.constFind(name);
        return it == read.cend() ? nullptr : &*it;
    }
};

// How the audit of one document kind takes effect, and how its cancel
// reverses it. The document service runs every audit the same way:
//   mark the header audited (conditional update, once only),
//   read the stored document,
//   lock and move the stock rows of stockEffects() in (warehouse, goods) order,
//   postOther() for everything else the kind moves,
// all in one transaction. A new kind adds a rule, not a copy of that flow.
// The reads that need no earlier answer (the mark, the document, the names
// it uses and the rule's own reads from queueReads()) go to the database
// together, then the stock rows are locked, and the writes go together.
class PostingRule
{
public:
    virtual ~PostingRule() = default;

    // Reads the rule can name before the stored document `code` is read
    // (naming it through its number), queued into the first batch under
    // names of its choosing (ctx.queued); the rule's steps below find their
    // rows through ctx.readAhead(). None by default.
    virtual void queueReads(PostingContext &ctx, StatementBatch &batch, const DocumentKind &kind, const QString &code,
                            PostingDirection direction) const;

    // Before anything moves: what the rule needs beyond the stored document
    // (kept in doc.extra), read inside the transaction.
    virtual Status prepare(PostingContext &ctx, Document &doc, PostingDirection direction) const;

    // The stock movements of the stored document in line order; the cancel
    // gives the same movements reversed. Empty for kinds without stock.
    virtual QList<StockEffect> stockEffects(const Document &doc, PostingDirection direction) const;

    // Effects beyond stock (order progress, settled amounts, balances),
    // after the stock rows were written.
    virtual Status postOther(PostingContext &ctx, const Document &doc, PostingDirection direction) const;

    // A reason to refuse the cancel (beyond "not audited"), or empty.
    virtual Result<QString> cancelRefusal(PostingContext &ctx, const Document &doc) const;
    // A reason to refuse the audit (beyond "already audited"), or empty.
    virtual Result<QString> auditRefusal(PostingContext &ctx, const Document &doc) const;
};
