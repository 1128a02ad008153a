/*
 * Builds the list for the kind found under "SXSK", with a factory that makes TfrmSXSKBill
 * settlement entry forms.
 */
#include "ui/documents/TfrmSXSK.h"

#include "ui/documents/TfrmSXSKBill.h"

TfrmSXSK::TfrmSXSK(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, *DocumentKinds::find(QStringLiteral("SXSK")),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmSXSKBill(d, p); }, parent)
{
}
