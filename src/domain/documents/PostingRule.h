#pragma once

#include "core/Status.h"
#include "domain/documents/Document.h"
#include "domain/documents/StockEffect.h"

#include <QList>
#include <QMap>
#include <QPair>

class SqlCache;

enum class PostingDirection { Audit, Cancel };

// What a posting rule works with inside the audit's (or cancel's)
// transaction: the connection's prepared statements and the operator.
struct PostingContext
{
    SqlCache &sql;
    QString operatorName;
    // Each stock row the posting moved: its state before and after.
    QMap<QPair<int, QString>, QPair<StockState, StockState>> moved;
};

// How the audit of one document kind takes effect, and how its cancel
// reverses it. The document service runs every audit the same way:
//   mark the header audited (conditional update, once only),
//   read the stored document,
//   lock and move the stock rows of stockEffects() in (warehouse, goods) order,
//   postOther() for everything else the kind moves,
// all in one transaction. A new kind adds a rule, not a copy of that flow.
class PostingRule
{
public:
    virtual ~PostingRule() = default;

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
