/*
 * Checks, saves, deletes and loads ZlInitMoney opening receivables and payables. A save runs
 * check() and then, inside RetriedTransaction::run, locks the partner's ZlCustom row. It then
 * refuses an edit of a row that a receipt or payment line already names, and refuses a second row
 * of the same kind for the partner. Next it reads the stored state, inserts under a new number or
 * updates, and logs the change. remove() loads the row outside the transaction to learn its kind,
 * then deletes, checks for settlement and logs inside one Transaction, committing last.
 * settledRefusal() is shared by both and only checks whether any SXSK_2 or JHFK_2 line has the
 * row's number as BusBillCode.
 */
#include "domain/money/OpeningBalanceService.h"

#include "data/Tdm.h"
#include "data/Transaction.h"
#include "data/numbering/BatchNumbering.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "domain/documents/RetriedTransaction.h"
#include "domain/money/MoneyText.h"
#include "domain/oplog/StoredState.h"

#include <QSqlQuery>

using Outcome = DocResult::Outcome;

namespace {
const QString NoRow = QStringLiteral("当前没有期初账款管理记录。");
} // namespace

OpeningBalanceService::OpeningBalanceService(Tdm &dm) : m_dm(dm) {}

// Checks run in order and the first failure is returned with the objectName of the field to focus.
// A new row skips the number check because its number is only assigned at insert.
DocResult OpeningBalanceService::check(const OpeningBalanceRow &row, bool isNew) const
{
    if (!isNew && row.billCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("单据编号不能为空。"), QStringLiteral("edtCode"));
    if (row.unitCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("往来单位名称不能为空。"), QStringLiteral("edtUnit"));
    if (row.inMan.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("经办人不能为空。"), QStringLiteral("edtMan"));
    if (row.amount.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("期初金额不能为空。"), QStringLiteral("edtMoney"));
    // Text that is not in the amount form, such as "1e3" or "12元", stops here with the typed text
    // quoted back.
    const auto amount = MoneyText::amount(row.amount);
    if (!amount)
        return DocResult::failure(Outcome::Invalid,
                                  QStringLiteral("期初金额“%1”不是有效的数字，请重新填写。").arg(row.amount.trimmed()),
                                  QStringLiteral("edtMoney"));
    // The range is checked on the parsed value before rounding, so an out-of-range text never
    // reaches round().
    if (!amount->inRange())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("期初金额超出金额范围（%1）。").arg(Money::rangeText()),
                                  QStringLiteral("edtMoney"));
    // An amount that the settings' money format rounds to zero counts as no amount, and the same
    // rounded value is what save() stores.
    if (m_dm.settings().moneyFormat().round(*amount).isZero())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("请输入期初金额。"), QStringLiteral("edtMoney"));
    return {};
}

// Returns an empty string when no line names the row, the refusal text when one does, or the
// database error. A payable is looked up in JHFK_2 and a receivable in SXSK_2.
Result<QString> OpeningBalanceService::settledRefusal(const QString &billCode, int billType, const QString &verb)
{
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    const bool payable = billType == OpeningBalanceRow::Payable;
    auto r = sql.exec(QStringLiteral("SELECT BillCode FROM %1 WHERE BusBillCode = ?%2")
                          .arg(payable ? QStringLiteral("JHFK_2") : QStringLiteral("SXSK_2"), sql.dialect().limit(1)),
                      {billCode.trimmed()});
    if (!r)
        return r.status();
    const bool used = r.value()->next();
    // The query is finished before returning so the connection is free for the caller's next
    // statement.
    r.value()->finish();
    if (!used)
        return QString();
    return QStringLiteral("不能%1，原因：在%2中已有本单据的%3记录")
        .arg(verb, payable ? QStringLiteral("采购付款单管理") : QStringLiteral("销售收款单管理"),
             payable ? QStringLiteral("付款") : QStringLiteral("收款"));
}

DocResult OpeningBalanceService::saveNew(OpeningBalanceRow &row)
{
    return save(row, true);
}

DocResult OpeningBalanceService::saveExisting(OpeningBalanceRow &row)
{
    return save(row, false);
}

// Validation runs before any transaction, so an invalid form never locks the partner row.
DocResult OpeningBalanceService::save(OpeningBalanceRow &row, bool isNew)
{
    if (DocResult r = check(row, isNew); !r.ok())
        return r;
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    const QString op = m_dm.appState().OperatorName;
    const QString prefix = isNew ? QStringLiteral("保存失败，错误信息：") : QStringLiteral("修改失败，错误信息：");
    // check() has already proven the text parses, so the optional holds a value. The stored
    // BillMoney is the rounded amount, not the typed text.
    const Money amount = m_dm.settings().moneyFormat().round(*MoneyText::amount(row.amount));
    const QString code = row.billCode.trimmed();
    const QString unit = row.unitCode.trimmed();
    // Refusals return a DocResult directly, while database failures go through dbError, which
    // receives the error text.
    return RetriedTransaction::run(sql, prefix, [&](const RetriedTransaction::DbError &dbError) {
        // The partner's row locked first: two saves for one partner wait on
        // each other, and the second sees the first's row.
        auto p = sql.exec(QStringLiteral("SELECT CusName FROM ZlCustom WHERE CusCode = ?%1").arg(sql.dialect().forUpdate()),
                          {unit});
        if (!p)
            return dbError(p.error());
        if (!p.value()->next()) {
            p.value()->finish();
            return DocResult::failure(Outcome::Invalid, QStringLiteral("往来单位【%1】不存在，请重新选择。").arg(unit),
                                      QStringLiteral("edtUnit"));
        }
        // TheUnit is taken from the partner's stored CusName rather than from the form, and
        // written back into row for the caller.
        row.theUnit = p.value()->value(0).toString().trimmed();
        p.value()->finish();
        // Only an existing row can already be named by a receipt or payment line, and the check
        // runs with the partner's row locked.
        if (!isNew) {
            auto settled = settledRefusal(code, row.billType, QStringLiteral("修改"));
            if (!settled)
                return dbError(settled.error());
            if (!settled.value().isEmpty())
                return DocResult::failure(Outcome::Settled, settled.value());
        }
        // A new row has no number yet (a null text would compare as unknown).
        QVariantList sameValues = {unit, row.billType};
        // On an edit the row's own number is excluded, so resaving YS.x for partner P does not
        // count YS.x itself. A new receivable for P finds YS.x and is refused.
        if (!isNew)
            sameValues.append(code);
        auto same = sql.exec(QStringLiteral("SELECT BillCode FROM ZlInitMoney WHERE UnitCode = ? AND BillType = ?%1")
                                 .arg(isNew ? QString() : QStringLiteral(" AND BillCode <> ?")),
                             sameValues);
        if (!same)
            return dbError(same.error());
        const bool taken = same.value()->next();
        same.value()->finish();
        if (taken)
            return DocResult::failure(Outcome::Refused, QStringLiteral("提示：此往来单位的期初金额已经录入，请选择其它的往来单位。"),
                                      QStringLiteral("edtUnit"));
        const QDateTime now = QDateTime::currentDateTime();
        // A date left invalid in the form is saved as today.
        const QVariant date = sql.dialect().dateValue(row.dDate.isValid() ? row.dDate : QDate::currentDate());
        const StoredState::Source source{QStringLiteral("ZlInitMoney")};
        DocumentDiff::Snapshot before;
        // The stored state is read before the update so the log can compare old and new. A new row
        // keeps an empty before snapshot.
        if (!isNew) {
            auto stored = StoredState::read(sql, source, code, true);
            if (!stored)
                return dbError(stored.error());
            before = stored.value();
        }
        if (isNew) {
            // Slot 0 is filled with each generated number inside the callback. GetedMoney starts
            // at zero, InputDate and LastDate are both now, and the statement sets IsSH to 1, so
            // the row is effective as soon as it is saved.
            QVariantList bound = {QVariant(), date, row.billType, row.inMan.trimmed(), unit, row.theUnit,
                                  sql.dialect().dateTimeValue(now), sql.dialect().dateTimeValue(now), op,
                                  row.note.trimmed(), amount.toVariant(), Money().toVariant(), op};
            auto number = BatchNumbering::insertWithNewBillCode(
                m_dm, QStringLiteral("ZlInitMoney"), row.prefix(), QDate::currentDate(),
                [&](StatementBatch &batch, const QString &c) {
                    bound[0] = c;
                    batch.add(QStringLiteral("INSERT INTO ZlInitMoney (BillCode, dDate, BillType, InMan, UnitCode, TheUnit,"
                                             " InputDate, LastDate, SHMan, InNote, BillMoney, GetedMoney, OperMan, IsSH)"
                                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                              bound);
                });
            if (!number)
                return DocResult::failure(Outcome::DatabaseError, prefix + number.error());
            // The number the batch finally used is written back into row, and it is also what the
            // log and the result carry.
            row.billCode = number.value();
        } else {
            // Matching on both number and BillType means the update leaves BillType unchanged, and
            // a number of the other kind matches no row and ends as NotFound.
            auto r = sql.exec(QStringLiteral("UPDATE ZlInitMoney SET dDate = ?, InMan = ?, UnitCode = ?, TheUnit = ?, LastDate = ?,"
                                             " SHMan = ?, InNote = ?, BillMoney = ?, IsSH = 1, OperMan = ?"
                                             " WHERE BillCode = ? AND BillType = ?"),
                              {date, row.inMan.trimmed(), unit, row.theUnit, sql.dialect().dateTimeValue(now), op,
                               row.note.trimmed(), amount.toVariant(), op, code, row.billType});
            if (!r)
                return dbError(r.error());
            const int changed = r.value()->numRowsAffected();
            r.value()->finish();
            if (changed != 1)
                return DocResult::failure(Outcome::NotFound, NoRow);
        }
        // The log is written inside the same transaction as the row, after it, using the before
        // snapshot read above.
        if (Status s = StoredState::logSaved(sql, m_dm.appState(), source, source.table, row.billCode, before, isNew); !s)
            return dbError(s.error());
        DocResult ok;
        ok.billCode = row.billCode;
        ok.message = isNew ? QStringLiteral("保存成功，可继续录入下笔记录。") : QStringLiteral("保存成功，即将关闭该窗口。");
        return ok;
    });
}

DocResult OpeningBalanceService::remove(const QString &billCode)
{
    const QString prefix = QStringLiteral("删除失败。错误信息：");
    // A missing row is reported as NotFound before any transaction starts, and its BillType
    // chooses which settlement table is checked.
    auto row = load(billCode);
    if (!row)
        return DocResult::failure(Outcome::NotFound, NoRow);
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    Transaction tx(sql.database(), sql.dialect());
    if (!tx.isActive())
        return DocResult::failure(Outcome::DatabaseError, prefix + tx.error());
    // The stored state is read before the delete so the log can record what was removed.
    auto last = StoredState::read(sql, {QStringLiteral("ZlInitMoney")}, billCode, true);
    if (!last)
        return DocResult::failure(Outcome::DatabaseError, prefix + last.error());
    auto d = sql.exec(QStringLiteral("DELETE FROM ZlInitMoney WHERE BillCode = ?"), {billCode.trimmed()});
    if (!d)
        return DocResult::failure(Outcome::DatabaseError, prefix + d.error());
    d.value()->finish();
    // After the delete, which waits for a receipt being saved against it.
    auto settled = settledRefusal(billCode, row->billType, QStringLiteral("删除"));
    if (!settled)
        return DocResult::failure(Outcome::DatabaseError, prefix + settled.error());
    // Every return between the delete and tx.commit() leaves the delete uncommitted by this
    // method.
    if (!settled.value().isEmpty())
        return DocResult::failure(Outcome::Settled, settled.value());
    if (Status s = StoredState::logRemoved(sql, m_dm.appState(), QStringLiteral("ZlInitMoney"), billCode, last.value()); !s)
        return DocResult::failure(Outcome::DatabaseError, prefix + s.error());
    if (Status s = tx.commit(); !s)
        return DocResult::failure(Outcome::DatabaseError, prefix + s.error());
    DocResult ok;
    ok.billCode = billCode.trimmed();
    return ok;
}

// Returns NoRow as a failure when no row has the trimmed number. A BillType other than Payable is
// read as Receivable.
Result<OpeningBalanceRow> OpeningBalanceService::load(const QString &billCode)
{
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    auto r = sql.exec(QStringLiteral("SELECT BillCode, BillType, dDate, InMan, UnitCode, TheUnit, BillMoney, GetedMoney, InNote"
                                     " FROM ZlInitMoney WHERE BillCode = ?"),
                      {billCode.trimmed()});
    if (!r)
        return r.status();
    QSqlQuery *q = r.value();
    if (!q->next()) {
        q->finish();
        return Result<OpeningBalanceRow>::failure(NoRow);
    }
    OpeningBalanceRow row;
    row.billCode = q->value(0).toString().trimmed();
    row.billType = q->value(1).toInt() == OpeningBalanceRow::Payable ? OpeningBalanceRow::Payable : OpeningBalanceRow::Receivable;
    row.dDate = Dialect::dateTimeFromDb(q->value(2)).date();
    row.inMan = q->value(3).toString().trimmed();
    row.unitCode = q->value(4).toString().trimmed();
    row.theUnit = q->value(5).toString().trimmed();
    // The amounts come back as text so the form shows them the way it shows typed amounts.
    row.amount = Money::fromVariant(q->value(6)).toString(-1);
    row.getedMoney = Money::fromVariant(q->value(7)).toString(-1);
    row.note = q->value(8).toString().trimmed();
    q->finish();
    return row;
}
