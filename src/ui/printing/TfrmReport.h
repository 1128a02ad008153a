#pragma once

#include "core/Status.h"
#include "printing/ReportDataSource.h"
#include "reports/binding/BillType.h"
#include "ui/framework/TfrmBase.h"

#include <QDate>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class Tdm;

namespace rpt {
class ReportEngine;
}

// "报表输出": chooses the template of a report kind, binds the page's rows
// as "主表" and the document lines as "从表", and previews, prints or opens
// the template in the designer.
class TfrmReport : public TfrmBase
{
    Q_OBJECT
public:
    TfrmReport(Tdm &dm, QWidget *parent = nullptr);

    // List pages, report pages, the stock page and the barcode labels.
    // Documents: `pageRows` row `currentRow` is the header, the kind's lines
    // query runs with `billCode`; reports: the rows are both sources. Without
    // page rows a document header is read by its number. False when the
    // window was not shown (missing template, unreadable document).
    static bool ShowReport(Tdm &dm, TBillType kind, const QString &billCode, const rpt::DataSourcePtr &pageRows,
                           int currentRow, QWidget *parent = nullptr, const QDate &beginDate = {},
                           const QDate &endDate = {});
    // Entry forms: their own header and lines.
    static bool ShowReport_2(Tdm &dm, TBillType kind, const rpt::DataSourcePtr &master,
                             const rpt::DataSourcePtr &detail, QWidget *parent = nullptr);

    // Sets the sources and the template list; false (after the message)
    // when the template file is missing and not restored.
    bool prepare(TBillType kind, const rpt::DataSourcePtr &master, const rpt::DataSourcePtr &detail,
                 const QDate &beginDate, const QDate &endDate, bool documentTemplatesOnly);

    // The loaded and bound template of the chosen entry.
    Result<std::shared_ptr<rpt::ReportEngine>> loadReport();
    bool mayDesign() const;

    QString FstrReportFileName;
    TBillType MyBillType = btCKJH;
    QDate FBeginDate, FEndDate;

    QTreeWidget *ltvReport = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnDes = nullptr;
    QPushButton *btnExit = nullptr;

    static const QString MakerWebsite;

private:
    void btnYesClick();
    void btnPrintClick();
    void btnDesClick();
    void fillPrinters();
    void printerChosen(const QString &name);
    bool ensureTemplate(const QString &path, const QString &name);
    void showPrintError(const QString &error);
    QString selectedTemplatePath();

    Tdm &m_dm;
    TBillType m_kind = btCKJH;
    rpt::DataSourcePtr m_master, m_detail;
};
