#pragma once

#include "ui/documents/DocKindInclude.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

class QToolButton;

// The entry form's lines as a table model over EntryLines: column 0 the
// line number, the other columns by the kind's layout.
class EntryLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    EntryLinesModel(EntryLines &lines, QList<EntryColumn> columns, const Settings &settings, QObject *parent = nullptr);

    const QList<EntryColumn> &entryColumns() const { return m_columns; }
    EntryField fieldAt(int column) const { return m_columns.value(column).field; }
    int columnOf(EntryField field) const;
    EntryLines &lines() { return m_lines; }

    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }

    // The lines changed under the model (new document, load, fill).
    void reload();
    void rowsChanged(const QList<int> &rows);
    // A value typed into an open cell editor: the row's arithmetic runs and
    // the computed cells show at once; the editor keeps its text.
    void typed(int row, int column, const QString &text);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // Totals may have changed.
    void linesEdited();

private:
    EntryLines &m_lines;
    QList<EntryColumn> m_columns;
    const Settings &m_settings;
    bool m_readOnly = false;
};

// Draws the cells as the entry forms do (title row blue-grey, odd rows
// light grey, a thin frame) and edits numbers: only a number can be typed
// (digits, one point, a leading minus), and a cell left with text that is
// still no number ("-", ".") or a discount out of range is refused — the
// cell keeps its value and refused() names the row and column.
class EntryCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

signals:
    void refused(const QString &message, const QModelIndex &index) const;
};

// strGrid: the lines grid with the floating "..." buttons btnSelectSP
// (columns 1 and 2) and btnQueryPrice (column 7).
class EntryGrid : public QTableView
{
    Q_OBJECT
public:
    explicit EntryGrid(QWidget *parent = nullptr);

    void setLinesModel(EntryLinesModel *model);
    EntryLinesModel *linesModel() const { return m_model; }

    QToolButton *btnSelectSP = nullptr;
    QToolButton *btnQueryPrice = nullptr;
    bool queryPriceColumn = true; // btnQueryPrice is offered (trade forms)
    bool viewOnly = false;        // otView: no chooser buttons

    // Moves to (row, column), focuses the grid and opens the cell editor
    // when the cell is editable.
    void goTo(int row, int column);
    // Commits the open editor's text to the model.
    void commitEditor();
    // The text of the open editor, or the cell's text.
    QString currentText() const;
    // The width the floating "..." button takes from the cell (0: none), so
    // that the cell's text and editor stay clear of it.
    int buttonWidthAt(const QModelIndex &index) const;

signals:
    void chooserRequested(); // double click in columns 1 and 2, or "..."
    void queryPriceRequested();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeButtons();

    EntryLinesModel *m_model = nullptr;
};
