/*
 * The settlement entry form bound to the kind found under "SXSK"; it adds nothing else.
 */
#include "ui/documents/TfrmSXSKBill.h"

TfrmSXSKBill::TfrmSXSKBill(Tdm &dm, QWidget *parent)
    : TfrmSettlementBill(dm, *DocumentKinds::find(QStringLiteral("SXSK")), parent)
{
}
