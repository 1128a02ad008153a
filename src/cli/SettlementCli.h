#pragma once

#include <QJsonObject>

struct CliContext;
struct Document;

// Receipts and payments (SXSK / JHFK) through doc-save and doc-show:
//   {"kind": "SXSK", "date": "2024-03-01", "partner": "K00001", "bank": 1,
//    "useAdvance": false, "person": "...", "note": "...",
//    "lines": [{"document": "SX.20240301-00001", "amount": "950", "note": "..."}]}
// A line's amount left out is the document's whole open amount (what the
// chooser proposes; negative for a return).
namespace SettlementCli {

bool isSettlement(const QJsonObject &o);
int save(CliContext &ctx, const QJsonObject &o, bool alsoAudit);
// The settlement fields of a stored receipt or payment added to its JSON.
void addToJson(const Document &doc, QJsonObject &o);

} // namespace SettlementCli
