/*
 * Base of the document entry forms. The constructor builds the header fields, the audit stamps,
 * the lines grid and the button row on the input dialog, and setColumns() attaches the lines model
 * over the draft's lines. AddRecord, EditRecord and ViewRecord set the mode in FOpt and run the
 * dialog only if the preparation succeeds. Saving goes through btnSaveClick: commit the editor,
 * CheckBill, then AppendBill or UpdateBill through the document service, freeze the header and
 * offer audit and print as the settings ask. FIfSave, FisSh and m_storedCode carry the save, audit
 * and stored-number state between these steps.
 */
#include "ui/documents/TfrmBaseBillInput.h"

#include "data/Tdm.h"
#include "reports/binding/BillType.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/TfrmDocHistory.h"
#include "ui/documents/EntryGrid.h"
#include "ui/framework/TfrmProcess.h"
#include "ui/master/TfrmSelectEmp.h"
#include "ui/printing/TfrmReport.h"
#include "ui/shell/Rights.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

// Forms whose grid shows the hint about what may be typed into the code column.
bool showsGoodsHint(const QString &formName)
{
    static const QStringList forms = {"FRMCKJHBILL", "FRMCKTHBILL", "FRMSXCHBILL", "FRMSXTHBILL",
                                      "FRMSPRKBILL", "FRMSPCKBILL", "FRMKCPDBILL"};
    // Names are compared upper-cased, so a form name in any case matches.
    return forms.contains(formName.toUpper());
}

QString stampStyle(const QColor &c)
{
    // %1 is filled with the colour's #rrggbb name and used for both the text and the border.
    return QStringLiteral("QLabel { color: %1; border: 3px solid %1; border-radius: 6px; font-size: 18px;"
                          " font-weight: bold; padding: 2px 10px; }")
        .arg(c.name());
}

} // namespace

TfrmBaseBillInput::TfrmBaseBillInput(Tdm &dm, const DocumentKind &kind, QWidget *parent)
    : TfrmBaseInput(dm, parent), m_draft(dm, kind), m_kind(kind), m_service(dm), m_lines(m_draft.lines())
{
    // The object name also names the form's size file (formInfoPath).
    setObjectName(kind.formName);
    setWindowTitle(kind.title);

    // The header grid replaces the input dialog's field area.
    m_header = fields();
    // The code label and editor are taken out so placeField can put them back in row 1 as the
    // document number.
    m_header->removeWidget(lblCode);
    m_header->removeWidget(edtCode);
    m_header->setHorizontalSpacing(6);
    m_header->setVerticalSpacing(6);
    m_header->setContentsMargins(12, 8, 12, 4);

    lbTitle = new QLabel(kind.title, this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setAlignment(Qt::AlignCenter);
    QFont big = lbTitle->font();
    // The title is bold and 8 points larger than the default label font.
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lbTitle->setFont(big);
    m_header->addWidget(lbTitle, 0, 0, 1, 6);

    imgNo = new QLabel(QStringLiteral("未审核"), this);
    imgNo->setObjectName(QStringLiteral("imgNo"));
    imgNo->setStyleSheet(stampStyle(QColor(200, 40, 40)));
    imgYes = new QLabel(QStringLiteral("已审核"), this);
    imgYes->setObjectName(QStringLiteral("imgYes"));
    imgYes->setStyleSheet(stampStyle(QColor(30, 130, 60)));
    auto *stamps = new QHBoxLayout;
    stamps->addStretch(1);
    stamps->addWidget(imgNo);
    stamps->addWidget(imgYes);
    // The stamps share row 0 with the title; the stretch pushes them right over its last two
    // columns.
    m_header->addLayout(stamps, 0, 4, 1, 2);
    // A new form shows only the not-audited stamp.
    imgYes->hide();

    Label1 = caption("Label1", QStringLiteral("业务日期 "));
    dDate = new QDateEdit(QDate::currentDate(), this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dDate->setCalendarPopup(true);
    // placeField columns are logical: logical column n puts the label in grid column 2n and the
    // control in 2n+1.
    placeField(1, 0, Label1, dDate);

    lblCode->setText(QStringLiteral("单据编号"));
    // The number can't be typed; it is set when a document is saved or loaded.
    edtCode->setReadOnly(true);
    placeField(1, 1, lblCode, edtCode);

    lbEmp = caption("lbEmp", QStringLiteral("经手人"));
    edtEmp = new QLineEdit(this);
    edtEmp->setObjectName(QStringLiteral("edtEmp"));
    btnEmp = new QToolButton(this);
    btnEmp->setObjectName(QStringLiteral("btnEmp"));
    btnEmp->setText(QStringLiteral("..."));
    // The button takes no focus, so Tab and Enter move between the edits.
    btnEmp->setFocusPolicy(Qt::NoFocus);
    placeField(1, 2, lbEmp, withButton(edtEmp, btnEmp));

    edtFpCode = new QLineEdit(this);
    edtFpCode->setObjectName(QStringLiteral("edtFpCode"));
    placeField(3, 1, caption("lbFpCode", QStringLiteral("发票号码")), edtFpCode);
    edtSn = new QLineEdit(this);
    edtSn->setObjectName(QStringLiteral("edtSn"));
    edtSn->setPlaceholderText(QStringLiteral("扫描枪扫入条码后回车"));
    placeField(3, 2, caption("lbSn", QStringLiteral("扫描条码")), edtSn);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    // A span of 3 stretches the remark over grid columns 1 through 5, after its label.
    placeField(4, 0, caption("lbRemark", QStringLiteral("摘要说明")), edtRemark, 3);

    strGrid = new EntryGrid(this);
    if (showsGoodsHint(kind.formName))
        strGrid->setToolTip(QStringLiteral("在商品编码栏可以输入编码、名称、条码\n\r规格、拼音等关键字并按回车检索商品信息"));
    m_header->addWidget(strGrid, 5, 0, 1, 6);
    m_header->setRowStretch(5, 1);
    // Grid columns 1, 3 and 5, which hold the controls, take the extra width; the label columns
    // keep their size.
    for (int c = 1; c < 6; c += 2)
        m_header->setColumnStretch(c, 1);

    pnlSn = new QWidget(this);
    pnlSn->setObjectName(QStringLiteral("pnlSn"));
    // m_totals is the layout of the totals row under the grid.
    m_totals = new QHBoxLayout(pnlSn);
    m_totals->setContentsMargins(0, 0, 0, 0);
    m_header->addWidget(pnlSn, 6, 0, 1, 6);

    // Buttons: "开单(&A)" "保存(&S)" "审核(&Y)" "打印(&P)" "关闭(&C)".
    btnAdd->setText(QStringLiteral("开单(&A)"));
    btnSh = new QPushButton(QStringLiteral("审核(&Y)"), this);
    btnSh->setObjectName(QStringLiteral("btnSh"));
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    for (QPushButton *b : {btnSh, btnPrint})
        b->setMinimumWidth(84);
    addButton(btnPrint);
    addButton(btnSh);
    // In the order 开单, 保存, 审核, 打印, 关闭.
    for (int i = 0; layout() && i < layout()->count(); ++i) {
        auto *row = qobject_cast<QBoxLayout *>(layout()->itemAt(i)->layout());
        if (!row || row->indexOf(btnSave) < 0)
            continue;
        for (QPushButton *b : {btnAdd, btnSave, btnSh, btnPrint, btnClose})
            row->removeWidget(b);
        for (QPushButton *b : {btnAdd, btnSave, btnSh, btnPrint, btnClose})
            row->addWidget(b);
    }
    connect(btnSave, &QPushButton::clicked, this, &TfrmBaseBillInput::btnSaveClick);
    connect(btnSh, &QPushButton::clicked, this, &TfrmBaseBillInput::btnShClick);
    connect(btnAdd, &QPushButton::clicked, this, &TfrmBaseBillInput::btnAddClick);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmBaseBillInput::btnPrintClick);

    pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("pMenu"));
    // The helper writes the new action into the member passed by reference and names it for
    // lookup.
    auto item = [this](QAction *&a, const char *name, const QString &text) {
        a = pMenu->addAction(text);
        a->setObjectName(QLatin1String(name));
    };
    item(mmAddSp, "mmAddSp", QStringLiteral("增加信息"));
    item(mmPrint, "mmPrint", QStringLiteral("打印单据"));
    item(mmDel, "mmDel", QStringLiteral("删除选中行"));
    item(N2, "N2", QStringLiteral("复制表格信息"));
    pMenu->addSeparator();
    item(mmAddRow, "mmAddRow", QStringLiteral("增加表格行"));
    item(mmClean, "mmClean", QStringLiteral("清除表格数据"));
    pMenu->addSeparator();
    QAction *history = pMenu->addAction(QStringLiteral("单据历史"));
    history->setObjectName(QStringLiteral("mmHistory"));
    connect(history, &QAction::triggered, this, [this] {
        // A document that was never saved has no history to show.
        if (storedBillCode().trimmed().isEmpty())
            ShowWarning(QStringLiteral("单据还没有保存，没有历史记录。"));
        else
            TfrmDocHistory::showFor(m_dm, storedBillCode(), this);
    });
    connect(mmAddSp, &QAction::triggered, this, [this] { chooseGoods(); });
    connect(mmPrint, &QAction::triggered, this, [this] { PrintBill(); });
    connect(mmDel, &QAction::triggered, this, [this] {
        // With no current cell the row is -1 and nothing is asked.
        const int row = strGrid->currentIndex().row();
        if (row < 0)
            return;
        if (AskYesNo(QStringLiteral("是否真的要删除选中的信息行？删除后不能恢复。")))
            DeleteDetailInfo(row);
    });
    connect(N2, &QAction::triggered, this, &TfrmBaseBillInput::N2Click);
    connect(mmAddRow, &QAction::triggered, this, &TfrmBaseBillInput::mmAddRowClick);
    connect(mmClean, &QAction::triggered, this, &TfrmBaseBillInput::mmCleanClick);
    strGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(strGrid, &QWidget::customContextMenuRequested, this, &TfrmBaseBillInput::gridMenu);
    connect(strGrid, &EntryGrid::chooserRequested, this, [this] { chooseGoods(); });
    connect(strGrid, &EntryGrid::queryPriceRequested, this, [this] { queryPrice(); });
    connect(btnEmp, &QToolButton::clicked, this, [this] {
        TfrmSelectEmp chooser(m_dm, this);
        // The chosen employee's name; a chooser closed without a choice
        // keeps the handler there was.
        if (chooser.exec() == QDialog::Accepted)
            edtEmp->setText(chooser.GetEmpCode().trimmed());
    });

    // Creation: not saved, "开单(&A)" disabled, today's date.
    FIfSave = false;
    btnAdd->setEnabled(false);
    resize(862, 530);
}

TfrmBaseBillInput::~TfrmBaseBillInput() = default;

QLabel *TfrmBaseBillInput::caption(const char *name, const QString &text)
{
    // The label is parented to the form, so Qt deletes it with the form.
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    return l;
}

QWidget *TfrmBaseBillInput::withButton(QWidget *edit, QToolButton *button)
{
    auto *cell = new QWidget(this);
    auto *h = new QHBoxLayout(cell);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(edit, 1);
    h->addWidget(button);
    return cell;
}

void TfrmBaseBillInput::placeField(int row, int column, QLabel *label, QWidget *control, int span)
{
    // The buddy lets the label's mnemonic move focus to the control.
    label->setBuddy(control);
    m_header->addWidget(label, row, column * 2, Qt::AlignRight | Qt::AlignVCenter);
    // A span of n logical columns covers 2n-1 grid columns: span 1 gives 1 and span 3 gives 5.
    m_header->addWidget(control, row, column * 2 + 1, 1, span * 2 - 1);
}

void TfrmBaseBillInput::setColumns(const QList<EntryColumn> &columns)
{
    // Each call creates a new model parented to the form, working directly on m_lines.
    m_model = new EntryLinesModel(m_lines, columns, m_dm.settings(), this);
    strGrid->setLinesModel(m_model);
    // Any edit in the grid recomputes the totals and marks the form modified.
    connect(m_model, &EntryLinesModel::linesEdited, this, [this] {
        updateTotals();
        setModified(true);
    });
}

QList<QWidget *> TfrmBaseBillInput::headerControls() const
{
    // These are the controls frozen after a save; enterChain below lists only the fields Enter
    // walks, in order.
    return {dDate, edtEmp, btnEmp, edtRemark, edtFpCode, edtSn};
}

QList<QWidget *> TfrmBaseBillInput::enterChain() const
{
    return {dDate, edtEmp, edtFpCode, edtRemark};
}

void TfrmBaseBillInput::setHeaderFrozen(bool frozen)
{
    for (QWidget *w : headerControls())
        if (w)
            w->setEnabled(!frozen);
    strGrid->setEnabled(!frozen);
    // In view mode the model stays read-only even when the header is unfrozen.
    if (m_model)
        m_model->setReadOnly(frozen || FOpt == otView);
}

void TfrmBaseBillInput::showStamp(bool audited)
{
    imgNo->setVisible(!audited);
    imgYes->setVisible(audited);
}

// ---- modes ------------------------------------------------------------------

bool TfrmBaseBillInput::NewBill()
{
    // FOpt is set here as well as in prepareAdd because btnAddClick calls NewBill directly.
    FOpt = otAdd;
    showStamp(false);
    return true;
}

bool TfrmBaseBillInput::ConfirBill()
{
    // Here auditing only shows the audited stamp and reports success.
    showStamp(true);
    return true;
}

// ---- saving and printing ----------------------------------------------------

bool TfrmBaseBillInput::AppendBill()
{
    Document d = formDocument();
    const DocResult r = m_service.saveNew(d);
    if (!r.ok()) {
        ShowWarning(r.message);
        return false;
    }
    // The number field and m_storedCode take d.billCode as it stands after saveNew.
    edtCode->setText(d.billCode);
    m_storedCode = d.billCode;
    documentSaved(d);
    return true;
}

bool TfrmBaseBillInput::UpdateBill()
{
    Document d = formDocument();
    // An edit is saved under the number it was loaded with, not the text in the number field.
    d.billCode = m_storedCode.isEmpty() ? d.billCode : m_storedCode;
    const DocResult r = m_service.saveExisting(d);
    if (!r.ok()) {
        ShowWarning(r.message);
        return false;
    }
    documentSaved(d);
    return true;
}

bool TfrmBaseBillInput::askStockShortages(const Document &d)
{
    // A failed query shows its error and returns false; otherwise each shortage is asked in turn,
    // and the first No returns false.
    const auto shortages = m_draft.stockQuestions(d);
    if (!shortages) {
        ShowError(shortages.error());
        return false;
    }
    for (const StockShortage &s : shortages.value())
        if (!AskYesNo(s.question))
            return false;
    return true;
}

void TfrmBaseBillInput::PrintBill()
{
    // The stored number is used when there is one, else the number shown in the form.
    const QString code = m_storedCode.isEmpty() ? edtCode->text().trimmed() : m_storedCode;
    const Result<bool> exists = EntryLookups::documentExists(m_dm, m_kind, code);
    if (!exists) {
        ShowError(QStringLiteral("打印出错,读取系统表失败，错误信息：") + exists.error());
        return;
    }
    if (!exists.value()) {
        ShowWarning(QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
        return;
    }
    // A print kind that BillTypes does not know prints nothing and shows no message.
    if (const auto type = BillTypes::fromName(m_kind.printKind))
        TfrmReport::ShowReport(m_dm, *type, code, nullptr, 0, this);
}

bool TfrmBaseBillInput::prepareAdd()
{
    // FOpt is set before NewBill so that NewBill runs in add mode.
    FOpt = otAdd;
    if (!NewBill())
        return false;
    setHeaderFrozen(false);
    setModified(false);
    return true;
}

bool TfrmBaseBillInput::prepareEdit(const QString &billCode)
{
    // The stamp is reset before loading, so it shows not-audited unless the load changes it.
    showStamp(false);
    FOpt = otEdit;
    btnSave->setEnabled(true);
    // A failed load returns before the stored number is set, and the dialog is not run.
    if (!loadDocument(billCode))
        return false;
    m_storedCode = billCode.trimmed();
    setHeaderFrozen(false);
    return true;
}

bool TfrmBaseBillInput::prepareView(const QString &billCode)
{
    FOpt = otView;
    // In view mode the form offers no chooser, save, audit or new-document buttons.
    strGrid->viewOnly = true;
    strGrid->btnSelectSP->hide();
    btnSave->hide();
    btnSh->hide();
    btnAdd->hide();
    if (!loadDocument(billCode))
        return false;
    m_storedCode = billCode.trimmed();
    for (QWidget *w : headerControls())
        if (w)
            w->setEnabled(false);
    // Unlike setHeaderFrozen, this leaves the grid enabled, so it can still be scrolled while its
    // cells stay read-only.
    if (m_model)
        m_model->setReadOnly(true);
    return true;
}

int TfrmBaseBillInput::AddRecord()
{
    // A failed preparation returns Rejected without showing the dialog.
    return prepareAdd() ? exec() : int(QDialog::Rejected);
}

int TfrmBaseBillInput::EditRecord(const QString &billCode)
{
    return prepareEdit(billCode) ? exec() : int(QDialog::Rejected);
}

int TfrmBaseBillInput::ViewRecord(const QString &billCode)
{
    return prepareView(billCode) ? exec() : int(QDialog::Rejected);
}

void TfrmBaseBillInput::showEvent(QShowEvent *event)
{
    TfrmBaseInput::showEvent(event);
    // The setup below runs only on the first show, not each time the dialog appears again.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    FisSh = false;
    // The sizes are restored at the first show rather than in the constructor, so columns set
    // through setColumns by then get their saved widths.
    GetFormInfo();
    // In edit mode the menu can't clear the grid.
    if (FOpt == otEdit)
        mmClean->setEnabled(false);
    if (FOpt == otView)
        for (QAction *a : {mmAddSp, mmAddRow, mmDel, mmClean})
            a->setEnabled(false);
    ModuleIfTrue(m_dm, m_kind.permissionEntry, this);
    // The grid may have been scrolled while it had no size yet.
    strGrid->horizontalScrollBar()->setValue(0);
    if (FOpt != otView)
        edtEmp->setFocus();
}

void TfrmBaseBillInput::done(int result)
{
    // The sizes are saved however the dialog ends, accepted or rejected.
    SaveFormInfo();
    TfrmBaseInput::done(result);
}

bool TfrmBaseBillInput::saveBeforeClose()
{
    btnSaveClick();
    // Closing may go on only if the save went through and nothing is still modified.
    return FIfSave && !isModified();
}

void TfrmBaseBillInput::focusNextStep()
{
    // Focus goes to the first enabled, shown button among audit, new, print and close.
    for (QPushButton *b : {btnSh, btnAdd, btnPrint, btnClose}) {
        if (b->isEnabled() && !b->isHidden()) {
            // The messages of the save may have left no window active.
            activateWindow();
            b->setFocus();
            return;
        }
    }
}

// ---- save and audit ---------------------------------------------------------

void TfrmBaseBillInput::btnSaveClick()
{
    strGrid->commitEditor();
    // A failed check returns before the wait window opens.
    if (!CheckBill())
        return;
    TfrmProcess wait(QStringLiteral("正在存入数据，请稍后..."), this);
    wait.showNow();
    bool saved = false;
    // In view mode neither save runs, so saved stays false and the failure message appears.
    if (FOpt == otAdd)
        saved = AppendBill();
    else if (FOpt == otEdit)
        saved = UpdateBill();
    if (!saved) {
        wait.close();
        ShowError(QStringLiteral("保存失败"));
        return;
    }
    m_changed = true;
    btnSave->setEnabled(false);
    // After a save the header and grid stay frozen until a new document is started.
    setHeaderFrozen(true);
    if (FOpt == otAdd)
        btnAdd->setEnabled(true);
    FIfSave = true;
    setModified(false);
    // Every way out of here leaves the keyboard on the next step.
    struct FocusOnReturn
    {
        TfrmBaseBillInput *form;
        // The destructor runs on every return below, including the early ones.
        ~FocusOnReturn() { form->focusNextStep(); }
    } focusOnReturn{this};
    const Settings &s = m_dm.settings();
    const bool mayAudit = btnSh->isEnabled() && !btnSh->isHidden();
    auto printAfter = [&] {
        if (s.SavedPopPrint == 1)
            PrintBill();
    };
    // With SaveAndSh set to 1 the document is audited without asking, and printing follows only if
    // the audit succeeds.
    if (s.SaveAndSh == 1 && mayAudit) {
        FisSh = true;
        wait.setText(QStringLiteral("正在审核数据，请稍后..."));
        const bool audited = ConfirBill();
        wait.close();
        if (audited) {
            ShowInfo(QStringLiteral("单据信息已保存并审核入账成功。"));
            printAfter();
        } else {
            ShowError(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"));
        }
        return;
    }
    // A form whose audit button is disabled or hidden stays a draft, and printing may still
    // follow.
    if (!mayAudit) {
        FisSh = false;
        wait.close();
        ShowInfo(QStringLiteral("单据已成功存入草稿。"));
        printAfter();
        return;
    }
    // FisSh is set before asking, so even if the user declines, the next new document keeps the
    // audit button enabled.
    FisSh = true;
    wait.close();
    if (AskYesNo(QStringLiteral("单据信息已成功存入草稿，审核后单据正式生效，是否审核？"))) {
        TfrmProcess again(QStringLiteral("正在审核数据，请稍后..."), this);
        again.showNow();
        const bool audited = ConfirBill();
        again.close();
        if (audited) {
            ShowInfo(QStringLiteral("单据信息已审核入账成功。"));
            printAfter();
        } else {
            ShowError(QStringLiteral("单据审核失败，请关闭该窗口，刷新后重试。"));
        }
        return;
    }
    // Declining the audit still leads to the print offer.
    printAfter();
}

void TfrmBaseBillInput::btnShClick()
{
    // Auditing needs a document saved in this session.
    if (!FIfSave) {
        ShowWarning(QStringLiteral("单据未保存或已审核，不能执行此操作。"));
        return;
    }
    TfrmProcess wait(QStringLiteral("正在审核数据,请稍后..."), this);
    wait.showNow();
    const bool audited = ConfirBill();
    wait.close();
    if (audited) {
        // This FisSh value is what btnAddClick uses to enable the audit button for the next
        // document.
        FisSh = true;
        if (FOpt == otAdd)
            btnAdd->setEnabled(true);
        ShowInfo(QStringLiteral("单据审核成功,本单已生效！"));
    } else {
        ShowError(QStringLiteral("单据（审核）失败！"));
    }
    focusNextStep();
}

void TfrmBaseBillInput::btnAddClick()
{
    FIfSave = false;
    // With the stored number cleared, the next save and print use the new document.
    m_storedCode.clear();
    NewBill();
    btnAdd->setEnabled(false);
    btnSave->setEnabled(true);
    // The audit button is enabled for the new document only if the previous one reached the audit
    // step.
    btnSh->setEnabled(FisSh);
    setHeaderFrozen(false);
    edtEmp->setFocus();
    // Cleared last, so the resets above do not count as edits.
    setModified(false);
}
