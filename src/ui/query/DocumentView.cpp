/*
 * Opens a stored document for viewing by its kind, or by its number when no kind is given. Opening
 * balances are recognised by their prefix and open their own dialog. Income and expense kinds open
 * the cash form, and every other kind needs an entry form from the factory table. canView applies
 * the same checks in the same order as open, so a row marked viewable can be opened.
 */
#include "ui/query/DocumentView.h"

#include "domain/documents/DocumentKind.h"
#include "domain/money/OpeningBalance.h"
#include "ui/documents/StockBillForms.h"
#include "ui/documents/TfrmCKJHBill.h"
#include "ui/documents/TfrmCKJHDBill.h"
#include "ui/documents/TfrmCKTHBill.h"
#include "ui/documents/TfrmJHFKBill.h"
#include "ui/documents/TfrmSXCHBill.h"
#include "ui/documents/TfrmSXCHDBill.h"
#include "ui/documents/TfrmSXSKBill.h"
#include "ui/documents/TfrmSXTHBill.h"
#include "ui/money/TfrmCashBill.h"
#include "ui/money/TfrmEditInitMoney.h"

#include <functional>
#include <memory>

namespace DocumentView {

namespace {

using Factory = std::function<TfrmBaseBillInput *(Tdm &, QWidget *)>;

template <typename Form>
Factory form()
{
    // A new form on the heap; the caller owns it.
    return [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new Form(d, p); };
}

// The entry form of each kind that has lines of goods or settlements.
Factory entryForm(const QString &code)
{
    static const QList<std::pair<QString, Factory>> forms = {
        {QStringLiteral("CKJHD"), form<TfrmCKJHDBill>()}, {QStringLiteral("CKJH"), form<TfrmCKJHBill>()},
        {QStringLiteral("CKTH"), form<TfrmCKTHBill>()},   {QStringLiteral("SXCHD"), form<TfrmSXCHDBill>()},
        {QStringLiteral("SXCH"), form<TfrmSXCHBill>()},   {QStringLiteral("SXTH"), form<TfrmSXTHBill>()},
        {QStringLiteral("SPRK"), form<TfrmSPRKBill>()},   {QStringLiteral("SPCK"), form<TfrmSPCKBill>()},
        {QStringLiteral("KCPD"), form<TfrmKCPDBill>()},   {QStringLiteral("CKDB"), form<TfrmCKDBBill>()},
        {QStringLiteral("SXSK"), form<TfrmSXSKBill>()},   {QStringLiteral("JHFK"), form<TfrmJHFKBill>()},
    };
    // The match is case-insensitive and on the whole code. A kind missing from the list yields an
    // empty factory.
    for (const auto &[kind, factory] : forms)
        if (kind.compare(code, Qt::CaseInsensitive) == 0)
            return factory;
    return {};
}

// Opening balances are no document kind: their numbers start "YS"/"YF".
int openingType(const QString &billCode)
{
    const QString prefix = billCode.trimmed().left(2).toUpper();
    if (prefix == u"YS")
        return OpeningBalanceRow::Receivable;
    if (prefix == u"YF")
        return OpeningBalanceRow::Payable;
    // Callers treat 0 as no opening balance.
    return 0;
}

} // namespace

bool canView(const QString &kindCode, const QString &billCode)
{
    const QString code = billCode.trimmed();
    if (code.isEmpty())
        return false;
    // Opening balances are only recognised when no kind is given.
    if (kindCode.isEmpty() && openingType(code) != 0)
        return true;
    // Without a kind, the kind is looked up from the number's first three upper-cased characters.
    const DocumentKind *kind = kindCode.isEmpty() ? DocumentKinds::byBillCode(code.left(3).toUpper()) : DocumentKinds::find(kindCode);
    return kind && (kind->code == u"SRDJ" || kind->code == u"ZCDJ" || entryForm(kind->code));
}

bool open(Tdm &dm, const QString &kindCode, const QString &billCode, QWidget *parent)
{
    const QString code = billCode.trimmed();
    // Checked first, so a YS or YF number without a kind never reaches the kind lookup.
    if (kindCode.isEmpty() && !code.isEmpty()) {
        if (const int type = openingType(code); type != 0) {
            TfrmEditInitMoney d(dm, type, parent);
            d.showView(code);
            return true;
        }
    }
    const DocumentKind *kind = kindCode.isEmpty() ? DocumentKinds::byBillCode(code.left(3).toUpper()) : DocumentKinds::find(kindCode);
    if (!kind || code.isEmpty())
        return false;
    // Income and expense have their own form over fee lines.
    if (kind->code == u"SRDJ" || kind->code == u"ZCDJ") {
        TfrmCashBill cash(dm, *kind, parent);
        cash.ViewRecord(code);
        return true;
    }
    const Factory factory = entryForm(kind->code);
    if (!factory)
        return false;
    // The unique_ptr frees the form once ViewRecord returns.
    std::unique_ptr<TfrmBaseBillInput> entry(factory(dm, parent));
    entry->ViewRecord(code);
    return true;
}

} // namespace DocumentView
