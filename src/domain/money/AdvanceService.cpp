/*
 * Handles the YSYFMoney advance rows: it checks them, saves them, deletes unaudited ones, loads
 * them back, and audits or cancels them. save and post do their work in a callback given to
 * RetriedTransaction::run, and database errors go out through its dbError. remove opens its own
 * Transaction. Saving writes only the row and its StoredState log entry, with account and partner
 * names copied as they are stored now. Money moves only in post, which marks ISSH conditionally,
 * reloads the stored row and sends that row's amount through MoneyLedger, all in one transaction,
 * in that order.
 */
#include "domain/money/AdvanceService.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/numbering/BatchNumbering.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "domain/money/MoneyLedger.h"
#include "domain/documents/RetriedTransaction.h"
#include "domain/money/MoneyText.h"
#include "domain/oplog/StoredState.h"

#include <QSqlQuery>
#include <QSqlRecord>

using Outcome = DocResult::Outcome;

// Text that MoneyText::amount cannot read, such as "abc", gives a default Money instead of
// failing; check is what refuses such text.
Money AdvanceBill::money() const
{
    return MoneyText::amount(amount).value_or(Money());
}

namespace {

// Put in front of numbering errors in save, and given to RetriedTransaction::run as the failure
// text for saves.
const QString SaveFailurePrefix = QStringLiteral("提示：");

// Any type other than Paid reads as the receipt kind, so an unexpected BillType value is named
// 预收款.
QString kindName(int type) { return type == AdvanceBill::Paid ? QStringLiteral("预付款") : QStringLiteral("预收款"); }

// Partner and account text: the key before the first ")".
} // namespace

AdvanceService::AdvanceService(Tdm &dm) : m_dm(dm) {}

QString AdvanceService::noRowMessage(int billType)
{
    return QStringLiteral("当前没有%1信息。").arg(kindName(billType));
}

// Rules run in a fixed order, and the first failure wins with its control name. The code is
// required only when editing, because a new bill gets its code from numbering in save. The amount
// must be non-empty, parseable, in Money's range, and non-zero after rounding with the configured
// money format. For example, with two decimal places "0.004" rounds to 0 and gets 请输入本次金额. The
// partner is checked last.
DocResult AdvanceService::check(const AdvanceBill &bill, bool isNew) const
{
    if (!isNew && bill.billCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("单据编号不能为空。"), QStringLiteral("edtCode"));
    if (bill.bankId < 0)
        return DocResult::failure(Outcome::Invalid, QStringLiteral("结算帐户不能为空。"), QStringLiteral("edtBank"));
    if (bill.man.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("经办人不能为空。"), QStringLiteral("edtMan"));
    if (bill.amount.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("本次金额不能为空。"), QStringLiteral("edtMoney"));
    const auto amount = MoneyText::amount(bill.amount);
    if (!amount)
        return DocResult::failure(Outcome::Invalid,
                                  QStringLiteral("本次金额“%1”不是有效的数字，请重新填写。").arg(bill.amount.trimmed()),
                                  QStringLiteral("edtMoney"));
    if (!amount->inRange())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("本次金额超出金额范围（%1）。").arg(Money::rangeText()),
                                  QStringLiteral("edtMoney"));
    if (m_dm.settings().moneyFormat().round(*amount).isZero())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("请输入本次金额。"), QStringLiteral("edtMoney"));
    if (bill.cusCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("请选择往来单位。"), QStringLiteral("edtCustom"));
    return {};
}

DocResult AdvanceService::saveNew(AdvanceBill &bill)
{
    return save(bill, true);
}

DocResult AdvanceService::saveExisting(AdvanceBill &bill)
{
    return save(bill, false);
}

// check runs before any transaction opens. The amount is rounded once with the money format, so
// yyMoney stores the rounded figure that post later moves.
DocResult AdvanceService::save(AdvanceBill &bill, bool isNew)
{
    if (DocResult r = check(bill, isNew); !r.ok())
        return r;
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    const QString op = m_dm.appState().OperatorName;
    const Money amount = m_dm.settings().moneyFormat().round(bill.money());
    return RetriedTransaction::run(sql, SaveFailurePrefix, [&](const RetriedTransaction::DbError &dbError) {
        // On PostgreSQL the two lookups take FOR SHARE, so other transactions cannot update or
        // delete the account or partner row before this save commits. Other dialects add nothing
        // to the SELECT.
        const QString share = sql.dialect().isPostgres() ? QStringLiteral(" FOR SHARE") : QString();
        // Names copied from the account and the partner as they are now.
        auto b = sql.exec(QStringLiteral("SELECT BankName, BankCode FROM ZlBank WHERE iID = ?") + share, {bill.bankId});
        if (!b)
            return dbError(b.error());
        // A missing account is an Invalid result that points at edtBank, not a database error, so
        // the operator can pick again.
        if (!b.value()->next()) {
            b.value()->finish();
            return DocResult::failure(Outcome::Invalid, QStringLiteral("结算帐户（编号 %1）不存在，请重新选择。").arg(bill.bankId),
                                      QStringLiteral("edtBank"));
        }
        // Names are written back into the caller's bill, so after a save it shows the stored
        // account and partner text.
        bill.bankName = b.value()->value(0).toString().trimmed();
        bill.bankCode = b.value()->value(1).toString().trimmed();
        b.value()->finish();
        auto c = sql.exec(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode = ?") + share, {bill.cusCode.trimmed()});
        if (!c)
            return dbError(c.error());
        if (!c.value()->next()) {
            c.value()->finish();
            return DocResult::failure(Outcome::Invalid, QStringLiteral("往来单位【%1】不存在，请重新选择。").arg(bill.cusCode.trimmed()),
                                      QStringLiteral("edtCustom"));
        }
        bill.cusName = c.value()->value(0).toString().trimmed();
        c.value()->finish();

        // A bill without a valid date is saved with today's date.
        const QVariant date = sql.dialect().dateValue(bill.dDate.isValid() ? bill.dDate : QDate::currentDate());
        const StoredState::Source source{QStringLiteral("YSYFMoney")};
        DocumentDiff::Snapshot before;
        // An edit reads the stored row before the UPDATE, to use as the log's before snapshot. A
        // new bill logs against an empty snapshot.
        if (!isNew) {
            auto stored = StoredState::read(sql, source, bill.billCode, true);
            if (!stored)
                return dbError(stored.error());
            before = stored.value();
        }
        // The order matches the dDate..OperMan columns of both the INSERT and the UPDATE. op fills
        // SHMan and OperMan alike.
        const QVariantList common = {date, bill.bankId, bill.bankCode, bill.bankName, bill.man.trimmed(),
                                     bill.cusCode.trimmed(), bill.cusName, op, bill.note.trimmed(), amount.toVariant(), op};
        if (isNew) {
            // Slot 0 is a placeholder; the numbering callback puts the chosen code there before
            // adding the INSERT. ISSH is written as the literal 0, so a new row is always
            // unaudited.
            QVariantList bound = QVariantList{QVariant(), bill.billType} + common;
            // Codes start with RS. or RF. by bill type and are taken from m_numberingDay when set,
            // else from today.
            auto number = BatchNumbering::insertWithNewBillCode(
                m_dm, QStringLiteral("YSYFMoney"), bill.prefix(), m_numberingDay.isValid() ? m_numberingDay : QDate::currentDate(),
                [&](StatementBatch &batch, const QString &code) {
                    bound[0] = code;
                    batch.add(QStringLiteral("INSERT INTO YSYFMoney (BillCode, BillType, dDate, BankID, BankCode, BankName,"
                                             " yyMan, CusCode, CusName, SHMan, yyNote, yyMoney, OperMan, ISSH)"
                                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                              bound);
                });
            // A numbering failure returns DatabaseError directly with the save prefix, not through
            // dbError.
            if (!number)
                return DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + number.error());
            bill.billCode = number.value();
        } else {
            // BillCode and BillType go last, for the WHERE. Only an unaudited row of the same type
            // is updated. Zero rows changed (audited, missing or of the other type) is reported as
            // AlreadyAudited.
            QVariantList bound = common;
            bound << bill.billCode.trimmed() << bill.billType;
            auto r = sql.exec(QStringLiteral("UPDATE YSYFMoney SET dDate = ?, BankID = ?, BankCode = ?, BankName = ?, yyMan = ?,"
                                             " CusCode = ?, CusName = ?, SHMan = ?, yyNote = ?, yyMoney = ?, OperMan = ?"
                                             " WHERE BillCode = ? AND BillType = ? AND ISSH = 0"),
                              bound);
            if (!r)
                return dbError(r.error());
            const int changed = r.value()->numRowsAffected();
            r.value()->finish();
            if (changed != 1)
                return DocResult::failure(Outcome::AlreadyAudited, QStringLiteral("本单据已审核，修改失败，请作去审处理后再修改。"));
        }
        // The log row goes in the same transaction as the write, with the before snapshot for
        // edits.
        if (Status s = StoredState::logSaved(sql, m_dm.appState(), source, source.table, bill.billCode, before, isNew); !s)
            return dbError(s.error());
        DocResult ok;
        ok.billCode = bill.billCode;
        return ok;
    });
}

// The last stored state is read inside the transaction before the DELETE, so the log row holds
// what was removed. Returning before commit leaves the transaction uncommitted.
DocResult AdvanceService::remove(const QString &billCode)
{
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    const QString prefix = QStringLiteral("删除失败。错误信息：");
    // The delete and its log row (with the last state) in one transaction.
    Transaction tx(sql.database(), sql.dialect());
    if (!tx.isActive())
        return DocResult::failure(Outcome::DatabaseError, prefix + tx.error());
    auto last = StoredState::read(sql, {QStringLiteral("YSYFMoney")}, billCode, true);
    if (!last)
        return DocResult::failure(Outcome::DatabaseError, prefix + last.error());
    // Only an unaudited row is deleted; BillType is not part of the condition.
    auto r = sql.exec(QStringLiteral("DELETE FROM YSYFMoney WHERE BillCode = ? AND ISSH = 0"), {billCode.trimmed()});
    if (!r)
        return DocResult::failure(Outcome::DatabaseError, prefix + r.error());
    const int deleted = r.value()->numRowsAffected();
    r.value()->finish();
    // When nothing was deleted, load tells apart a missing bill (NotFound with load's message)
    // from an audited one.
    if (deleted != 1) {
        auto s = load(billCode);
        if (!s)
            return DocResult::failure(Outcome::NotFound, s.error());
        return DocResult::failure(Outcome::AlreadyAudited, QStringLiteral("本单据已审核不能删除，请作去审处理后再删除。"));
    }
    if (Status s = StoredState::logRemoved(sql, m_dm.appState(), QStringLiteral("YSYFMoney"), billCode, last.value()); !s)
        return DocResult::failure(Outcome::DatabaseError, prefix + s.error());
    if (Status s = tx.commit(); !s)
        return DocResult::failure(Outcome::DatabaseError, prefix + s.error());
    DocResult ok;
    ok.billCode = billCode.trimmed();
    ok.message = QStringLiteral("删除成功。");
    return ok;
}

// Reads one row by trimmed code. A BillType other than 2 loads as Received, a null BankID as -1,
// and yyMoney comes back as text in amount.
Result<AdvanceBill> AdvanceService::load(const QString &billCode)
{
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    auto r = sql.exec(QStringLiteral("SELECT BillCode, BillType, dDate, yyMan, CusCode, CusName, BankID, BankName, BankCode,"
                                     " yyMoney, yyNote, ISSH, SHMan, OperMan FROM YSYFMoney WHERE BillCode = ?"),
                      {billCode.trimmed()});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    if (!q->next()) {
        q->finish();
        return Result<AdvanceBill>::failure(QStringLiteral("单据 %1 不存在。").arg(billCode.trimmed()));
    }
    AdvanceBill b;
    b.billCode = q->value(0).toString().trimmed();
    b.billType = q->value(1).toInt() == AdvanceBill::Paid ? AdvanceBill::Paid : AdvanceBill::Received;
    b.dDate = Dialect::dateTimeFromDb(q->value(2)).date();
    b.man = q->value(3).toString().trimmed();
    b.cusCode = q->value(4).toString().trimmed();
    b.cusName = q->value(5).toString().trimmed();
    b.bankId = q->value(6).isNull() ? -1 : q->value(6).toInt();
    b.bankName = q->value(7).toString().trimmed();
    b.bankCode = q->value(8).toString().trimmed();
    b.amount = Money::fromVariant(q->value(9)).toString(-1);
    b.note = q->value(10).toString().trimmed();
    b.isSH = q->value(11).toInt() != 0;
    b.shMan = q->value(12).toString().trimmed();
    b.operMan = q->value(13).toString().trimmed();
    q->finish();
    return b;
}

DocResult AdvanceService::audit(const QString &billCode, const QString &operatorName)
{
    return post(billCode, operatorName, true);
}

DocResult AdvanceService::cancel(const QString &billCode, const QString &operatorName)
{
    return post(billCode, operatorName, false);
}

// A blank operator name falls back to the signed-in operator. The same path serves audit and
// cancel, and only the ISSH values and the direction of the moves differ.
DocResult AdvanceService::post(const QString &billCode, const QString &operatorName, bool audit)
{
    const QString code = billCode.trimmed();
    const QString op = operatorName.trimmed().isEmpty() ? m_dm.appState().OperatorName : operatorName.trimmed();
    const QString failure = audit ? QStringLiteral("单据审核失败。") : QStringLiteral("单据去审核失败。");
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    return RetriedTransaction::run(sql, failure, [&](const RetriedTransaction::DbError &dbError) {
        // The conditional mark: a second audit (or cancel) finds nothing.
        auto m = sql.exec(QStringLiteral("UPDATE YSYFMoney SET ISSH = ?, SHMan = ? WHERE BillCode = ? AND ISSH = ?"),
                          {audit ? 1 : 0, op, code, audit ? 0 : 1});
        if (!m)
            return dbError(m.error());
        const int marked = m.value()->numRowsAffected();
        m.value()->finish();
        // The stored row, read after the mark (it is locked now): what is
        // posted is what was saved, never what a dialog shows.
        auto stored = load(code);
        // When the mark hit no row, a failed load is reported as NotFound, always with the receipt
        // wording. Otherwise audit reports AlreadyAudited and cancel reports NotAudited.
        if (marked != 1) {
            if (!stored)
                return DocResult::failure(Outcome::NotFound, QStringLiteral("没有%1单据。").arg(kindName(AdvanceBill::Received)));
            const QString kind = kindName(stored->billType);
            return audit ? DocResult::failure(Outcome::AlreadyAudited, QStringLiteral("此单据已经处于审核状态，不需执行此操作。"))
                         : DocResult::failure(Outcome::NotAudited, QStringLiteral("此%1单据尚未审核，不需执行此操作。").arg(kind));
        }
        // A load that fails after a successful mark is a database failure of the whole
        // transaction.
        if (!stored)
            return dbError(stored.error());
        const AdvanceBill &b = stored.value();
        // A receipt moves the account by +amount and a payment by −amount; both raise the
        // partner's advance of their kind by amount. For example, auditing a receipt of 100 adds
        // 100 to the account and to YsMoney, and cancelling takes both back.
        const Money amount = Money::fromString(b.amount);
        const bool received = b.billType == AdvanceBill::Received;
        MoneyLedger::Moves moves;
        moves.moveBank(b.bankId, received ? amount : -amount);
        moves.moveAdvance(b.cusCode, received ? MoneyLedger::Advance::Received : MoneyLedger::Advance::Paid, amount);
        // Checked inside this transaction with the partner's row locked:
        // a cancel never takes back advance money already used.
        const MoneyLedger::Moves applied = audit ? moves : moves.reversed();
        if (Status s = MoneyLedger::post(sql, applied, MoneyLedger::AdvanceFloor::Zero); !s) {
            // A balance that would go below zero is a refusal, not a fault.
            DocResult refused = dbError(s.error());
            if (!sql.lastFailureRetryable())
                refused.outcome = Outcome::Refused;
            return refused;
        }
        // The post is logged with its direction and operator before the transaction ends.
        if (Status s = StoredState::logPosted(sql, m_dm.appState(), QStringLiteral("YSYFMoney"), code, audit, op); !s)
            return dbError(s.error());
        DocResult ok;
        ok.billCode = code;
        ok.message = audit ? QStringLiteral("单据审核成功。") : QStringLiteral("单据去审核成功。");
        return ok;
    });
}
