// The goods of a trade entry form: the goods chooser, the barcode and the
// recent prices of a line.
#include "ui/documents/TfrmTradeBillInput.h"

#include "data/Tdm.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/EntryGrid.h"
#include "ui/documents/TfrmQueryPrice.h"
#include "ui/master/TfrmSelectSp.h"

#include <QComboBox>
#include <QLineEdit>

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
    TfrmSelectSp chooser(m_dm, this);
    chooser.BillType = m_kind.goodsKind;
    chooser.FCKID = warehouseId() >= 0 ? warehouseId() : -100;
    chooser.bIsSnScan = !key.isEmpty();
    // The typed key is searched at once; the chooser shows its matches.
    if (!key.isEmpty())
        chooser.search(key);
    if (chooser.exec() != QDialog::Accepted || chooser.GetSpCode().isEmpty())
        return;
    // Every row selected adds one line.
    QList<GoodsPick> picks;
    for (const QVariantMap &row : chooser.selected())
        picks.append(EntryLookups::goodsFromRow(row));
    if (picks.isEmpty()) {
        auto one = EntryLookups::goods(m_dm, chooser.GetSpCode());
        if (one && one.value())
            picks.append(*one.value());
    }
    // A reference cost is the average cost in the document's warehouse.
    FillSpToGrid(picks, m_kind.goodsKind, warehouseId());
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
    TfrmQueryPrice dialog(m_dm, m_kind, m_lines.row(row).spCode, partner, this);
    if (!dialog.query())
        return;
    if (dialog.exec() != QDialog::Accepted || dialog.FstrPrice.isEmpty())
        return;
    const Settings &s = m_dm.settings();
    m_lines.setText(row, EntryField::Price, dialog.FstrPrice, s);
    m_lines.setText(row, EntryField::Discount, dialog.FJK, s);
    m_lines.setText(row, EntryField::DiscountedPrice, dialog.FJKPrice, s);
    // The line arithmetic runs again: the discounted price follows price x discount.
    m_lines.computeRow(row, s);
    m_model->rowsChanged({row});
    updateTotals();
}
