/*
 * Builds the list for the kind found under "CKJHD", with a factory that makes TfrmCKJHDBill order
 * entry forms.
 */
#include "ui/documents/TfrmCKJHD.h"

#include "ui/documents/TfrmCKJHDBill.h"

TfrmCKJHD::TfrmCKJHD(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, *DocumentKinds::find(QStringLiteral("CKJHD")),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmCKJHDBill(d, p); }, parent)
{
}
