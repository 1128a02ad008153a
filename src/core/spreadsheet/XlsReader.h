#pragma once

#include "core/spreadsheet/Workbook.h"

namespace Spreadsheet {

// .xls (BIFF5/BIFF8 in a compound file), read through libfreexl. The library
// parses the whole workbook when it is opened; such files hold at most
// 65,536 rows a sheet.
class XlsReader : public Workbook
{
public:
    ~XlsReader() override;
    static Result<std::shared_ptr<Workbook>> open(const QString &path, const ReadLimits &limits = {});

    QStringList sheetNames() const override { return m_sheetNames; }

private:
    Status readRows(int sheet, const RowFn &fn, const ProgressFn &progress) const override;
    XlsReader() = default;

    const void *m_handle = nullptr;
    QStringList m_sheetNames;
};

} // namespace Spreadsheet
