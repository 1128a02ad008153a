/*
 * Validates and saves daily income and expense documents. save runs check first, then inside
 * RetriedTransaction::run re-reads the chosen account and builds the stored Document. A new
 * document has its header and lines inserted under a number taken by BatchNumbering; an existing
 * one has its unaudited header updated and its lines replaced. Both paths log the save through
 * StoredState. Database errors go through the dbError callback, while rule failures return an
 * Invalid, AlreadyAudited or NotFound DocResult with the control to focus.
 */
#include "domain/money/CashBillService.h"

#include "data/Tdm.h"
#include "data/numbering/BatchNumbering.h"
#include "data/sql/SqlCache.h"
#include "data/sql/StatementBatch.h"
#include "data/sql/Statements.h"
#include "domain/documents/DocumentRows.h"
#include "domain/documents/RetriedTransaction.h"
#include "domain/money/MoneyText.h"
#include "domain/oplog/StoredState.h"

#include <QSqlQuery>

using Outcome = DocResult::Outcome;

namespace {

// Prefix of database failure messages, used both for numbering failures and by RetriedTransaction.
const QString SaveFailurePrefix = QStringLiteral("提示：");

// Queues one INSERT per stored line under billCode: for new documents with the number just taken,
// for existing ones after their old lines are deleted.
void queueLines(StatementBatch &batch, const Document &doc, const QString &billCode)
{
    for (const DocumentLine &l : doc.lines)
        batch.add(QStringLiteral("INSERT INTO %1 (BillCode, SH, FeeName, FeeMoney, FeeNote) VALUES (?, ?, ?, ?, ?)")
                      .arg(doc.kind->linesTable),
                  {billCode, l.sh, extraValue(l.extra, QStringLiteral("FeeName")),
                   extraValue(l.extra, QStringLiteral("FeeMoney")), extraValue(l.extra, QStringLiteral("FeeNote"))});
}

} // namespace

CashBillService::CashBillService(Tdm &dm) : m_dm(dm) {}

DocResult CashBillService::check(const CashBill &bill, bool isNew) const
{
    if (!bill.kind)
        return DocResult::failure(Outcome::Invalid, QStringLiteral("unknown document kind"));
    // Chooses the wording of the account warning and of the zero-total warning below.
    const bool income = bill.isIncome();
    // A new document gets its number inside save, so only an existing one must already carry a
    // BillCode.
    if (!isNew && bill.billCode.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("单据编号不能为空。"), QStringLiteral("edtCode"));
    if (bill.person.trimmed().isEmpty())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("请选择经手人。"), QStringLiteral("edtEmp"));
    if (bill.bankId < 0)
        return DocResult::failure(Outcome::Invalid, income ? QStringLiteral("请选择收入帐户。") : QStringLiteral("请选择支出帐户。"),
                                  QStringLiteral("cbbBank"));
    // A cell that is not an amount would count as 0 in the total shown and
    // be stored as nothing: refused, naming the line.
    for (qsizetype i = 0; i < bill.lines.size(); ++i) {
        const CashBill::Line &line = bill.lines.at(i);
        if (!line.filled())
            continue;
        const auto amount = MoneyText::amount(line.amount);
        const int sh = line.sh > 0 ? line.sh : int(i + 1);
        if (!amount)
            return DocResult::failure(Outcome::Invalid,
                                      QStringLiteral("第%1行的金额“%2”不是有效的数字，请重新填写。").arg(sh).arg(line.amount.trimmed()),
                                      QStringLiteral("strGrid"));
        if (!amount->inRange())
            return DocResult::failure(Outcome::Invalid,
                                      QStringLiteral("第 %1 行的金额超出金额范围（%2），不能保存。").arg(sh).arg(Money::rangeText()),
                                      QStringLiteral("strGrid"));
    }
    // Every line is in range at this point, but their sum can still exceed the range, e.g. two
    // lines each near the upper bound.
    const Money total = bill.total(m_dm.settings());
    if (!total.inRange())
        return DocResult::failure(Outcome::Invalid, QStringLiteral("单据金额超出金额范围（%1），不能保存。").arg(Money::rangeText()),
                                  QStringLiteral("edtMoney"));
    if (total.isZero())
        return DocResult::failure(Outcome::Invalid,
                                  income ? QStringLiteral("本次发生的单据金额为0，请填写。")
                                         : QStringLiteral("本次发生的单据金额为0,请您认真填写好商品的单价或数量。"),
                                  QStringLiteral("edtMoney"));
    // Only lines with a fee name are looked at: a name without an amount makes the grid
    // incomplete, while an amount with no name is ignored.
    int filled = 0;
    for (const CashBill::Line &line : bill.lines) {
        if (line.feeName.trimmed().isEmpty())
            continue;
        if (line.amount.trimmed().isEmpty())
            return DocResult::failure(Outcome::Invalid, QStringLiteral("表格中的费用项目资料填写不完整。"), QStringLiteral("strGrid"));
        ++filled;
    }
    if (filled == 0)
        return DocResult::failure(Outcome::Invalid, QStringLiteral("表格中的费用项目资料填写不完整。"), QStringLiteral("strGrid"));
    // Text lengths are checked on the document as it would be stored, trimmed and holding only
    // filled lines.
    if (const auto p = DocumentRows::tooLongText(bill.toDocument(m_dm.settings())))
        return DocResult::failure(Outcome::Invalid, p->message, p->focus);
    return {};
}

DocResult CashBillService::saveNew(CashBill &bill)
{
    return save(bill, true);
}

DocResult CashBillService::saveExisting(CashBill &bill)
{
    return save(bill, false);
}

DocResult CashBillService::save(CashBill &bill, bool isNew)
{
    if (DocResult r = check(bill, isNew); !r.ok())
        return r;
    // One SqlCache serves every statement of the transaction; the lambda builds its statements
    // from bill each time it runs.
    SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
    const QString op = m_dm.appState().OperatorName;
    return RetriedTransaction::run(sql, SaveFailurePrefix, [&](const RetriedTransaction::DbError &dbError) {
        // The account's name and number are copied from the account as it
        // is now; a deleted account is refused before anything is written.
        auto b = sql.exec(QStringLiteral("SELECT BankName, BankCode FROM ZlBank WHERE iID = ?%1")
                              .arg(sql.dialect().isPostgres() ? QStringLiteral(" FOR SHARE") : QString()),
                          {bill.bankId});
        if (!b)
            return dbError(b.error());
        // A missing account is reported as Invalid with focus on the account box, before any row
        // is written.
        if (!b.value()->next()) {
            b.value()->finish();
            return DocResult::failure(Outcome::Invalid,
                                      QStringLiteral("结算帐户（编号 %1）不存在，可能已被删除，请重新选择结算帐户。").arg(bill.bankId),
                                      QStringLiteral("cbbBank"));
        }
        bill.bankName = b.value()->value(0).toString().trimmed();
        bill.bankCode = b.value()->value(1).toString().trimmed();
        b.value()->finish();

        Document doc = bill.toDocument(m_dm.settings());
        const auto values = DocumentRows::headerValues(doc, sql.dialect(), isNew, op);
        const DocumentKind &k = *doc.kind;
        // Names the header table, key column and lines table, used both to read the stored state
        // and to log the save.
        const StoredState::Source source{k.code, QStringLiteral("BillCode"), k.linesTable};
        // Stays empty for a new document; only an update passes the stored snapshot to logSaved.
        DocumentDiff::Snapshot before;
        if (isNew) {
            // BillCode comes first with an empty slot, filled in by the callback with the number
            // actually taken.
            QStringList columns = {QStringLiteral("BillCode")};
            QVariantList bound = {QVariant()};
            for (const auto &p : values) {
                columns.append(p.first);
                bound.append(p.second);
            }
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                       .arg(k.code, columns.join(QStringLiteral(", ")),
                                            Sql::rowsOfPlaceholders(1, QStringList(columns.size(), QString())));
            // The callback gets the batch and the number taken, and queues the header insert
            // followed by the lines; an unset numbering day means today.
            auto number = BatchNumbering::insertWithNewBillCode(m_dm, k.code, k.prefix, m_numberingDay.isValid() ? m_numberingDay : QDate::currentDate(),
                                                                [&](StatementBatch &batch, const QString &code) {
                                                                    bound[0] = code;
                                                                    batch.add(insert, bound);
                                                                    queueLines(batch, doc, code);
                                                                });
            if (!number)
                return DocResult::failure(Outcome::DatabaseError, SaveFailurePrefix + number.error());
            doc.billCode = number.value();
        } else {
            // The stored header and lines are read before anything changes so that the log can
            // record what the save replaced.
            auto stored = StoredState::read(sql, source, doc.billCode, true);
            if (!stored)
                return dbError(stored.error());
            before = stored.value();
            QStringList sets;
            QVariantList bound;
            for (const auto &p : values) {
                sets.append(p.first + QStringLiteral(" = ?"));
                bound.append(p.second);
            }
            bound.append(doc.billCode);
            // IsSH = 0 in the WHERE makes the update touch nothing on an audited document instead
            // of changing it.
            auto r = sql.exec(QStringLiteral("UPDATE %1 SET %2 WHERE BillCode = ? AND IsSH = 0")
                                  .arg(k.code, sets.join(QStringLiteral(", "))),
                              bound);
            if (!r)
                return dbError(r.error());
            const int changed = r.value()->numRowsAffected();
            r.value()->finish();
            // When no row was updated, a second read tells an audited document (row exists) from a
            // missing number (no row).
            if (changed != 1) {
                auto s = sql.exec(QStringLiteral("SELECT IsSH FROM %1 WHERE BillCode = ?").arg(k.code), {doc.billCode});
                if (!s)
                    return dbError(s.error());
                const bool exists = s.value()->next();
                s.value()->finish();
                return exists ? DocResult::failure(Outcome::AlreadyAudited, k.messages.auditedCannotModify)
                              : DocResult::failure(Outcome::NotFound, k.messages.noDocument);
            }
            // Lines are replaced wholesale, delete then insert, so rows removed from the grid
            // disappear from storage.
            StatementBatch batch(sql);
            batch.add(QStringLiteral("DELETE FROM %1 WHERE BillCode = ?").arg(k.linesTable), {doc.billCode});
            queueLines(batch, doc, doc.billCode);
            if (Status s = batch.run(); !s)
                return dbError(s.error());
        }
        // Logging runs inside the same transaction; a failure here goes to dbError like any other
        // database error.
        if (Status s = StoredState::logSaved(sql, m_dm.appState(), source, k.code, doc.billCode, before, isNew); !s)
            return dbError(s.error());
        // The saved number goes back into the caller's bill and into the result.
        bill.billCode = doc.billCode;
        DocResult ok;
        ok.billCode = doc.billCode;
        return ok;
    });
}
