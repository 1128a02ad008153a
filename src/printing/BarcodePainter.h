#pragma once

#include "core/Status.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace rpt {

// Barcodes drawn as vectors from libzint's encoding: "EAN13", "Code128", "QR".
namespace BarcodePainter {

// Draws the symbol into `rect` (device units). A value the symbology cannot
// encode draws the value crossed out in red and returns the reason.
Status paint(QPainter &painter, const QRectF &rect, const QString &barType, const QString &data, bool showText);

// The symbol's module rows as libzint encodes them ('1' dark, '0' light), for checks.
Result<QStringList> encodedRows(const QString &barType, const QString &data);

} // namespace BarcodePainter

} // namespace rpt
