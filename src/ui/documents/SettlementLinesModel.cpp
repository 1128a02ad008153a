/*
 * Presents a SettlementEntry as a flat Qt table in which row count, cell text and whether a cell
 * can be edited all come from the entry. The model adds only the column headings, a read-only
 * switch and change signals. Views read through data(), and edits pass through setData() into the
 * entry, which may refuse them.
 */
#include "ui/documents/SettlementLinesModel.h"

// The headings are copied once here, so headerData() never asks the entry again. The entry is held
// by reference and must outlive the model.
SettlementLinesModel::SettlementLinesModel(SettlementEntry &entry, QObject *parent)
    : QAbstractTableModel(parent), m_entry(entry), m_headings(entry.headings())
{
}

void SettlementLinesModel::reload()
{
    // An empty reset is enough because the model keeps no rows of its own; views ask the entry
    // again for counts and texts.
    beginResetModel();
    endResetModel();
}

int SettlementLinesModel::rowCount(const QModelIndex &parent) const
{
    // Only the root has children, which keeps the model a flat table.
    return parent.isValid() ? 0 : m_entry.rowCount();
}

int SettlementLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : SettlementEntry::ColumnCount;
}

QVariant SettlementLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_entry.text(index.row(), index.column());
    // Every column from BillMoney through ThisGet, by the enum's order, holds an amount and is
    // right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() >= SettlementEntry::BillMoney
        && index.column() <= SettlementEntry::ThisGet)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool SettlementLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_readOnly)
        return false;
    // The entry decides whether the text is taken; a refused value leaves the cell as it was and
    // nothing is signalled.
    if (!m_entry.setText(index.row(), index.column(), value.toString()))
        return false;
    emit dataChanged(index, index);
    // linesEdited comes after dataChanged, so a listener recomputing totals already sees the new
    // cell.
    emit linesEdited();
    return true;
}

QVariant SettlementLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_headings.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SettlementLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // In read-only mode no column is editable, so views open no editor at all.
    if (!m_readOnly && SettlementEntry::isEditable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}
