#pragma once

#include "core/Status.h"
#include "domain/documents/Document.h"

#include <QByteArray>
#include <QJsonObject>

// The JSON description of a new document, as `qinghe-cli doc-save` reads it:
//   {"kind": "SXCH", "date": "2024-03-01", "partner": "K00001", "warehouse": 1,
//    "person": "...", "note": "...", "discount": "5", "order": "...",
//    "moneyType": "...", "invoice": "...",
//    "lines": [{"goods": "S00001", "qty": 2, "price": "12.5", "jk": 95,
//               "amount": "23.75", "note": "..."}]}
// Numbers may be JSON numbers or texts. Reading it needs no database: the
// goods and partner texts are taken from the master data afterwards.
namespace DocumentJson {

struct Draft
{
    Document doc;                         // header fields; lines with goods code, qty, price, jk, note
    QList<std::optional<Money>> amounts;  // per line: an amount given in place of the computed one
};

// The text as a JSON object, or "not a JSON object: <why>".
Result<QJsonObject> parseObject(const QByteArray &text);
// The document the object describes; a failure names the field.
Result<Draft> fromJson(const QJsonObject &o);

} // namespace DocumentJson
