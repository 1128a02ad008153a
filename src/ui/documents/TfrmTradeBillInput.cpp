/*
 * Builds the entry form of the trade documents. The constructor lays out the partner (chosen only
 * through TfrmSelectCustom), the warehouse, the settlement type, the order reference, and totals
 * in which only the discount is editable, then the grid and the tab order. NewBill and
 * loadDocument fill the header from the draft or the stored document, and formDocument reads the
 * screen back for m_draft to complete with the lines. m_loadedCkId keeps the stored document's
 * warehouse; it is set on load and on save. ConfirBill audits only the stored code.
 */
#include "ui/documents/TfrmTradeBillInput.h"

#include "data/Tdm.h"
#include "ui/common/MsgDialog.h"
#include "ui/common/RefillCombo.h"
#include "ui/documents/EntryGrid.h"
#include "ui/master/TfrmSelectCustom.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// A right-aligned total field at most 140 pixels wide. Among the totals, only the discount passes
// readOnly false.
QLineEdit *totalEdit(QWidget *parent, const char *name, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaximumWidth(140);
    return e;
}

} // namespace

TfrmTradeBillInput::TfrmTradeBillInput(Tdm &dm, const DocumentKind &kind, TradeFormTexts texts, QWidget *parent)
    : TfrmBaseBillInput(dm, kind, parent), m_texts(std::move(texts))
{
    Label4 = caption("Label4", m_texts.partnerLabel);
    edtCustomName = new QLineEdit(this);
    edtCustomName->setObjectName(QStringLiteral("edtCustomName"));
    // Read-only: the partner comes only from the chooser, through the button or Enter on an empty
    // field. It is shown as "code)name".
    edtCustomName->setReadOnly(true);
    btnCustom = new QToolButton(this);
    btnCustom->setObjectName(QStringLiteral("btnCustom"));
    btnCustom->setText(QStringLiteral("..."));
    btnCustom->setFocusPolicy(Qt::NoFocus);
    placeField(2, 0, Label4, withButton(edtCustomName, btnCustom));

    Label2 = caption("Label2", m_texts.warehouseLabel);
    auto *ck = new RefillCombo(this);
    ck->beforePopup = [this, ck] { FillCKInfo(ck); };
    cbbInStock = ck;
    cbbInStock->setObjectName(QStringLiteral("cbbInStock"));
    placeField(2, 1, Label2, cbbInStock);

    Label3 = caption("Label3", QStringLiteral("结算方式"));
    auto *money = new RefillCombo(this);
    // The list is rebuilt each time it opens, with a blank first item so that no type can be
    // chosen. If the earlier text is no longer in the list, findText gives -1 and qMax falls back
    // to the blank item.
    money->beforePopup = [this, money] {
        const QString current = money->currentText();
        money->clear();
        money->addItem(QString());
        if (auto types = EntryLookups::moneyTypes(m_dm))
            money->addItems(types.value());
        money->setCurrentIndex(qMax(0, money->findText(current)));
    };
    cbbMoneyType = money;
    cbbMoneyType->setObjectName(QStringLiteral("cbbMoneyType"));
    placeField(2, 2, Label3, cbbMoneyType);

    Label5 = caption("Label5", QStringLiteral("选择订单"));
    edtDBillCode = new QLineEdit(this);
    edtDBillCode->setObjectName(QStringLiteral("edtDBillCode"));
    edtDBillCode->setReadOnly(true);
    btnDBill = new QToolButton(this);
    btnDBill->setObjectName(QStringLiteral("btnDBill"));
    btnDBill->setText(QStringLiteral("..."));
    btnDBill->setFocusPolicy(Qt::NoFocus);
    placeField(3, 0, Label5, withButton(edtDBillCode, btnDBill));
    // Only deliveries and receipts are made from orders.
    btnDBill->setEnabled(OrderLookups::flagOf(kind) != 0);
    btnDBill->setToolTip(QStringLiteral("订单选择"));
    // With a typed order reference the number is entered by hand and the chooser button is hidden.
    // Otherwise the field stays read-only and btnDBill's linkOrder fills it.
    if (m_texts.typedOrderReference) {
        Label5->setText(QStringLiteral("订货单号"));
        edtDBillCode->setReadOnly(false);
        btnDBill->hide();
    }

    edtMoney = totalEdit(this, "edtMoney", true);
    edtqty = totalEdit(this, "edtqty", true);
    // The object name is replaced by m_texts.qtyName, so any lookup by name must use that text
    // rather than "edtqty".
    edtqty->setObjectName(m_texts.qtyName);
    edtYhMoney = totalEdit(this, "edtYhMoney", false);
    // The validator accepts only digits, '-' and '.', in any order. Whatever parseNumber cannot
    // read counts as the default Money in updateTotals and formDocument.
    edtYhMoney->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edtYhMoney));
    edtGetPay = totalEdit(this, "edtGetPay", true);
    QHBoxLayout *t = totalsLayout();
    auto add = [this, t](const char *name, const QString &text, QLineEdit *e) {
        QLabel *l = caption(name, text);
        l->setBuddy(e);
        t->addWidget(l);
        t->addWidget(e);
        t->addSpacing(12);
    };
    t->addStretch(1);
    add("lbMoney", QStringLiteral("合计金额"), edtMoney);
    add("lbQty", QStringLiteral("合计数量"), edtqty);
    add("lbYhMoney", QStringLiteral("优惠金额"), edtYhMoney);
    add("lbGetPay", m_texts.payLabel, edtGetPay);

    connect(btnCustom, &QToolButton::clicked, this, &TfrmTradeBillInput::openPartnerChooser);
    connect(btnDBill, &QToolButton::clicked, this, &TfrmTradeBillInput::linkOrder);
    // textEdited fires only on the user's edits, so setText in NewBill and loadDocument does not
    // recompute. Each keystroke updates the amount to pay.
    connect(edtYhMoney, &QLineEdit::textEdited, this, [this] { updateTotals(); });

    InitGrid();

    // Tab runs through the header fields, then the grid, and ends on the discount.
    QWidget::setTabOrder(dDate, edtEmp);
    QWidget::setTabOrder(edtEmp, edtCustomName);
    QWidget::setTabOrder(edtCustomName, cbbInStock);
    QWidget::setTabOrder(cbbInStock, cbbMoneyType);
    QWidget::setTabOrder(cbbMoneyType, edtDBillCode);
    QWidget::setTabOrder(edtDBillCode, edtFpCode);
    QWidget::setTabOrder(edtFpCode, edtSn);
    QWidget::setTabOrder(edtSn, edtRemark);
    QWidget::setTabOrder(edtRemark, strGrid);
    QWidget::setTabOrder(strGrid, edtYhMoney);
}

void TfrmTradeBillInput::InitGrid()
{
    setColumns(EntryLines::tradeColumns(m_texts.priceTitle));
}

QList<QWidget *> TfrmTradeBillInput::headerControls() const
{
    QList<QWidget *> controls = TfrmBaseBillInput::headerControls()
        + QList<QWidget *>{edtCustomName, btnCustom, cbbInStock, cbbMoneyType, edtDBillCode, edtYhMoney};
    // The order button joins the header controls only for kinds that are made from orders.
    if (OrderLookups::flagOf(m_kind) != 0)
        controls.append(btnDBill);
    return controls;
}

QList<QWidget *> TfrmTradeBillInput::enterChain() const
{
    // With orderAfterHandler, the order reference comes right after the employee instead of after
    // the settlement type.
    if (m_texts.orderAfterHandler)
        return {dDate, edtEmp, edtDBillCode, edtCustomName, cbbInStock, cbbMoneyType, edtFpCode, edtRemark};
    return {dDate, edtEmp, edtCustomName, cbbInStock, cbbMoneyType, edtDBillCode, edtFpCode, edtRemark};
}

bool TfrmTradeBillInput::enterPressed(QWidget *focus)
{
    // Enter on an empty partner field opens the partner chooser first.
    if (focus == edtCustomName && edtCustomName->text().trimmed().isEmpty() && btnCustom->isEnabled())
        openPartnerChooser();
    // An empty employee field likewise opens its chooser. Either way the base still handles the
    // Enter key afterwards.
    if (focus == edtEmp && edtEmp->text().trimmed().isEmpty() && btnEmp->isEnabled())
        btnEmp->click();
    return TfrmBaseBillInput::enterPressed(focus);
}

// -1 when the id part of the combo text is not an integer. NewBill and loadDocument reach this
// state through setWarehouse with a negative id.
int TfrmTradeBillInput::warehouseId() const
{
    const EntryLookups::IdName w = EntryLookups::splitIdName(cbbInStock->currentText());
    bool ok = false;
    const int id = w.id.toInt(&ok);
    return ok ? id : -1;
}

// The combo is left with a single item, the given warehouse, and the full list arrives on popup. A
// failed or empty lookup shows "id)" so that warehouseId still reads the id.
void TfrmTradeBillInput::setWarehouse(int id)
{
    cbbInStock->clear();
    if (id < 0)
        return;
    const Result<QString> text = m_dm.GetCKInfo(id);
    cbbInStock->addItem(text && !text.value().isEmpty() ? text.value() : QString::number(id) + u')');
    cbbInStock->setCurrentIndex(0);
}

void TfrmTradeBillInput::setPartner(const QString &code)
{
    // An unknown code, or a failed lookup, leaves the partner field and the draft unchanged.
    auto p = EntryLookups::partner(m_dm, code);
    if (!p || !p.value())
        return;
    edtCustomName->setText(p.value()->text());
    SaveCusInfo(code);
}

void TfrmTradeBillInput::openPartnerChooser()
{
    TfrmSelectCustom chooser(m_dm, this);
    const bool chosen = chooser.exec() == QDialog::Accepted && !chooser.GetCusCode().isEmpty();
    // Focus returns to the form after the modal chooser closes.
    activateWindow();
    // The chooser answers "code)name"; the partner is loaded by its code.
    if (chosen)
        setPartner(EntryLookups::splitIdName(chooser.GetCusCode()).id);
}

// ---- modes ------------------------------------------------------------------

bool TfrmTradeBillInput::prepareAdd()
{
    setWindowTitle(m_texts.addCaption);
    return TfrmBaseBillInput::prepareAdd();
}

bool TfrmTradeBillInput::prepareEdit(const QString &billCode)
{
    setWindowTitle(m_texts.editCaption);
    return TfrmBaseBillInput::prepareEdit(billCode);
}

bool TfrmTradeBillInput::prepareView(const QString &billCode)
{
    setWindowTitle(m_texts.viewCaption);
    return TfrmBaseBillInput::prepareView(billCode);
}

bool TfrmTradeBillInput::NewBill()
{
    TfrmBaseBillInput::NewBill();
    const Result<QString> code = m_dm.GetBillCode(m_kind.code, QStringLiteral("BillCode"), m_kind.prefix);
    if (!code) {
        ShowError(code.error());
        return false;
    }
    // The draft starts over (no partner, discount 1, blank lines) and gives
    // the new document's date, employee and warehouse.
    const Document header = m_draft.startNew();
    dDate->setDate(header.dDate);
    edtCode->setText(code.value());
    edtCustomName->clear();
    edtDBillCode->clear();
    // All four totals start at "0".
    for (QLineEdit *e : {edtMoney, edtqty, edtYhMoney, edtGetPay})
        e->setText(QStringLiteral("0"));
    edtEmp->setText(header.person);
    setWarehouse(header.ckId);
    cbbMoneyType->clear();
    edtRemark->clear();
    edtFpCode->clear();
    m_model->reload();
    return true;
}

bool TfrmTradeBillInput::loadDocument(const QString &billCode)
{
    const Result<Document> loaded = m_service.load(m_kind, billCode);
    if (!loaded) {
        ShowWarning(loaded.error());
        return false;
    }
    const Document &d = loaded.value();
    dDate->setDate(d.dDate.isValid() ? d.dDate : QDate::currentDate());
    edtCode->setText(d.billCode);
    edtEmp->setText(d.person);
    edtDBillCode->setText(d.dBillCode);
    // A document without a partner code shows an empty partner field. Otherwise it shows
    // "code)name", the form formDocument splits back.
    edtCustomName->setText(d.unitCode.isEmpty() ? QString() : d.unitCode + u')' + d.theUnit);
    const Settings &s = m_dm.settings();
    edtMoney->setText(EntryLines::shown(d.billMoney, s.moneyFormat()));
    edtYhMoney->setText(EntryLines::shown(d.notGetMoney, s.moneyFormat()));
    edtqty->setText(EntryLines::shown(d.billQty, s.countFormat()));
    edtRemark->setText(d.remark());
    setWarehouse(d.ckId);
    // The warehouse of the stored document is remembered separately from the combo, which the user
    // may change.
    m_loadedCkId = d.ckId;
    edtFpCode->setText(d.fpCode);
    // The partner's discount rate, as for a new document; the stored
    // address, phone and contact stay those of the document.
    m_draft.forgetPartner();
    // SaveCusInfo reloads the partner, including its discount rate. The stored address, phone and
    // contact must be written after it, or they would be replaced by the partner's current ones.
    SaveCusInfo(d.unitCode);
    EntryLookups::PartnerInfo &partner = m_draft.partner();
    partner.code = d.unitCode;
    partner.addr = d.unitAddr;
    partner.phone = d.unitPhone;
    partner.man = d.unitMan;
    cbbMoneyType->clear();
    // Only the stored settlement type is listed until the combo opens. Its beforePopup keeps it
    // selected if it is still a known type.
    cbbMoneyType->addItem(d.moneyType);
    m_lines.load(d.lines);
    m_model->reload();
    // The amount to pay comes from the stored document, not from updateTotals.
    edtGetPay->setText(EntryLines::shown(d.getPay(), s.moneyFormat()));
    if (FOpt == otView)
        showStamp(d.isSH);
    // documentLoaded runs last, once every field and line is set.
    documentLoaded(d);
    return true;
}

// ---- totals -----------------------------------------------------------------

void TfrmTradeBillInput::updateTotals()
{
    const Settings &s = m_dm.settings();
    const EntryTotals t = m_lines.totals();
    edtqty->setText(s.countFormat().format(t.qty));
    edtMoney->setText(s.moneyFormat().format(t.money));
    // A total of 100 with a discount of 5 shows 95 to pay. A discount that parseNumber cannot read
    // counts as the default Money.
    const Money yh = EntryLines::parseNumber(edtYhMoney->text()).value_or(Money());
    edtGetPay->setText(s.moneyFormat().format(t.money - yh));
}

// ---- the document -----------------------------------------------------------

Document TfrmTradeBillInput::formDocument() const
{
    Document d;
    d.billCode = edtCode->text().trimmed();
    d.dDate = dDate->date();
    d.person = edtEmp->text().trimmed();
    d.notes = {edtRemark->text().trimmed()};
    const EntryLookups::IdName partner = EntryLookups::splitIdName(edtCustomName->text());
    d.unitCode = partner.id;
    d.theUnit = partner.name;
    d.ckId = warehouseId();
    d.dBillCode = edtDBillCode->text().trimmed();
    d.notGetMoney = EntryLines::parseNumber(edtYhMoney->text()).value_or(Money());
    d.moneyType = cbbMoneyType->currentText().trimmed();
    d.fpCode = edtFpCode->text().trimmed();
    return m_draft.document(d);
}

bool TfrmTradeBillInput::CheckBill()
{
    const Document d = formDocument();
    // A problem tied to a row moves the grid to that cell and stops. Any other problem focuses the
    // widget named in focus, and opens the list if it is cbbInStock.
    if (const auto problem = m_draft.check(d, FOpt == otAdd, m_model->entryColumns())) {
        ShowWarning(problem->message);
        if (problem->row >= 0) {
            strGrid->goTo(problem->row, m_model->columnOf(problem->field));
            return false;
        }
        if (QWidget *w = findChild<QWidget *>(problem->focus))
            w->setFocus();
        if (problem->focus == u"cbbInStock")
            cbbInStock->showPopup();
        return false;
    }
    return askStockShortages(d);
}

void TfrmTradeBillInput::documentSaved(const Document &stored)
{
    // After a save, the warehouse of what was stored replaces the one remembered at load.
    m_loadedCkId = stored.ckId;
}

bool TfrmTradeBillInput::ConfirBill()
{
    const QString code = m_storedCode.trimmed();
    if (code.isEmpty()) {
        ShowWarning(m_texts.notSavedForAudit);
        return false;
    }
    // The stored document is posted, never what the form shows.
    const DocResult r = m_service.audit(m_kind, code);
    if (!r.ok()) {
        QString text = r.message;
        // Only a database failure gets auditErrorPrefix, and whether it appears as an error or a
        // warning depends on auditErrorIsError. Any other refusal is a plain warning.
        if (r.outcome == DocResult::Outcome::DatabaseError) {
            text = m_texts.auditErrorPrefix + r.message;
            if (m_texts.auditErrorIsError)
                ShowError(text);
            else
                ShowWarning(text);
        } else {
            ShowWarning(text);
        }
        return false;
    }
    TfrmBaseBillInput::ConfirBill();
    // Once audited, the document can be neither audited nor saved again. Unlike the warehouse
    // form, nothing is reloaded here.
    btnSh->setEnabled(false);
    btnSave->setEnabled(false);
    m_changed = true;
    return true;
}
