#pragma once

#include "core/Status.h"
#include "reports/query/QueryDef.h"

class Tdm;

// A report written to a file without a page: the spreadsheet and text forms
// of the page's export, and its printed form through the report's template.
// The command-line tool and the tests use these; the pages have their own
// export with progress and cancel.
namespace Query::ReportFiles {

// .xlsx: the visible columns, numbers as numbers in the list's formats.
Status writeXlsx(Tdm &dm, const Report &report, const Params &params, const QString &path);
// UTF-8 text with a byte order mark (spreadsheet programs then read the
// Chinese right), comma separated, fields quoted where they must be; the
// values as the list shows them.
Status writeCsv(Tdm &dm, const Report &report, const Params &params, const QString &path);
// PDF through the report's print template (its rows as "主表" and "从表",
// the date range as the page hands it). Fails when the report prints with
// no template or has no rows ("没有数据可打印。").
Status writePdf(Tdm &dm, const Report &report, const Params &params, const QString &path);

// One CSV field: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString &text);

} // namespace Query::ReportFiles
