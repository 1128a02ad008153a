#pragma once

#include "core/spreadsheet/Workbook.h"

#include <QHash>
#include <QSet>

namespace Spreadsheet {

// .xlsx: a zip archive (read with libzip) of XML parts, parsed as a stream
// with QXmlStreamReader: the workbook for the sheet names, the shared strings,
// the cell formats (to tell dates from numbers) and one part per sheet.
class XlsxReader : public Workbook
{
public:
    static Result<std::shared_ptr<Workbook>> open(const QString &path, const ReadLimits &limits = {});

    QStringList sheetNames() const override { return m_sheetNames; }

private:
    Status readRows(int sheet, const RowFn &fn, const ProgressFn &progress) const override;
    XlsxReader() = default;
    Status load();

    QString m_path;
    QStringList m_sheetNames;
    QStringList m_sheetParts;     // zip entry of each sheet
    QStringList m_sharedStrings;
    QList<bool> m_xfIsDate;       // by cell format index (the "s" attribute)
    bool m_date1904 = false;
};

} // namespace Spreadsheet
