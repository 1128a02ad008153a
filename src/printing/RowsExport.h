#pragma once

#include "core/Status.h"
#include "printing/ReportDataSource.h"

namespace rpt {

// The rows a report is bound to, as a spreadsheet: a title row of column
// names, then one row per record (numbers as numbers).
Status exportRowsXlsx(const ReportDataSource &rows, const QString &path, const QString &sheetName = {});

} // namespace rpt
