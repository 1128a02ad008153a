#pragma once

#include "core/AppState.h"
#include "core/Status.h"
#include "printing/ReportDataSource.h"
#include "reports/binding/BillType.h"

#include <QDate>

class Tdm;

namespace rpt {

class ReportEngine;

inline const QString MasterName = QStringLiteral("主表");
inline const QString DetailName = QStringLiteral("从表");

// What the report window hands a template.
struct ReportInputs
{
    DataSourcePtr master;      // bound as "主表"
    DataSourcePtr detail;      // bound as "从表"
    QDate beginDate, endDate;  // report pages' period
};

// Connects templates with the program: file names, the document queries,
// the variables and the functions every template gets.
namespace ReportBinding {

// A template name is a name, never a path (FileNames::checkName).
Status checkTemplateName(const QString &name);
// AppPath + "Reports/" + name + ".fr3"; empty for a name that fails the check.
QString templatePath(const AppState &state, const QString &name);
// The copy shipped with the program, to restore a missing template; empty when none.
QString shippedTemplatePath(const QString &name);

// The stored header of a document ("主表", one row) and its lines ("从表").
Result<DataSourcePtr> documentHeader(const Tdm &dm, TBillType kind, const QString &billCode);
Result<DataSourcePtr> documentLines(const Tdm &dm, TBillType kind, const QString &billCode);

// Sources, variables (as values, never as expression text) and the
// functions SmallToBig and GetCKName. `dm` may be null (no warehouse names).
void bind(ReportEngine &engine, const Tdm *dm, const AppState &state, const ReportInputs &inputs);

// Reads the template file and binds it; the engine is prepared.
Result<std::shared_ptr<ReportEngine>> load(const QString &path, const Tdm *dm, const AppState &state,
                                           const ReportInputs &inputs);

} // namespace ReportBinding

} // namespace rpt
