/*
 * Builds the list for the kind found under "SXTH", with a factory that makes TfrmSXTHBill entry
 * forms.
 */
#include "ui/documents/TfrmSXTH.h"

#include "ui/documents/TfrmSXTHBill.h"

TfrmSXTH::TfrmSXTH(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, *DocumentKinds::find(QStringLiteral("SXTH")),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmSXTHBill(d, p); }, parent)
{
}
