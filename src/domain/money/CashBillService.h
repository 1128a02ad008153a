#pragma once

#include "domain/documents/DocumentService.h"
#include "domain/money/CashBill.h"

#include <QDate>

class Tdm;

// Saving daily income and expense documents (AppendBill / UpdateBill):
// the form's checks, then header and lines in one transaction. Audit,
// cancel, delete and load are the document service's, like every kind's:
// the audit posts the stored total into the stored account.
class CashBillService
{
public:
    explicit CashBillService(Tdm &dm);

    // CheckBill: the first failing rule with its warning and the control to
    // focus. A new document needs no number yet.
    DocResult check(const CashBill &bill, bool isNew) const;

    // Saves a new document; its number is taken inside the transaction and
    // written back into bill.billCode.
    DocResult saveNew(CashBill &bill);
    // Saves a stored, unaudited document: header and exactly these lines.
    DocResult saveExisting(CashBill &bill);
    // The day new numbers are taken from ("…yyyyMMdd-…"): today, unless a
    // generator entering past documents names their own day.
    void setNumberingDay(const QDate &day) { m_numberingDay = day; }

private:
    DocResult save(CashBill &bill, bool isNew);
    Tdm &m_dm;
    QDate m_numberingDay;
};
