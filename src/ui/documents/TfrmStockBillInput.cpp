/*
 * Builds the entry form of the warehouse documents, shaped by the kind: the constructor lays out
 * one warehouse combo or a transfer's two, the optional in/out type, the notes and the totals,
 * then the grid. NewBill and loadDocument fill the header from the draft or the stored document,
 * and formDocument reads the screen back into a Document. For a stock take, loadDocument moves the
 * stored count, book stock and difference into the grid's Qty, Price and Amount columns, and
 * formDocument moves them back, so the two must stay exact mirrors. updateTotals always runs
 * fixRows first. ConfirBill audits the stored code and reloads it.
 */
#include "ui/documents/TfrmStockBillInput.h"

#include "data/Tdm.h"
#include "domain/documents/StockEntry.h"
#include "domain/documents/StockRules.h"
#include "domain/masterdata/SmallMasters.h"
#include "ui/common/MsgDialog.h"
#include "ui/common/RefillCombo.h"
#include "ui/documents/EntryGrid.h"
#include "ui/master/DictionaryButton.h"
#include "ui/master/TfrmSelectSp.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The dictionary of in/out types (TfrmGroup's table type 4).
constexpr int InOutTypes = 4;

// A read-only, right-aligned total field at most 140 pixels wide, used for both the money and the
// quantity total.
QLineEdit *totalEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaximumWidth(140);
    return e;
}

// Takes the id part of the combo's text through splitIdName. A null combo, or text whose id part
// is not an integer (an empty combo, for one), gives -1, which every caller reads as "no
// warehouse".
int idOf(const QComboBox *combo)
{
    if (!combo)
        return -1;
    bool ok = false;
    const int id = EntryLookups::splitIdName(combo->currentText()).id.toInt(&ok);
    return ok ? id : -1;
}

} // namespace

TfrmStockBillInput::TfrmStockBillInput(Tdm &dm, const DocumentKind &kind, StockFormTexts texts, QWidget *parent)
    : TfrmBaseBillInput(dm, kind, parent), m_texts(std::move(texts))
{
    // These documents have no invoice.
    edtFpCode->hide();
    if (QWidget *l = findChild<QWidget *>(QStringLiteral("lbFpCode")))
        l->hide();

    // Label2 captions the single warehouse or a transfer's sending one. When typeLabel is empty no
    // type combo is built, cbbType stays null, and every later use checks it first.
    Label2 = caption("Label2", m_texts.warehouseLabel);
    // A transfer builds cbbOutCK and cbbInCK and leaves cbbInStock null; every other kind does the
    // reverse. headerControls and enterChain skip the null ones, and the transfer-only code
    // touches the transfer combos only under isTransfer.
    if (isTransfer()) {
        cbbOutCK = warehouseCombo("cbbOutCK");
        placeField(2, 0, Label2, cbbOutCK);
        Label3 = caption("Label3", QStringLiteral("调入仓库"));
        cbbInCK = warehouseCombo("cbbInCK");
        placeField(2, 1, Label3, cbbInCK);
    } else {
        cbbInStock = warehouseCombo("cbbInStock");
        placeField(2, 0, Label2, cbbInStock);
    }
    if (!m_texts.typeLabel.isEmpty()) {
        Label3 = caption("Label3", m_texts.typeLabel);
        auto *type = new RefillCombo(this);
        type->setEditable(true);
        // Each time the list opens it is rebuilt from the in/out type dictionary, and the text
        // shown before is put back. If the lookup fails, the list stays empty but the typed text
        // is kept.
        type->beforePopup = [this, type] {
            const QString current = type->currentText();
            type->clear();
            if (const auto names = MasterData::Dictionary::names(m_dm, InOutTypes); names.ok())
                for (const QString &n : *names)
                    type->addItem(n.trimmed());
            type->setCurrentText(current);
        };
        cbbType = type;
        // SPRK gets cbbRKType and every other kind gets cbbCKType. CheckBill finds its focus
        // widget by this object name.
        cbbType->setObjectName(m_kind.code == u"SPRK" ? QStringLiteral("cbbRKType") : QStringLiteral("cbbCKType"));
        // "...": the in/out type dictionary, where types are also added.
        placeField(2, 1, Label3, withDictionaryButton(m_dm, cbbType, InOutTypes, this));
    }
    edtNote = new QLineEdit(this);
    edtNote->setObjectName(QStringLiteral("edtNote"));
    // A transfer still creates edtNote, so NewBill can clear it, but hides it. formDocument stores
    // only edtRemark as a transfer's single note.
    if (isTransfer()) {
        edtNote->hide(); // a transfer has one note, DBNote (edtRemark)
    } else {
        placeField(3, 0, caption("lbNote", QStringLiteral("摘要说明")), edtNote);
        if (QLabel *l = findChild<QLabel *>(QStringLiteral("lbRemark")))
            l->setText(m_texts.remarkLabel);
    }

    // Both total fields exist for every kind, so NewBill and updateTotals can always write them. A
    // stock take only hides them.
    edtMoney = totalEdit(this, "edtMoney");
    edtQty = totalEdit(this, "edtQty");
    if (!isStockTake()) {
        QHBoxLayout *t = totalsLayout();
        t->addStretch(1);
        // Each tuple is the label's object name, its caption and its field. A transfer captions
        // the money total "合计金额"; the other kinds use "单据金额".
        for (const auto &[name, text, edit] :
             {std::tuple{"lbMoney", isTransfer() ? "合计金额" : "单据金额", edtMoney}, std::tuple{"lbQty", "合计数量", edtQty}}) {
            QLabel *l = caption(name, QString::fromUtf8(text));
            l->setBuddy(edit);
            t->addWidget(l);
            t->addWidget(edit);
            t->addSpacing(12);
        }
    } else {
        edtMoney->hide();
        edtQty->hide();
        // scanBarcode also returns at once for a stock take, so hiding the field only matches
        // that.
        edtSn->hide(); // no barcode entry on a stock take
        if (QWidget *l = findChild<QWidget *>(QStringLiteral("lbSn")))
            l->hide();
    }
    InitGrid();
}

QComboBox *TfrmStockBillInput::warehouseCombo(const char *name)
{
    auto *ck = new RefillCombo(this);
    ck->beforePopup = [this, ck] { FillCKInfo(ck); };
    ck->setObjectName(QLatin1String(name));
    return ck;
}

void TfrmStockBillInput::InitGrid()
{
    // A stock take reuses the trade columns: Qty holds the counted quantity, Price the book stock
    // and Amount the difference. Unlike the other kinds' unit price, its Price column leaves the
    // third flag false.
    if (isStockTake()) {
        setColumns({{EntryField::SH, QStringLiteral("序号")},
                    {EntryField::SpCode, QStringLiteral("商品编码"), true},
                    {EntryField::SpName, QStringLiteral("商品名称")},
                    {EntryField::SpColor, QStringLiteral("颜色")},
                    {EntryField::SpKg, QStringLiteral("规格型号")},
                    {EntryField::SpDw, QStringLiteral("单位")},
                    {EntryField::Qty, QStringLiteral("实际库存"), true, true},
                    {EntryField::Price, QStringLiteral("系统库存"), false, true},
                    {EntryField::Amount, QStringLiteral("损溢数量"), false, true},
                    {EntryField::Note, QStringLiteral("备注"), true}});
        return;
    }
    setColumns({{EntryField::SH, QStringLiteral("序号")},
                {EntryField::SpCode, QStringLiteral("商品编码"), true},
                {EntryField::SpName, QStringLiteral("商品名称")},
                {EntryField::SpColor, QStringLiteral("颜色")},
                {EntryField::SpKg, QStringLiteral("规格型号")},
                {EntryField::SpDw, QStringLiteral("单位")},
                {EntryField::Qty, QStringLiteral("数量"), true, true},
                {EntryField::Price, QStringLiteral("单价"), true, true},
                {EntryField::Amount, QStringLiteral("金额"), false, true},
                {EntryField::Note, QStringLiteral("备注"), true}});
}

// The base header widgets plus this form's own. Null entries, the widgets this kind did not build,
// are skipped.
QList<QWidget *> TfrmStockBillInput::headerControls() const
{
    QList<QWidget *> controls = TfrmBaseBillInput::headerControls();
    for (QWidget *w : QList<QWidget *>{cbbInStock, cbbOutCK, cbbInCK, cbbType, edtNote})
        if (w)
            controls.append(w);
    return controls;
}

// Enter moves through date, employee, the warehouse combo or combos, the type, then the note
// (except on a transfer, whose edtNote is hidden), and ends on the remark.
QList<QWidget *> TfrmStockBillInput::enterChain() const
{
    QList<QWidget *> chain = {dDate, edtEmp};
    for (QWidget *w : QList<QWidget *>{cbbInStock, cbbOutCK, cbbInCK, cbbType})
        if (w)
            chain.append(w);
    if (!isTransfer())
        chain.append(edtNote);
    chain.append(edtRemark);
    return chain;
}

QList<EntryField> TfrmStockBillInput::enterFields() const
{
    // A count needs only the counted quantity and a remark; the other
    // warehouse documents leave the remark to the mouse.
    if (isStockTake())
        return {EntryField::Qty, EntryField::Note};
    return {EntryField::Qty, EntryField::Price};
}

// For a transfer this is the sending warehouse. It is -1 when nothing is chosen, which
// requireWarehouse and formDocument test for.
int TfrmStockBillInput::warehouseId() const
{
    return idOf(isTransfer() ? cbbOutCK : cbbInStock);
}

int TfrmStockBillInput::targetWarehouseId() const
{
    return idOf(cbbInCK);
}

// The combo is left with a single item, the given warehouse; FillCKInfo brings the full list only
// when it opens. A negative id leaves it empty, so warehouseId gives -1. When the lookup fails or
// returns nothing, the text becomes "id)" so that the id can still be read back.
void TfrmStockBillInput::setWarehouse(QComboBox *combo, int id)
{
    combo->clear();
    if (id < 0)
        return;
    const Result<QString> text = m_dm.GetCKInfo(id);
    combo->addItem(text && !text.value().isEmpty() ? text.value() : QString::number(id) + u')');
    combo->setCurrentIndex(0);
}

// ---- modes ------------------------------------------------------------------

bool TfrmStockBillInput::prepareAdd()
{
    setWindowTitle(m_texts.addCaption);
    return TfrmBaseBillInput::prepareAdd();
}

bool TfrmStockBillInput::prepareEdit(const QString &billCode)
{
    setWindowTitle(m_texts.editCaption);
    return TfrmBaseBillInput::prepareEdit(billCode);
}

bool TfrmStockBillInput::prepareView(const QString &billCode)
{
    setWindowTitle(m_texts.viewCaption);
    return TfrmBaseBillInput::prepareView(billCode);
}

// The base reset runs first, then a new code is fetched. If that fails, it returns false before
// any header field is filled.
bool TfrmStockBillInput::NewBill()
{
    TfrmBaseBillInput::NewBill();
    const Result<QString> code = m_dm.GetBillCode(m_kind.code, QStringLiteral("BillCode"), m_kind.prefix);
    if (!code) {
        ShowError(code.error());
        return false;
    }
    const Document header = m_draft.startNew();
    dDate->setDate(header.dDate);
    edtCode->setText(code.value());
    edtEmp->setText(header.person);
    edtNote->clear();
    edtRemark->clear();
    if (cbbType)
        cbbType->setCurrentText(QString());
    edtMoney->setText(QStringLiteral("0"));
    edtQty->setText(QStringLiteral("0"));
    // A transfer starts with both warehouses empty. The other kinds take the draft's default
    // warehouse.
    if (isTransfer()) {
        cbbOutCK->clear();
        cbbInCK->clear();
    } else {
        setWarehouse(cbbInStock, header.ckId);
    }
    m_model->reload();
    return true;
}

// A stored document without a valid date shows today's date.
bool TfrmStockBillInput::loadDocument(const QString &billCode)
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
    // Mirrors formDocument. A transfer keeps its one note in notes[0] and its warehouses in the
    // OutCK and InCK extras; the other kinds keep the summary in notes[0], the remark in notes[1],
    // and the warehouse in ckId.
    if (isTransfer()) {
        edtRemark->setText(d.notes.value(0));
        setWarehouse(cbbOutCK, StockRules::warehouseOf(d, QStringLiteral("OutCK")));
        setWarehouse(cbbInCK, StockRules::warehouseOf(d, QStringLiteral("InCK")));
    } else {
        edtNote->setText(d.notes.value(0));
        edtRemark->setText(d.notes.value(1));
        setWarehouse(cbbInStock, d.ckId);
    }
    if (cbbType)
        cbbType->setCurrentText(extraValue(d.extra, QStringLiteral("InOutType")).toString().trimmed());
    QList<DocumentLine> lines = d.lines;
    // A stock take's row shows the count, the book stock and the difference.
    if (isStockTake())
        for (DocumentLine &l : lines) {
            const std::optional<Money> counted = StockRules::countOf(l);
            const QVariant sys = extraValue(l.extra, QStringLiteral("SpSysQty"));
            l.spMoney = l.spQty;
            l.spQty = counted;
            l.spPrice = sys.isNull() ? std::optional<Money>() : std::optional<Money>(Money::fromVariant(sys));
            l.jk = Money::fromInt(1);
        }
    m_lines.load(lines);
    m_model->reload();
    // Through fixRows, this also recomputes each loaded row's amount from its shown values.
    updateTotals();
    // The audit stamp is shown only in view mode.
    if (FOpt == otView)
        showStamp(d.isSH);
    return true;
}

// ---- lines ------------------------------------------------------------------

void TfrmStockBillInput::fixRows()
{
    // Rows without goods are skipped. dataChanged is emitted for the whole row only when the
    // amount actually changed, so unchanged rows do not repaint.
    const Settings &s = m_dm.settings();
    for (int i = 0; i < m_lines.rowCount(); ++i) {
        EntryRow &r = m_lines.row(i);
        if (!r.hasGoods())
            continue;
        const std::optional<Money> before = r.amount;
        if (isStockTake()) {
            // The count against the book stock shown; the audit books the
            // difference against the book stock it finds.
            r.jk = Money::fromInt(1);
            r.jkPrice = r.price;
            // A count of 8 against a book stock of 10 gives -2. If either value is blank, the row
            // gets no difference.
            r.amount = r.qty && r.price ? std::optional<Money>(*r.qty - *r.price) : std::nullopt;
        } else {
            StockEntry::computeRow(r, s);
        }
        if (before != r.amount)
            emit m_model->dataChanged(m_model->index(i, 0), m_model->index(i, m_model->columnCount() - 1));
    }
}

void TfrmStockBillInput::updateTotals()
{
    // fixRows must run first so that the totals add up the recomputed amounts. On a stock take the
    // totals are still written, into hidden fields.
    fixRows();
    const Settings &s = m_dm.settings();
    const EntryTotals t = m_lines.totals();
    edtQty->setText(s.countFormat().format(t.qty));
    edtMoney->setText(s.moneyFormat().format(t.money));
}

// With no warehouse it warns with the kind's own text, then focuses and opens the combo that lacks
// one, so the user can choose at once.
bool TfrmStockBillInput::requireWarehouse()
{
    if (warehouseId() >= 0)
        return true;
    ShowWarning(m_texts.noWarehouse);
    QComboBox *combo = isTransfer() ? cbbOutCK : cbbInStock;
    combo->setFocus();
    combo->showPopup();
    return false;
}

void TfrmStockBillInput::fillCounted(const QList<GoodsPick> &picked)
{
    // A single pick fills the current row, or row 0 when nothing is current. A batch fills the
    // first blank rows instead.
    const int current = strGrid->currentIndex().isValid() ? strGrid->currentIndex().row() : 0;
    // Each goods once on a sheet (the row being filled may hold its typed code).
    for (const GoodsPick &g : picked)
        if (m_lines.rowOfGoods(g.spCode, picked.size() == 1 ? current : -1) >= 0) {
            ShowWarning(QStringLiteral("表格中已存在相同编码的货品信息，请重新选择。编码：") + g.spCode.trimmed());
            return;
        }
    QList<int> filled;
    for (const GoodsPick &g : picked) {
        // When the blank rows run out it warns and stops. Rows already filled stay filled.
        const int target = picked.size() == 1 ? current : m_lines.firstBlankRow();
        if (target < 0 || target >= m_lines.rowCount()) {
            ShowWarning(QStringLiteral("您批量选择的信息条数已超出表格现有的空行数，部份被截断，请在下一张单中录入。"));
            break;
        }
        EntryRow &r = m_lines.row(target);
        // The row is built on a copy, so a failed enterCount leaves the grid row untouched and the
        // next pick tries the same blank row.
        EntryRow row = r;
        row.clearContents();
        row.spCode = g.spCode.trimmed();
        row.spName = g.spName.trimmed();
        row.spColor = g.spColor.trimmed();
        row.spKg = g.spKg.trimmed();
        row.spDw = g.spDw.trimmed();
        if (const Status s = StockEntry::enterCount(m_dm, row, warehouseId(), Money()); !s) {
            ShowWarning(s.error());
            continue;
        }
        // Price takes the book stock that enterCount placed in the SpSysQty extra. Qty is cleared
        // so that the user types the count.
        row.price = Money::fromVariant(row.extra.value(QStringLiteral("SpSysQty")));
        row.qty.reset(); // left for the count
        row.amount.reset();
        r = row;
        filled.append(target);
    }
    // Only the rows actually filled are refreshed. The cursor then goes to the Qty cell of the
    // first of them.
    m_model->rowsChanged(filled);
    if (!filled.isEmpty())
        strGrid->goTo(filled.constFirst(), m_model->columnOf(EntryField::Qty));
}

void TfrmStockBillInput::pickGoods(const QString &key)
{
    TfrmSelectSp chooser(m_dm, this);
    chooser.BillType = m_texts.chooserKind;
    // When no warehouse is chosen, -100 is passed rather than -1.
    chooser.FCKID = warehouseId() >= 0 ? warehouseId() : -100;
    chooser.bIsSnScan = !key.isEmpty();
    if (!key.isEmpty())
        chooser.search(key);
    // A cancelled chooser, or one with no goods code, adds nothing.
    if (chooser.exec() != QDialog::Accepted || chooser.GetSpCode().isEmpty())
        return;
    QList<GoodsPick> picks;
    for (const QVariantMap &row : chooser.selected())
        picks.append(EntryLookups::goodsFromRow(row));
    // When the chooser reports no selected rows, its single current code is looked up instead. A
    // failed lookup leaves the picks empty.
    if (picks.isEmpty()) {
        auto one = EntryLookups::goods(m_dm, chooser.GetSpCode());
        if (one && one.value())
            picks.append(*one.value());
    }
    // A stock take fills counts against the book stock. The other kinds fill through FillSpToGrid,
    // with the warehouse used for the cost.
    if (isStockTake())
        fillCounted(picks);
    else
        FillSpToGrid(picks, m_kind.goodsKind, warehouseId());
    updateTotals();
}

void TfrmStockBillInput::searchGoods(const QString &key)
{
    if (requireWarehouse())
        pickGoods(key);
}

void TfrmStockBillInput::chooseGoods()
{
    // Nothing happens in view mode or while the grid is disabled.
    if (FOpt == otView || !strGrid->isEnabled())
        return;
    if (requireWarehouse())
        pickGoods(QString());
}

void TfrmStockBillInput::scanBarcode()
{
    const QString sn = edtSn->text().trimmed();
    // An empty scan, view mode, a disabled grid and a stock take all do nothing.
    if (sn.isEmpty() || FOpt == otView || !strGrid->isEnabled() || isStockTake())
        return;
    FillSpToGrid_Sn(sn, m_kind.goodsKind, -1);
    updateTotals();
    // The scanned text stays selected with focus in the field, so the next scan replaces it.
    edtSn->selectAll();
    edtSn->setFocus();
}

// ---- the document -----------------------------------------------------------

Document TfrmStockBillInput::formDocument() const
{
    Document d;
    d.billCode = edtCode->text().trimmed();
    d.dDate = dDate->date();
    d.person = edtEmp->text().trimmed();
    // A transfer has no ckId. Each warehouse id goes into its extra only when chosen, while both
    // names are always written.
    if (isTransfer()) {
        d.notes = {edtRemark->text().trimmed()};
        d.ckId = -1;
        if (warehouseId() >= 0)
            d.extra.insert(QStringLiteral("OutCK"), warehouseId());
        if (targetWarehouseId() >= 0)
            d.extra.insert(QStringLiteral("InCK"), targetWarehouseId());
        d.extra.insert(QStringLiteral("OutCKName"), EntryLookups::splitIdName(cbbOutCK->currentText()).name);
        d.extra.insert(QStringLiteral("InCKName"), EntryLookups::splitIdName(cbbInCK->currentText()).name);
    } else {
        d.notes = {edtNote->text().trimmed(), edtRemark->text().trimmed()};
        d.ckId = warehouseId();
    }
    if (cbbType)
        d.extra.insert(QStringLiteral("InOutType"), cbbType->currentText().trimmed());
    // m_draft.document adds the lines to the header built above.
    Document out = m_draft.document(d);
    // This reverses loadDocument. Qty goes into SpPDQty, or that extra is removed when the count
    // is blank; Price goes into SpSysQty; the difference becomes the quantity; price and money are
    // cleared. Counts of 8 and 10 are stored as SpPDQty 8, SpSysQty 10 and quantity -2.
    if (isStockTake())
        for (DocumentLine &l : out.lines) {
            // The grid's count, book stock and difference into their columns.
            if (l.spQty)
                l.extra.insert(QStringLiteral("SpPDQty"), l.spQty->toVariant());
            else
                l.extra.remove(QStringLiteral("SpPDQty"));
            if (l.spPrice)
                l.extra.insert(QStringLiteral("SpSysQty"), l.spPrice->toVariant());
            l.spQty = l.spMoney;
            l.spPrice.reset();
            l.spMoney.reset();
        }
    return out;
}

bool TfrmStockBillInput::CheckBill()
{
    // On failure, focus goes to the widget named in r.focus, and a combo's list is also opened. On
    // success askStockShortages makes the final decision.
    const Document d = formDocument();
    const DocResult r = m_service.check(d, FOpt == otAdd);
    if (!r.ok()) {
        ShowWarning(r.message);
        if (QWidget *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        if (auto *combo = qobject_cast<QComboBox *>(findChild<QWidget *>(r.focus)))
            combo->showPopup();
        return false;
    }
    return askStockShortages(d);
}

bool TfrmStockBillInput::ConfirBill()
{
    // Only a saved document, whose code is in m_storedCode, can be audited.
    const QString code = m_storedCode.trimmed();
    if (code.isEmpty()) {
        ShowWarning(m_texts.notSavedForAudit);
        return false;
    }
    // The stored document is posted, never what the form shows.
    const DocResult r = m_service.audit(m_kind, code);
    if (!r.ok()) {
        // A database failure gets an error dialog prefixed "审核失败。"; any other refusal gets a plain
        // warning.
        if (r.outcome == DocResult::Outcome::DatabaseError)
            ShowError(QStringLiteral("审核失败。") + r.message);
        else
            ShowWarning(r.message);
        return false;
    }
    TfrmBaseBillInput::ConfirBill();
    // Once audited, the document can be neither audited nor saved again.
    btnSh->setEnabled(false);
    btnSave->setEnabled(false);
    m_changed = true;
    // What the audit wrote onto the lines (a transfer's cost, a take's book stock).
    loadDocument(code);
    // The reload filled the fields, so the form is marked unmodified only after it.
    setModified(false);
    return true;
}
