/*
 * Saves receipt and payment documents. check validates the form's fields without touching the
 * database. save runs saveOnce through Sql::retried until an attempt succeeds or fails in a way
 * that is not retryable. Each attempt opens a transaction, verifies references, and reloads the
 * bank account. It then checks the allocations against the settled documents, locked in number
 * order, and checks the partner's advance balance. After that it either inserts a new header and
 * lines under a number taken by BatchNumbering, or updates an unaudited header and replaces its
 * lines. The saved state is logged, and the commit comes last, so every earlier refusal returns
 * before anything is committed.
 */
#include "domain/documents/SettlementService.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/numbering/BatchNumbering.h"
#include "data/sql/Retry.h"
#include "data/sql/StatementBatch.h"
#include "domain/documents/DocumentReferences.h"
#include "domain/documents/DocumentRows.h"
#include "domain/documents/SettlementRules.h"
#include "domain/oplog/StoredState.h"

#include <QSqlQuery>

using Outcome = DocResult::Outcome;

namespace {

const QString SaveFailurePrefix = QStringLiteral("提示：");
const QString LineColumns = QStringLiteral("BillCode, SH, BusBillCode, BillType, ThisGet, GetNote, BillMoney, NotGetMoney,"
                                           " GetedMoney");

// Numbers are compared upper-cased, so "sx001" and "SX001" count as the same document. The message
// names the first repeat as it is written on that line. Lines that name no settled document are
// ignored.
QString duplicateLine(const Document &doc)
{
    QStringList seen;
    for (const DocumentLine &l : doc.lines) {
        if (!Settlement::isAllocation(l))
            continue;
        const QString code = Settlement::busBillCode(l).toUpper();
        if (seen.contains(code))
            return QStringLiteral("表格中已存在相同业务单据信息，请重新选择。单号：") + Settlement::busBillCode(l);
        seen.append(code);
    }
    return QString();
}

} // namespace

// m_sql is built on the data module's connection at construction; sync rebuilds it later if that
// connection is replaced.
SettlementService::SettlementService(Tdm &dm) : m_dm(dm), m_sql(dm.ADOCon(), dm.dialect()) {}

void SettlementService::sync()
{
    // The cache is rebuilt only when the connection names differ, before each save, so statements
    // are never run on a connection the data module no longer uses.
    if (m_sql.database().connectionName() != m_dm.ADOCon().connectionName())
        m_sql.reset(m_dm.ADOCon(), m_dm.dialect());
}

DocResult SettlementService::check(const Document &doc, bool isNew) const
{
    // A document without a kind, or of any kind other than receipt or payment, is refused before
    // any field is looked at.
    const SettlementSide *side = doc.kind ? SettlementSides::of(*doc.kind) : nullptr;
    if (!side)
        return DocResult::failure(Outcome::Invalid, QStringLiteral("not a receipt or payment"));
    const CheckMessages &m = doc.kind->check;
    // Checks stop at the first failure and return its message with the control to focus. A new
    // document is exempt from the number check because its number is taken inside the save.
    if (!isNew && doc.billCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, m.codeBlank, QStringLiteral("edtCode"));
    if (doc.person.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, m.personBlank, QStringLiteral("edtEmp"));
    // An account is asked for even when the advance settles the receipt.
    if (Settlement::bankId(doc) < 0)
        return DocResult::failure(Outcome::Invalid, side->accountBlank, QStringLiteral("cbbBank"));
    if (doc.unitCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, m.partnerBlank, QStringLiteral("edtCustomName"));
    int filled = 0;
    for (const DocumentLine &l : doc.lines) {
        if (!Settlement::isAllocation(l))
            continue;
        ++filled;
        // thisGet is empty when ThisGet cannot be read as money; that counts as incomplete, the
        // same as a missing BillType.
        if (Settlement::billType(l).isEmpty() || !Settlement::thisGet(l))
            return DocResult::failure(Outcome::Invalid, m.linesIncomplete, QStringLiteral("strGrid"));
        // Each line is checked against the money range here, and the sum is checked again at the
        // end, because lines that are each in range can still add up beyond it.
        if (!Settlement::thisGet(l)->inRange())
            return DocResult::failure(Outcome::Invalid,
                                      QStringLiteral("第%1行的本次金额超出金额范围（%2），不能保存。")
                                          .arg(l.sh).arg(Money::rangeText()),
                                      QStringLiteral("strGrid"));
    }
    // A document whose lines all lack a settled document's number is refused, just like one with
    // no lines.
    if (filled == 0)
        return DocResult::failure(Outcome::Invalid, m.linesIncomplete, QStringLiteral("strGrid"));
    if (const QString dup = duplicateLine(doc); !dup.isEmpty())
        return DocResult::failure(Outcome::Invalid, dup, QStringLiteral("strGrid"));
    if (!Settlement::total(doc).inRange())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("本单合计金额超出金额范围（%1），不能保存。").arg(Money::rangeText()),
                                  QStringLiteral("strGrid"));
    return {};
}

DocResult SettlementService::save(Document &doc, bool isNew)
{
    sync();
    // The checks that need no database run once, before any retry; only the transaction is
    // repeated.
    if (DocResult r = check(doc, isNew); !r.ok())
        return r;
    if (const auto p = DocumentRows::tooLongText(doc))
        return DocResult::failure(Outcome::Invalid, p->message, p->focus);
    // saveOnce writes the taken number into doc.billCode. If the save finally fails, the number
    // shown before is put back, so the form never keeps a number that was not committed.
    const QString shown = doc.billCode;
    const DocResult result = Sql::retried([&](bool &retry) {
        const Attempt a = saveOnce(doc, isNew);
        // A retry is asked for only when the attempt failed and was marked retryable. Database
        // errors take that mark from lastFailureRetryable; refusals from invalid never retry.
        retry = !a.result.ok() && a.retry;
        return a.result;
    }, DocumentService::Attempts);
    if (!result.ok() && isNew)
        doc.billCode = shown;
    return result;
}

SettlementService::Attempt SettlementService::saveOnce(Document &doc, bool isNew)
{
    const DocumentKind &k = *doc.kind;
    const SettlementSide &side = *SettlementSides::of(k);
    auto dbError = [&](const QString &error) {
        return Attempt{DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + error), m_sql.lastFailureRetryable()};
    };
    auto invalid = [](const QString &text, const char *focus) {
        return Attempt{DocResult::failure(Outcome::Invalid, text, QString::fromLatin1(focus)), false};
    };
    // Every read and write below runs inside this transaction, so the settled rows locked by
    // checkAllocations stay locked until commit.
    Transaction tx(m_sql.database(), m_sql.dialect());
    if (!tx.isActive())
        return {DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + tx.error()), false};

    auto refs = DocumentReferences::verify(m_sql, doc, false);
    if (!refs)
        return dbError(refs.error());
    if (refs.value())
        return {DocResult::failure(Outcome::Invalid, refs.value()->message, refs.value()->focus), false};

    // The account's name and number as they are now are copied with it.
    const int bankId = Settlement::bankId(doc);
    {
        // An account deleted since it was chosen refuses the save, with focus on the account box.
        // Otherwise its current name and number go into doc.extra through setBank and reach the
        // header through extraValue.
        auto r = m_sql.exec(QStringLiteral("SELECT BankName, BankCode FROM ZlBank WHERE iID = ?"), {bankId});
        if (!r)
            return dbError(r.error());
        QSqlQuery *q = r.value();
        const bool found = q->next();
        const QString name = found ? q->value(0).toString().trimmed() : QString();
        const QString number = found ? q->value(1).toString().trimmed() : QString();
        q->finish();
        if (!found)
            return invalid(QStringLiteral("结算帐户（编号 %1）不存在，可能已被删除，请重新选择结算帐户。").arg(bankId), "cbbBank");
        Settlement::setBank(doc, bankId, name, number);
    }

    QMap<QString, SettledState> states;
    // states is filled with each settled document's figures as read under the lock, keyed by
    // number; queueLines writes them into the lines.
    auto refusal = Settlement::checkAllocations(m_sql, side, doc, &states);
    if (!refusal)
        return dbError(refusal.error());
    if (!refusal.value().isEmpty())
        return invalid(refusal.value(), "strGrid");

    const Money total = Settlement::total(doc);
    if (Settlement::usesAdvance(doc)) {
        auto r = m_sql.exec(QStringLiteral("SELECT YsMoney, YfMoney FROM ZlCustom WHERE CusCode = ?"), {doc.unitCode.trimmed()});
        if (!r)
            return dbError(r.error());
        QSqlQuery *q = r.value();
        // Receipts read YsMoney (advance received) and payments read YfMoney. A partner row that
        // is not found gives a zero balance, so any positive total is refused. For example, a
        // balance of 500 and a total of 600 refuses the save with advanceShort.
        const Money balance = q->next() ? Money::fromVariant(q->value(side.advance == MoneyLedger::Advance::Received ? 0 : 1))
                                        : Money();
        q->finish();
        if (balance < total)
            return invalid(side.advanceShort, side.advance == MoneyLedger::Advance::Received ? "btnYsMoney" : "btnYfMoney");
    }

    const Dialect &dialect = m_sql.dialect();
    const QVariant now = dialect.dateTimeValue(QDateTime::currentDateTime());
    // OperMan falls back to the logged-in operator's name when the document names none.
    const QString op = doc.operMan.trimmed().isEmpty() ? m_dm.appState().OperatorName : doc.operMan.trimmed();
    QList<QPair<QString, QVariant>> header = {
        {QStringLiteral("dDate"), dialect.dateValue(doc.dDate.isValid() ? doc.dDate : QDate::currentDate())},
        {k.personColumn, doc.person.trimmed()},
        {k.remarkColumn(), doc.remark().trimmed()},
        {QStringLiteral("UnitCode"), doc.unitCode.trimmed()},
        {QStringLiteral("TheUnit"), doc.theUnit.trimmed()},
        {QStringLiteral("BankID"), bankId},
        {QStringLiteral("BankName"), extraValue(doc.extra, QStringLiteral("BankName"))},
        {QStringLiteral("BankCode"), extraValue(doc.extra, QStringLiteral("BankCode"))},
        {QStringLiteral("GetedMoney"), total.toVariant()},
        {side.advanceColumn, Settlement::usesAdvance(doc) ? 1 : 0},
        {QStringLiteral("OperMan"), op},
        {QStringLiteral("LastDate"), now},
    };
    // The lines with the figures of their settled documents, on the
    // receipt's scale (a return's negated).
    auto queueLines = [&](StatementBatch &batch, const QString &billCode) {
        // n counts only allocation lines. A line whose SH is zero or below is written with its
        // position among them, so the third allocation line gets 3.
        int n = 0;
        for (const DocumentLine &l : doc.lines) {
            if (!Settlement::isAllocation(l))
                continue;
            ++n;
            const QString code = Settlement::busBillCode(l);
            const SettledKind *kind = side.byBillCode(code);
            // A number missing from states gives a default SettledState, so its figures are
            // written as zero.
            const SettledState st = states.value(code);
            // Returns are written negated: a return's BillMoney of 200 is stored as -200, matching
            // the form.
            auto shownScale = [&](Money m) { return (kind && kind->sign < 0 ? -m : m).toVariant(); };
            batch.add(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(k.linesTable, LineColumns),
                      {billCode, l.sh > 0 ? l.sh : n, code, kind ? kind->billType : Settlement::billType(l),
                       Settlement::thisGet(l).value_or(Money()).toVariant(), Settlement::note(l),
                       shownScale(st.billMoney), shownScale(st.discount), shownScale(st.settled)});
        }
    };

    const StoredState::Source source{k.code, QStringLiteral("BillCode"), k.linesTable};
    DocumentDiff::Snapshot before;
    // A new header starts unaudited and unprinted. Its BillCode slot is left empty in bound[0]
    // until the number is taken.
    if (isNew) {
        header.append({QStringLiteral("InputDate"), now});
        header.append({QStringLiteral("IsSH"), 0});
        header.append({QStringLiteral("IsPrint"), 0});
        QStringList columns = {QStringLiteral("BillCode")};
        QVariantList bound = {QVariant()};
        for (const auto &p : header) {
            columns.append(p.first);
            bound.append(p.second);
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(k.code, columns.join(QStringLiteral(", ")),
                                     QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        // The header and the lines are queued in the callback that receives the taken number. They
        // are written with that number, on the day m_numberingDay names, or today when it is
        // unset.
        auto number = BatchNumbering::insertWithNewBillCode(m_dm, k.code, k.prefix, m_numberingDay.isValid() ? m_numberingDay : QDate::currentDate(),
                                                            [&](StatementBatch &batch, const QString &billCode) {
                                                                bound[0] = billCode;
                                                                batch.add(sql, bound);
                                                                queueLines(batch, billCode);
                                                            });
        if (!number) {
            m_sql.noteOutcome(QString());
            return dbError(number.error());
        }
        doc.billCode = number.value();
    } else {
        // The stored rows are read before they are overwritten, so logSaved can record the change
        // from this snapshot.
        auto stored = StoredState::read(m_sql, source, doc.billCode, true);
        if (!stored)
            return dbError(stored.error());
        before = stored.value();
        QStringList sets;
        QVariantList bound;
        for (const auto &p : header) {
            sets.append(p.first + QStringLiteral(" = ?"));
            bound.append(p.second);
        }
        bound.append(doc.billCode.trimmed());
        // The IsSH = 0 condition makes an audited document unchangeable. When no row changes, the
        // follow-up SELECT tells an audited document apart from a missing one.
        auto r = m_sql.exec(QStringLiteral("UPDATE %1 SET %2 WHERE BillCode = ? AND IsSH = 0").arg(k.code, sets.join(QStringLiteral(", "))),
                            bound);
        if (!r)
            return dbError(r.error());
        const int changed = r.value()->numRowsAffected();
        r.value()->finish();
        if (changed != 1) {
            auto s = m_sql.exec(QStringLiteral("SELECT IsSH FROM %1 WHERE BillCode = ?").arg(k.code), {doc.billCode.trimmed()});
            if (!s)
                return dbError(s.error());
            const bool exists = s.value()->next();
            s.value()->finish();
            return {exists ? DocResult::failure(Outcome::AlreadyAudited, k.messages.auditedCannotModify)
                           : DocResult::failure(Outcome::NotFound, k.messages.noDocument),
                    false};
        }
        StatementBatch batch(m_sql);
        // Lines are replaced wholesale, with all the old rows deleted and the current ones
        // inserted in one batch. Removed lines therefore leave nothing behind.
        batch.add(QStringLiteral("DELETE FROM %1 WHERE BillCode = ?").arg(k.linesTable), {doc.billCode.trimmed()});
        queueLines(batch, doc.billCode.trimmed());
        if (Status s = batch.run(); !s)
            return dbError(s.error());
    }
    // The log entry is written inside the same transaction, so it is committed together with the
    // save or not at all.
    if (Status s = StoredState::logSaved(m_sql, m_dm.appState(), source, k.code, doc.billCode, before, isNew); !s)
        return dbError(s.error());
    if (Status s = tx.commit(); !s)
        return dbError(s.error());
    DocResult ok;
    ok.billCode = doc.billCode;
    return {ok, false};
}
