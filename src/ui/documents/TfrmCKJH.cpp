/*
 * Builds the purchase receipt list on the shared trade list, with a factory that makes a
 * TfrmCKJHBill entry form.
 */
#include "ui/documents/TfrmCKJH.h"

#include "ui/documents/TfrmCKJHBill.h"

TfrmCKJH::TfrmCKJH(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, DocumentKinds::purchaseReceipt(),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmCKJHBill(d, p); }, parent)
{
}
