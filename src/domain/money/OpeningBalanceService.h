#pragma once

#include "domain/documents/DocumentService.h"
#include "domain/money/OpeningBalance.h"

class Tdm;

// Opening receivables and payables (ZlInitMoney). One partner has at most
// one of each kind — checked on every save, new or modified, inside the
// save's transaction with the partner's row locked, so that neither a
// changed partner nor two workstations at once make a second one. A row a
// receipt or payment line names (SXSK_2 / JHFK_2 BusBillCode, audited or
// not) can be neither changed nor deleted.
class OpeningBalanceService
{
public:
    explicit OpeningBalanceService(Tdm &dm);

    DocResult check(const OpeningBalanceRow &row, bool isNew) const;
    DocResult saveNew(OpeningBalanceRow &row);      // number written back
    DocResult saveExisting(OpeningBalanceRow &row);
    DocResult remove(const QString &billCode);
    Result<OpeningBalanceRow> load(const QString &billCode);

    // The warning that refuses changing (verb "修改") or deleting ("删除") a
    // settled row, or empty.
    Result<QString> settledRefusal(const QString &billCode, int billType, const QString &verb);

    // The permission module of the page of a kind: its menu item, so that
    // the rights an operator is given on the menu apply on the page.
    static QString permissionModule(int billType) { return billType == OpeningBalanceRow::Payable ? QStringLiteral("mmYfMoney") : QStringLiteral("mmYsMoney"); }

private:
    DocResult save(OpeningBalanceRow &row, bool isNew);
    Tdm &m_dm;
};
