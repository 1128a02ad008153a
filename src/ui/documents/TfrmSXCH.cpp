/*
 * Builds the sales delivery list on the shared trade list, with a factory that makes a
 * TfrmSXCHBill entry form.
 */
#include "ui/documents/TfrmSXCH.h"

#include "ui/documents/TfrmSXCHBill.h"

TfrmSXCH::TfrmSXCH(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, DocumentKinds::salesDelivery(),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmSXCHBill(d, p); }, parent)
{
}
