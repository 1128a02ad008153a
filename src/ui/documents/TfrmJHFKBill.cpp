/*
 * The settlement entry form bound to the kind found under "JHFK"; it adds nothing else.
 */
#include "ui/documents/TfrmJHFKBill.h"

TfrmJHFKBill::TfrmJHFKBill(Tdm &dm, QWidget *parent)
    : TfrmSettlementBill(dm, *DocumentKinds::find(QStringLiteral("JHFK")), parent)
{
}
