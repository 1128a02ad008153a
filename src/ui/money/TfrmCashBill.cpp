/*
 * Dialog for editing one daily income or expense document. Documents of kind SRDJ get income
 * captions; every other kind gets expense captions. The constructor builds the header fields and a
 * fee grid with at least Rows rows. newBill and load fill the form, and bill() reads the screen
 * back into a CashBill, which both updateTotal and saving use. m_stored holds the saved document
 * code and is empty for a new document; it decides between saveNew and saveExisting, and it gates
 * audit and print. FOpt records the mode (add, edit or view) and affects titles, Enter handling
 * and what happens after the first save.
 */
#include "ui/money/TfrmCashBill.h"

#include "core/Settings.h"
#include "data/Tdm.h"
#include "domain/documents/DocumentService.h"
#include "domain/money/CashBillService.h"
#include "domain/money/MoneyText.h"
#include "ui/common/MsgDialog.h"
#include "ui/master/TfrmSelectFee.h"
#include "reports/binding/BillType.h"
#include "ui/money/MoneyFields.h"
#include "ui/printing/TfrmReport.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace {

// The smallest number of grid rows. load adds more when a document has more lines.
constexpr int Rows = 20;

// The amount column takes only what can be part of an amount.
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            MoneyFields::acceptAmountKeysOnly(e);
        return w;
    }
};

// A cell with no item reads as empty, so unfilled rows look blank to bill().
QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *i = g->item(row, column);
    return i ? i->text().trimmed() : QString();
}

} // namespace

TfrmCashBill::TfrmCashBill(Tdm &dm, const DocumentKind &kind, QWidget *parent) : TfrmBaseInput(dm, parent), m_kind(kind)
{
    const bool income = kind.code == QLatin1String("SRDJ");
    setObjectName(income ? QStringLiteral("frmSRDJBill") : QStringLiteral("frmZCDJBill"));
    lblCode->setText(QStringLiteral("单据编号"));
    edtCode->setReadOnly(true);
    dDate = new QDateEdit(QDate::currentDate(), this);
    dDate->setObjectName(QStringLiteral("dDate"));
    dDate->setCalendarPopup(true);
    dDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    addField(QStringLiteral("业务日期 "), dDate);
    edtEmp = new QLineEdit(this);
    edtEmp->setObjectName(QStringLiteral("edtEmp"));
    addField(QStringLiteral("经手人"), MoneyFields::withChooser(this, edtEmp, [this] {
                 MoneyFields::chooseEmployee(m_dm, this, edtEmp);
             }));
    cbbBank = new QComboBox(this);
    cbbBank->setObjectName(QStringLiteral("cbbBank"));
    cbbBank->setEditable(false);
    addField(QStringLiteral("结算帐户"), cbbBank);
    edtMoney = new QLineEdit(QStringLiteral("0"), this);
    edtMoney->setObjectName(QStringLiteral("edtMoney"));
    edtMoney->setReadOnly(true);
    edtMoney->setAlignment(Qt::AlignRight);
    addField(QStringLiteral("单据金额"), edtMoney);
    edtSRNote = new QLineEdit(this);
    edtSRNote->setObjectName(QStringLiteral("edtSRNote"));
    addField(QStringLiteral("摘要说明"), edtSRNote);
    edtRemark = new QLineEdit(this);
    edtRemark->setObjectName(QStringLiteral("edtRemark"));
    addField(income ? QStringLiteral("收入说明") : QStringLiteral("支出说明"), edtRemark);

    // The four columns are sequence number, fee name, amount and note.
    strGrid = new QTableWidget(Rows, 4, this);
    strGrid->setObjectName(QStringLiteral("strGrid"));
    strGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("费用项目(名称)"),
                                        income ? QStringLiteral("收入金额") : QStringLiteral("支出金额"), QStringLiteral("备注")});
    strGrid->verticalHeader()->setVisible(false);
    strGrid->horizontalHeader()->setStretchLastSection(true);
    // Four columns side by side without a sideways scroll bar.
    strGrid->verticalHeader()->setDefaultSectionSize(24);
    strGrid->setColumnWidth(0, 48);
    strGrid->setColumnWidth(1, 160);
    strGrid->setColumnWidth(2, 100);
    strGrid->setMinimumWidth(440);
    // Only the amount column filters typed keys.
    strGrid->setItemDelegateForColumn(2, new AmountDelegate(strGrid));
    strGrid->setMinimumHeight(220);
    btnSelectSP = new QToolButton(this);
    btnSelectSP->setObjectName(QStringLiteral("btnSelectSP"));
    btnSelectSP->setText(QStringLiteral("..."));
    connect(btnSelectSP, &QToolButton::clicked, this, &TfrmCashBill::chooseFee);
    addField(QStringLiteral("费用项目"), btnSelectSP);
    addField(QString(), strGrid, -1, 0, 2);
    // The grid is filled before itemChanged is connected, so the initial sequence and fee items do
    // not mark the form as modified.
    clearGrid();
    connect(strGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Changes to the fee column also matter, because bill() counts only rows that have a fee
        // name. Choosing a fee therefore brings that row's amount into the total.
        if (item->column() == 2 || item->column() == 1)
            updateTotal();
        setModified(true);
    });
    connect(strGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 1)
            chooseFee();
    });

    btnSh = new QPushButton(QStringLiteral("审核(&Y)"), this);
    btnSh->setObjectName(QStringLiteral("btnSh"));
    addButton(btnSh);
    btnPrint = new QPushButton(QStringLiteral("打印(&P)"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    addButton(btnPrint);
    connect(btnPrint, &QPushButton::clicked, this, &TfrmCashBill::PrintBill);
    btnAdd->setText(QStringLiteral("新增(&A)"));
    connect(btnSave, &QPushButton::clicked, this, &TfrmCashBill::btnSaveClick);
    connect(btnSh, &QPushButton::clicked, this, &TfrmCashBill::btnShClick);
    connect(btnAdd, &QPushButton::clicked, this, [this] { newBill(); });
}

void TfrmCashBill::clearGrid()
{
    // While the grid is refilled, blocked signals keep it from being marked modified or having its
    // total recomputed.
    const QSignalBlocker block(strGrid);
    strGrid->clearContents();
    for (int r = 0; r < strGrid->rowCount(); ++r) {
        auto *sh = new QTableWidgetItem(QString::number(r + 1));
        sh->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        strGrid->setItem(r, 0, sh);
        auto *fee = new QTableWidgetItem();
        fee->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable); // chosen, not typed
        strGrid->setItem(r, 1, fee);
    }
}

void TfrmCashBill::setSaved(bool saved)
{
    // The account of a stored document is fixed here: its audit and its
    // cancel move the account it was saved with.
    cbbBank->setEnabled(!saved);
}

void TfrmCashBill::newBill()
{
    FOpt = otAdd;
    // An empty m_stored marks the document as new, so the next save goes through saveNew.
    m_stored.clear();
    setWindowTitle(m_kind.code == QLatin1String("SRDJ") ? QStringLiteral("新建日常收入单据") : QStringLiteral("新建日常支出单据"));
    // The real code is assigned at save time, and btnSaveClick then shows it.
    edtCode->setText(m_kind.prefix + QStringLiteral("（保存时生成）"));
    dDate->setDate(QDate::currentDate());
    edtEmp->setText(m_dm.settings().DefaultEmp);
    MoneyFields::fillBanks(m_dm, cbbBank);
    cbbBank->setCurrentIndex(0);
    edtSRNote->clear();
    edtRemark->clear();
    // This shrinks the grid back to Rows after a load that made it longer.
    strGrid->setRowCount(Rows);
    clearGrid();
    updateTotal();
    setSaved(false);
    btnSave->setEnabled(true);
    btnSh->setEnabled(true);
    // A new document cannot be started again until this one has been saved.
    btnAdd->setEnabled(false);
    setModified(false);
}

bool TfrmCashBill::load(const QString &billCode)
{
    auto doc = DocumentService(m_dm).load(m_kind, billCode);
    if (!doc) {
        ShowWarning(doc.error());
        return false;
    }
    const CashBill b = CashBill::fromDocument(doc.value());
    m_stored = b.billCode;
    edtCode->setText(b.billCode);
    dDate->setDate(b.dDate.isValid() ? b.dDate : QDate::currentDate());
    edtEmp->setText(b.person);
    edtSRNote->setText(b.note);
    edtRemark->setText(b.remark);
    MoneyFields::fillBanks(m_dm, cbbBank);
    // The text is built in fillBanks's "id)name)code" form so it can match a combo item, for
    // example 3, "Cash" and "001" give "3)Cash)001". If no item matches, the text is added so that
    // a saved account no longer listed still shows.
    const QString bank = QString::number(b.bankId) + u')' + b.bankName + u')' + b.bankCode;
    if (cbbBank->findText(bank) < 0)
        cbbBank->addItem(bank);
    cbbBank->setCurrentText(bank);
    // The grid keeps five spare rows beyond the lines. For example, 18 lines give max(20, 23) = 23
    // rows.
    strGrid->setRowCount(std::max<int>(Rows, int(b.lines.size()) + 5));
    clearGrid();
    // Blocked signals keep the loaded values from counting as edits.
    const QSignalBlocker block(strGrid);
    int r = 0;
    for (const CashBill::Line &l : b.lines) {
        strGrid->item(r, 0)->setText(QString::number(l.sh));
        strGrid->item(r, 1)->setText(l.feeName);
        // Stored amounts are rounded by the money format and shown with two decimals.
        strGrid->setItem(r, 2, new QTableWidgetItem(m_dm.settings().moneyFormat().round(Money::fromString(l.amount)).toString(2)));
        strGrid->setItem(r, 3, new QTableWidgetItem(l.note));
        ++r;
    }
    for (int n = r; n < strGrid->rowCount(); ++n)
        strGrid->item(n, 0)->setText(QString::number(b.lines.isEmpty() ? n + 1 : b.lines.last().sh + n - r + 1));
    updateTotal();
    // Saved documents lock the account combo box.
    setSaved(true);
    setModified(false);
    return true;
}

int TfrmCashBill::AddRecord()
{
    newBill();
    return exec();
}

bool TfrmCashBill::prepareEdit(const QString &billCode)
{
    FOpt = otEdit;
    setWindowTitle(m_kind.code == QLatin1String("SRDJ") ? QStringLiteral("编辑日常收入单据") : QStringLiteral("编辑日常支出单据"));
    btnAdd->setEnabled(false);
    return load(billCode);
}

int TfrmCashBill::EditRecord(const QString &billCode)
{
    // If the load fails, the dialog is not shown and Rejected is returned.
    return prepareEdit(billCode) ? exec() : QDialog::Rejected;
}

int TfrmCashBill::ViewRecord(const QString &billCode)
{
    FOpt = otView;
    setWindowTitle(m_kind.code == QLatin1String("SRDJ") ? QStringLiteral("浏览日常收入单") : QStringLiteral("浏览日常支出单"));
    if (!load(billCode))
        return QDialog::Rejected;
    // In view mode every control that could change or post the document is disabled.
    for (QWidget *w : {static_cast<QWidget *>(btnSave), static_cast<QWidget *>(btnSh), static_cast<QWidget *>(btnAdd),
                       static_cast<QWidget *>(btnSelectSP), static_cast<QWidget *>(cbbBank)})
        w->setEnabled(false);
    strGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return exec();
}

CashBill TfrmCashBill::bill() const
{
    CashBill b;
    b.kind = &m_kind;
    b.billCode = m_stored;
    b.dDate = dDate->date();
    b.person = edtEmp->text().trimmed();
    b.note = edtSRNote->text().trimmed();
    b.remark = edtRemark->text().trimmed();
    const QString bank = MoneyFields::keyOf(cbbBank->currentText());
    // The leading empty combo item has no key and becomes bankId -1.
    b.bankId = bank.isEmpty() ? -1 : bank.toInt();
    // Rows without a fee name are skipped even if an amount was typed. Sequence numbers are taken
    // from column 0.
    for (int r = 0; r < strGrid->rowCount(); ++r)
        if (!cell(strGrid, r, 1).isEmpty())
            b.lines.append({cell(strGrid, r, 0).toInt(), cell(strGrid, r, 1), cell(strGrid, r, 2), cell(strGrid, r, 3)});
    return b;
}

void TfrmCashBill::updateTotal()
{
    // The total is recomputed from the whole screen each time, using the money format's decimals.
    edtMoney->setText(bill().total(m_dm.settings()).toString(m_dm.settings().moneyFormat().decimals()));
}

void TfrmCashBill::chooseFee()
{
    TfrmSelectFee chooser(m_dm, this);
    // The dialog's result is not checked. An empty fee name changes nothing.
    chooser.exec();
    const QString name = chooser.GetFeeName().trimmed();
    if (name.isEmpty())
        return;
    // The same fee name cannot appear on two rows.
    for (int r = 0; r < strGrid->rowCount(); ++r)
        if (cell(strGrid, r, 1) == name) {
            ShowWarning(QStringLiteral("表格中已存在相同的行信息，请重新选择。"));
            return;
        }
    // When there is no current row, the value is -1 and becomes row 0. Setting the text also fires
    // itemChanged, which updates the total.
    const int row = std::max(0, strGrid->currentRow());
    strGrid->item(row, 1)->setText(name);
    setModified(true);
    strGrid->setCurrentCell(row, 2);
    strGrid->setFocus();
}

// Enter moves through the grid: from the remark field to the first fee cell, from a fee cell
// through the fee chooser to the amount, from the amount to the note, and from the note to the
// next row's fee. On the last row it saves. Returning true marks the key as handled.
bool TfrmCashBill::enterPressed(QWidget *focus)
{
    const auto goTo = [this](int row, int column) {
        strGrid->setFocus();
        strGrid->setCurrentCell(row, column);
        if (column < 2 || FOpt == otView)
            return;
        // The missing item is created with signals blocked, so opening an empty cell does not mark
        // the form as modified.
        if (!strGrid->item(row, column)) {
            const QSignalBlocker block(strGrid); // an empty cell is no change
            strGrid->setItem(row, column, new QTableWidgetItem());
        }
        strGrid->editItem(strGrid->item(row, column));
    };
    if (focus == edtRemark) {
        goTo(0, 1);
        return true;
    }
    // Focus outside the grid gets the base class's Enter handling.
    if (focus != strGrid && !strGrid->isAncestorOf(focus))
        return TfrmBaseInput::enterPressed(focus);
    // Enter never reaches an open cell editor here: keep what was typed.
    if (focus != strGrid && strGrid->viewport()->isAncestorOf(focus))
        if (QAbstractItemDelegate *d = strGrid->itemDelegateForIndex(strGrid->currentIndex())) {
            // The open editor's text is committed before the current cell moves; otherwise the
            // typed value would be lost.
            emit d->commitData(focus);
            emit d->closeEditor(focus);
        }
    const int row = std::max(0, strGrid->currentRow());
    switch (strGrid->currentColumn()) {
    case 1:
        if (FOpt != otView)
            chooseFee(); // moves on to the amount once a fee is chosen
        goTo(row, 2); // with the amount's editor open, ready for typing
        break;
    case 2: goTo(row, 3); break;
    case 3:
        // On the last row Enter saves, but only when saving is possible.
        if (row + 1 < strGrid->rowCount())
            goTo(row + 1, 1);
        else if (btnSave->isEnabled() && !btnSave->isHidden())
            btnSaveClick();
        break;
    default: goTo(row, 1); break;
    }
    return true;
}

void TfrmCashBill::btnSaveClick()
{
    CashBill b = bill();
    CashBillService service(m_dm);
    const bool isNew = m_stored.isEmpty();
    // After the call, b.billCode is copied into m_stored below, so a first save also fixes the
    // code the form shows.
    const DocResult r = isNew ? service.saveNew(b) : service.saveExisting(b);
    if (!r.ok()) {
        ShowWarning(r.message);
        // r.focus is matched against the object names set in the constructor, so renaming a widget
        // breaks this jump.
        if (QWidget *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return;
    }
    m_stored = b.billCode;
    edtCode->setText(b.billCode);
    // The amounts as stored: each rounded as money.
    {
        const QSignalBlocker block(strGrid);
        const DisplayFormat money = m_dm.settings().moneyFormat();
        // Amounts that MoneyText cannot parse are left as typed.
        for (int r = 0; r < strGrid->rowCount(); ++r)
            if (QTableWidgetItem *i = strGrid->item(r, 2); i && !cell(strGrid, r, 1).isEmpty())
                if (const auto amount = MoneyText::amount(i->text()))
                    i->setText(money.format(money.round(*amount)));
    }
    updateTotal();
    // After the first save the dialog behaves as an edit, and m_stored sends later saves to
    // saveExisting.
    if (FOpt == otAdd)
        FOpt = otEdit;
    setSaved(true);
    btnAdd->setEnabled(true);
    setModified(false);
    ShowInfo(QStringLiteral("单据保存成功。"));
}

bool TfrmCashBill::saveBeforeClose()
{
    btnSaveClick();
    // A failed save leaves the form modified, so false is returned and the close is held back.
    return !isModified();
}

void TfrmCashBill::btnShClick()
{
    // Audit requires a saved document with no unsaved changes, since it posts what is stored.
    if (m_stored.isEmpty()) {
        ShowWarning(QStringLiteral("本单据尚未保存，不能执行审核操作。"));
        return;
    }
    if (isModified()) {
        ShowWarning(QStringLiteral("单据已修改，请先保存后再审核。"));
        return;
    }
    // The stored document is posted, never the screen.
    const DocResult r = DocumentService(m_dm).audit(m_kind, m_stored);
    if (!r.ok()) {
        ShowError((m_kind.code == QLatin1String("SRDJ") ? QStringLiteral("审核失败。") : QStringLiteral("单据审核失败。"))
                  + r.message);
        return;
    }
    // Once audited, the document can no longer be saved or audited again from this dialog.
    btnSh->setEnabled(false);
    btnSave->setEnabled(false);
    ShowInfo(DocumentMessages::auditSuccess());
}

void TfrmCashBill::PrintBill()
{
    if (m_stored.isEmpty()) {
        ShowWarning(QStringLiteral("不能执行打印，系统找不到该单据，请保存本单据再执行打印。"));
        return;
    }
    // A printKind that BillTypes does not recognise prints nothing, with no message.
    if (const auto type = BillTypes::fromName(m_kind.printKind))
        TfrmReport::ShowReport(m_dm, *type, m_stored, nullptr, 0, this);
}
