#pragma once

#include "core/Status.h"
#include "printing/ReportDataSource.h"
#include "reports/binding/BillType.h"
#include "ui/framework/TfrmBase.h"

#include <QDate>
#include <QPageLayout>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTreeWidget;
class Tdm;

namespace rpt {
class ReportEngine;
}

// "报表输出": chooses the template of a report kind, binds the page's rows
// as "主表" and the document lines as "从表", and previews, prints or opens
// the template in the designer. "页面设置" chooses the paper, orientation
// and margins for this window: the preview and "直接打印" lay the pages out
// on them (else on the template's own paper).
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

    // The loaded and bound template of the chosen entry, laid out on the
    // page layout chosen in this window, if any.
    Result<std::shared_ptr<rpt::ReportEngine>> loadReport();
    // "直接打印" once the printer is known: the chosen template to `device`.
    Status printTo(QPrinter &device);
    // The paper chosen with "页面设置"; none: the template's.
    std::optional<QPageLayout> chosenPageLayout() const { return m_pageLayout; }
    bool mayDesign() const;

    QString FstrReportFileName;
    TBillType MyBillType = btCKJH;
    QDate FBeginDate, FEndDate;

    QTreeWidget *ltvReport = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *btnYes = nullptr;
    QPushButton *btnPrint = nullptr;
    QPushButton *btnPageSetup = nullptr;
    QPushButton *btnDes = nullptr;
    QPushButton *btnExit = nullptr;

private:
    void btnYesClick();
    void btnPrintClick();
    void btnPageSetupClick();
    void btnDesClick();
    void fillPrinters();
    void printerChosen(const QString &name);
    bool ensureTemplate(const QString &path, const QString &name);
    // False (after the message) when the chosen entry's template file is gone.
    bool chosenTemplateExists();
    // The chosen template loaded for a button: null (after the message)
    // when its file is gone or it cannot be loaded.
    std::shared_ptr<rpt::ReportEngine> chosenReport();
    void showPrintError(const QString &error);
    QString selectedTemplatePath();

    Tdm &m_dm;
    TBillType m_kind = btCKJH;
    rpt::DataSourcePtr m_master, m_detail;
    std::optional<QPageLayout> m_pageLayout;
};
