#pragma once

#include "core/Status.h"
#include "domain/documents/Document.h"
#include "domain/documents/EntryDraft.h"

#include <QByteArray>
#include <QJsonObject>

// The JSON description of a new document, as `qinghe-cli doc-save` reads it:
//   {"kind": "SXCH", "date": "2024-03-01", "partner": "K00001", "warehouse": 1,
//    "person": "...", "note": "...", "discount": "5", "order": "...",
//    "moneyType": "...", "invoice": "...",
//    "type": "...", "outWarehouse": 1, "inWarehouse": 2,  (warehouse documents)
//    "lines": [{"goods": "S00001", "qty": 2, "price": "12.5", "jk": 0.95,
//               "amount": "23.75", "note": "...", "orderLine": 12,
//               "count": "10"}]}  (count: a stock take's counted quantity)
// Numbers may be JSON numbers or texts. A field left out takes what the
// entry form would put there (see EntryDraft): header fields the new
// document's defaults, a line's quantity 1, the kind's price, the partner's
// discount and the goods' note. Reading it needs no database.
namespace DocumentJson {

struct LineInput
{
    QString goods;
    EntryDraft::Typed typed;     // what the line gives over the goods' defaults
    std::optional<Money> amount; // an amount given in place of the computed one
    std::optional<int> orderLine; // "orderLine": the order line it books against (DLineID)
    std::optional<Money> count;   // "count": a stock take's counted quantity (SpPDQty)
};

struct Draft
{
    Document doc;            // the header: `defaults` with the fields given
    QList<LineInput> lines;
};

// The text as a JSON object, or "not a JSON object: <why>".
Result<QJsonObject> parseObject(const QByteArray &text);
// The document the object describes, over the header `defaults`; a
// failure names the field.
Result<Draft> fromJson(const QJsonObject &o, const Document &defaults = {});

} // namespace DocumentJson
