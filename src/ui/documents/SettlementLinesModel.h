#pragma once

#include "domain/documents/SettlementEntry.h"

#include <QAbstractTableModel>

// A receipt's or payment's grid rows (SettlementEntry) as a table: every
// cell text, only the amount and the remark editable.
class SettlementLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    SettlementLinesModel(SettlementEntry &entry, QObject *parent = nullptr);

    SettlementEntry &entry() { return m_entry; }
    void setReadOnly(bool on) { m_readOnly = on; }
    // The rows changed under the model (new document, load, fill).
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void linesEdited();

private:
    SettlementEntry &m_entry;
    QStringList m_headings;
    bool m_readOnly = false;
};
