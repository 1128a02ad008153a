#pragma once

#include "domain/documents/DocumentService.h"

#include <optional>

// CheckBill of the warehouse documents (SPRK, SPCK, KCPD, CKDB): their
// header has an in/out type or two warehouses, their lines no discount, and
// a stock-take line a counted quantity instead of a price.
namespace StockChecks {

// True for the kinds checked here.
bool handles(const DocumentKind &kind);
// The first failing rule, or an empty (ok) result.
DocResult check(const Document &doc, bool isNew);

} // namespace StockChecks
