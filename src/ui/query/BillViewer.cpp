/*
 * Chooses a viewer function from the first two characters of a document number and runs it.
 * canView and view share viewerOf, so a number one accepts the other opens. Each form or dialog
 * lives on the stack and is destroyed when the viewer returns.
 */
#include "ui/query/BillViewer.h"

#include "domain/money/OpeningBalance.h"
#include "ui/documents/TfrmCKJHBill.h"
#include "ui/documents/TfrmCKTHBill.h"
#include "ui/documents/TfrmSXCHBill.h"
#include "ui/documents/TfrmSXTHBill.h"
#include "ui/money/TfrmEditInitMoney.h"

#include <functional>
#include <memory>

namespace BillViewer {

namespace {

// The form is built on the stack and destroyed as soon as ViewRecord returns.
template<class Form>
void viewBill(Tdm &dm, const QString &code, QWidget *parent)
{
    Form form(dm, parent);
    form.ViewRecord(code);
}

void viewOpening(Tdm &dm, int type, const QString &code, QWidget *parent)
{
    TfrmEditInitMoney d(dm, type, parent);
    d.showView(code);
}

using Viewer = std::function<void(Tdm &, const QString &, QWidget *)>;

// By the upper-cased first two characters of the number.
Viewer viewerOf(const QString &billCode)
{
    // Case and surrounding spaces are ignored, so " sx001" selects the SX form.
    const QString prefix = billCode.trimmed().left(2).toUpper();
    if (prefix == u"SX")
        return viewBill<TfrmSXCHBill>;
    if (prefix == u"ST")
        return viewBill<TfrmSXTHBill>;
    if (prefix == u"JH")
        return viewBill<TfrmCKJHBill>;
    if (prefix == u"TH")
        return viewBill<TfrmCKTHBill>;
    if (prefix == u"YS")
        return [](Tdm &dm, const QString &code, QWidget *p) { viewOpening(dm, OpeningBalanceRow::Receivable, code, p); };
    if (prefix == u"YF")
        return [](Tdm &dm, const QString &code, QWidget *p) { viewOpening(dm, OpeningBalanceRow::Payable, code, p); };
    // An empty function, which both callers test as false.
    return {};
}

} // namespace

bool canView(const QString &billCode)
{
    return bool(viewerOf(billCode));
}

bool view(Tdm &dm, const QString &billCode, QWidget *parent)
{
    const Viewer v = viewerOf(billCode);
    if (!v)
        return false;
    // The form receives the trimmed number.
    v(dm, billCode.trimmed(), parent);
    return true;
}

} // namespace BillViewer
