/*
 * Builds the list for the kind found under "SXCHD", with a factory that makes TfrmSXCHDBill order
 * entry forms.
 */
#include "ui/documents/TfrmSXCHD.h"

#include "ui/documents/TfrmSXCHDBill.h"

TfrmSXCHD::TfrmSXCHD(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, *DocumentKinds::find(QStringLiteral("SXCHD")),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmSXCHDBill(d, p); }, parent)
{
}
