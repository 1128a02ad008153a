/*
 * Maps each BandType to its template-file class name and to its Chinese designer caption through
 * one fixed table, which every function here scans linearly. bandTypeName and bandCaption return
 * an empty string for a type not in the table. bandTypeFromName matches names exactly and
 * case-sensitively, writes *type only on a match and otherwise returns false, leaving *type
 * untouched.
 */
#include "printing/ReportTemplate.h"

namespace rpt {

namespace {

struct BandName
{
    BandType type;
    const char *name;
    const char *caption;
};

// Each of the eleven BandType values appears exactly once, so a lookup by type finds one entry and
// never reaches the empty fallback.
const BandName bandNames[] = {
    {BandType::ReportTitle, "TfrxReportTitle", "报表标题"},
    {BandType::ReportSummary, "TfrxReportSummary", "报表合计"},
    {BandType::PageHeader, "TfrxPageHeader", "页眉"},
    {BandType::PageFooter, "TfrxPageFooter", "页脚"},
    {BandType::ColumnHeader, "TfrxColumnHeader", "栏头"},
    {BandType::Header, "TfrxHeader", "数据头"},
    {BandType::Footer, "TfrxFooter", "数据脚"},
    {BandType::MasterData, "TfrxMasterData", "主数据"},
    {BandType::DetailData, "TfrxDetailData", "明细数据"},
    {BandType::GroupHeader, "TfrxGroupHeader", "分组头"},
    {BandType::GroupFooter, "TfrxGroupFooter", "分组脚"},
};

} // namespace

QString bandTypeName(BandType type)
{
    for (const BandName &b : bandNames)
        if (b.type == type)
            return QString::fromLatin1(b.name);
    return {};
}

bool bandTypeFromName(const QString &name, BandType *type)
{
    for (const BandName &b : bandNames)
        if (name == QLatin1String(b.name)) {
            *type = b.type;
            return true;
        }
    return false;
}

QString bandCaption(BandType type)
{
    for (const BandName &b : bandNames)
        if (b.type == type)
            return QString::fromUtf8(b.caption);
    return {};
}

} // namespace rpt
