/*
 * Report output window. prepare stores the master and detail sources and the date range, lists the
 * templates for the bill kind and makes sure the template file exists, restoring the shipped copy
 * if the user agrees. Each button that needs pages loads the chosen template afresh through
 * chosenReport and loadReport, which bind the sources and apply any layout kept from 页面设置. The
 * printer combo starts with the saved printer or a placeholder, is refilled with the installed
 * printers before it opens, and saves a printer the user activates. ShowReport and ShowReport_2
 * build the sources, run prepare and show the window only when it succeeds.
 */
#include "ui/printing/TfrmReport.h"

#include "core/SettingsFile.h"
#include "data/Tdm.h"
#include "domain/operators/RightsService.h"
#include "printing/ReportEngine.h"
#include "reports/binding/ReportBinding.h"
#include "ui/common/MakerInfo.h"
#include "ui/common/MsgDialog.h"
#include "ui/common/RefillCombo.h"
#include "ui/printing/PageSetup.h"
#include "ui/printing/TfrmPreview.h"
#include "ui/printing/TfrmReportDesigner.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Combo text used when no printer is saved; printerChosen never saves it and 直接打印 refuses it.
const QString NoPrinter = QStringLiteral("请选择打印机");

// The menu item that grants designing templates (admin may always).
const QString DesignRight = QStringLiteral("mmDesReport");

} // namespace

TfrmReport::TfrmReport(Tdm &dm, QWidget *parent) : TfrmBase(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfrmReport"));
    setWindowTitle(QStringLiteral("报表输出"));
    resize(480, 320);
    auto *layout = new QVBoxLayout(this);
    ltvReport = new QTreeWidget(this);
    ltvReport->setObjectName(QStringLiteral("ltvReport"));
    ltvReport->setHeaderLabels({QStringLiteral("报表名称")});
    ltvReport->setRootIsDecorated(false);
    layout->addWidget(ltvReport, 1);
    auto *printerRow = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("选择打印机 "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *combo = new RefillCombo(this);
    // Until it is about to pop up, the combo holds only the saved entry; fillPrinters then
    // replaces the list with the installed printers.
    combo->beforePopup = [this] { fillPrinters(); };
    ComboBox1 = combo;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(false);
    const QString saved = dm.settings().Printer.trimmed();
    ComboBox1->addItem(saved.isEmpty() ? NoPrinter : saved);
    // textActivated fires only for a user's choice, not for setCurrentText or the refill, so only
    // those choices are saved.
    connect(ComboBox1, &QComboBox::textActivated, this, &TfrmReport::printerChosen);
    printerRow->addWidget(Label1);
    printerRow->addWidget(ComboBox1, 1);
    layout->addLayout(printerRow);
    auto *buttons = new QHBoxLayout;
    auto make = [this, buttons](QPushButton *&b, const char *name, const QString &text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    make(btnYes, "btnYes", QStringLiteral("打印预览"));
    make(btnPrint, "btnPrint", QStringLiteral("直接打印"));
    make(btnPageSetup, "btnPageSetup", QStringLiteral("页面设置"));
    make(btnDes, "btnDes", QStringLiteral("设计单据"));
    make(btnExit, "btnExit", QStringLiteral("关闭(&C)"));
    layout->addLayout(buttons);
    connect(btnYes, &QPushButton::clicked, this, &TfrmReport::btnYesClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmReport::btnPrintClick);
    connect(btnPageSetup, &QPushButton::clicked, this, &TfrmReport::btnPageSetupClick);
    connect(btnDes, &QPushButton::clicked, this, &TfrmReport::btnDesClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // The design button is enabled once here from the operator's rights; btnDesClick checks again.
    btnDes->setEnabled(mayDesign());
}

bool TfrmReport::mayDesign() const
{
    const QString op = m_dm.appState().OperatorCode.trimmed();
    // admin may design even with the database closed; anyone else needs an open database, a
    // non-empty operator code and the menu right.
    if (op == QLatin1String("admin"))
        return true;
    if (!m_dm.isOpen() || op.isEmpty())
        return false;
    return RightsService(m_dm).menuRights(op).allows(DesignRight);
}

bool TfrmReport::prepare(TBillType kind, const rpt::DataSourcePtr &master, const rpt::DataSourcePtr &detail,
                         const QDate &beginDate, const QDate &endDate, bool documentTemplatesOnly)
{
    m_kind = kind;
    m_master = master;
    m_detail = detail;
    FBeginDate = beginDate;
    FEndDate = endDate;
    ltvReport->clear();
    QString name = BillTypes::templateName(kind);
    // With documentTemplatesOnly a non-document kind gets no template name, so prepare ends in
    // ensureTemplate's missing-file message and returns false.
    if (documentTemplatesOnly && !BillTypes::isDocument(kind))
        name.clear();
    // btSXCH lists every template choice of its kind, and the selected entry's text picks the
    // file; other kinds show a single entry standing for the kind's own template.
    if (kind == btSXCH) {
        for (const QString &n : BillTypes::templateChoices(kind))
            new QTreeWidgetItem(ltvReport, {n});
        MyBillType = btSXCH;
    } else {
        new QTreeWidgetItem(ltvReport, {QStringLiteral("报表模版")});
    }
    // The first entry is selected so selectedTemplatePath has a current item.
    ltvReport->setCurrentItem(ltvReport->topLevelItem(0));
    // An empty name leaves the path empty, which ensureTemplate treats as missing.
    FstrReportFileName = name.isEmpty() ? QString() : rpt::ReportBinding::templatePath(m_dm.appState(), name);
    return ensureTemplate(FstrReportFileName, name);
}

// A missing template: the message, then the offer to restore the shipped one.
bool TfrmReport::ensureTemplate(const QString &path, const QString &name)
{
    // An empty path and an absent file both count as missing.
    if (!path.isEmpty() && QFileInfo::exists(path))
        return true;
    ShowError(QStringLiteral("报表文件不存在，请联系软件开发商。"));
    const QString shipped = name.isEmpty() ? QString() : rpt::ReportBinding::shippedTemplatePath(name);
    // Restoring needs a shipped template of that name and a Yes; otherwise false is returned and
    // the window is not shown.
    if (shipped.isEmpty() || !AskYesNo(QStringLiteral("是否用系统自带的“%1”模版重新创建该报表文件？").arg(name)))
        return false;
    if (!QFile::copy(shipped, path)) {
        ShowError(QStringLiteral("无法创建报表文件 %1。").arg(path));
        return false;
    }
    // The copy gets owner read/write and read for group and others, whatever permissions it came
    // with.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

bool TfrmReport::chosenTemplateExists()
{
    if (QFileInfo::exists(selectedTemplatePath()))
        return true;
    ShowError(QStringLiteral("报表文件不存在，请与软件开发商联系。(官方网站") + MakerInfo::website() + QStringLiteral(")"));
    return false;
}

QString TfrmReport::selectedTemplatePath()
{
    // For btSXCH the selected entry's text is the template name; every other kind uses the path
    // fixed by prepare.
    if (m_kind == btSXCH && ltvReport->currentItem())
        return rpt::ReportBinding::templatePath(m_dm.appState(), ltvReport->currentItem()->text(0));
    return FstrReportFileName;
}

Result<std::shared_ptr<rpt::ReportEngine>> TfrmReport::loadReport()
{
    // The path is stored so the title and print document name follow the entry actually loaded.
    FstrReportFileName = selectedTemplatePath();
    auto report = rpt::ReportBinding::load(FstrReportFileName, &m_dm, m_dm.appState(),
                                           {m_master, m_detail, FBeginDate, FEndDate});
    // A layout chosen with 页面设置 is applied to each freshly loaded engine; if the engine refuses
    // it, the load fails with that error.
    if (report && m_pageLayout)
        if (const Status s = report.value()->setPageLayout(*m_pageLayout); !s)
            return Result<std::shared_ptr<rpt::ReportEngine>>::failure(s.error());
    return report;
}

std::shared_ptr<rpt::ReportEngine> TfrmReport::chosenReport()
{
    // Both a missing file and a load failure are reported here, so callers only test for null.
    if (!chosenTemplateExists())
        return {};
    auto report = loadReport();
    if (!report) {
        showPrintError(report.error());
        return {};
    }
    return report.value();
}

Status TfrmReport::printTo(QPrinter &device)
{
    // Loads without the chosenTemplateExists check and shows no message; any failure comes back as
    // the status.
    auto report = loadReport();
    if (!report)
        return Status::failure(report.error());
    return PageSetup::print(*report.value(), device, QFileInfo(FstrReportFileName).completeBaseName());
}

void TfrmReport::showPrintError(const QString &error)
{
    ShowError(QStringLiteral("打印失败，调用打印进程出错，错误信息：") + error + QStringLiteral("; 请与软件开发商联系。(官网")
              + MakerInfo::website() + QStringLiteral(")"));
}

void TfrmReport::btnYesClick()
{
    const std::shared_ptr<rpt::ReportEngine> report = chosenReport();
    if (!report)
        return;
    // The template file's base name is the preview title and the default export file name.
    const QString title = QFileInfo(FstrReportFileName).completeBaseName();
    // The preview gets the combo text as its printer, placeholder included; a name that is not
    // installed makes its print button open the print dialog.
    TfrmPreview preview(report, title, ComboBox1->currentText(), this);
    preview.showMaximized();
    preview.exec();
    // Closing the preview also closes this window.
    accept();
}

void TfrmReport::btnPrintClick()
{
    const QString printer = ComboBox1->currentText().trimmed();
    // An empty entry or the placeholder counts as no printer, and the list is opened for a choice.
    if (printer.isEmpty() || printer == NoPrinter) {
        ShowWarning(QStringLiteral("请选择打印机。"));
        ComboBox1->showPopup();
        return;
    }
    const std::shared_ptr<rpt::ReportEngine> report = chosenReport();
    if (!report)
        return;
    QPrinter device(QPrinter::HighResolution);
    // A printer that is named but not installed falls back to the print dialog; cancelling it
    // leaves this window open.
    if (PageSetup::isInstalled(printer)) {
        device.setPrinterName(printer);
    } else {
        QPrintDialog dialog(&device, this);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (const Status s = PageSetup::print(*report, device, QFileInfo(FstrReportFileName).completeBaseName());
        !s) {
        showPrintError(s.error());
        return;
    }
    // The window closes only after a successful print.
    accept();
}

void TfrmReport::btnPageSetupClick()
{
    // The dialog opens on the paper the pages are laid out on now.
    const std::shared_ptr<rpt::ReportEngine> report = chosenReport();
    if (!report)
        return;
    const QString printer = ComboBox1->currentText().trimmed();
    // The trimmed combo text selects the dialog's printer when that printer is installed.
    const std::optional<QPageLayout> chosen = PageSetup::ask(this, report->pageLayout(), printer);
    if (!chosen)
        return;
    // A layout the pages cannot be laid out on is refused here, not at printing.
    if (const Status s = report->setPageLayout(*chosen); !s) {
        ShowError(s.error());
        return;
    }
    // The layout is kept only after the engine has accepted it; loadReport applies it to every
    // later preview and print, and this engine is discarded.
    m_pageLayout = chosen;
}

void TfrmReport::btnDesClick()
{
    // Rights are checked again at click time.
    if (!mayDesign()) {
        ShowWarning(QStringLiteral("您没有设计报表模版的权限，请联系管理员。"));
        return;
    }
    if (!chosenTemplateExists())
        return;
    const QString path = selectedTemplatePath();
    TfrmReportDesigner designer(path, this);
    // The designer gets the same master and detail sources as the preview.
    designer.setDataSources(m_master, m_detail);
    if (const Status s = designer.load(); !s) {
        showPrintError(s.error());
        return;
    }
    designer.showMaximized();
    designer.exec();
}

void TfrmReport::fillPrinters()
{
    // The current text survives the refill: a saved printer that is no longer installed, or the
    // placeholder, goes back at the top, and blocked signals keep the refill from reporting
    // changes.
    const QString current = ComboBox1->currentText();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    ComboBox1->blockSignals(true);
    ComboBox1->clear();
    ComboBox1->addItems(names);
    if (!names.contains(current))
        ComboBox1->insertItem(0, current);
    ComboBox1->setCurrentText(current);
    ComboBox1->blockSignals(false);
}

void TfrmReport::printerChosen(const QString &name)
{
    // Empty names and the placeholder are not saved.
    if (name.trimmed().isEmpty() || name == NoPrinter)
        return;
    m_dm.settings().Printer = name;
    // The choice is kept in the in-memory settings and written to the settings file under
    // SysSet/Printer; the constructor reads the in-memory value, so the next window opens on this
    // printer.
    SettingsFile(m_dm.appState().settingsFile()).ini().writeString(QStringLiteral("SysSet"), QStringLiteral("Printer"), name);
}

bool TfrmReport::ShowReport(Tdm &dm, TBillType kind, const QString &billCode, const rpt::DataSourcePtr &pageRows,
                            int currentRow, QWidget *parent, const QDate &beginDate, const QDate &endDate)
{
    rpt::DataSourcePtr master, detail;
    // Documents: the header is row currentRow of the page rows when they are given, else it is
    // read by billCode; the lines are always queried by billCode.
    if (BillTypes::isDocument(kind)) {
        if (pageRows) {
            master = rpt::singleRow(pageRows, currentRow);
        } else {
            auto head = rpt::ReportBinding::documentHeader(dm, kind, billCode);
            if (!head) {
                ShowError(QStringLiteral("打印出错,读取系统表失败，错误信息：") + head.error());
                return false;
            }
            master = head.value();
        }
        auto lines = rpt::ReportBinding::documentLines(dm, kind, billCode);
        if (!lines) {
            ShowError(QStringLiteral("打印出错,读取系统表失败，错误信息：") + lines.error());
            return false;
        }
        detail = lines.value();
    } else {
        // Reports: the current row is the master and all page rows are the detail.
        master = rpt::singleRow(pageRows, currentRow);
        detail = pageRows;
    }
    TfrmReport form(dm, parent);
    // When prepare returns false it has already shown its message, and the window is not shown.
    if (!form.prepare(kind, master, detail, beginDate, endDate, false))
        return false;
    form.exec();
    return true;
}

bool TfrmReport::ShowReport_2(Tdm &dm, TBillType kind, const rpt::DataSourcePtr &master,
                              const rpt::DataSourcePtr &detail, QWidget *parent)
{
    TfrmReport form(dm, parent);
    // Entry forms may use document templates only; a non-document kind fails in prepare.
    if (!form.prepare(kind, master, detail, {}, {}, true))
        return false;
    form.exec();
    return true;
}
