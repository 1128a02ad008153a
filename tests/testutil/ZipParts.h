#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Writes a zip archive of the given parts (name, content), stored without
// compression unless `deflate`: crafted workbooks for the reader's tests.
// Returns false when the archive could not be written.
namespace ZipParts {

using Parts = QList<QPair<QString, QByteArray>>;

bool write(const QString &path, const Parts &parts, bool deflate = false);

// The parts of a one-sheet .xlsx: content types, relationships, workbook,
// and the given sheet XML (and shared strings, when not empty).
Parts workbook(const QByteArray &sheetXml, const QByteArray &sharedStringsXml = {});

} // namespace ZipParts
