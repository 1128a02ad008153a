#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The report kind handed to the report window, in its fixed order (0 to 53),
// followed by the kinds added since (54 on).
enum TBillType : int {
    btCKJH, btCKTH, btSXCH, btSXTH, btSPRK, btSPCK, btKCPD, btSRDJ, btZCDJ, btSXSK, btCKFK, btNotGet,
    btNotPay, btSXDetail, btSTDetail, btJHDetail, btTHDetail, btRKDetail, btCKDetail, btPDDetail,
    btSRDetail, btZCDetail, btSKCount, btFKCount, btDayReport, btMonthReport, btYearReport,
    btCustomReport, btInOutReport, btStockView, btFKDetail, btSKDetail, btSpCos, btEmpCos, btCusCos,
    btCKJHD, btSXCHD, btCKDHDetail, btSXDHDetail, btCKDB, btYfSum, btysSum, btCKJHDCount, btCKJHCount,
    btCKTHCount, btSXCHDCount, btSXCHCount, btSXTHCount, btSPRKCount, btSPCKCount, btSXSKCount,
    btJHFKCount, btCKDBDetail, btbarcodebysn,
    // Added since, each report with a template of its own:
    btGetPaySum,  // the receivable and payable balance table
    btBankDetail, // the bank account movement list
};

namespace BillTypes {

inline constexpr int Count = btBankDetail + 1;

// "btCKJH" ... and back (case-insensitive).
QString kindName(TBillType kind);
std::optional<TBillType> fromName(const QString &name);

// The template file name without folder and ".fr3"; empty when the kind has none.
QString templateName(TBillType kind);
// The templates offered in the report window: three for sales deliveries,
// else the one template (captioned "报表模版" by the window).
QStringList templateChoices(TBillType kind);
// Every template name the program ships, each once.
QStringList allTemplateNames();

// Document kinds: the header table and the lines query ("从表") with the
// bill number as its one "?"; empty for report kinds.
bool isDocument(TBillType kind);
QString headerTable(TBillType kind);
QString detailQuery(TBillType kind);

} // namespace BillTypes
