#include "ui/documents/TfrmTradeBillInput.h"

#include "data/Tdm.h"
#include "reports/printing/BillType.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/DocChooser.h"
#include "ui/documents/EntryGrid.h"
#include "ui/printing/TfrmReport.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A combo box that refills its items each time it drops down; typing is
// not possible (it is not editable).
class RefillCombo : public QComboBox
{
public:
    std::function<void()> beforePopup;
    using QComboBox::QComboBox;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// The recent-price dialog: the partner's documents of the goods in a date
// range; "确定(&S)" or a double click takes the row's prices.
class RecentPriceDialog : public TfrmBase
{
public:
    RecentPriceDialog(Tdm &dm, const DocumentKind &kind, QString spCode, QString unitCode, QWidget *parent)
        : TfrmBase(parent), m_dm(dm), m_kind(kind), m_spCode(std::move(spCode)), m_unitCode(std::move(unitCode))
    {
        setObjectName(QStringLiteral("frmQueryPrice"));
        setWindowTitle(QStringLiteral("近期价格查询"));
        resize(620, 360);
        const QDate today = QDate::currentDate();
        from = new QDateEdit(QDate(today.year(), today.month(), 1), this);
        to = new QDateEdit(from->date().addMonths(1).addDays(-1), this);
        for (QDateEdit *d : {from, to}) {
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
        }
        auto *search = new QPushButton(QStringLiteral("查询(&F)"), this);
        auto *bar = new QHBoxLayout;
        bar->addWidget(new QLabel(QStringLiteral("开始日期"), this));
        bar->addWidget(from);
        bar->addWidget(new QLabel(QStringLiteral("结束日期"), this));
        bar->addWidget(to);
        bar->addWidget(search);
        bar->addStretch(1);
        grid = new QTableWidget(this);
        grid->setObjectName(QStringLiteral("DBGrid"));
        grid->setColumnCount(6);
        grid->setHorizontalHeaderLabels({QStringLiteral("单据编号"), QStringLiteral("业务日期"), QStringLiteral("经手人"),
                                         QStringLiteral("单价"), QStringLiteral("折扣"), QStringLiteral("折后价")});
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        auto *ok = new QPushButton(QStringLiteral("确定(&S)"), this);
        ok->setObjectName(QStringLiteral("btnOK"));
        auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(ok);
        buttons->addWidget(close);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(bar);
        layout->addWidget(grid, 1);
        layout->addLayout(buttons);
        connect(search, &QPushButton::clicked, this, [this] { load(); });
        connect(ok, &QPushButton::clicked, this, [this] { take(); });
        connect(close, &QPushButton::clicked, this, &QDialog::reject);
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { take(); });
    }

    bool load()
    {
        auto r = EntryLookups::recentPrices(m_dm, m_kind, m_spCode, m_unitCode, from->date(), to->date());
        if (!r) {
            ShowInfo(QStringLiteral("查询近期价格失败：") + r.error());
            return false;
        }
        rows = r.value();
        grid->setRowCount(int(rows.size()));
        const Settings &s = m_dm.settings();
        for (int i = 0; i < rows.size(); ++i) {
            const EntryLookups::RecentPrice &p = rows.at(i);
            const QStringList cells = {p.billCode, p.dDate.toString(QStringLiteral("yyyy-MM-dd")), p.person,
                                       EntryLines::shown(p.price, s.priceFormat()), p.jk.toString(-1),
                                       EntryLines::shown(p.jkPrice, s.priceFormat())};
            for (int c = 0; c < cells.size(); ++c)
                grid->setItem(i, c, new QTableWidgetItem(cells.at(c)));
        }
        grid->resizeColumnsToContents();
        if (!rows.isEmpty())
            grid->selectRow(0);
        return true;
    }

    void take()
    {
        const int r = grid->currentRow();
        if (r < 0 || r >= rows.size())
            return;
        chosen = rows.at(r);
        accept();
    }

    QDateEdit *from = nullptr;
    QDateEdit *to = nullptr;
    QTableWidget *grid = nullptr;
    QList<EntryLookups::RecentPrice> rows;
    std::optional<EntryLookups::RecentPrice> chosen;

private:
    Tdm &m_dm;
    const DocumentKind &m_kind;
    QString m_spCode, m_unitCode;
};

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
    // Linking an order comes with the order documents.
    btnDBill->setEnabled(false);
    btnDBill->setToolTip(QStringLiteral("订单选择"));

    edtMoney = totalEdit(this, "edtMoney", true);
    edtqty = totalEdit(this, "edtqty", true);
    edtYhMoney = totalEdit(this, "edtYhMoney", false);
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
    connect(edtYhMoney, &QLineEdit::textEdited, this, [this] { updateTotals(); });

    InitGrid();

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
    return TfrmBaseBillInput::headerControls()
        + QList<QWidget *>{edtCustomName, btnCustom, cbbInStock, cbbMoneyType, edtDBillCode, edtYhMoney};
}

QList<QWidget *> TfrmTradeBillInput::enterChain() const
{
    return {dDate, edtEmp, edtCustomName, cbbInStock, cbbMoneyType, edtDBillCode, edtFpCode, edtRemark};
}

bool TfrmTradeBillInput::enterPressed(QWidget *focus)
{
    // Enter on an empty partner field opens the partner chooser first.
    if (focus == edtCustomName && edtCustomName->text().trimmed().isEmpty() && btnCustom->isEnabled())
        openPartnerChooser();
    if (focus == edtEmp && edtEmp->text().trimmed().isEmpty() && btnEmp->isEnabled())
        btnEmp->click();
    return TfrmBaseBillInput::enterPressed(focus);
}

int TfrmTradeBillInput::warehouseId() const
{
    const EntryLookups::IdName w = EntryLookups::splitIdName(cbbInStock->currentText());
    bool ok = false;
    const int id = w.id.toInt(&ok);
    return ok ? id : -1;
}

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
    auto p = EntryLookups::partner(m_dm, code);
    if (!p || !p.value())
        return;
    edtCustomName->setText(p.value()->text());
    SaveCusInfo(code);
}

void TfrmTradeBillInput::openPartnerChooser()
{
    DocChooser chooser(m_dm, DocChooser::Partner, this);
    chooser.search(QString());
    const bool chosen = chooser.exec() == QDialog::Accepted && !chooser.code().isEmpty();
    activateWindow();
    if (chosen)
        setPartner(chooser.code());
}

void TfrmTradeBillInput::linkOrder()
{
    const QString partner = EntryLookups::splitIdName(edtCustomName->text()).id;
    const int flag = m_kind.partnerRole == PartnerRole::Supplier ? 1 : 2;
    const Result<bool> any = m_dm.ShowDBill(partner, flag);
    if (!any) {
        ShowError(any.error());
        return;
    }
    if (!any.value()) {
        ShowWarning(m_texts.noOrders);
        return;
    }
    // The order chooser (TfrmSelectDBill) comes with the order documents.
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
    dDate->setDate(QDate::currentDate());
    const Result<QString> code = m_dm.GetBillCode(m_kind.code, QStringLiteral("BillCode"), m_kind.prefix);
    if (!code) {
        ShowError(code.error());
        return false;
    }
    edtCode->setText(code.value());
    FJK = Money::fromInt(1);
    FCusCode.clear();
    FCusAddr.clear();
    FCusPhone.clear();
    FCusMan.clear();
    edtCustomName->clear();
    edtDBillCode->clear();
    for (QLineEdit *e : {edtMoney, edtqty, edtYhMoney, edtGetPay})
        e->setText(QStringLiteral("0"));
    edtEmp->setText(m_dm.settings().DefaultEmp.trimmed());
    cbbInStock->clear();
    const Result<QString> ck = m_dm.GetDefaultCK();
    if (ck && !ck.value().isEmpty()) {
        cbbInStock->addItem(ck.value());
        cbbInStock->setCurrentIndex(0);
    }
    cbbMoneyType->clear();
    edtRemark->clear();
    edtFpCode->clear();
    m_lines.clear();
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
    edtCustomName->setText(d.unitCode.isEmpty() ? QString() : d.unitCode + u')' + d.theUnit);
    const Settings &s = m_dm.settings();
    edtMoney->setText(EntryLines::shown(d.billMoney, s.moneyFormat()));
    edtYhMoney->setText(EntryLines::shown(d.notGetMoney, s.moneyFormat()));
    edtqty->setText(EntryLines::shown(d.billQty, s.countFormat()));
    edtRemark->setText(d.remark());
    setWarehouse(d.ckId);
    m_loadedCkId = d.ckId;
    edtFpCode->setText(d.fpCode);
    // The partner's discount rate, as for a new document; the stored
    // address, phone and contact stay those of the document.
    FJK = Money::fromInt(1);
    SaveCusInfo(d.unitCode);
    FCusCode = d.unitCode;
    FCusAddr = d.unitAddr;
    FCusPhone = d.unitPhone;
    FCusMan = d.unitMan;
    cbbMoneyType->clear();
    cbbMoneyType->addItem(d.moneyType);
    m_lines.load(d.lines);
    m_model->reload();
    edtGetPay->setText(EntryLines::shown(d.getPay(), s.moneyFormat()));
    if (FOpt == otView)
        showStamp(d.isSH);
    return true;
}

// ---- totals -----------------------------------------------------------------

void TfrmTradeBillInput::updateTotals()
{
    const Settings &s = m_dm.settings();
    const EntryTotals t = m_lines.totals();
    edtqty->setText(s.countFormat().format(t.qty));
    edtMoney->setText(s.moneyFormat().format(t.money));
    const Money yh = EntryLines::parseNumber(edtYhMoney->text()).value_or(Money());
    edtGetPay->setText(s.moneyFormat().format(t.money - yh));
}

// ---- the document -----------------------------------------------------------

Document TfrmTradeBillInput::formDocument() const
{
    Document d;
    d.kind = &m_kind;
    d.billCode = edtCode->text().trimmed();
    d.dDate = dDate->date();
    d.person = edtEmp->text().trimmed();
    d.notes = {edtRemark->text().trimmed()};
    const EntryLookups::IdName partner = EntryLookups::splitIdName(edtCustomName->text());
    d.unitCode = partner.id;
    d.theUnit = partner.name;
    d.unitAddr = FCusAddr.trimmed();
    d.unitPhone = FCusPhone.trimmed();
    d.unitMan = FCusMan.trimmed();
    d.ckId = warehouseId();
    d.dBillCode = edtDBillCode->text().trimmed();
    d.notGetMoney = EntryLines::parseNumber(edtYhMoney->text()).value_or(Money());
    d.moneyType = cbbMoneyType->currentText().trimmed();
    d.fpCode = edtFpCode->text().trimmed();
    d.operMan = m_dm.appState().OperatorName;
    d.lines = m_lines.documentLines();
    const EntryTotals t = m_lines.totals();
    d.billQty = t.qty;
    d.billMoney = t.money;
    return d;
}

bool TfrmTradeBillInput::CheckBill()
{
    const Document d = formDocument();
    DocResult r = m_service.check(d, FOpt == otAdd);
    if (r.ok() && m_lines.hasIncompleteRow())
        r = DocResult::failure(DocResult::Outcome::Invalid, m_kind.check.linesIncomplete, QStringLiteral("strGrid"));
    if (!r.ok()) {
        ShowWarning(r.message);
        if (QWidget *w = findChild<QWidget *>(r.focus))
            w->setFocus();
        if (r.focus == u"cbbInStock")
            cbbInStock->showPopup();
        return false;
    }
    if (m_dm.settings().NoOutStock == 1 && m_kind.stockCheckOnSave) {
        const auto shortages = m_service.stockShortages(d);
        if (!shortages) {
            ShowError(shortages.error());
            return false;
        }
        for (const StockShortage &s : shortages.value())
            if (!AskYesNo(s.question))
                return false;
    }
    return true;
}

bool TfrmTradeBillInput::AppendBill()
{
    Document d = formDocument();
    const DocResult r = m_service.saveNew(d);
    if (!r.ok()) {
        ShowWarning(r.message);
        return false;
    }
    edtCode->setText(d.billCode);
    m_storedCode = d.billCode;
    m_loadedCkId = d.ckId;
    return true;
}

bool TfrmTradeBillInput::UpdateBill()
{
    Document d = formDocument();
    d.billCode = m_storedCode.isEmpty() ? d.billCode : m_storedCode;
    const DocResult r = m_service.saveExisting(d);
    if (!r.ok()) {
        ShowWarning(r.message);
        return false;
    }
    m_loadedCkId = d.ckId;
    return true;
}

bool TfrmTradeBillInput::ConfirBill()
{
    const QString code = m_storedCode.trimmed();
    if (code.isEmpty()) {
        ShowWarning(QStringLiteral("单据尚未保存，不能执行审核操作。"));
        return false;
    }
    // The stored document is posted, never what the form shows.
    const DocResult r = m_service.audit(m_kind, code);
    if (!r.ok()) {
        QString text = r.message;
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
    btnSh->setEnabled(false);
    btnSave->setEnabled(false);
    m_changed = true;
    return true;
}

void TfrmTradeBillInput::PrintBill()
{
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
    const auto type = BillTypes::fromName(m_kind.printKind);
    if (!type)
        return;
    TfrmReport::ShowReport(m_dm, *type, code, nullptr, 0, this);
}

// ---- goods ------------------------------------------------------------------

bool TfrmTradeBillInput::requireWarehouse(const QString &message)
{
    if (warehouseId() >= 0)
        return true;
    ShowWarning(message);
    cbbInStock->setFocus();
    cbbInStock->showPopup();
    return false;
}

void TfrmTradeBillInput::pickGoods(const QString &key)
{
    DocChooser chooser(m_dm, DocChooser::Goods, this);
    chooser.BillType = m_kind.goodsKind;
    chooser.FCKID = warehouseId();
    chooser.bIsSnScan = !key.isEmpty();
    chooser.search(key);
    if (chooser.exec() != QDialog::Accepted || chooser.picked().isEmpty())
        return;
    QList<GoodsPick> picks;
    for (const QVariantMap &row : chooser.picked())
        picks.append(EntryLookups::goodsFromRow(row));
    FillSpToGrid(picks, m_kind.goodsKind, m_texts.costFromWarehouse ? warehouseId() : -1);
}

void TfrmTradeBillInput::searchGoods(const QString &key)
{
    if (!requireWarehouse(m_texts.noWarehouseForSearch))
        return;
    pickGoods(key);
}

void TfrmTradeBillInput::chooseGoods()
{
    if (FOpt == otView || !strGrid->isEnabled())
        return;
    if (!requireWarehouse(m_texts.noWarehouseForChooser))
        return;
    pickGoods(QString());
}

void TfrmTradeBillInput::scanBarcode()
{
    const QString sn = edtSn->text().trimmed();
    if (sn.isEmpty() || FOpt == otView || !strGrid->isEnabled())
        return;
    // The reference cost is looked up in the document's warehouse.
    FillSpToGrid_Sn(sn, m_kind.goodsKind, warehouseId());
    updateTotals();
    edtSn->selectAll();
    edtSn->setFocus();
}

void TfrmTradeBillInput::queryPrice()
{
    const QString partner = EntryLookups::splitIdName(edtCustomName->text()).id;
    if (partner.isEmpty()) {
        ShowInfo(m_texts.noPartnerForPrices);
        return;
    }
    const int row = strGrid->currentIndex().row();
    if (row < 0 || !m_lines.row(row).hasGoods()) {
        ShowInfo(QStringLiteral("请选择该行的商品信息。"));
        return;
    }
    RecentPriceDialog dialog(m_dm, m_kind, m_lines.row(row).spCode, partner, this);
    if (!dialog.load())
        return;
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen)
        return;
    EntryRow &r = m_lines.row(row);
    r.price = dialog.chosen->price;
    r.jk = dialog.chosen->jk;
    r.jkPrice = dialog.chosen->jkPrice;
    r.badPrice.clear();
    r.badJk.clear();
    m_lines.computeRow(row, m_dm.settings());
    m_model->rowsChanged({row});
}
