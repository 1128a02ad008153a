#pragma once

#include "domain/documents/DocumentService.h"
#include "domain/money/CashBill.h"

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

private:
    DocResult save(CashBill &bill, bool isNew);
    Tdm &m_dm;
};
