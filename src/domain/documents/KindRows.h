#pragma once

struct DocumentKind;

// What the kinds beyond receipts and deliveries add to their descriptor rows
// (DocumentKinds.cpp builds the rows; these fill in the rest).
namespace KindRows {

void describePurchaseReturn(DocumentKind &k); // CKTH
void describeSalesReturn(DocumentKind &k);    // SXTH
void describePurchaseOrder(DocumentKind &k);  // CKJHD
void describeSalesOrder(DocumentKind &k);     // SXCHD
void describeReceipt(DocumentKind &k);        // SXSK
void describePayment(DocumentKind &k);        // JHFK
void describeIncome(DocumentKind &k);         // SRDJ (money/CashKinds.cpp)
void describeExpense(DocumentKind &k);        // ZCDJ

} // namespace KindRows

namespace KindRows {
void describeOtherReceipt(DocumentKind &k); // SPRK
void describeOtherIssue(DocumentKind &k);   // SPCK
void describeStockTake(DocumentKind &k);    // KCPD
void describeTransfer(DocumentKind &k);     // CKDB
} // namespace KindRows
