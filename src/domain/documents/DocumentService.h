#pragma once

#include "core/Status.h"
#include "data/sql/Retry.h"
#include "data/sql/SqlCache.h"
#include "domain/documents/Document.h"

#include <QList>
#include <QString>

class StatementBatch;
class Tdm;

// What became of a document operation, for the page to choose its dialog:
// Invalid and the refusals are warnings, DatabaseError an error.
struct DocResult
{
    enum class Outcome { Ok, Invalid, NotFound, AlreadyAudited, NotAudited, Settled, Refused, DatabaseError };

    Outcome outcome = Outcome::Ok;
    QString message;  // the text to show (kind message, or prefix + database error)
    QString focus;    // objectName of the control a validation failure points at
    QString billCode; // the number stored by a save

    bool ok() const { return outcome == Outcome::Ok; }
    static DocResult failure(Outcome o, QString text, QString focusName = {})
    {
        DocResult r;
        r.outcome = o;
        r.message = std::move(text);
        r.focus = std::move(focusName);
        return r;
    }
};

// A line that would take more than the stock on hand (the NoOutStock question).
struct StockShortage
{
    int sh = 0;
    QString spCode;
    Money onHand;
    Money quantity;
    QString question; // "商品【…】的当前出库数量大于该商品的库存数量，是否继续保存该单据？"
};

// Save and audit in one go (the entry form's SaveAndSh): one transaction,
// the audit inside a savepoint. A failed audit leaves the document saved and
// unaudited, exactly as a save followed by a failed audit would; a failed
// save audits nothing.
struct SaveAuditResult
{
    DocResult save;
    DocResult audit; // meaningful when save.ok()
};

// The headless life cycle of documents of every kind: load, CheckBill, save
// (AppendBill / UpdateBill), delete, audit (ConfirRecord / ConfirBill) and
// cancel audit (CancelRecord). Every write is one transaction; audit and
// cancel are conditional on the stored audit state, so two workstations
// acting at once post a document once. Audit always posts the stored
// document (header and lines as saved), never what a form shows.
class DocumentService
{
public:
    explicit DocumentService(Tdm &dm);

    Result<Document> load(const DocumentKind &kind, const QString &billCode);

    // CheckBill: the first failing rule of the kind, with its warning and the
    // control to focus. A new document needs no number yet (it is taken at save).
    DocResult check(const Document &doc, bool isNew) const;

    // Goods whose total quantity on the document exceeds the stock on hand
    // of the warehouse it is taken from (a transfer's sending one; a goods
    // without a stock row has 0), in the order of their first line (sh).
    // Only for kinds that ask (stockCheckOnSave).
    Result<QList<StockShortage>> stockShortages(const Document &doc);

    // Saves a new document: the number is taken inside the transaction (the
    // next free one when another workstation took it first) and written back
    // into doc.billCode; BillQty and BillMoney are the sums of the lines.
    DocResult saveNew(Document &doc);
    // Saves a stored, unaudited document: header and exactly the given lines
    // replace what is stored, in one transaction.
    DocResult saveExisting(Document &doc);
    // Saves a new document and audits it (see SaveAuditResult).
    SaveAuditResult saveNewAndAudit(Document &doc, const QString &operatorName = {});
    // Deletes an unaudited document with its lines.
    DocResult remove(const DocumentKind &kind, const QString &billCode);

    // "更新发票号码": FpCode and IsFp (set exactly when the number is not
    // empty), in any audit state. The caller checks the page's modify right.
    DocResult updateInvoice(const DocumentKind &kind, const QString &billCode, const QString &fpCode);

    // Audit and cancel audit; operatorName empty: the signed-in operator.
    DocResult audit(const DocumentKind &kind, const QString &billCode, const QString &operatorName = {});
    DocResult cancel(const DocumentKind &kind, const QString &billCode, const QString &operatorName = {});

    // How often a transaction is tried when PostgreSQL reports a deadlock
    // or serialization failure, or a number was taken by another workstation.
    static constexpr int Attempts = Sql::TransactionAttempts;

private:
    struct Attempt;
    Attempt saveOnce(Document &doc, bool isNew);
    // Inside a transaction; `begin`, when given, is its BEGIN, sent with the
    // first checks.
    Attempt saveBody(Document &doc, bool isNew, const QString &begin = {});
    Attempt postOnce(const DocumentKind &kind, const QString &billCode, const QString &op, bool audit);
    // `first`, when given, is sent first with the reads: the transaction's
    // BEGIN, or the savepoint of an audit after a save; `last` last with the
    // writes: the transaction's COMMIT.
    Attempt postBody(const DocumentKind &kind, const QString &billCode, const QString &op, bool audit,
                     const QString &first = {}, const QString &last = {});
    Result<Document> loadWith(const DocumentKind &kind, const QString &billCode);
    // Queues the line inserts of `doc` under `billCode`.
    void queueLines(StatementBatch &batch, const Document &doc, const QString &billCode) const;
    QString operatorOr(const QString &name) const;
    // Follows the data module to a reopened connection.
    void sync();

    Tdm &m_dm;
    SqlCache m_sql;
};
