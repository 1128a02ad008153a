#pragma once

#include "domain/documents/DocumentService.h"
#include "domain/money/AdvanceBill.h"

#include <QDate>

class Tdm;

// Advance receipts and payments (YSYFMoney): save, delete, audit and
// cancel. Saving writes the row only; the audit moves the stored amount
// through the stored account and onto the stored partner's advance balance,
// the cancel moves it back, each in one transaction that marks the row
// conditionally (two workstations post it once). The cancel is refused
// when the partner has already used the advance: its balance would go
// below zero, and the receipts settled from it would rest on nothing.
class AdvanceService
{
public:
    explicit AdvanceService(Tdm &dm);

    // CheckRecord: the first failing rule, its warning and the control.
    DocResult check(const AdvanceBill &bill, bool isNew) const;
    DocResult saveNew(AdvanceBill &bill);      // number written back
    DocResult saveExisting(AdvanceBill &bill); // an unaudited row
    DocResult remove(const QString &billCode);
    DocResult audit(const QString &billCode, const QString &operatorName = {});
    DocResult cancel(const QString &billCode, const QString &operatorName = {});
    Result<AdvanceBill> load(const QString &billCode);
    // The day new numbers are taken from ("…yyyyMMdd-…"): today, unless a
    // generator entering past documents names their own day.
    void setNumberingDay(const QDate &day) { m_numberingDay = day; }

    // The list-page texts of a kind.
    static QString noRowMessage(int billType);  // "当前没有预收款信息。"

private:
    DocResult save(AdvanceBill &bill, bool isNew);
    DocResult post(const QString &billCode, const QString &operatorName, bool audit);
    Tdm &m_dm;
    QDate m_numberingDay;
};
