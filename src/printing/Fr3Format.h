#pragma once

#include "core/Status.h"
#include "printing/ReportTemplate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reads and writes report templates in the XML layout of ".fr3" files (the
// subset documented in docs/templates.md). Object positions are stored in the
// layout's screen units (96 per inch); page sizes and margins in millimetres.
namespace rpt::Fr3Format {

inline constexpr double UnitsPerMm = 96.0 / 25.4;

struct ReadResult
{
    ReportTemplate report;
    QStringList warnings;      // skipped objects and attributes we could not read
};

// A malformed file gives a failure naming the line and column.
Result<ReadResult> read(const QByteArray &xml);
Result<ReadResult> readFile(const QString &path);

QByteArray write(const ReportTemplate &report);
// Writes to a temporary file beside `path` and renames it over the old one,
// so a failed save never leaves half a template.
Status writeFile(const ReportTemplate &report, const QString &path);

} // namespace rpt::Fr3Format
