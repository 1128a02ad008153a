// The lines grid of the entry form base: its menu, the goods from the
// chooser and from a scanned barcode, the partner and warehouse lookups,
// Enter in the grid and the header, and the window and column sizes.
#include "ui/documents/TfrmBaseBillInput.h"

#include "core/IniFile.h"
#include "data/Tdm.h"
#include "ui/common/MsgDialog.h"
#include "ui/documents/EntryGrid.h"
#include "ui/master/TfrmSelectSp.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// ---- grid -------------------------------------------------------------------

void TfrmBaseBillInput::gridMenu(const QPoint &pos)
{
    // The position arrives in viewport coordinates, so it is mapped to global coordinates from the
    // viewport and not from the grid.
    pMenu->popup(strGrid->viewport()->mapToGlobal(pos));
}

void TfrmBaseBillInput::mmAddRowClick()
{
    m_lines.addRow();
    // The model is reset after every direct change to m_lines, because the lines change without
    // it.
    m_model->reload();
}

void TfrmBaseBillInput::mmCleanClick()
{
    if (!AskYesNo(QStringLiteral("确定要清除表格中的数据吗？")))
        return;
    m_lines.clear();
    m_model->reload();
}

void TfrmBaseBillInput::N2Click()
{
    // Copies the lines as text in the order of the grid's columns, formatted by the settings.
    QApplication::clipboard()->setText(m_lines.copyText(m_model->entryColumns(), m_dm.settings()));
}

void TfrmBaseBillInput::DeleteDetailInfo(int row)
{
    // Any row out of range is ignored, including -1 when no cell is current.
    if (row < 0 || row >= m_lines.rowCount())
        return;
    m_lines.removeRow(row);
    m_model->reload();
    // The cursor stays on the same row number, or moves to the new last row. Example: with 5 rows,
    // deleting row 4 leaves 4 rows and the cursor on row 3. If no rows remain, qMin gives -1, the
    // index is invalid and no cell is current.
    strGrid->setCurrentIndex(m_model->index(qMin(row, m_lines.rowCount() - 1), 1));
}

void TfrmBaseBillInput::FillSpToGrid(const QList<GoodsPick> &picked, const QString &goodsKind, int warehouse)
{
    if (picked.isEmpty())
        return;
    // With no current cell the fill starts at row 0.
    const int current = strGrid->currentIndex().isValid() ? strGrid->currentIndex().row() : 0;
    const auto outcome = m_draft.fillFromChooser(picked, current, goodsKind, warehouse);
    // Only the rows the draft reports as filled are refreshed, not the whole model.
    m_model->rowsChanged(outcome.rowsFilled);
    if (!outcome.warning.isEmpty())
        ShowWarning(outcome.warning);
    // The cursor lands on the quantity of the first filled row, so the amount can be typed next.
    if (!outcome.rowsFilled.isEmpty())
        strGrid->goTo(outcome.rowsFilled.constFirst(), m_model->columnOf(EntryField::Qty));
}

void TfrmBaseBillInput::FillSpToGrid_Sn(const QString &barcode, const QString &goodsKind, int warehouse)
{
    // Blanks around the scanned text are dropped; a blank scan does nothing.
    const QString sn = barcode.trimmed();
    if (sn.isEmpty())
        return;
    auto found = EntryLookups::goodsByBarcode(m_dm, sn);
    // A lookup that fails, as opposed to one that finds nothing, shows its error and stops.
    if (!found) {
        ShowError(found.error());
        return;
    }
    QList<GoodsPick> goods = found.value();
    if (goods.isEmpty()) {
        ShowWarning(QStringLiteral("系统找不到该商品条码，请确认商品资料中是否已录入该条形码。"));
        // Selecting the text lets the next scan replace it.
        edtSn->selectAll();
        edtSn->setFocus();
        return;
    }
    if (goods.size() > 1) {
        // Several goods share the barcode: the user picks one of them.
        TfrmSelectSp chooser(m_dm, this);
        chooser.BillType = goodsKind;
        chooser.bIsSnScan = true;
        chooser.search(sn);
        // Cancelling the chooser, or closing it without a code, leaves the grid unchanged.
        if (chooser.exec() != QDialog::Accepted || chooser.GetSpCode().isEmpty())
            return;
        auto one = EntryLookups::goods(m_dm, chooser.GetSpCode());
        if (!one) {
            ShowError(one.error());
            return;
        }
        // A chosen code that reads back as no goods also ends without a message.
        if (!one.value())
            return;
        goods = {*one.value()};
    }
    // Only the first match is used; after the chooser, that is the one picked.
    const auto outcome = m_draft.fillFromScan(goods.constFirst(), goodsKind, warehouse);
    m_model->rowsChanged(outcome.rowsFilled);
    if (!outcome.warning.isEmpty())
        ShowWarning(outcome.warning);
}

void TfrmBaseBillInput::SaveCusInfo(const QString &code)
{
    // A partner that cannot be read changes nothing, as one not found.
    (void)m_draft.choosePartner(code);
}

void TfrmBaseBillInput::FillCKInfo(QComboBox *combo)
{
    // The shown text is kept across the refill and chosen again. If it is no longer in the list,
    // findText gives -1 and the combo shows no selection.
    const QString current = combo->currentText();
    combo->clear();
    auto list = EntryLookups::warehouses(m_dm);
    // On a failed lookup the combo stays empty and no message is shown.
    if (!list)
        return;
    for (const EntryLookups::Warehouse &w : list.value())
        combo->addItem(w.text());
    combo->setCurrentIndex(combo->findText(current));
}

// ---- keys -------------------------------------------------------------------

void TfrmBaseBillInput::gridEnter()
{
    // Committing first puts the open editor's value into the row before Enter moves on or saves.
    strGrid->commitEditor();
    const QModelIndex i = strGrid->currentIndex();
    if (!i.isValid() || !m_model)
        return;
    const int row = i.row();
    const EntryField f = m_model->fieldAt(i.column());
    // On the last row Enter saves instead, but only when the save button is enabled and shown.
    auto nextRow = [&] {
        if (row + 1 < m_model->rowCount())
            strGrid->goTo(row + 1, m_model->columnOf(EntryField::SpCode));
        else if (btnSave->isEnabled() && !btnSave->isHidden())
            btnSaveClick();
    };
    switch (f) {
    case EntryField::SpCode: {
        // In the code column Enter searches goods by the typed key instead of moving on. A blank
        // key or view mode does nothing.
        const QString key = m_lines.row(row).spCode.trimmed();
        if (!key.isEmpty() && FOpt != otView)
            searchGoods(key);
        break;
    }
    default: {
        // Example: in a grid without a discount column, Enter on Price skips Discount and lands on
        // Note, and Enter on Note moves to the next row's code column.
        const QList<EntryField> order = enterFields();
        const int at = order.indexOf(f);
        // Any field outside this order, such as a computed column, gives Enter no effect.
        if (at < 0)
            break;
        // A field this form's grid lacks is passed over rather than left
        // as a dead end where Enter does nothing.
        for (int next = at + 1; next < order.size(); ++next) {
            const int column = m_model->columnOf(order.at(next));
            if (column >= 0) {
                strGrid->goTo(row, column);
                return;
            }
        }
        nextRow();
        break;
    }
    }
}

QList<EntryField> TfrmBaseBillInput::enterFields() const
{
    return {EntryField::Qty, EntryField::Price, EntryField::Discount, EntryField::Note};
}

bool TfrmBaseBillInput::enterPressed(QWidget *focus)
{
    // Focus anywhere inside the grid, such as an open cell editor, counts as the grid.
    if (focus == strGrid || strGrid->isAncestorOf(focus)) {
        gridEnter();
        return true;
    }
    if (focus == edtSn) {
        scanBarcode();
        return true;
    }
    // Enter moves focus along enterChain(), skipping fields that are disabled or hidden.
    const QList<QWidget *> chain = enterChain();
    for (int i = 0; i < chain.size(); ++i) {
        QWidget *w = chain.at(i);
        // The match also accepts a child of a chain widget, such as the line edit inside the date
        // edit.
        if (w != focus && !w->isAncestorOf(focus))
            continue;
        for (int j = i + 1; j < chain.size(); ++j) {
            if (chain.at(j)->isEnabled() && chain.at(j)->isVisible()) {
                chain.at(j)->setFocus();
                return true;
            }
        }
        // The last field leads into the grid, row 1, column 1.
        if (FOpt != otView && strGrid->isEnabled())
            strGrid->goTo(0, m_model ? m_model->columnOf(EntryField::SpCode) : 1);
        return true;
    }
    return true; // Enter has no meaning of its own on an entry form
}

// ---- window and column sizes ------------------------------------------------

QString TfrmBaseBillInput::formInfoPath() const
{
    // Each form has its own file in the grid directory, named after its object name, which is the
    // kind's form name.
    return m_dm.appState().gridDir() + objectName() + QStringLiteral(".ini");
}

void TfrmBaseBillInput::SaveFormInfo()
{
    // Without an application path nothing is written; GetFormInfo makes the same check before
    // reading.
    if (m_dm.appState().AppPath.isEmpty())
        return;
    QDir().mkpath(m_dm.appState().gridDir());
    IniFile ini(formInfoPath());
    // The keys X and Y hold the window's width and height.
    QList<IniFile::Entry> entries = {{QStringLiteral("FormXY"), QStringLiteral("X"), QString::number(width())},
                                     {QStringLiteral("FormXY"), QStringLiteral("Y"), QString::number(height())}};
    // Column 0, the line number, is skipped. Each other width is keyed by its trimmed title, so
    // two columns with the same title share one key.
    if (m_model)
        for (int c = 1; c < m_model->columnCount(); ++c)
            entries.append({QStringLiteral("FormGrid"), m_model->entryColumns().at(c).title.trimmed(),
                            QString::number(strGrid->columnWidth(c))});
    ini.writeEntries(entries);
}

void TfrmBaseBillInput::GetFormInfo()
{
    if (m_dm.appState().AppPath.isEmpty())
        return;
    IniFile ini(formInfoPath());
    if (!ini.exists())
        return;
    // The defaults 862 and 530 match the size the constructor sets.
    resize(ini.readInteger(QStringLiteral("FormXY"), QStringLiteral("X"), 862),
           ini.readInteger(QStringLiteral("FormXY"), QStringLiteral("Y"), 530));
    if (!m_model)
        return;
    // Only titles that appear as keys in the section are applied, so a column missing from the
    // file keeps its current width.
    const QStringList keys = ini.sectionLines(QStringLiteral("FormGrid"));
    for (int c = 1; c < m_model->columnCount(); ++c) {
        const QString title = m_model->entryColumns().at(c).title.trimmed();
        for (const QString &line : keys) {
            // A line counts only if it has a key before its first '='; the key is compared after
            // trimming.
            const int eq = line.indexOf(u'=');
            if (eq > 0 && line.left(eq).trimmed() == title) {
                strGrid->setColumnWidth(c, ini.readInteger(QStringLiteral("FormGrid"), title, 80));
                break;
            }
        }
    }
}
