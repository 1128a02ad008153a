/*
 * Builds the goods chooser used by document forms and adds a stock panel under the list. goodsSpec
 * fills the shared chooser description: the columns, the multi-select setting, the search callback
 * and the add button. The constructor passes that spec to TfrmMasterChooser. showEvent runs before
 * the base class lists rows and restores the saved layout, then forces the price columns to match
 * BillType, so the saved layout cannot override them. rowChanged shows the warehouse stock of the
 * current row when FCKID names a warehouse. picked and cleared keep the picked code and the
 * selected rows in step.
 */
#include "ui/master/TfrmSelectSp.h"

#include "data/Tdm.h"
#include "domain/masterdata/MasterStore.h"
#include "ui/master/MasterEditors.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>

using namespace MasterData;

ChooserSpec TfrmSelectSp::goodsSpec()
{
    ChooserSpec s;
    s.objectName = QStringLiteral("frmSelectSp");
    s.title = QStringLiteral("商品选择");
    s.hint = QStringLiteral("双击可选中商品信息");
    s.classTable = QStringLiteral("ZlSpClass");
    s.keyName = QStringLiteral("edtSpKey");
    s.placeholder = QStringLiteral("输入编码、名称、规格、条码、拼音码等关键字按回车键搜索");
    s.addName = QStringLiteral("btnAddSp");
    s.addCaption = QStringLiteral("新商品录入(&A)");
    s.addRightsPage = QStringLiteral("mmSpInfo");
    s.emptyMessage = QStringLiteral("没有商品信息。");
    s.codeField = QStringLiteral("SpCode");
    s.multiSelect = true;
    // In these entries only the two price columns have the third flag set.
    s.columns = {{"SpCode", "商品编码", false, 90},     {"SpSN", "条形码", false, 115},
                 {"SpName", "商品名称", false, 130},    {"SpKg", "规格型号", false, 70},
                 {"SpColor", "颜色", false, 50},        {"SpPinPai", "品牌", false, 70},
                 {"SpDw", "单位", false, 45},           {"SpPrice", "参考入库价", true, 80},
                 {"SpOutPrice", "参考出库价", true, 80}, {"SpNote", "备注", false, 100},
                 {"SpState", "状态", false, 45}};
    // The second string argument is ignored. Only the typed key and the chosen class ids reach
    // Chooser::goods.
    s.list = [](const Dialect &d, const QString &, const QString &key, const QList<int> &classIds) {
        return Chooser::goods(d, key, classIds);
    };
    return s;
}

TfrmSelectSp::TfrmSelectSp(Tdm &dm, QWidget *parent) : TfrmMasterChooser(dm, goodsSpec(), parent)
{
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    Panel5 = panel;
    Panel5->setObjectName(QStringLiteral("Panel5"));
    lbCKID = new QLabel(Panel5);
    lbCKID->setObjectName(QStringLiteral("lbCKID"));
    lbckqty = new QLabel(Panel5);
    lbckqty->setObjectName(QStringLiteral("lbckqty"));
    auto *pl = new QHBoxLayout(Panel5);
    pl->setContentsMargins(4, 2, 4, 2);
    pl->addWidget(lbCKID);
    pl->addSpacing(20);
    pl->addWidget(lbckqty);
    pl->addStretch();
    // The panel is appended to the base dialog's layout, so it sits below what the base built. It
    // starts hidden; showEvent and rowChanged decide when it appears.
    layout()->addWidget(Panel5);
    Panel5->hide();
    // The lambda captures dm by reference, so the Tdm must outlive this chooser.
    addDialog = [&dm](QWidget *parent) { MasterEditors::runAdd(dm, MasterEditors::Goods, parent); };
}

void TfrmSelectSp::showEvent(QShowEvent *event)
{
    // The stock panel only for a document's warehouse.
    const bool stock = FCKID != -100;
    lbCKID->setVisible(stock);
    lbckqty->setVisible(stock);
    Panel5->setVisible(stock);
    if (stock)
        lbCKID->setText(QStringLiteral("所在的仓库ID：") + QString::number(FCKID));
    TfrmMasterChooser::showEvent(event); // lists and loads the saved layout
    // The price columns follow the kind of document, whatever the layout says.
    const QString kind = BillType.toUpper();
    // BillType is compared in upper case: for example "ck" becomes "CK", which shows the outgoing
    // price and hides the incoming price. Any other kind hides both columns.
    setColumnShown(QStringLiteral("SpOutPrice"), kind == QLatin1String("SX") || kind == QLatin1String("CK"));
    setColumnShown(QStringLiteral("SpPrice"), kind == QLatin1String("JH") || kind == QLatin1String("RK"));
}

void TfrmSelectSp::rowChanged(const QVariantMap &row)
{
    // With no warehouse the panel stays as showEvent left it, which is hidden.
    if (FCKID == -100)
        return;
    Panel5->show();
    lbckqty->show();
    const QString code = row.value(QStringLiteral("SpCode")).toString().trimmed();
    // A row with a blank code has no stock to look up, so the quantity label is emptied instead.
    if (code.isEmpty()) {
        lbckqty->clear();
        return;
    }
    // The result carries either an error or an optional quantity. A failure shows the error text,
    // and an empty optional shows "0".
    const auto qty = MasterData::Store::stockQuantity(m_dm, FCKID, code);
    if (!qty) {
        lbckqty->setText(QStringLiteral("读取库存失败：") + qty.error());
        return;
    }
    lbckqty->setText(QStringLiteral("此商品当前库存数量：")
                     + (qty->has_value() ? m_dm.settings().countFormat().format(**qty) : QStringLiteral("0")));
}

bool TfrmSelectSp::picked(const QVariantMap &row)
{
    FstrSpCode = row.value(QStringLiteral("SpCode")).toString().trimmed();
    // All selected rows are captured, not only the row that was picked, so the document can add
    // one line for each. Returning true lets the pick close the dialog.
    m_selected = selectedRows();
    return true;
}

void TfrmSelectSp::cleared()
{
    // Both are emptied, so after a cancel GetSpCode returns empty and selected() returns no rows.
    FstrSpCode.clear();
    m_selected.clear();
}
