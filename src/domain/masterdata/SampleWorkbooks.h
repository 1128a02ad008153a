#pragma once

#include "core/Status.h"
#include "core/spreadsheet/SheetWriter.h"
#include "domain/masterdata/MasterImport.h"

// The sample workbooks shipped under Excel/ beside the program, one per
// import, with the column headings the import maps by itself.
namespace MasterData::SampleWorkbooks {

// The data sheet (headings = the captions of the import's columns, then a
// few example rows) and a sheet of notes.
QList<Spreadsheet::SheetContent> content(const ImportSpec &spec);

// Writes 商品资料模板, 往来单位模板 and 职员模板 into `dir`, each as .xlsx
// and as .xls.
Status writeAll(const QString &dir);

// The import's columns mapped to the sheet headings equal to their caption
// (or to their column name); what the import dialog preselects.
QHash<QString, int> guessColumns(const ImportSpec &spec, const QStringList &headings);

} // namespace MasterData::SampleWorkbooks
