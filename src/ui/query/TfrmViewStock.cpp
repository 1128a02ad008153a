/*
 * Builds the stock query page from the stock-view report: a goods-class tree on the left, and a
 * bar with warehouse, field search and warning-threshold controls on top. Toolbar actions change
 * costs, delete a row or recompute quantities. Each narrowing handler resets m_narrow, fills it
 * and reruns the query; currentParams lays m_narrow over the base parameters, so a rerun and the
 * batch cost actions both see the current narrowing. Row colours come from rowColour through the
 * grid's row style, using the threshold box and the Tdm settings. Maintenance actions check for a
 * current row, confirm with the user, call StockMaintenance and ask the user to refresh.
 */
#include "ui/query/TfrmViewStock.h"

#include "data/Tdm.h"
#include "data/models/ListModel.h"
#include "data/sql/Statements.h"
#include "reports/binding/BillType.h"
#include "reports/query/QueryCatalogue.h"
#include "reports/query/QueryRun.h"
#include "reports/query/StockColours.h"
#include "ui/classtree/ClassTreeView.h"
#include "ui/common/MsgDialog.h"
#include "ui/framework/ListGrid.h"
#include "ui/framework/PageToolBar.h"
#include "ui/framework/TfrmProcess.h"
#include "ui/printing/TfrmReport.h"
#include "ui/query/QueryRowStyle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

const Query::Report &stockReport()
{
    return *Query::find(QStringLiteral("stock-view"));
}

} // namespace

TfrmViewStock::TfrmViewStock(Tdm &dm, QWidget *parent) : TfrmBaseQueryManager(dm, stockReport(), parent)
{
    // The base view button is hidden and also disabled, so it cannot be triggered on this page.
    btnView->setVisible(false);
    btnView->setEnabled(false);

    using SP = QStyle::StandardPixmap;
    ToolButton3 = PageToolBar::addButton(ttBar, "ToolButton3", QStringLiteral("删除"), QStringLiteral("删除当前库存记录"), SP::SP_TrashIcon);
    ToolButton2 = PageToolBar::addButton(ttBar, "ToolButton2", QStringLiteral("修改成本"), QStringLiteral("修改库存成本价"), SP::SP_FileDialogDetailedView);
    ToolButton1 = PageToolBar::addButton(ttBar, "ToolButton1", QStringLiteral("重算库存"), QStringLiteral("按已审核单据重新计算库存数量"), SP::SP_BrowserReload);
    // After "打印", before "退出".
    for (QAction *a : {ToolButton3, ToolButton2, ToolButton1}) {
        ttBar->removeAction(a);
        ttBar->insertAction(btnClose, a);
    }
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("自定义设置成本"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addAction(QStringLiteral("设为商品预设进价"));
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addAction(QStringLiteral("设为最后一次采购价"));
    N3->setObjectName(QStringLiteral("N3"));
    QMenu *batch = PopupMenu1->addMenu(QStringLiteral("批量修改成本价"));
    batch->setObjectName(QStringLiteral("N4"));
    N5 = batch->addAction(QStringLiteral("设为商品预设进价"));
    N5->setObjectName(QStringLiteral("N5"));
    N6 = batch->addAction(QStringLiteral("设为最后一次采购价"));
    N6->setObjectName(QStringLiteral("N6"));
    ToolButton2->setMenu(PopupMenu1);
    // InstantPopup makes a click on the cost button open PopupMenu1 at once; ToolButton2 itself
    // has no triggered handler connected here.
    if (auto *b = qobject_cast<QToolButton *>(ttBar->widgetForAction(ToolButton2)))
        b->setPopupMode(QToolButton::InstantPopup);

    connect(N1, &QAction::triggered, this, &TfrmViewStock::setCustomCost);
    // The single-row items (N2, N3) and the batch items under N4 (N5, N6) share the same handlers
    // and differ only in allRows.
    connect(N2, &QAction::triggered, this, [this] { setPurchasePriceCost(false); });
    connect(N3, &QAction::triggered, this, [this] { setLastPurchaseCost(false); });
    connect(N5, &QAction::triggered, this, [this] { setPurchasePriceCost(true); });
    connect(N6, &QAction::triggered, this, [this] { setLastPurchaseCost(true); });
    connect(ToolButton3, &QAction::triggered, this, &TfrmViewStock::deleteStockRow);
    connect(ToolButton1, &QAction::triggered, this, &TfrmViewStock::recomputeStock);

    // The class tree on the left.
    tvSpClass = new ClassTreeView(this);
    tvSpClass->setObjectName(QStringLiteral("tvSpClass"));
    connect(tvSpClass, &QTreeWidget::itemClicked, this, [this] { classChosen(); });
    setLeftPanel(tvSpClass);

    // The search bar above the grid.
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(4, 4, 4, 4);
    bar->addWidget(new QLabel(QStringLiteral("按仓库查"), Panel2));
    auto *stocks = new FilterCombo(Panel2);
    // Builds the entries from ZlCKInfo in ID order as "ID)name". For example, ID 3 with name "Main
    // " gives "3)Main". stockChosen and btnSearchClick pass this whole text, prefix included, as
    // the Warehouse filter. A failed query yields an empty list.
    stocks->items = [this] {
        QStringList out;
        if (auto r = Sql::rows(m_dm.ADOCon(), QStringLiteral("SELECT ID, CKName FROM ZlCKInfo ORDER BY ID")))
            for (QSqlQuery q = std::move(r.value()); q.next();)
                out.append(q.value(0).toString() + u')' + q.value(1).toString().trimmed());
        return out;
    };
    cbbStock = stocks;
    cbbStock->setObjectName(QStringLiteral("cbbStock"));
    cbbStock->setMinimumWidth(110);
    // activated fires only on a choice made by the user, so filling or resetting the box in code
    // does not rerun the query.
    connect(cbbStock, &QComboBox::activated, this, [this] { stockChosen(); });
    bar->addWidget(cbbStock);
    bar->addWidget(new QLabel(QStringLiteral("查询字段 "), Panel2));
    cbbField = new QComboBox(Panel2);
    cbbField->setObjectName(QStringLiteral("cbbField"));
    for (const Query::SearchField &f : report().searchFields)
        cbbField->addItem(f.caption);
    // Starts with no field chosen, so the field text stays empty until the user picks one.
    cbbField->setCurrentIndex(-1);
    bar->addWidget(cbbField);
    bar->addWidget(new QLabel(QStringLiteral("查询内容"), Panel2));
    edtKey = new QLineEdit(Panel2);
    edtKey->setObjectName(QStringLiteral("edtKey"));
    connect(edtKey, &QLineEdit::returnPressed, this, &TfrmViewStock::btnSearchClick);
    bar->addWidget(edtKey);
    cbxLike = new QCheckBox(QStringLiteral("精确查询"), Panel2);
    cbxLike->setObjectName(QStringLiteral("cbxLike"));
    bar->addWidget(cbxLike);
    btnSearch = new QPushButton(QStringLiteral("查询(&S)"), Panel2);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setAutoDefault(false);
    connect(btnSearch, &QPushButton::clicked, this, &TfrmViewStock::btnSearchClick);
    bar->addWidget(btnSearch);
    bar->addSpacing(12);
    btnCheckCount = new QCheckBox(QStringLiteral("启用库存报警，当库存数量小于"), Panel2);
    btnCheckCount->setObjectName(QStringLiteral("btnCheckCount"));
    bar->addWidget(btnCheckCount);
    edtCount = new QLineEdit(Panel2);
    edtCount->setObjectName(QStringLiteral("edtCount"));
    edtCount->setMaximumWidth(60);
    // Accepts digits with at most one dot, such as "12.5" or "12.", and rejects "1.2.3". An empty
    // box is accepted too, and rowColour then sets no threshold.
    edtCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), edtCount));
    bar->addWidget(edtCount);
    bar->addWidget(new QLabel(QStringLiteral("时用红色来显示该记录"), Panel2));
    bar->addStretch(1);
    setTopPanel(Panel2);

    // The checkbox and the number both feed rowColour, so a change to either repaints the grid
    // viewport without reloading the rows.
    auto repaint = [this] {
        IsShowWarning = btnCheckCount->isChecked();
        DBGrid->viewport()->update();
    };
    connect(btnCheckCount, &QCheckBox::toggled, this, repaint);
    connect(edtCount, &QLineEdit::textChanged, this, repaint);

    // The cast relies on the grid's delegate being a QueryRowStyle. The rule turns an invalid
    // colour (a Normal row) into nullopt, so that row keeps the default look.
    auto *style = static_cast<QueryRowStyle *>(DBGrid->itemDelegate());
    style->setRule([this](const QModelIndex &index) -> std::optional<QColor> {
        const QColor c = rowColour(index.row());
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    });
}

// Reads SpCount, SpLow and SpHi from the row's raw data, with a missing column read as Money(),
// and lets StockColours::of choose the colour. The threshold applies only while the warning box is
// checked and the number box is not blank. Blue and green also need ShowBlue or ShowGreen set to
// exactly 1.
QColor TfrmViewStock::rowColour(int row) const
{
    StockColours::Rules rules;
    if (IsShowWarning && !edtCount->text().trimmed().isEmpty())
        rules.threshold = Money::parse(edtCount->text().trimmed());
    rules.blueAboveUpper = m_dm.settings().ShowBlue == 1;
    rules.greenBelowLower = m_dm.settings().ShowGreen == 1;
    const auto cell = [this, row](const char *field) {
        const int c = m_model->columnOf(QString::fromLatin1(field));
        return c < 0 ? Money() : Money::fromVariant(m_model->index(row, c).data(ListModel::RawRole));
    };
    switch (StockColours::of(rules, cell("SpCount"), cell("SpLow"), cell("SpHi"))) {
    case StockColours::Colour::Red: return QColor(220, 0, 0);
    case StockColours::Colour::Blue: return QColor(0, 0, 220);
    case StockColours::Colour::Green: return QColor(0, 140, 0);
    case StockColours::Colour::Normal: break;
    }
    return {};
}

void TfrmViewStock::firstShow()
{
    // Syncs the flag with the checkbox before the base first show, because toggled fires only on
    // later changes.
    IsShowWarning = btnCheckCount->isChecked();
    tvSpClass->LoadClassTree(m_dm, QStringLiteral("ZlSpClass"));
    TfrmBaseQueryManager::firstShow();
}

Query::Params TfrmViewStock::currentParams() const
{
    // The base parameters with the five narrowing fields replaced by those of m_narrow. An empty
    // m_narrow clears them, which is how RefreshRecord lists every row.
    Query::Params p = TfrmBaseQueryManager::currentParams();
    p.values = m_narrow.values;
    p.classIds = m_narrow.classIds;
    p.searchField = m_narrow.searchField;
    p.searchKey = m_narrow.searchKey;
    p.searchExact = m_narrow.searchExact;
    return p;
}

void TfrmViewStock::RefreshRecord()
{
    m_narrow = {};
    run(currentParams());
}

void TfrmViewStock::classChosen()
{
    m_narrow = {};
    const QTreeWidgetItem *item = tvSpClass->currentItem();
    // No current item, or the root item, means no class narrowing. Otherwise every id in the
    // chosen subtree goes into classIds and the list's first id becomes the GoodsClass filter;
    // subtree ids 5, 12, 13 give classIds {5, 12, 13} and GoodsClass "5".
    if (item && item != tvSpClass->rootItem()) {
        m_narrow.classIds = tvSpClass->selectedSubtreeIds();
        if (!m_narrow.classIds.isEmpty())
            m_narrow.values.insert(Query::Filter::GoodsClass, QString::number(m_narrow.classIds.constFirst()));
    }
    run(currentParams());
}

void TfrmViewStock::stockChosen()
{
    m_narrow = {};
    const QString stock = cbbStock->currentText().trimmed();
    if (!stock.isEmpty())
        m_narrow.values.insert(Query::Filter::Warehouse, stock);
    run(currentParams());
}

void TfrmViewStock::btnSearchClick()
{
    m_narrow = {};
    // Without a field the key is ignored: the whole list.
    m_narrow.searchField = cbbField->currentText().trimmed();
    m_narrow.searchKey = edtKey->text().trimmed();
    m_narrow.searchExact = cbxLike->isChecked();
    // Unlike the class and warehouse handlers, the search keeps the warehouse choice alongside the
    // field and key.
    const QString stock = cbbStock->currentText().trimmed();
    if (!stock.isEmpty())
        m_narrow.values.insert(Query::Filter::Warehouse, stock);
    run(currentParams());
}

void TfrmViewStock::PrintRecord()
{
    // Printing needs a current row with a non-blank SpCode, not just a non-empty grid.
    if (!hasRows() || currentValue(QStringLiteral("SpCode")).toString().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("没有数据可打印。"));
        return;
    }
    TfrmBaseQueryManager::PrintRecord();
}

// ---- maintenance ------------------------------------------------------------

std::optional<StockMaintenance::RowKey> TfrmViewStock::currentKey() const
{
    // No key when the grid is empty or no row is current. Otherwise the key is the current row's
    // StockID and trimmed SpCode.
    if (!hasRows() || currentRow() < 0)
        return std::nullopt;
    return StockMaintenance::RowKey{currentValue(QStringLiteral("StockID")).toInt(),
                                    currentValue(QStringLiteral("SpCode")).toString().trimmed()};
}

QList<StockMaintenance::RowKey> TfrmViewStock::allKeys()
{
    QList<StockMaintenance::RowKey> keys;
    // Reruns the report with the current parameters instead of reading the grid, so the keys cover
    // every row of the current narrowing. On failure the warning is shown and an empty list is
    // returned.
    const auto rows = Query::run(m_dm, report(), currentParams());
    if (!rows) {
        ShowWarning(rows.error());
        return keys;
    }
    // Columns are found by field name. If one is absent its index stays -1, QList::value gives an
    // empty QVariant, and the keys get 0 or an empty code.
    int stock = -1, code = -1;
    for (int i = 0; i < rows->columns.size(); ++i) {
        if (rows->columns.at(i).field == QLatin1String("StockID"))
            stock = i;
        else if (rows->columns.at(i).field == QLatin1String("SpCode"))
            code = i;
    }
    for (const QVariantList &r : rows->values)
        keys.append({r.value(stock).toInt(), r.value(code).toString().trimmed()});
    return keys;
}

bool TfrmViewStock::needRows(const QString &message)
{
    if (hasRows() && currentRow() >= 0)
        return true;
    ShowWarning(message);
    return false;
}

std::optional<QString> TfrmViewStock::askCost()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("请输入成本"), QStringLiteral("请输入成本价"),
                                               QLineEdit::Normal, QString(), &ok);
    // Cancel gives nullopt; OK gives the typed text, even when it is empty.
    return ok ? std::optional<QString>(text) : std::nullopt;
}

void TfrmViewStock::setCustomCost()
{
    if (!needRows(QStringLiteral("没有库存数据。")))
        return;
    const auto key = currentKey();
    const std::optional<QString> typed = askCost();
    // Cancel, a blank entry or no current key all end silently. parseCost validates the entry
    // before the confirmation, and only then is the typed text, not the parsed Money, passed to
    // setCost.
    if (!key || !typed || typed->trimmed().isEmpty())
        return;
    if (const Result<Money> cost = StockMaintenance::parseCost(*typed); !cost) {
        ShowInfo(cost.error());
        return;
    }
    if (!AskYesNo(QStringLiteral("确定要设置当前的库存成本吗？")))
        return;
    if (const Status s = StockMaintenance::setCost(m_dm, *key, *typed); !s) {
        ShowWarning(QStringLiteral("修改成本失败。") + s.error());
        return;
    }
    ShowInfo(QStringLiteral("商品编码： ") + key->spCode + QStringLiteral(" 的商品成本价修改成功，点刷新按钮获取最新数据。"));
}

void TfrmViewStock::setPurchasePriceCost(bool allRows)
{
    if (!needRows(QStringLiteral("没有库存数据。")))
        return;
    const QString question = allRows ? QStringLiteral("是否批量设置库存成本价为商品资料中的预设进价？")
                                     : QStringLiteral("是否设置当前选中的库存成本价为商品资料中的预设进价？");
    if (!AskYesNo(question))
        return;
    QList<StockMaintenance::RowKey> keys;
    // Keys are collected only after the confirmation: the batch form uses allKeys, the single form
    // the current row. The success message names keys.value(0).spCode, which is blank if no key
    // was found.
    if (allRows)
        keys = allKeys();
    else if (const auto key = currentKey())
        keys.append(*key);
    if (const Status s = StockMaintenance::setCostToPurchasePrice(m_dm, keys); !s) {
        ShowWarning(QStringLiteral("修改成本失败。") + s.error());
        return;
    }
    ShowInfo(allRows ? QStringLiteral("成本价修改成功，点刷新按钮获取最新数据。")
                     : QStringLiteral("商品编码： ") + keys.value(0).spCode
                           + QStringLiteral(" 的商品成本价修改成功，点刷新按钮获取最新数据。"));
}

void TfrmViewStock::setLastPurchaseCost(bool allRows)
{
    if (!needRows(QStringLiteral("没有库存数据。")))
        return;
    const QString question = allRows ? QStringLiteral("确定要批量修改成本价为最后一次采购价吗？")
                                     : QStringLiteral("确定要设置当前库存成本为最后一次采购价吗？");
    if (!AskYesNo(question))
        return;
    QList<StockMaintenance::RowKey> keys;
    if (allRows)
        keys = allKeys();
    else if (const auto key = currentKey())
        keys.append(*key);
    // changed counts the updated rows. For a single row, 0 means there was no purchase record to
    // take a price from; the batch message is the same whatever the count.
    const Result<int> changed = StockMaintenance::setCostToLastPurchase(m_dm, keys);
    if (!changed) {
        ShowWarning(QStringLiteral("修改成本失败。") + changed.error());
        return;
    }
    if (allRows)
        ShowInfo(QStringLiteral("批量修改成本价成功。点击刷新按钮获取最新数据"));
    else if (*changed == 0)
        ShowInfo(QStringLiteral("没有采购进货记录"));
    else
        ShowInfo(QStringLiteral("当前库存成本价已更新为最后一次采购价。点刷新按钮获取最新数据。"));
}

void TfrmViewStock::deleteStockRow()
{
    if (!needRows(QStringLiteral("当前没有库存记录可操作。")))
        return;
    const auto key = currentKey();
    if (!key)
        return;
    // deleteBlocker fails on an error; otherwise it returns a reason text that blocks deletion
    // when non-empty. Only an empty text leads on to the confirmation and deleteRow.
    const Result<QString> blocker = StockMaintenance::deleteBlocker(m_dm, *key);
    if (!blocker) {
        ShowError(blocker.error());
        return;
    }
    if (!blocker->isEmpty()) {
        ShowInfo(*blocker);
        return;
    }
    if (!AskYesNo(QStringLiteral("确定要删除此库存记录？删除后不能恢复。")))
        return;
    if (const Status s = StockMaintenance::deleteRow(m_dm, *key); !s) {
        ShowWarning(s.error());
        return;
    }
    ShowInfo(QStringLiteral("此库存记录已删除，请点击刷新按钮查看最新库存状况。"));
}

void TfrmViewStock::recomputeStock()
{
    // Same shape as the bank-balance recompute: a placeholder failure, then the real outcome
    // inside a block that ends the wait window and restores the cursor before any message.
    Result<StockMaintenance::RecomputeOutcome> outcome = Status::failure(QString());
    {
        TfrmProcess wait(QStringLiteral("正在计算库存，请稍后...因计算机环境因素影响，需少许时间。"), this);
        wait.showNow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        outcome = StockMaintenance::recompute(m_dm);
        QApplication::restoreOverrideCursor();
    }
    if (!outcome) {
        ShowWarning(QStringLiteral("计算失败。") + outcome.error());
        return;
    }
    ShowInfo(QStringLiteral("计算完成，请点击本窗口的刷新按钮查看最新库存状态。"));
}
