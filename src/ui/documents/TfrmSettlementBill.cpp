/*
 * Builds the settlement document form on TfrmBaseBillInput. It repoints the goods grid at a
 * SettlementLinesModel over m_entry, which holds the rows of the partner documents being settled.
 * The partner comes from TfrmSelectCustom and the documents from TfrmSelectBill for that partner,
 * and amounts typed into the grid refresh the total through linesEdited. formDocument gathers the
 * header fields and m_entry's lines into a Document that m_saving checks and saves, and m_service
 * audits it by the stored code. The SettlementSide looked up from the DocumentKind sets captions,
 * object names, the chooser's type and which advance balance is shown.
 */
#include "ui/documents/TfrmSettlementBill.h"

#include "data/Tdm.h"
#include "domain/documents/EntryLines.h"
#include "domain/documents/EntryLookups.h"
#include "domain/documents/SettlementRules.h"
#include "domain/money/MoneyLedger.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/SettlementLinesModel.h"
#include "ui/documents/TfrmSelectBill.h"
#include "ui/master/TfrmSelectCustom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// A side whose advance ledger is Received counts as the receipt side, and every other side as a
// payment. This choice sets the captions, the object names, the window titles and which of the two
// balances showAdvance shows.
bool isReceipt(const SettlementSide &side) { return side.advance == MoneyLedger::Advance::Received; }

// The account's text "iID)BankName)BankCode".
struct BankText
{
    int id = -1;
    QString name, number;
};

// Parses the text fillBanks builds. "3)Main)6222)01" gives id 3, name "Main" and number "6222)01",
// because everything after the second part is joined back. With fewer than two parts or a
// non-numeric first part, id stays -1 and both strings stay empty.
BankText splitBank(const QString &text)
{
    BankText b;
    const QStringList parts = text.split(u')');
    bool ok = false;
    const int id = parts.value(0).trimmed().toInt(&ok);
    if (parts.size() < 2 || !ok)
        return b;
    b.id = id;
    b.name = parts.value(1);
    b.number = parts.mid(2).join(u')');
    return b;
}

// The amount cell takes only digits, "-" and "." (other keys are swallowed).
class AmountDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line-edit editors in the ThisGet column get the validator. The pattern limits which
        // characters can be typed, not their order, so the model still has to parse what is
        // entered.
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && index.column() == SettlementEntry::ThisGet)
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), line));
        return editor;
    }
};

} // namespace

TfrmSettlementBill::TfrmSettlementBill(Tdm &dm, const DocumentKind &kind, QWidget *parent)
    : TfrmBaseBillInput(dm, kind, parent), m_side(*SettlementSides::of(kind)), m_entry(m_side), m_saving(dm)
{
    const bool receipt = isReceipt(m_side);
    // No invoice number or barcode on a receipt.
    for (const char *unused : {"edtFpCode", "edtSn", "lbFpCode", "lbSn"})
        if (QWidget *w = findChild<QWidget *>(QLatin1String(unused)))
            w->hide();

    edtCustomName = new QLineEdit(this);
    edtCustomName->setObjectName(QStringLiteral("edtCustomName"));
    edtCustomName->setReadOnly(true);
    btnCustom = new QToolButton(this);
    btnCustom->setObjectName(QStringLiteral("btnCustom"));
    btnCustom->setText(QStringLiteral("..."));
    placeField(2, 0, caption("lbCustom", receipt ? QStringLiteral("客户名称") : QStringLiteral("供 应  商")),
               withButton(edtCustomName, btnCustom));
    cbbBank = new QComboBox(this);
    cbbBank->setObjectName(QStringLiteral("cbbBank"));
    cbbBank->setEditable(false);
    placeField(2, 1, caption("lbBank", QStringLiteral("结算帐户")), cbbBank);
    edtMoney = new QLineEdit(QStringLiteral("0"), this);
    edtMoney->setObjectName(QStringLiteral("edtMoney"));
    edtMoney->setReadOnly(true);
    placeField(2, 2, caption("lbMoney", m_side.moneyCaption), edtMoney);
    edtAdvance = new QLineEdit(QStringLiteral("0"), this);
    // The object names differ by side. CheckBill moves focus to the widget whose object name the
    // check returns, so these names matter.
    edtAdvance->setObjectName(receipt ? QStringLiteral("edtYs") : QStringLiteral("edtYf"));
    edtAdvance->setReadOnly(true);
    placeField(3, 0, caption("lbAdvance", receipt ? QStringLiteral("预收余额") : QStringLiteral("预付余额")), edtAdvance);
    btnAdvance = new QCheckBox(receipt ? QStringLiteral("是否使用预收款余额结算") : QStringLiteral("是否使用预付款余额结算"),
                               this);
    btnAdvance->setObjectName(receipt ? QStringLiteral("btnYsMoney") : QStringLiteral("btnYfMoney"));
    header()->addWidget(btnAdvance, 3, 3, 1, 2);
    btnSelectSP = new QPushButton(QStringLiteral("..."), this);
    btnSelectSP->setObjectName(QStringLiteral("btnSelectSP"));
    btnSelectSP->setToolTip(QStringLiteral("选择待结算的业务单据"));
    btnSelectSP->setFixedWidth(40);
    header()->addWidget(btnSelectSP, 3, 5, Qt::AlignLeft);

    // The grid shows the settlement rows instead of goods.
    m_settleModel = new SettlementLinesModel(m_entry, this);
    // The call is qualified, so it reaches QTableView::setModel directly and skips any override in
    // EntryGrid.
    strGrid->QTableView::setModel(m_settleModel);
    strGrid->setItemDelegate(new AmountDelegate(strGrid));
    // There is one width for each SettlementEntry column, and the array is sized by ColumnCount,
    // so a new column there needs a width here.
    const int widths[SettlementEntry::ColumnCount] = {45, 150, 85, 85, 75, 85, 85, 85, 90, 150};
    for (int c = 0; c < SettlementEntry::ColumnCount; ++c)
        strGrid->setColumnWidth(c, widths[c]);
    strGrid->queryPriceColumn = false;
    strGrid->btnSelectSP->hide();
    strGrid->btnSelectSP->setObjectName(QStringLiteral("btnSelectSPGrid")); // the header's "..." is btnSelectSP
    strGrid->btnQueryPrice->hide();
    // edtMoney is read-only, so recomputing here and on click is how the total follows typed
    // amounts.
    connect(m_settleModel, &SettlementLinesModel::linesEdited, this, [this] {
        updateTotals();
        setModified(true);
    });
    connect(strGrid, &QAbstractItemView::clicked, this, [this] { updateTotals(); });
    connect(btnCustom, &QToolButton::clicked, this, [this] {
        TfrmSelectCustom chooser(m_dm, this);
        // A choice counts only when the dialog is accepted with a non-empty code. The window is
        // reactivated in both cases, and setPartner gets the id part of the code.
        const bool chosen = chooser.exec() == QDialog::Accepted && !chooser.GetCusCode().isEmpty();
        activateWindow();
        if (chosen)
            setPartner(EntryLookups::splitIdName(chooser.GetCusCode()).id);
    });
    connect(btnSelectSP, &QPushButton::clicked, this, &TfrmSettlementBill::chooseDocuments);
    connect(edtRemark, &QLineEdit::returnPressed, this, [this] { strGrid->setCurrentIndex(m_settleModel->index(0, 1)); });
    // The grid menu works on the settlement rows, not the goods lines.
    for (QAction *a : {mmDel, mmAddRow, mmClean, N2})
        disconnect(a, nullptr, this, nullptr);
    // The base class's connections from these actions to this form are removed just above, so each
    // action runs only the handler connected below. N2 gets no new handler and is hidden.
    N2->setVisible(false);
    connect(mmDel, &QAction::triggered, this, [this] {
        const int row = strGrid->currentIndex().row();
        // Deleting asks first. With no current row, or when the user says no, nothing changes.
        if (row < 0 || !AskYesNo(QStringLiteral("是否真的要删除选中的信息行？删除后不能恢复。")))
            return;
        m_entry.removeRow(row);
        m_settleModel->reload();
        updateTotals();
        setModified(true);
    });
    connect(mmAddRow, &QAction::triggered, this, [this] {
        // A new empty row changes no amount, so the total and the modified flag are left alone.
        m_entry.addRow();
        m_settleModel->reload();
    });
    connect(mmClean, &QAction::triggered, this, [this] {
        m_entry.clear();
        m_settleModel->reload();
        updateTotals();
        setModified(true);
    });
}

bool TfrmSettlementBill::enterPressed(QWidget *focus)
{
    if (focus != strGrid && !strGrid->isAncestorOf(focus))
        return TfrmBaseBillInput::enterPressed(focus);
    // In the grid: from the amount to the remark, from the remark to the
    // next row's amount.
    strGrid->commitEditor();
    // The open editor is committed first, so the typed amount reaches m_entry before updateTotals.
    // On the last row, Enter in a column other than ThisGet leaves the cursor where it is.
    // Returning true marks Enter as handled inside the grid.
    const QModelIndex i = strGrid->currentIndex();
    if (!i.isValid())
        return true;
    if (i.column() == SettlementEntry::ThisGet)
        strGrid->setCurrentIndex(m_settleModel->index(i.row(), SettlementEntry::Note));
    else if (i.row() + 1 < m_settleModel->rowCount())
        strGrid->setCurrentIndex(m_settleModel->index(i.row() + 1, SettlementEntry::ThisGet));
    updateTotals();
    return true;
}

TfrmSettlementBill::~TfrmSettlementBill() = default;

QList<QWidget *> TfrmSettlementBill::headerControls() const
{
    return {dDate, edtEmp, btnEmp, edtRemark, btnCustom, cbbBank, btnAdvance, btnSelectSP};
}

QList<QWidget *> TfrmSettlementBill::enterChain() const
{
    return {dDate, edtEmp, cbbBank, edtRemark};
}

void TfrmSettlementBill::fillBanks(int bankId)
{
    // Each item's text is the "id)name)code" form that splitBank parses, and its data is the id. A
    // failed query leaves the list empty.
    cbbBank->clear();
    QSqlQuery q = m_dm.query();
    if (q.exec(QStringLiteral("SELECT iID, BankName, BankCode FROM ZlBank ORDER BY iID")))
        while (q.next()) {
            cbbBank->addItem(QStringLiteral("%1)%2)%3")
                                 .arg(q.value(0).toInt())
                                 .arg(q.value(1).toString().trimmed(), q.value(2).toString().trimmed()),
                             q.value(0).toInt());
        }
    // findData gives -1 for an id that is not listed, so a negative id or an unknown one leaves no
    // account selected.
    cbbBank->setCurrentIndex(bankId < 0 ? -1 : cbbBank->findData(bankId));
}

void TfrmSettlementBill::showAdvance()
{
    // The partner code is the id part of edtCustomName. With no code, or when advanceBalances
    // fails, the shown value is a default Money. The first value of the pair is used on the
    // receipt side and the second on the other.
    const QString code = EntryLookups::splitIdName(edtCustomName->text()).id.trimmed();
    Money balance;
    if (!code.isEmpty()) {
        SqlCache sql(m_dm.ADOCon(), m_dm.dialect());
        if (auto b = MoneyLedger::advanceBalances(sql, code))
            balance = isReceipt(m_side) ? b.value().first : b.value().second;
    }
    edtAdvance->setText(m_dm.settings().moneyFormat().format(balance));
}

void TfrmSettlementBill::setPartner(const QString &code)
{
    auto found = EntryLookups::partner(m_dm, code.trimmed());
    // A failed lookup, or no partner with that code, changes nothing.
    if (!found || !found.value())
        return;
    const QString current = EntryLookups::splitIdName(edtCustomName->text()).id.trimmed();
    // Lines chosen for one partner never stay under another.
    if (!current.isEmpty() && current != found.value()->code && m_entry.hasDocuments()) {
        ShowWarning(QStringLiteral("表格中已有往来单位【%1】的业务单据，请先删除这些单据再更换往来单位。").arg(current));
        return;
    }
    // Stored as "code)name" so splitIdName can take the code back out for showAdvance,
    // chooseDocuments and formDocument.
    edtCustomName->setText(found.value()->code + u')' + found.value()->name);
    showAdvance();
    setModified(true);
}

void TfrmSettlementBill::chooseDocuments()
{
    // A partner must be set first. The chooser is given the side's type and the partner code, and
    // only an accepted chooser passes its marked rows on.
    if (edtCustomName->text().trimmed().isEmpty()) {
        ShowWarning(m_side.chooserNoPartner);
        return;
    }
    TfrmSelectBill chooser(m_dm, this);
    chooser.FType = m_side.chooserType;
    chooser.FCode = EntryLookups::splitIdName(edtCustomName->text()).id.trimmed();
    if (chooser.exec() != QDialog::Accepted)
        return;
    fillChosen(chooser.selectedDocuments());
}

void TfrmSettlementBill::fillChosen(const QList<OpenBalance::OpenDocument> &picked)
{
    if (picked.isEmpty())
        return;
    // Filling starts at the current grid row, or at row 0 when none is current. The warning fill
    // returns is shown after the grid reloads, and the cursor then lands on that row's ThisGet
    // cell.
    const int current = strGrid->currentIndex().isValid() ? strGrid->currentIndex().row() : 0;
    const QString warning = m_entry.fill(picked, current, m_dm.settings().moneyFormat());
    m_settleModel->reload();
    if (!warning.isEmpty())
        ShowWarning(warning);
    strGrid->setCurrentIndex(m_settleModel->index(current, SettlementEntry::ThisGet));
    updateTotals();
    setModified(true);
}

void TfrmSettlementBill::updateTotals()
{
    // The total always comes from m_entry, so it follows edits, deletions, clearing and fills.
    edtMoney->setText(m_dm.settings().moneyFormat().format(m_entry.total()));
}

Document TfrmSettlementBill::formDocument() const
{
    Document d;
    d.kind = &m_kind;
    // After the first save, m_storedCode holds the code the service assigned, and it takes
    // precedence over the text box.
    d.billCode = m_storedCode.isEmpty() ? edtCode->text().trimmed() : m_storedCode;
    d.dDate = dDate->date();
    d.person = edtEmp->text().trimmed();
    d.notes = {edtRemark->text()};
    const auto partner = EntryLookups::splitIdName(edtCustomName->text());
    d.unitCode = partner.id.trimmed();
    d.theUnit = partner.name.trimmed();
    // The account id, name and number come from the combo text, not its item data. Unparsable text
    // gives id -1 and empty strings.
    const BankText bank = splitBank(cbbBank->currentText());
    Settlement::setBank(d, bank.id, bank.name, bank.number);
    Settlement::setUsesAdvance(d, btnAdvance->isChecked());
    d.operMan = m_dm.appState().OperatorName;
    d.lines = m_entry.documentLines();
    return d;
}

// ---- modes ------------------------------------------------------------------

bool TfrmSettlementBill::NewBill()
{
    // The base reset runs first and then a new code is requested. If that fails, false is returned
    // before the other fields are cleared.
    TfrmBaseBillInput::NewBill();
    dDate->setDate(QDate::currentDate());
    const Result<QString> code = m_dm.GetBillCode(m_kind.code, QStringLiteral("BillCode"), m_kind.prefix);
    if (!code)
        return false;
    edtCode->setText(code.value());
    edtCustomName->clear();
    edtRemark->clear();
    fillBanks();
    edtMoney->setText(QStringLiteral("0"));
    edtAdvance->setText(QStringLiteral("0"));
    btnAdvance->setChecked(false);
    edtEmp->setText(m_dm.settings().DefaultEmp.trimmed());
    m_entry.clear();
    m_settleModel->reload();
    // With m_storedCode cleared, formDocument and ConfirBill use the code in the box until the
    // bill is saved.
    m_storedCode.clear();
    return true;
}

bool TfrmSettlementBill::prepareAdd()
{
    setWindowTitle(isReceipt(m_side) ? QStringLiteral("新建收款单") : QStringLiteral("新建采购付款单"));
    if (!TfrmBaseBillInput::prepareAdd()) {
        ShowError(QStringLiteral("新建单据失败。原因：生成单据出错。"));
        return false;
    }
    return true;
}

bool TfrmSettlementBill::prepareEdit(const QString &billCode)
{
    setWindowTitle(isReceipt(m_side) ? QStringLiteral("编辑收款单") : QStringLiteral("编辑采购付款单"));
    return TfrmBaseBillInput::prepareEdit(billCode);
}

bool TfrmSettlementBill::prepareView(const QString &billCode)
{
    setWindowTitle(isReceipt(m_side) ? QStringLiteral("浏览收款单") : QStringLiteral("浏览采购付款单"));
    // View mode makes the settlement rows read-only before the base class loads the bill.
    m_settleModel->setReadOnly(true);
    return TfrmBaseBillInput::prepareView(billCode);
}

bool TfrmSettlementBill::loadDocument(const QString &billCode)
{
    const Result<Document> loaded = m_service.load(m_kind, billCode);
    if (!loaded) {
        ShowError(isReceipt(m_side) ? QStringLiteral("获取该收款单据失败。") : QStringLiteral("获取该付款单据失败。"));
        return false;
    }
    const Document &d = loaded.value();
    dDate->setDate(d.dDate.isValid() ? d.dDate : QDate::currentDate());
    edtCode->setText(d.billCode);
    edtEmp->setText(d.person);
    edtCustomName->setText(d.unitCode.isEmpty() ? QString() : d.unitCode + u')' + d.theUnit);
    fillBanks(Settlement::bankId(d));
    if (cbbBank->currentIndex() < 0 && Settlement::bankId(d) >= 0) // an account deleted since: its copies
        cbbBank->addItem(QStringLiteral("%1)%2)%3")
                             .arg(Settlement::bankId(d))
                             .arg(extraValue(d.extra, QStringLiteral("BankName")).toString().trimmed(),
                                  extraValue(d.extra, QStringLiteral("BankCode")).toString().trimmed()));
    edtRemark->setText(d.remark());
    btnAdvance->setChecked(Settlement::usesAdvance(d));
    // edtMoney shows the stored getedMoney rather than m_entry.total() until an edit calls
    // updateTotals.
    m_entry.load(d.lines, m_dm.settings().moneyFormat());
    m_settleModel->reload();
    edtMoney->setText(m_dm.settings().moneyFormat().format(d.getedMoney));
    // Runs after the partner text is set, because showAdvance reads the code from it.
    showAdvance();
    showStamp(d.isSH);
    return true;
}

// ---- save and audit ---------------------------------------------------------

bool TfrmSettlementBill::CheckBill()
{
    const Document d = formDocument();
    // The second argument tells the check whether this is a new bill. On failure the widget named
    // by the result's focus gets focus.
    const DocResult r = m_saving.check(d, FOpt == otAdd);
    if (!r.ok()) {
        ShowWarning(r.message);
        if (QWidget *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        return false;
    }
    // With the advance box ticked, the balance shown in edtAdvance must cover the document total.
    // Text that cannot be parsed counts as a default Money.
    if (btnAdvance->isChecked()) {
        const Money balance = EntryLines::parseNumber(edtAdvance->text()).value_or(Money());
        if (balance < Settlement::total(d)) {
            ShowWarning(m_side.advanceShort);
            return false;
        }
    }
    return true;
}

bool TfrmSettlementBill::AppendBill()
{
    Document d = formDocument();
    // The code is cleared so the save assigns one. The assigned code comes back in d and is shown
    // and kept in m_storedCode for later updates and the audit.
    d.billCode.clear();
    const DocResult r = m_saving.save(d, true);
    if (!r.ok()) {
        ShowWarning(r.message);
        return false;
    }
    edtCode->setText(d.billCode);
    m_storedCode = d.billCode;
    return true;
}

bool TfrmSettlementBill::UpdateBill()
{
    Document d = formDocument();
    const DocResult r = m_saving.save(d, false);
    if (!r.ok()) {
        ShowWarning(r.message);
        return false;
    }
    return true;
}

bool TfrmSettlementBill::ConfirBill()
{
    // What is posted is the stored receipt, as saved.
    if (m_storedCode.isEmpty() && FOpt == otAdd) {
        ShowWarning(QStringLiteral("本单据尚未保存，不能执行审核操作。"));
        return false;
    }
    // When there is no stored code outside add mode, the code in the text box is the one audited.
    const QString code = m_storedCode.isEmpty() ? edtCode->text().trimmed() : m_storedCode;
    const DocResult r = m_service.audit(m_kind, code);
    if (!r.ok()) {
        ShowError(r.message);
        return false;
    }
    // A successful audit shows the stamp and disables audit and save, and showAdvance then reads
    // the balance again.
    showStamp(true);
    btnSh->setEnabled(false);
    btnSave->setEnabled(false);
    m_changed = true;
    // The advance balance as the audit left it.
    showAdvance();
    return true;
}
