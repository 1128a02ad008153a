#pragma once

#include "core/Settings.h"
#include "core/Status.h"
#include "domain/documents/Document.h"

// The line arithmetic of trade documents, in four-decimal fixed point:
// discounted price = price x discount rounded to PriceSet, amount =
// quantity x discounted price rounded to MoneySet. Values are rounded only
// where they are computed; stored values are never re-rounded.
namespace DocumentMath {

// Fills jkPrice and spMoney of a line whose quantity, price and discount are
// present (a missing discount counts as 1, no discount).
void computeLine(DocumentLine &line, const Settings &settings);
// BillQty and BillMoney: sums over the lines with goods.
void computeTotals(Document &doc);

// Every amount, price and quantity of the lines and their totals (summed
// here, whatever the header holds) within Money's range; else the message
// naming the first line and field beyond it.
Status checkRange(const Document &doc);

} // namespace DocumentMath
