/*
 * Builds the list for the kind found under "JHFK", with a factory that makes TfrmJHFKBill
 * settlement entry forms.
 */
#include "ui/documents/TfrmJHFK.h"

#include "ui/documents/TfrmJHFKBill.h"

TfrmJHFK::TfrmJHFK(Tdm &dm, QWidget *parent)
    : TfrmTradeDataManager(dm, *DocumentKinds::find(QStringLiteral("JHFK")),
                           [](Tdm &d, QWidget *p) -> TfrmBaseBillInput * { return new TfrmJHFKBill(d, p); }, parent)
{
}
