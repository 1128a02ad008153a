// The demo's money documents: daily income and expense through the bank
// accounts, advance receipts and payments, opening receivables and
// payables, made through the services the pages use, most of them audited.
#include "domain/demo/GeneratorState.h"

#include "domain/money/AdvanceService.h"
#include "domain/money/CashBillService.h"
#include "domain/money/OpeningBalanceService.h"

#include <QSqlQuery>

#include <algorithm>

namespace Demo::detail {

// Reads the banks and fee items, then writes cash bills, advances and opening balances in that
// order. Any failed read, save or audit ends the step with its status.
Status Generator::moneyDocuments()
{
    QList<int> banks;
    QStringList incomeFees, expenseFees;
    {
        auto r = m_sql.exec(QStringLiteral("SELECT iID FROM ZlBank ORDER BY iID"), {});
        if (!r)
            return r.status();
        while (r.value()->next())
            banks.append(r.value()->value(0).toInt());
        r.value()->finish();
        auto f = m_sql.exec(QStringLiteral("SELECT FeeName FROM ZlFeeClass ORDER BY FeeName"), {});
        if (!f)
            return f.status();
        while (f.value()->next())
        {
            // Fee items carry no direction: an income names its items "…收入".
            const QString fee = f.value()->value(0).toString().trimmed();
            (fee.endsWith(QStringLiteral("收入")) ? incomeFees : expenseFees).append(fee);
        }
        f.value()->finish();
    }
    // Without a bank, an income and an expense fee item, a customer and a supplier the documents
    // can't be filled, so the step is skipped with success.
    if (banks.isEmpty() || incomeFees.isEmpty() || expenseFees.isEmpty() || m_customers.isEmpty() || m_suppliers.isEmpty())
        return Status::success();
    const QString person = m_sellers.isEmpty() ? QStringLiteral("张三") : m_sellers.first();
    // One document per 2000 planned, kept within 4..40: 30000 gives 15, 2000 gives 4, 200000 gives
    // 40.
    const int count = int(std::clamp<qint64>(m_opt.documents / 2000, 4, 40));
    auto fail = [](const DocResult &r) { return Status::failure(r.message); };

    CashBillService cash(m_dm);
    for (int i = 0; i < count; ++i) {
        CashBill b;
        // Every third bill (i = 0, 3, 6, …) is "SRDJ" and the rest "ZCDJ"; the note and fee list
        // below follow b.isIncome().
        b.kind = DocumentKinds::find(i % 3 == 0 ? QStringLiteral("SRDJ") : QStringLiteral("ZCDJ"));
        b.dDate = m_opt.endDate.addDays(-between(0, 300));
        b.person = person;
        b.note = b.isIncome() ? QStringLiteral("其他收入") : QStringLiteral("日常费用");
        b.bankId = oneOf(banks);
        const QStringList &fees = b.isIncome() ? incomeFees : expenseFees;
        const int lines = between(1, 3);
        // Fee items rotate by i + l over the list: with three items, bill 1's lines take items 1,
        // 2, 0. Amounts are 20..2000 with ".50" appended.
        for (int l = 0; l < lines; ++l)
            b.lines.append({l + 1, fees.at((i + l) % fees.size()), QString::number(between(20, 2000)) + QStringLiteral(".50"),
                            QString()});
        cash.setNumberingDay(b.dDate);
        if (DocResult r = cash.saveNew(b); !r.ok())
            return fail(r);
        // i = 4, 9, 14, … stay unaudited, so the demo keeps some open bills.
        if (i % 5 != 4) {
            if (DocResult r = m_service.audit(*b.kind, b.billCode); !r.ok())
                return fail(r);
        }
    }

    AdvanceService advances(m_dm);
    // Half as many advances as bills, alternating customer receipts and supplier payments, in
    // whole hundreds from 500 to 5000.
    for (int i = 0; i < count / 2; ++i) {
        AdvanceBill a;
        a.billType = i % 2 == 0 ? AdvanceBill::Received : AdvanceBill::Paid;
        const Partner &p = a.billType == AdvanceBill::Received ? oneOf(m_customers) : oneOf(m_suppliers);
        a.cusCode = p.code;
        a.bankId = oneOf(banks);
        a.man = person;
        a.amount = QString::number(between(5, 50) * 100);
        a.dDate = m_opt.endDate.addDays(-between(0, 200));
        advances.setNumberingDay(a.dDate);
        if (DocResult r = advances.saveNew(a); !r.ok())
            return fail(r);
        // Every fourth advance (i = 3, 7, …) is left unaudited.
        if (i % 4 != 3) {
            if (DocResult r = advances.audit(a.billCode); !r.ok())
                return fail(r);
        }
    }

    OpeningBalanceService openings(m_dm);
    // i / 2 walks each partner list once, so a partner gets at most one row per kind. The loop
    // stops at the first list that runs out.
    for (int i = 0; i < count / 2; ++i) {
        OpeningBalanceRow row;
        row.billType = i % 2 == 0 ? OpeningBalanceRow::Receivable : OpeningBalanceRow::Payable;
        const QList<Partner> &from = row.billType == OpeningBalanceRow::Receivable ? m_customers : m_suppliers;
        if (i / 2 >= from.size())
            break;
        row.unitCode = from.at(i / 2).code; // one per partner and kind
        row.inMan = person;
        row.amount = QString::number(between(10, 200) * 100);
        // Opening balances are dated 400 days back, before any bill (up to 300 days) or advance
        // (up to 200 days).
        row.dDate = m_opt.endDate.addDays(-400);
        row.note = QStringLiteral("期初");
        if (DocResult r = openings.saveNew(row); !r.ok())
            return fail(r);
    }
    return Status::success();
}

} // namespace Demo::detail
