#include "ui/query/DocumentView.h"

#include "domain/documents/DocumentKind.h"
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

#include <functional>
#include <memory>

namespace DocumentView {

namespace {

using Factory = std::function<TfrmBaseBillInput *(Tdm &, QWidget *)>;

template <typename Form>
Factory form()
{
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
    for (const auto &[kind, factory] : forms)
        if (kind.compare(code, Qt::CaseInsensitive) == 0)
            return factory;
    return {};
}

} // namespace

bool open(Tdm &dm, const QString &kindCode, const QString &billCode, QWidget *parent)
{
    const QString code = billCode.trimmed();
    const DocumentKind *kind = kindCode.isEmpty() ? DocumentKinds::byBillCode(code) : DocumentKinds::find(kindCode);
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
    std::unique_ptr<TfrmBaseBillInput> entry(factory(dm, parent));
    entry->ViewRecord(code);
    return true;
}

} // namespace DocumentView
