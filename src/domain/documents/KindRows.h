#pragma once

struct DocumentKind;

// What the kinds beyond receipts and deliveries add to their descriptor rows
// (DocumentKinds.cpp builds the rows; these fill in the rest).
namespace KindRows {

void describePurchaseReturn(DocumentKind &k); // CKTH
void describeSalesReturn(DocumentKind &k);    // SXTH
void describePurchaseOrder(DocumentKind &k);  // CKJHD
void describeSalesOrder(DocumentKind &k);     // SXCHD
void describeIncome(DocumentKind &k);         // SRDJ (money/CashKinds.cpp)
void describeExpense(DocumentKind &k);        // ZCDJ

} // namespace KindRows
