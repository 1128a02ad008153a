#pragma once

#include "data/sql/SqlCache.h"
#include "domain/documents/DocumentService.h"

#include <QDate>

class Tdm;

// Saving receipts (SXSK) and payments (JHFK). The document service audits,
// cancels and deletes them like every kind (its audit posts the stored
// document through SettlementRule); saving differs, for the header keeps
// the receipt's total in GetedMoney and the lines name settled documents
// rather than goods.
//
// A save checks, inside its write transaction with the settled documents'
// rows locked: every line's document exists, is audited, belongs to the
// receipt's partner (a partner changed after lines were chosen leaves lines
// that are refused) and has at least the allocated amount still open; no
// document is named twice; the bank account exists; a receipt settled from
// the advance does not use more than the partner's balance. Each line is
// written with the settled document's figures as the form shows them
// (BillMoney, NotGetMoney the discount, GetedMoney settled so far; negated
// for returns), the header with the sum of the lines.
class SettlementService
{
public:
    explicit SettlementService(Tdm &dm);

    // The form's CheckBill, without the database: number, person, account,
    // partner, complete lines, no document twice.
    DocResult check(const Document &doc, bool isNew) const;

    // Saves a new document (its number taken inside the transaction and
    // written back into doc.billCode) or a stored unaudited one.
    DocResult save(Document &doc, bool isNew);
    // The day new numbers are taken from ("…yyyyMMdd-…"): today, unless a
    // generator entering past documents names their own day.
    void setNumberingDay(const QDate &day) { m_numberingDay = day; }

private:
    struct Attempt
    {
        DocResult result;
        bool retry = false;
    };
    Attempt saveOnce(Document &doc, bool isNew);
    void sync();

    Tdm &m_dm;
    SqlCache m_sql;
    QDate m_numberingDay;
};
