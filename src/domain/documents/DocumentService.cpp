/*
 * Runs a document's life in the database: the checks before a save, stock warnings, saving a new
 * or existing document, deleting, changing the invoice number, and the audit and cancel that post
 * stock. Each write opens a Transaction, reads and writes through m_sql, and adds its
 * operation-log row in the same transaction. Saves and posts are split into an Once method, which
 * owns the transaction, and a Body method, which does the work, so that Sql::retried can rerun a
 * whole attempt when Attempt.retry allows it. saveNewAndAudit runs both bodies in one transaction,
 * with the audit inside a savepoint. Every public method that touches the database calls sync()
 * first.
 */
#include "domain/documents/DocumentService.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/numbering/BatchNumbering.h"
#include "data/sql/Retry.h"
#include "data/sql/StatementBatch.h"
#include "data/sql/Statements.h"
#include "domain/documents/DocumentMath.h"
#include "domain/documents/DocumentReferences.h"
#include "domain/documents/DocumentRows.h"
#include "domain/documents/EntryLines.h"
#include "domain/documents/OrderRules.h"
#include "domain/documents/PostingRule.h"
#include "domain/documents/StockChecks.h"
#include "domain/documents/StockLedger.h"
#include "domain/documents/StockRules.h"
#include "domain/documents/StoredDocument.h"
#include "domain/oplog/DocumentDiff.h"
#include "domain/oplog/OperLog.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

// One try of a save or post: its result, and whether Sql::retried may run it again. Refusals
// always set retry false; database errors take m_sql.lastFailureRetryable().
struct DocumentService::Attempt
{
    DocResult result;
    bool retry = false;
};

using Outcome = DocResult::Outcome;
using DocumentRows::headerValues;
using DocumentRows::lineColumnId;
using DocumentRows::lineColumns;
using DocumentRows::lineValue;

DocumentService::DocumentService(Tdm &dm) : m_dm(dm), m_sql(dm.ADOCon(), dm.dialect()) {}

void DocumentService::sync()
{
    // When the data module has reconnected under another connection name, the SqlCache is rebuilt
    // on the new connection and dialect before anything is sent.
    if (m_sql.database().connectionName() != m_dm.ADOCon().connectionName())
        m_sql.reset(m_dm.ADOCon(), m_dm.dialect());
}

QString DocumentService::operatorOr(const QString &name) const
{
    // A blank name falls back to the logged-in operator; either way the name is trimmed.
    return name.trimmed().isEmpty() ? m_dm.appState().OperatorName : name.trimmed();
}

// ---- CheckBill --------------------------------------------------------------

DocResult DocumentService::check(const Document &doc, bool isNew) const
{
    // Each check returns on the first failure, with the control to focus. Stock kinds are judged
    // entirely by StockChecks. An empty message in CheckMessages turns that check off for the
    // kind. A bill code is required only for an existing document, because a new one is numbered
    // at save.
    if (!doc.kind)
        return DocResult::failure(Outcome::Invalid, QStringLiteral("unknown document kind"));
    const DocumentKind &k = *doc.kind;
    if (StockChecks::handles(k))
        return StockChecks::check(doc, isNew);
    const CheckMessages &m = k.check;
    if (!isNew && doc.billCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, m.codeBlank, QStringLiteral("edtCode"));
    if (doc.person.trimmed().isEmpty() && !m.personBlank.isEmpty())
        return DocResult::failure(Outcome::Invalid, m.personBlank, QStringLiteral("edtEmp"));
    if (k.hasPartner() && doc.unitCode.trimmed().isEmpty() && !m.partnerBlank.isEmpty())
        return DocResult::failure(Outcome::Invalid, m.partnerBlank, QStringLiteral("edtCustomName"));
    if (!k.warehouseColumns.isEmpty() && doc.ckId < 0 && !m.warehouseBlank.isEmpty())
        return DocResult::failure(Outcome::Invalid, m.warehouseBlank, QStringLiteral("cbbInStock"));
    // Lines without goods are ignored. Each goods line needs a name and all five amounts, with the
    // discount in range, and at least one goods line must exist. The discount message names row sh
    // - 1.
    if (!m.linesIncomplete.isEmpty()) {
        int filled = 0;
        for (const DocumentLine &line : doc.lines) {
            if (!line.hasGoods())
                continue;
            ++filled;
            if (line.spName.trimmed().isEmpty() || !line.spQty || !line.spPrice || !line.jk || !line.jkPrice
                || !line.spMoney)
                return DocResult::failure(Outcome::Invalid, m.linesIncomplete, QStringLiteral("strGrid"));
            if (!DiscountRate::isValid(*line.jk))
                return DocResult::failure(Outcome::Invalid,
                                          m.linesIncomplete + QStringLiteral("\n")
                                              + EntryLines::cellMessage(line.sh - 1, QStringLiteral("折扣"),
                                                                        DiscountRate::rangeMessage(QString())),
                                          QStringLiteral("strGrid"));
        }
        if (filled == 0)
            return DocResult::failure(Outcome::Invalid, m.linesIncomplete, QStringLiteral("strGrid"));
    }
    // The amount ranges are checked even for kinds that skip the line checks.
    if (const Status range = DocumentMath::checkRange(doc); !range)
        return DocResult::failure(Outcome::Invalid, range.error(), QStringLiteral("strGrid"));
    return {};
}

Result<QList<StockShortage>> DocumentService::stockShortages(const Document &doc)
{
    sync();
    QList<StockShortage> out;
    const int warehouse = StockRules::issueWarehouse(doc);
    // No warnings when the kind does not check stock on save or the document names no warehouse it
    // issues from.
    if (!doc.kind || !doc.kind->stockCheckOnSave || warehouse < 0)
        return out;
    // The document's total of each goods against the stock of the
    // warehouse (a goods without a stock row has 0): two lines of the same
    // goods each below the stock may together exceed it.
    QList<StockLedger::Key> keys;
    QMap<QString, Money> total;
    QMap<QString, int> firstLine;
    // Lines without goods or quantity are skipped. Totals are kept per trimmed code, and the first
    // line's number is kept for the warning. Two lines of goods A with 3 and 4 against a stock of
    // 5 total 7, which gives one warning naming the first line.
    for (const DocumentLine &line : doc.lines) {
        if (!line.hasGoods() || !line.spQty)
            continue;
        const QString code = line.spCode.trimmed();
        if (!total.contains(code)) {
            keys.append({warehouse, code});
            firstLine.insert(code, line.sh);
        }
        total[code] += line.qty();
    }
    // The keys go to lockRows in sorted order, while the warnings below follow the document's
    // order.
    QList<StockLedger::Key> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    auto rows = StockLedger::lockRows(m_sql, sorted, false);
    if (!rows)
        return rows.status();
    for (const StockLedger::Key &key : keys) {
        const Money onHand = rows.value().value(key).count;
        const Money quantity = total.value(key.second);
        if (onHand < quantity)
            out.append({firstLine.value(key.second), key.second, onHand, quantity,
                        QStringLiteral("商品【%1】的当前出库数量大于该商品的库存数量，是否继续保存该单据？")
                            .arg(key.second)});
    }
    return out;
}

// ---- save -------------------------------------------------------------------

void DocumentService::queueLines(StatementBatch &batch, const Document &doc, const QString &billCode) const
{
    // Only lines with goods are inserted; when none is left, nothing is queued, not even an empty
    // INSERT.
    QList<const DocumentLine *> lines;
    for (const DocumentLine &line : doc.lines)
        if (line.hasGoods())
            lines.append(&line);
    if (lines.isEmpty())
        return;
    const QStringList columns = lineColumns(*doc.kind, doc);
    QList<int> ids;
    for (const QString &c : columns)
        ids.append(lineColumnId(c));
    qsizetype from = 0;
    // rowChunks splits the lines into groups. Each group becomes one multi-row INSERT with n ×
    // columns placeholders, its values laid out row by row in column order.
    for (const int n : Sql::rowChunks(lines.size())) {
        QVariantList values;
        values.reserve(n * columns.size());
        for (int i = 0; i < n; ++i) {
            const DocumentLine &line = *lines.at(from + i);
            // A line without a number takes its position among the kept lines, so the third goods
            // line with sh 0 gets 3.
            const int sh = line.sh > 0 ? line.sh : int(from + i + 1);
            for (int c = 0; c < columns.size(); ++c)
                values.append(lineValue(line, ids.at(c), columns.at(c), billCode, sh));
        }
        batch.add(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                      .arg(doc.kind->linesTable, columns.join(QStringLiteral(", ")),
                           Sql::rowsOfPlaceholders(n, QStringList(columns.size(), QString()))),
                  values);
        from += n;
    }
}

namespace {
const QString SaveFailurePrefix = QStringLiteral("提示：");

// Locks the unaudited document about to change (PostgreSQL), so that what
// is read next is what the change replaces: the log then shows the values
// this save or delete overwrote, even with another workstation at work.
// False when there is no such document; the change itself then says why.
Result<bool> lockForChange(SqlCache &sql, const DocumentKind &kind, const QString &code)
{
    // The IsSH = 0 condition means an audited document is neither locked nor found. The UPDATE or
    // DELETE that follows then finds no row and looks up why.
    auto r = sql.exec(QStringLiteral("SELECT BillCode FROM %1 WHERE BillCode = ? AND IsSH = 0%2")
                          .arg(kind.code, sql.dialect().forUpdate()),
                      {code});
    if (!r)
        return r.status();
    const bool found = r.value()->next();
    r.value()->finish();
    return found;
}

// Saves refuse a text longer than its column (the same limits on both
// engines), naming the field and the line, before anything is written.
DocResult textsFit(const Document &doc)
{
    if (const auto p = DocumentRows::tooLongText(doc))
        return DocResult::failure(Outcome::Invalid, p->message, p->focus);
    return {};
}
} // namespace

DocumentService::Attempt DocumentService::saveOnce(Document &doc, bool isNew)
{
    // With WithFirstBatch the BEGIN is not sent alone: pendingBegin() hands it to saveBody, which
    // sends it along with the reference checks. A failed body returns before the commit.
    Transaction tx(m_sql.database(), m_sql.dialect(), Transaction::Begin::WithFirstBatch);
    if (!tx.isActive())
        return {DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + tx.error()), false};
    Attempt a = saveBody(doc, isNew, tx.pendingBegin());
    if (!a.result.ok())
        return a;
    // A failed commit may still be retried, if the driver reports it as a retryable failure.
    if (Status s = tx.commit(); !s)
        return {DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + s.error()),
                m_sql.lastFailureRetryable()};
    return a;
}

DocumentService::Attempt DocumentService::saveBody(Document &doc, bool isNew, const QString &begin)
{
    // Order of steps: references, the order link, the order-change refusal, then the writes.
    // Nothing is written until all three pass.
    const DocumentKind &k = *doc.kind;
    const QString failurePrefix = SaveFailurePrefix;
    auto dbError = [&](const QString &error) {
        return Attempt{DocResult::failure(Outcome::DatabaseError, failurePrefix + error),
                       m_sql.lastFailureRetryable()};
    };
    // Before anything is written: the goods, partner and warehouse the
    // document names exist now, and (PostgreSQL) stay until it is committed.
    auto refs = DocumentReferences::verify(m_sql, doc, false, begin);
    if (!refs)
        return dbError(refs.error());
    if (refs.value())
        return {DocResult::failure(Outcome::Invalid, refs.value()->message, refs.value()->focus), false};
    // Order progress stays true: a named order is the partner's, and an
    // order named by documents is not changed under them.
    auto link = OrderRules::linkRefusal(m_sql, doc, false);
    if (!link)
        return dbError(link.error());
    if (!link.value().isEmpty())
        return {DocResult::failure(Outcome::Invalid, link.value(), QStringLiteral("edtDBillCode")), false};
    // An existing order that other documents already name cannot be modified.
    if (!isNew && OrderRules::isOrder(k)) {
        auto used = OrderRules::changeRefusal(m_sql, k, doc.billCode, QStringLiteral("修改"));
        if (!used)
            return dbError(used.error());
        if (!used.value().isEmpty())
            return {DocResult::failure(Outcome::Refused, used.value()), false};
    }
    const QString op = operatorOr(doc.operMan);
    const auto values = headerValues(doc, m_sql.dialect(), isNew, op);
    if (isNew) {
        // BillCode leads the columns with a null placeholder; bound[0] is filled inside the
        // numbering callback with each number tried.
        QStringList columns = {QStringLiteral("BillCode")};
        QVariantList bound = {QVariant()};
        for (const auto &p : values) {
            columns.append(p.first);
            bound.append(p.second);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                .arg(k.code, columns.join(QStringLiteral(", ")),
                                     Sql::rowsOfPlaceholders(1, QStringList(columns.size(), QString())));
        // The number is taken inside this transaction; when another
        // workstation stored it first, the next free one is used. The
        // header and its lines go to the database together, with the log row.
        const QString createdDetail = DocumentDiff::created(DocumentDiff::headerOf(doc, m_sql.dialect()));
        auto number = BatchNumbering::insertWithNewBillCode(m_dm, k.code, k.prefix, QDate::currentDate(),
                                                      [&](StatementBatch &batch, const QString &billCode) {
                                                          bound[0] = billCode;
                                                          batch.add(sql, bound);
                                                          queueLines(batch, doc, billCode);
                                                          OperLog::queue(batch, m_sql.dialect(),
                                                                         OperLog::entry(m_dm.appState(), OperLog::Action::Add,
                                                                                        k.code, billCode, createdDetail, op));
                                                      });
        if (!number) {
            m_sql.noteOutcome(QString()); // numbering failures are not retried as deadlocks
            return dbError(number.error());
        }
        // The allotted number is written back into the caller's document; saveNew and
        // saveNewAndAudit put the shown code back if the attempt fails in the end.
        doc.billCode = number.value();
    } else {
        // What the save replaces, read under the row's lock before writing.
        DocumentDiff::Snapshot before;
        auto locked = lockForChange(m_sql, k, doc.billCode.trimmed());
        if (!locked)
            return dbError(locked.error());
        // When the lock finds no unaudited row, before stays empty; the UPDATE below then changes
        // nothing, and its reason is looked up.
        if (locked.value()) {
            auto stored = loadWith(k, doc.billCode);
            if (!stored)
                return dbError(stored.error());
            before = DocumentDiff::of(stored.value(), m_sql.dialect());
        }
        QStringList sets;
        QVariantList bound;
        for (const auto &p : values) {
            sets.append(p.first + QStringLiteral(" = ?"));
            bound.append(p.second);
        }
        bound.append(doc.billCode.trimmed());
        auto r = m_sql.exec(QStringLiteral("UPDATE %1 SET %2 WHERE BillCode = ? AND IsSH = 0")
                                .arg(k.code, sets.join(QStringLiteral(", "))),
                            bound);
        if (!r)
            return dbError(r.error());
        const int changed = r.value()->numRowsAffected();
        r.value()->finish();
        // No row was changed: IsSH is read without the IsSH filter, so a row found means the
        // document exists but is audited, and no row means it is gone.
        if (changed != 1) {
            auto s = m_sql.exec(QStringLiteral("SELECT IsSH FROM %1 WHERE BillCode = ?").arg(k.code),
                                {doc.billCode.trimmed()});
            if (!s)
                return dbError(s.error());
            const bool exists = s.value()->next();
            s.value()->finish();
            return {exists ? DocResult::failure(Outcome::AlreadyAudited, k.messages.auditedCannotModify)
                           : DocResult::failure(Outcome::NotFound, k.messages.noDocument),
                    false};
        }
        // The lines are replaced as a whole: every stored line of the code is deleted and the
        // current ones are inserted, with the log row, in one batch. The log records what changed
        // between the locked snapshot and the document as saved.
        StatementBatch batch(m_sql);
        batch.add(QStringLiteral("DELETE FROM %1 WHERE BillCode = ?").arg(k.linesTable), {doc.billCode.trimmed()});
        queueLines(batch, doc, doc.billCode);
        OperLog::queue(batch, m_sql.dialect(),
                       OperLog::entry(m_dm.appState(), OperLog::Action::Modify, k.code, doc.billCode,
                                      DocumentDiff::changes(before, DocumentDiff::of(doc, m_sql.dialect()))));
        if (Status s = batch.run(); !s)
            return dbError(s.error());
    }
    DocResult ok;
    ok.billCode = doc.billCode;
    return {ok, false};
}

DocResult DocumentService::saveNew(Document &doc)
{
    sync();
    if (!doc.kind)
        return DocResult::failure(Outcome::Invalid, QStringLiteral("unknown document kind"));
    // Texts are checked before the totals are recomputed from the lines; the totals are then held
    // to their ranges before any transaction is opened.
    if (DocResult r = textsFit(doc); !r.ok())
        return r;
    DocumentMath::computeTotals(doc);
    if (const Status range = DocumentMath::checkRange(doc); !range)
        return DocResult::failure(Outcome::Invalid, range.error(), QStringLiteral("strGrid"));
    const QString shown = doc.billCode;
    const DocResult result = Sql::retried([&](bool &retry) {
        const Attempt a = saveOnce(doc, true);
        retry = !a.result.ok() && a.retry;
        return a.result;
    }, Attempts);
    // The failed attempts may have written a number into doc that was never committed, so the code
    // the caller showed is restored.
    if (!result.ok())
        doc.billCode = shown;
    return result;
}

DocResult DocumentService::saveExisting(Document &doc)
{
    sync();
    if (!doc.kind)
        return DocResult::failure(Outcome::Invalid, QStringLiteral("unknown document kind"));
    if (DocResult r = textsFit(doc); !r.ok())
        return r;
    DocumentMath::computeTotals(doc);
    if (const Status range = DocumentMath::checkRange(doc); !range)
        return DocResult::failure(Outcome::Invalid, range.error(), QStringLiteral("strGrid"));
    // A save of an existing document keeps its code, so nothing needs restoring on failure.
    const DocResult result = Sql::retried([&](bool &retry) {
        const Attempt a = saveOnce(doc, false);
        retry = !a.result.ok() && a.retry;
        return a.result;
    }, Attempts);
    return result;
}

// Not retried; one transaction. The steps are: lock and read the document for the log, delete the
// header only if unaudited, then its lines, then the order check, then the log row and the commit.
DocResult DocumentService::remove(const DocumentKind &kind, const QString &billCode)
{
    sync();
    const QString code = billCode.trimmed();
    // A kind without its own delete prefix gets the generic one.
    const QString prefix = kind.messages.deleteFailurePrefix.isEmpty() ? QStringLiteral("删除失败。错误信息：")
                                                                        : kind.messages.deleteFailurePrefix;
    Transaction tx(m_sql.database(), m_sql.dialect());
    if (!tx.isActive())
        return DocResult::failure(Outcome::DatabaseError, prefix + tx.error());
    // The last state, for the log, read under the row's lock.
    QString lastState;
    {
        auto locked = lockForChange(m_sql, kind, code);
        if (!locked)
            return DocResult::failure(Outcome::DatabaseError, prefix + locked.error());
        if (locked.value()) {
            auto stored = loadWith(kind, code);
            if (!stored)
                return DocResult::failure(Outcome::DatabaseError, prefix + stored.error());
            lastState = DocumentDiff::removed(DocumentDiff::of(stored.value(), m_sql.dialect()));
        }
    }
    auto r = m_sql.exec(QStringLiteral("DELETE FROM %1 WHERE BillCode = ? AND IsSH = 0").arg(kind.code), {code});
    if (!r)
        return DocResult::failure(Outcome::DatabaseError, prefix + r.error());
    const int deleted = r.value()->numRowsAffected();
    r.value()->finish();
    // Same lookup as in saveBody: a row found means the document is audited, so it is refused
    // rather than reported as missing.
    if (deleted != 1) {
        auto s = m_sql.exec(QStringLiteral("SELECT IsSH FROM %1 WHERE BillCode = ?").arg(kind.code), {code});
        if (!s)
            return DocResult::failure(Outcome::DatabaseError, prefix + s.error());
        const bool exists = s.value()->next();
        s.value()->finish();
        return exists ? DocResult::failure(Outcome::AlreadyAudited, kind.messages.auditedCannotDelete)
                      : DocResult::failure(Outcome::NotFound, kind.messages.noDocument);
    }
    auto d = m_sql.exec(QStringLiteral("DELETE FROM %1 WHERE BillCode = ?").arg(kind.linesTable), {code});
    if (!d)
        return DocResult::failure(Outcome::DatabaseError, prefix + d.error());
    d.value()->finish();
    // After the header's delete, which waits for a document being saved
    // with this order's row locked.
    if (OrderRules::isOrder(kind)) {
        auto used = OrderRules::changeRefusal(m_sql, kind, code, QStringLiteral("删除"));
        if (!used)
            return DocResult::failure(Outcome::DatabaseError, prefix + used.error());
        // The refusal returns before the commit, so the header and line deletes are not kept.
        if (!used.value().isEmpty())
            return DocResult::failure(Outcome::Refused, used.value());
    }
    if (Status s = OperLog::append(m_sql, OperLog::entry(m_dm.appState(), OperLog::Action::Delete, kind.code, code,
                                                        lastState));
        !s)
        return DocResult::failure(Outcome::DatabaseError, prefix + s.error());
    if (Status s = tx.commit(); !s)
        return DocResult::failure(Outcome::DatabaseError, prefix + s.error());
    DocResult ok;
    ok.billCode = code;
    return ok;
}

// The invoice number may change on audited documents too, since no IsSH condition is used.
DocResult DocumentService::updateInvoice(const DocumentKind &kind, const QString &billCode, const QString &fpCode)
{
    sync();
    const QString code = billCode.trimmed();
    if (!kind.hasColumn(QStringLiteral("FpCode")))
        return DocResult::failure(Outcome::Refused, QStringLiteral("%1没有发票号码。").arg(kind.title));
    if (code.isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("请选择单据。"));
    const QString number = fpCode.trimmed();
    // The change and its log row in one transaction, the old number read
    // first so that the log shows old -> new.
    Transaction tx(m_sql.database(), m_sql.dialect());
    if (!tx.isActive())
        return DocResult::failure(Outcome::DatabaseError, tx.error());
    auto old = m_sql.exec(QStringLiteral("SELECT FpCode FROM %1 WHERE BillCode = ?").arg(kind.code), {code});
    if (!old)
        return DocResult::failure(Outcome::DatabaseError, old.error());
    if (!old.value()->next())
        return DocResult::failure(Outcome::NotFound, kind.messages.noDocumentForInvoice);
    // The old number is trimmed, so one differing only in blanks counts as unchanged.
    const QString before = old.value()->value(0).toString().trimmed();
    old.value()->finish();
    // IsFp follows the number: an empty number clears it, any other sets it to 1.
    auto r = m_sql.exec(QStringLiteral("UPDATE %1 SET FpCode = ?, IsFp = ? WHERE BillCode = ?").arg(kind.code),
                        {number, number.isEmpty() ? 0 : 1, code});
    if (!r)
        return DocResult::failure(Outcome::DatabaseError, r.error());
    const int changed = r.value()->numRowsAffected();
    r.value()->finish();
    if (changed != 1)
        return DocResult::failure(Outcome::NotFound, kind.messages.noDocumentForInvoice);
    // Saving the same number again still runs the UPDATE, but writes no log row.
    if (before != number)
        if (Status s = OperLog::append(m_sql, OperLog::entry(m_dm.appState(), OperLog::Action::Modify, kind.code, code,
                                                             DocumentDiff::field(QStringLiteral("FpCode"), before, number)));
            !s)
            return DocResult::failure(Outcome::DatabaseError, s.error());
    if (Status s = tx.commit(); !s)
        return DocResult::failure(Outcome::DatabaseError, s.error());
    DocResult ok;
    ok.billCode = code;
    ok.message = QStringLiteral("更新发票号码成功。");
    return ok;
}

// ---- audit and cancel -------------------------------------------------------

DocumentService::Attempt DocumentService::postOnce(const DocumentKind &kind, const QString &code, const QString &op,
                                                   bool audit)
{
    // The failure prefix differs for audit and cancel; it leads every database error of the
    // attempt.
    const QString failure = audit ? DocumentMessages::auditFailure() : DocumentMessages::cancelFailure();
    Transaction tx(m_sql.database(), m_sql.dialect(), Transaction::Begin::WithFirstBatch);
    if (!tx.isActive())
        return {DocResult::failure(Outcome::DatabaseError, failure + tx.error()), false};
    // A non-empty commit statement is sent as the last statement of postBody's write batch;
    // committedWithBatch then tells tx it is already committed, saving a round trip. Otherwise
    // tx.commit() sends it alone.
    const QString commit = tx.commitStatement();
    Attempt a = postBody(kind, code, op, audit, tx.pendingBegin(), commit);
    if (!a.result.ok())
        return a;
    if (!commit.isEmpty()) {
        tx.committedWithBatch();
        return a;
    }
    if (Status s = tx.commit(); !s)
        return {DocResult::failure(Outcome::DatabaseError, failure + s.error()),
                m_sql.lastFailureRetryable()};
    return a;
}

// Posts one audit or cancel inside an open transaction. `first` is sent ahead of the reads and
// `last` after the writes. The write batch is run only after every read and refusal has passed.
DocumentService::Attempt DocumentService::postBody(const DocumentKind &kind, const QString &code, const QString &op,
                                                   bool audit, const QString &first, const QString &last)
{
    const QString failure = audit ? DocumentMessages::auditFailure() : DocumentMessages::cancelFailure();
    auto dbError = [&](const QString &error) {
        return Attempt{DocResult::failure(Outcome::DatabaseError, failure + error),
                       m_sql.lastFailureRetryable()};
    };
    const PostingDirection direction = audit ? PostingDirection::Audit : PostingDirection::Cancel;
    // The posting rule works through ctx: it fills ctx.queued with its reads, gets their rows back
    // in ctx.read, and queues into ctx.writes; StockLedger fills ctx.moved.
    PostingContext ctx{m_sql, op, {}, {}, {}, nullptr};

    // Everything read that needs no earlier answer goes to the database in
    // one batch (one round trip on PostgreSQL), in the order the locks are
    // taken: the mark, the stored document, the names it uses (shared) and
    // the rule's own reads. When the mark finds nothing the rest was read
    // in vain inside a transaction that is rolled back.
    StatementBatch reads(m_sql);
    // `first` is the transaction's BEGIN, or the SAVEPOINT when saveNewAndAudit is the caller.
    if (!first.isEmpty())
        reads.add(first);
    // The conditional mark is what makes a second audit (or cancel) by
    // another workstation find nothing to do.
    const int mark = reads.add(QStringLiteral("UPDATE %1 SET IsSH = ?, SHMan = ? WHERE BillCode = ? AND IsSH = ?").arg(kind.code),
                               {audit ? 1 : 0, op, code, audit ? 0 : 1});
    // Only cancels of kinds with settlement lines read them, and only one row, since existence is
    // all that is asked; -1 marks no such read.
    const int settled = !audit && !kind.settlementLinesTable.isEmpty()
        ? reads.add(QStringLiteral("SELECT BusBillCode FROM %1 WHERE BusBillCode = ?%2")
                        .arg(kind.settlementLinesTable, m_sql.dialect().limit(1)),
                    {code})
        : -1;
    const StoredDocument::Queued stored = StoredDocument::queue(reads, kind, code);
    const DocumentReferences::Queued named = DocumentReferences::queueStored(reads, m_sql.dialect(), kind, code);
    kind.posting->queueReads(ctx, reads, kind, code, direction);
    if (Status s = reads.run(); !s)
        return dbError(s.error());

    // The mark changed no row: an empty header read means the document is gone, otherwise it is
    // already in the target state.
    if (reads.outcome(mark).rowsAffected != 1) {
        if (reads.outcome(stored.header).rows.isEmpty())
            return {DocResult::failure(Outcome::NotFound, audit ? kind.messages.noDocumentForAudit
                                                                : kind.messages.noDocumentForCancel),
                    false};
        return {audit ? DocResult::failure(Outcome::AlreadyAudited, kind.messages.alreadyAudited)
                      : DocResult::failure(Outcome::NotAudited, kind.messages.alreadyNotAudited),
                false};
    }
    // A document named by a settlement cannot be cancelled.
    if (settled >= 0 && !reads.outcome(settled).rows.isEmpty())
        return {DocResult::failure(Outcome::Settled, kind.messages.settlementExists), false};

    auto loaded = StoredDocument::take(reads, stored, kind);
    if (!loaded)
        return dbError(loaded.error());
    Document doc = loaded.value();
    // Each read the rule queued gets its rows back under the same key, for its refusal check and
    // prepare.
    for (auto it = ctx.queued.cbegin(); it != ctx.queued.cend(); ++it)
        ctx.read.insert(it.key(), reads.outcome(it.value()).rows);
    // What the stored document names must exist while it posts; a code
    // change committed since it was read on PostgreSQL shows as a missing
    // code, and the next attempt reads the document again, renamed.
    auto refs = DocumentReferences::judge(m_sql, doc, true, reads, named);
    if (!refs)
        return dbError(refs.error());
    // A missing code is retried only on PostgreSQL.
    if (refs.value())
        return {DocResult::failure(Outcome::Refused, refs.value()->message, refs.value()->focus),
                m_sql.dialect().isPostgres()};
    {
        // The rule may refuse the posting; such a refusal is final and not retried.
        auto refusal = audit ? kind.posting->auditRefusal(ctx, doc) : kind.posting->cancelRefusal(ctx, doc);
        if (!refusal)
            return dbError(refusal.error());
        if (!refusal.value().isEmpty())
            return {DocResult::failure(Outcome::Refused, refusal.value()), false};
    }
    // What the rule writes (prepare, postOther) goes with the stock rows'.
    StatementBatch writes(m_sql);
    ctx.writes = &writes;
    if (Status s = kind.posting->prepare(ctx, doc, direction); !s)
        return dbError(s.error());
    // The stock rows are locked with their keys bound (one round trip):
    // a read naming them through the stored lines would leave PostgreSQL
    // to guess how many there are, and on tables it has no statistics of
    // yet it guesses one and matches every line against every row.
    // Every write then goes to the database together: the stock rows, the
    // journal row, the log row and what the rule queues beyond stock.
    if (Status s = StockLedger::post(m_sql, kind.posting->stockEffects(doc, direction), &ctx.moved, &writes); !s)
        return dbError(s.error());
    // One journal row per audit and cancel, in commit order: the stock
    // check replays audited documents in this order.
    writes.add(QStringLiteral("INSERT INTO AuditJournal (TableName, BillCode, Action, OperMan, ActDate)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {kind.code, code, audit ? 1 : -1, op, m_sql.dialect().dateTimeValue(QDateTime::currentDateTime())});
    OperLog::queue(writes, m_sql.dialect(),
                   OperLog::entry(m_dm.appState(), audit ? OperLog::Action::Audit : OperLog::Action::Cancel, kind.code,
                                  code,
                                  DocumentDiff::field(QStringLiteral("IsSH"), audit ? QStringLiteral("0") : QStringLiteral("1"),
                                                      audit ? QStringLiteral("1") : QStringLiteral("0")),
                                  op));
    if (Status s = kind.posting->postOther(ctx, doc, direction); !s)
        return dbError(s.error());
    // `last` is the COMMIT from postOnce. It is empty when no commit statement is given, and then
    // the transaction stays open for its owner.
    if (!last.isEmpty())
        writes.add(last);
    if (Status s = writes.run(); !s)
        return dbError(s.error());
    DocResult ok;
    ok.billCode = code;
    return {ok, false};
}

DocResult DocumentService::audit(const DocumentKind &kind, const QString &billCode, const QString &operatorName)
{
    sync();
    // A kind without a posting rule is refused before any transaction is opened.
    if (!kind.posting)
        return DocResult::failure(Outcome::Refused, QStringLiteral("%1的审核尚未提供。").arg(kind.title));
    return Sql::retried([&](bool &retry) {
        // The code is trimmed and the operator resolved on every attempt; each attempt runs
        // postOnce in a fresh transaction.
        const Attempt a = postOnce(kind, billCode.trimmed(), operatorOr(operatorName), true);
        retry = !a.result.ok() && a.retry;
        return a.result;
    }, Attempts);
}

DocResult DocumentService::cancel(const DocumentKind &kind, const QString &billCode, const QString &operatorName)
{
    sync();
    if (!kind.posting)
        return DocResult::failure(Outcome::Refused, QStringLiteral("%1的去审尚未提供。").arg(kind.title));
    return Sql::retried([&](bool &retry) {
        const Attempt a = postOnce(kind, billCode.trimmed(), operatorOr(operatorName), false);
        retry = !a.result.ok() && a.retry;
        return a.result;
    }, Attempts);
}

// Saves and audits a new document in one transaction. The result holds the two outcomes apart: a
// failed audit leaves the document saved, while a failed save or commit fails both and retries the
// whole.
SaveAuditResult DocumentService::saveNewAndAudit(Document &doc, const QString &operatorName)
{
    sync();
    SaveAuditResult out;
    if (!doc.kind) {
        out.save = DocResult::failure(Outcome::Invalid, QStringLiteral("unknown document kind"));
        return out;
    }
    const DocumentKind &kind = *doc.kind;
    if (out.save = textsFit(doc); !out.save.ok())
        return out;
    DocumentMath::computeTotals(doc);
    if (const Status range = DocumentMath::checkRange(doc); !range) {
        out.save = DocResult::failure(Outcome::Invalid, range.error(), QStringLiteral("strGrid"));
        return out;
    }
    const QString shown = doc.billCode;
    const QString op = operatorOr(operatorName);
    return Sql::retried([&](bool &retry) {
        SaveAuditResult r;
        Transaction tx(m_sql.database(), m_sql.dialect(), Transaction::Begin::WithFirstBatch);
        if (!tx.isActive()) {
            r.save = DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + tx.error());
            return r;
        }
        Attempt saved = saveBody(doc, true, tx.pendingBegin());
        r.save = saved.result;
        if (!saved.result.ok()) {
            // The failed save may have taken a number, so the shown code is put back.
            doc.billCode = shown;
            retry = saved.retry;
            return r;
        }
        // The audit in a savepoint: when it fails the document stays saved.
        r.audit = kind.posting ? DocResult{} : DocResult::failure(Outcome::Refused, QStringLiteral("%1的审核尚未提供。").arg(kind.title));
        if (kind.posting)
            r.audit = Sql::retried([&](bool &retryAudit) {
                // The savepoint rides with the audit's first reads. It is
                // only there to roll back to: the commit ends it with the rest.
                const Attempt audited = postBody(kind, doc.billCode, op, true, QStringLiteral("SAVEPOINT doc_audit"));
                if (audited.result.ok())
                    return audited.result;
                // Rolling back to the savepoint undoes the audit's mark and writes but keeps the
                // saved header and lines; a retry sends the SAVEPOINT again with its reads.
                m_sql.execFixed(QStringLiteral("ROLLBACK TO SAVEPOINT doc_audit"));
                retryAudit = audited.retry;
                return audited.result;
            }, Attempts);
        // A failed commit loses both the save and the audit, so the audit's result is cleared and
        // the shown code restored before the outer retry decides.
        if (Status s = tx.commit(); !s) {
            r.save = DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + s.error());
            r.audit = {};
            doc.billCode = shown;
            retry = m_sql.lastFailureRetryable();
        }
        return r;
    }, Attempts);
}
