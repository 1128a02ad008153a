/*
 * Builds the list for the kind found under "CKTH", with a factory that makes TfrmCKTHBill entry
 * forms.
 */
#include "ui/documents/TfrmCKTH.h"

#include "ui/documents/TfrmCKTHBill.h"

TfrmCKTH::TfrmCKTH(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, *DocumentKinds::find(QStringLiteral("CKTH")),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmCKTHBill(d, p); }, parent)
{
}
